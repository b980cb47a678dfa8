#pragma once

#include <libssh2.h>

#include "QelLibrary/QelLogger/ILogger.h"

namespace Ssh::Libssh2
{
// Hands the session's libssh2 trace lines of the classes in `traceMask` to `logger` at debug level, through
// its masking: they may hold the user name or the password. The logger must outlive the session.
void TraceToLogger(LIBSSH2_SESSION* session, int traceMask, QelLibrary::QelLogger::ILogger& logger);
}  // namespace Ssh::Libssh2
