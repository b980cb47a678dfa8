#pragma once

#include <string>

#include "QelLibrary/Networking/IUrlComponentsFactory.h"

namespace QelLibrary::Networking
{
// A narrow parser: keeps scheme, host, port and path as written; drops user information, query and fragment.
class UrlComponentsFactory : public IUrlComponentsFactory
{
public:
    void Create(const std::string& url, std::unique_ptr<UrlComponents>& out) const override;
};

// `url` without its user information (found the way Create finds it), for messages that quote a URL.
std::string RemoveUserInformation(const std::string& url);
}  // namespace QelLibrary::Networking
