/*
 * Turns libssh2 error codes into exception messages. A fixed table maps known negative codes to
 * readable text. The constructor appends that text and the numeric code to the caller's message.
 */
#include "Ssh/XLibssh2Error.h"

#include <map>

namespace Ssh
{
namespace
{
const std::map<int, std::string>& ErrorDescriptions()
{
    // A function-local static, built once on first use; C++11 makes that first initialisation
    // thread-safe. Codes -5 and -8 share the same text.
    static const std::map<int, std::string> descriptions{
        {-1, "Socket is invalid"},
        {-2, "Unable to receive banner from remote host"},
        {-3, "Unable to send banner to remote host"},
        {-5, "Encryption key exchange with remote host failed"},
        {-6, "Unable to allocate memory"},
        {-7, "Unable to send data on socket"},
        {-8, "Encryption key exchange with remote host failed"},
        {-9, "Request timed out"},
        {-13, "Socket was disconnected"},
        {-14, "Invalid ssh protocol response was received"},
        {-15, "Password expired"},
        {-18, "Authentication failed"},
        {-22, "Channel request denied"},
        {-26, "Channel has been closed"},
        {-27, "Channel has been requested to be closed"},
        {-39, "Bad usage"},
    };
    return descriptions;
}
}  // namespace

// Example: text "Connect." with code -9 gives "Connect. Error : Request timed out (-9).". A code
// not in the table leaves the description empty, giving "Connect. Error :  (-4)." with two spaces.
XLibssh2Error::XLibssh2Error(const std::string& text, int libssh2ErrorCode)
    : XSshClientError(text + " Error : " + DescribeErrorCode(libssh2ErrorCode) + " (" +
                      std::to_string(libssh2ErrorCode) + ").")
{
}

std::string XLibssh2Error::DescribeErrorCode(int libssh2ErrorCode)
{
    const auto found = ErrorDescriptions().find(libssh2ErrorCode);
    // A code missing from the table yields an empty string; it does not throw.
    return found == ErrorDescriptions().end() ? std::string() : found->second;
}
}  // namespace Ssh
