#pragma once

#include <string>
#include <system_error>

namespace QelLibrary::Networking
{
// A failure of the network layer. what() is the text, followed by the code's details only when it has one.
class XNetworkError : public std::system_error
{
public:
    XNetworkError(const std::string& text, const std::error_code& code);

    const char* what() const noexcept override { return m_message.c_str(); }

private:
    std::string m_message;
};
}  // namespace QelLibrary::Networking
