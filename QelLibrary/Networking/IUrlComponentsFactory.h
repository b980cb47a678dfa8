#pragma once

#include <memory>
#include <string>

#include "QelLibrary/Networking/UrlComponents.h"

namespace QelLibrary::Networking
{
class IUrlComponentsFactory
{
public:
    virtual ~IUrlComponentsFactory() = default;

    // Parses `url`; on success replaces what `out` held, on failure throws and leaves `out` untouched.
    virtual void Create(const std::string& url, std::unique_ptr<UrlComponents>& out) const = 0;
};
}  // namespace QelLibrary::Networking
