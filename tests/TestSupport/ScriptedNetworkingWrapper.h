#pragma once

#include <string>
#include <vector>

#include "QelLibrary/Networking/LinuxNetworkingWrapper.h"

namespace TestSupport
{
// A networking wrapper whose name lookups answer with the scripted IP literals (or fail when there are none)
// and record what was asked. Address conversions are the real ones: they never use a name service.
class ScriptedNetworkingWrapper : public QelLibrary::Networking::ILinuxNetworkingWrapper
{
public:
    struct Request
    {
        std::string host;
        std::string service;
        QelLibrary::Networking::AddressFamilyEnum family;
        QelLibrary::Networking::SocketType type;
        int flags;
    };

    explicit ScriptedNetworkingWrapper(std::vector<std::string> answer) : m_answer(std::move(answer)) {}

    QelLibrary::Networking::AddressInfoList GetAddressInfo(
        const std::string& host, const std::string& service, QelLibrary::Networking::AddressFamilyEnum family,
        QelLibrary::Networking::SocketType type, int flags,
        const QelLibrary::QelDomain::Deadline& deadline) const override;
    std::string AddressAsString(const addrinfo* node) const override { return m_real.AddressAsString(node); }
    void IpStringToAddress(const std::string& ip, QelLibrary::Networking::AddressFamilyEnum family,
                           sockaddr_storage& out) const override
    {
        m_real.IpStringToAddress(ip, family, out);
    }
    QelLibrary::Networking::AddressFamilyEnum GetAddressType(const std::string& text) const override
    {
        return m_real.GetAddressType(text);
    }
    bool IsValidIpAddress(const std::string& text) const override { return m_real.IsValidIpAddress(text); }

    const std::vector<Request>& GetRequests() const { return m_requests; }

private:
    std::vector<std::string> m_answer;
    mutable std::vector<Request> m_requests;
    QelLibrary::Networking::LinuxNetworkingWrapper m_real;
};
}  // namespace TestSupport
