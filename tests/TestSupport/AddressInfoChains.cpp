/*
 * Builds one resolver chain by resolving each IP literal numerically and splicing its nodes behind
 * the previous ones, so the head owns the whole list.
 */
#include "TestSupport/AddressInfoChains.h"

#include <netdb.h>
#include <sys/socket.h>
#include <stdexcept>

namespace TestSupport
{
QelLibrary::Networking::AddressInfoChain BuildAddressInfoChain(const std::vector<std::string>& literals,
                                                               const std::string& service)
{
    QelLibrary::Networking::AddressInfoChain head;
    addrinfo* tail = nullptr;
    for (const std::string& literal : literals)
    {
        addrinfo hints{};
        // Numeric host and service flags keep getaddrinfo from any lookup, so anything but a
        // literal fails and throws.
        hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* node = nullptr;
        if (::getaddrinfo(literal.c_str(), service.empty() ? nullptr : service.c_str(), &hints, &node) != 0)
        {
            throw std::invalid_argument("not an IP literal: " + literal);
        }
        // Each node is a separate allocation of the resolver, so one freeaddrinfo of the head releases all.
        if (tail)
        {
            tail->ai_next = node;
        }
        else
        {
            head.reset(node);
        }
        // Advances tail to the chain's last node, so the next literal's nodes go after every node
        // this call returned.
        for (tail = node; tail->ai_next; tail = tail->ai_next)
        {
        }
    }
    return head;
}
}  // namespace TestSupport
