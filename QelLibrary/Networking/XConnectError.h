#pragma once

#include <string>

#include "QelLibrary/Networking/XNetworkError.h"

namespace QelLibrary::Networking
{
// A connection to `target` (address and port as text) could not be established.
class XConnectError : public XNetworkError
{
public:
    XConnectError(const std::string& target, const std::string& reason);
};
}  // namespace QelLibrary::Networking
