#pragma once

#include <string>

#include "QelLibrary/Process/OwnedFileDescriptor.h"

namespace TestSupport
{
// Owns one descriptor and closes it when destroyed, so that no early return or exception of a test helper
// leaves one open in the test program (or inherited by the next child it starts).
using FileDescriptor = QelLibrary::Process::OwnedFileDescriptor;

// Opens `path` with `flags` (O_CLOEXEC added); throws std::runtime_error naming `who`, the path and the
// reason when it cannot.
FileDescriptor OpenFile(const std::string& path, int flags, const std::string& who);
}  // namespace TestSupport
