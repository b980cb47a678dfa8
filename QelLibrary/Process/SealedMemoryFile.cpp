/*
 * Creates an anonymous memory file, writes the whole content, then seals it and records the
 * /proc/self/fd path to it. If any step throws, the already built descriptor member closes the
 * file.
 */
#include "QelLibrary/Process/SealedMemoryFile.h"

#include <fcntl.h>
#include <sys/mman.h>

#include <cerrno>
#include <cstring>

#include "QelLibrary/QelDomain/XBrokenInvariantsError.h"

namespace QelLibrary::Process
{
namespace
{
[[noreturn]] void Fail(const std::string& what)
{
    // errno is read here, so Fail must be called right after the failing call.
    throw XBrokenInvariantsError("The in-memory file " + what + " failed: " + std::strerror(errno));
}
}  // namespace

SealedMemoryFile::SealedMemoryFile(const std::string& name, std::string_view content)
    : m_descriptor(::memfd_create(name.c_str(), MFD_CLOEXEC | MFD_ALLOW_SEALING))
{
    if (!m_descriptor.IsOpen())
    {
        Fail("could not be created; memfd_create");
    }
    size_t written = 0;
    // write may take only part of the data or be interrupted; the loop retries until every byte is
    // in.
    while (written < content.size())
    {
        const ssize_t result =
            ::write(m_descriptor.Get(), content.data() + written, content.size() - written);
        if (result < 0 && errno == EINTR)
        {
            continue;
        }
        // A write of zero bytes counts as failure, so the loop cannot spin forever.
        if (result <= 0)
        {
            Fail("could not be written; write");
        }
        written += static_cast<size_t>(result);
    }
    // Sealing must come after the writes, since F_SEAL_WRITE stops them; F_SEAL_SEAL stops any
    // seal from being added later.
    if (::fcntl(m_descriptor.Get(), F_ADD_SEALS, F_SEAL_WRITE | F_SEAL_GROW | F_SEAL_SHRINK | F_SEAL_SEAL) !=
        0)
    {
        Fail("could not be sealed; fcntl");
    }
    // The path stays valid only while m_descriptor is open.
    m_path = "/proc/self/fd/" + std::to_string(m_descriptor.Get());
}
}  // namespace QelLibrary::Process
