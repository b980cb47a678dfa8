/*
 * Owns a resolver result chain and walks it with a raw cursor into the chain's nodes.
 */
#include "QelLibrary/Networking/AddressInfoList.h"

#include <utility>

#include "QelLibrary/QelDomain/XBrokenInvariantsError.h"

namespace QelLibrary::Networking
{
// `m_head` is declared before `m_current`, so the cursor is taken from the chain after the move
// and starts on its head.
AddressInfoList::AddressInfoList(AddressInfoChain head) : m_head(std::move(head)), m_current(m_head.get())
{
    // A null chain is refused, so a fresh list always starts on a node.
    QelLibrary::EnsureNotNull(m_head, "::addrinfo list cannot be null.");
}

AddressInfoList::AddressInfoList(AddressInfoList&& other) noexcept
    : m_head(std::move(other.m_head)), m_current(std::exchange(other.m_current, nullptr))
{
}

AddressInfoList& AddressInfoList::operator=(AddressInfoList&& other) noexcept
{
    // Guards self-move, which would otherwise move the chain out of itself and null the cursor.
    if (this != &other)
    {
        m_head = std::move(other.m_head);
        m_current = std::exchange(other.m_current, nullptr);
    }
    return *this;
}

// Returns the node after the current one, not the current one. For a chain A→B the cursor starts
// on A; Next gives B, then null, and null from then on.
const addrinfo* AddressInfoList::Next()
{
    if (m_current)
    {
        m_current = m_current->ai_next;
    }
    return m_current;
}
}  // namespace QelLibrary::Networking
