#pragma once

#include <string>
#include <vector>

#include "QelLibrary/Networking/AddressInfoList.h"

namespace TestSupport
{
// A resolver result chain made of the given IP literals in order (stream sockets), built without any name
// service, so that tests choose exactly which families a "name" has and in which order they come.
QelLibrary::Networking::AddressInfoChain BuildAddressInfoChain(const std::vector<std::string>& literals,
                                                               const std::string& service = "");
}  // namespace TestSupport
