#pragma once

namespace QelLibrary::IoHandler
{
// Short flags are letters or digits of the "C" locale, whatever locale the process runs in.
bool IsValidShortFlag(char flag);
}  // namespace QelLibrary::IoHandler
