/*
 * Sends a session's libssh2 trace output to an ILogger whose address is the trace context.
 */
#include "Ssh/Libssh2/TraceToLogger.h"

#include <string>

#include "QelLibrary/QelLogger/StringFormat.h"

namespace Ssh::Libssh2
{
namespace
{
void OnTrace(LIBSSH2_SESSION*, void* context, const char* text, size_t length)
{
    // With no logger or no text there is nothing to write.
    if (context == nullptr || text == nullptr)
    {
        return;
    }
    // Called from inside libssh2: nothing may be thrown through it.
    try
    {
        // The text is bounded by `length`, not by a terminating null.
        static_cast<QelLibrary::QelLogger::ILogger*>(context)->WriteSanitizedLog(
            QelLibrary::QelLogger::LogLevelEnum::Debug,
            QelLibrary::QelLogger::StringFormat("Trace data: {}", std::string(text, length)));
    }
    catch (...)
    {
    }
}
}  // namespace

void TraceToLogger(LIBSSH2_SESSION* session, int traceMask, QelLibrary::QelLogger::ILogger& logger)
{
    // The handler is installed before the classes are enabled.
    libssh2_trace_sethandler(session, &logger, &OnTrace);
    libssh2_trace(session, traceMask);
}
}  // namespace Ssh::Libssh2
