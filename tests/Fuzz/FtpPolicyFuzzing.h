#pragma once

#include <string>

namespace Fuzz
{
// Builds the FTP monitor's policy from `argv`, or from `stdinLine` when only the program name is given, and
// renders its text form as the session logs it. Only an input error may escape.
void BuildFtpPolicy(std::string stdinLine, int argc, const char* const* argv);
}  // namespace Fuzz
