#pragma once

#include <netdb.h>
#include <memory>

#include "QelLibrary/Networking/NetworkingDeleterOf.h"

namespace QelLibrary::Networking
{
using AddressInfoChain = std::unique_ptr<addrinfo, NetworkingDeleterOf<addrinfo>>;

// Owns one resolver result chain and a position in it. Moving hands the chain over and leaves the source
// positioned nowhere; a moved-from list has no nodes.
class AddressInfoList
{
public:
    explicit AddressInfoList(AddressInfoChain head);
    AddressInfoList(AddressInfoList&& other) noexcept;
    AddressInfoList& operator=(AddressInfoList&& other) noexcept;
    AddressInfoList(const AddressInfoList&) = delete;
    AddressInfoList& operator=(const AddressInfoList&) = delete;
    ~AddressInfoList() = default;

    // The node the list is positioned on; null once the walk ran past the end.
    const addrinfo* GetCurrentNode() const { return m_current; }
    // Advances and returns the new position; stays null at the end.
    const addrinfo* Next();
    void ResetCurrentNode() { m_current = m_head.get(); }

private:
    AddressInfoChain m_head;
    const addrinfo* m_current;
};
}  // namespace QelLibrary::Networking
