/*
 * Builds the message that XNetworkError::what() returns, adding the error code's number, category
 * name and message to the caller's text when the code carries an error.
 */
#include "QelLibrary/Networking/XNetworkError.h"

namespace QelLibrary::Networking
{
namespace
{
std::string ComposeMessage(const std::string& text, const std::error_code& code)
{
    // A zero code means no error, so the text stands alone; for code 111 the message would instead
    // be "text [error:111 - system:<message>]."
    if (code.value() == 0)
    {
        return text;
    }
    return text + " [error:" + std::to_string(code.value()) + " - " + code.category().name() + ":" +
           code.message() + "].";
}
}  // namespace

// The message is composed once here, because what() is overridden to return it instead of the base
// class's own wording.
XNetworkError::XNetworkError(const std::string& text, const std::error_code& code)
    : std::system_error(code, text), m_message(ComposeMessage(text, code))
{
}
}  // namespace QelLibrary::Networking
