/*
 * Initialises libssh2 on construction, throwing XBrokenInvariantsError if that fails, and calls
 * libssh2_exit on destruction.
 */
#include "Ssh/Libssh2/Libssh2Library.h"

#include <libssh2.h>

#include "QelLibrary/QelDomain/XBrokenInvariantsError.h"

namespace Ssh::Libssh2
{
Libssh2Library::Libssh2Library()
{
    if (libssh2_init(0) != 0)
    {
        throw QelLibrary::XBrokenInvariantsError("Could not initialize libssh2 library.");
    }
}

Libssh2Library::~Libssh2Library()
{
    libssh2_exit();
}
}  // namespace Ssh::Libssh2
