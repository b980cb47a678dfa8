#pragma once

#include <string>

#include "Ssh/XSshClientError.h"

namespace Ssh
{
// A libssh2 call failed; the message carries the library's code and a readable description of it.
class XLibssh2Error : public XSshClientError
{
public:
    XLibssh2Error(const std::string& text, int libssh2ErrorCode);

    // The readable text of a libssh2 error code, empty for codes without one.
    static std::string DescribeErrorCode(int libssh2ErrorCode);
};
}  // namespace Ssh
