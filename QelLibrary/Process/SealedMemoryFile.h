#pragma once

#include <string>
#include <string_view>

#include "QelLibrary/Process/OwnedFileDescriptor.h"

namespace QelLibrary::Process
{
// A file that lives only in memory (memfd), for a library that reads a secret (a private key) only from a
// file path: the secret never reaches a disk. Its content is written once and then sealed, so that nothing
// can change, grow or shrink it; it goes when the object does. Not inherited by child processes.
class SealedMemoryFile
{
public:
    // Throws XBrokenInvariantsError when the kernel refuses the file or its seals.
    SealedMemoryFile(const std::string& name, std::string_view content);

    // The path this process opens it by: /proc/self/fd/N.
    const std::string& GetPath() const { return m_path; }

private:
    OwnedFileDescriptor m_descriptor;
    std::string m_path;
};
}  // namespace QelLibrary::Process
