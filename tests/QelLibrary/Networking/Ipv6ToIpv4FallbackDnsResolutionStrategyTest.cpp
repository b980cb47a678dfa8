/*
 * Checks Ipv6ToIpv4FallbackDnsResolutionStrategy against a scripted wrapper that records each
 * lookup request and answers with the given addresses. In the cases checked, a name is looked up
 * once for any family, with AI_CANONNAME and AI_ADDRCONFIG. The strategy then places the cursor on
 * the first node of the requested family. IPv6 falls back to IPv4, but IPv4 has no fallback.
 * Literals are looked up numerically in their own family, and the real wrapper confirms this
 * without a name service.
 */
#include <gtest/gtest.h>

#include <netdb.h>
#include <memory>
#include <string>
#include <vector>

#include "QelLibrary/Networking/Ipv6ToIpv4FallbackDnsResolutionStrategy.h"
#include "QelLibrary/Networking/LinuxNetworkingWrapper.h"
#include "QelLibrary/Networking/XNameResolutionError.h"
#include "QelLibrary/QelDomain/Deadline.h"
#include "TestSupport/ScriptedNetworkingWrapper.h"
#include "TestSupport/ThrowsWithMessage.h"

using QelLibrary::Networking::AddressFamilyEnum;
using QelLibrary::Networking::Ipv6ToIpv4FallbackDnsResolutionStrategy;
using QelLibrary::Networking::LinuxNetworkingWrapper;
using QelLibrary::Networking::SocketType;
using QelLibrary::Networking::XNameResolutionError;
using TestSupport::ScriptedNetworkingWrapper;
using TestSupport::ThrowsWithMessage;

namespace
{
// Deadline built from a test timeout of 0, passed wherever timing is not what is checked.
QelLibrary::QelDomain::Deadline NoTimeLimit()
{
    return QelLibrary::QelDomain::Deadline::FromTestTimeout(0);
}

struct ChoiceCase
{
    std::string description;
    std::vector<std::string> answer;
    AddressFamilyEnum requested;
    std::string chosen;  // empty: nothing may be found
};

class FallbackStrategyTest : public testing::Test
{
protected:
    // Each call makes a new scripted wrapper, which clears earlier requests. The wrapper is kept
    // in m_wrapper so the request can be inspected afterwards. The result is the text of the node
    // the cursor was left on, which is the strategy's choice.
    std::string Chosen(const std::vector<std::string>& answer, AddressFamilyEnum requested)
    {
        m_wrapper = std::make_shared<ScriptedNetworkingWrapper>(answer);
        Ipv6ToIpv4FallbackDnsResolutionStrategy strategy(m_wrapper);
        auto list = strategy.Resolve("name.test", "21", requested, NoTimeLimit());
        return m_wrapper->AddressAsString(list.GetCurrentNode());
    }

    std::shared_ptr<ScriptedNetworkingWrapper> m_wrapper;
};
}  // namespace

TEST_F(FallbackStrategyTest, ChoosesTheFirstAddressOfTheFamilyAndFallsBackOnlyFromIpv6)
{
    // For IPv6 asked with IPv4 first, the choice skips to the first IPv6 entry rather than taking
    // the head. For IPv4 asked with only IPv6, there is nothing to fall back to, so the lookup
    // must throw.
    const std::vector<ChoiceCase> cases = {
        {"IPv6 asked, only IPv4", {"192.0.2.1", "192.0.2.2"}, AddressFamilyEnum::Ipv6, "192.0.2.1"},
        {"IPv6 asked, IPv4 listed first",
         {"192.0.2.1", "2001:db8::1", "2001:db8::2"},
         AddressFamilyEnum::Ipv6,
         "2001:db8::1"},
        {"IPv4 asked, IPv6 listed first", {"2001:db8::1", "192.0.2.9"}, AddressFamilyEnum::Ipv4, "192.0.2.9"},
        {"any family: the first answer",
         {"2001:db8::1", "192.0.2.1"},
         AddressFamilyEnum::Unspecified,
         "2001:db8::1"},
        {"IPv4 asked, only IPv6", {"2001:db8::1", "2001:db8::2"}, AddressFamilyEnum::Ipv4, ""},
    };
    for (const ChoiceCase& choice : cases)
    {
        SCOPED_TRACE(choice.description);
        if (choice.chosen.empty())
        {
            EXPECT_TRUE(
                ThrowsWithMessage<XNameResolutionError>([&] { Chosen(choice.answer, choice.requested); },
                                                        "No IP address found for the hostname: name.test"));
            continue;
        }
        EXPECT_EQ(Chosen(choice.answer, choice.requested), choice.chosen);
        // The requested family never reaches the lookup, which always asks for any family. This
        // shows that the choosing is done on the returned list.
        ASSERT_EQ(m_wrapper->GetRequests().size(), 1u);
        const auto& request = m_wrapper->GetRequests().front();
        EXPECT_EQ(request.host, "name.test");
        EXPECT_EQ(request.service, "21");
        // The four-argument Resolve asks for a stream socket.
        EXPECT_EQ(request.family, AddressFamilyEnum::Unspecified);
        EXPECT_EQ(request.type, SocketType::Stream);
        EXPECT_EQ(request.flags, AI_CANONNAME | AI_ADDRCONFIG);
    }
}

TEST_F(FallbackStrategyTest, TheChosenListCanBeWalkedOnFromTheChoice)
{
    auto wrapper = std::make_shared<ScriptedNetworkingWrapper>(
        std::vector<std::string>{"192.0.2.1", "2001:db8::1", "192.0.2.2"});
    Ipv6ToIpv4FallbackDnsResolutionStrategy strategy(wrapper);
    auto list =
        strategy.Resolve("name.test", "22", AddressFamilyEnum::Ipv6, SocketType::Datagram, NoTimeLimit());
    EXPECT_EQ(wrapper->AddressAsString(list.Next()), "192.0.2.2");
    EXPECT_EQ(wrapper->GetRequests().front().type, SocketType::Datagram);
}

TEST_F(FallbackStrategyTest, LiteralsKeepTheirOwnFamilyAndNeedNoNameService)
{
    auto wrapper = std::make_shared<ScriptedNetworkingWrapper>(std::vector<std::string>{"192.0.2.1"});
    Ipv6ToIpv4FallbackDnsResolutionStrategy scripted(wrapper);
    // The IPv4 literal is looked up as IPv4 even though IPv6 was asked.
    scripted.Resolve("192.0.2.1", "22", AddressFamilyEnum::Ipv6, NoTimeLimit());
    // With an empty service, only AI_NUMERICHOST is set; the numeric-service flag comes with a
    // service.
    scripted.Resolve("2001:db8::1", "", AddressFamilyEnum::Ipv4, NoTimeLimit());
    ASSERT_EQ(wrapper->GetRequests().size(), 2u);
    EXPECT_EQ(wrapper->GetRequests()[0].family, AddressFamilyEnum::Ipv4);
    EXPECT_EQ(wrapper->GetRequests()[0].flags, AI_NUMERICHOST | AI_NUMERICSERV);
    EXPECT_EQ(wrapper->GetRequests()[1].family, AddressFamilyEnum::Ipv6);
    EXPECT_EQ(wrapper->GetRequests()[1].flags, AI_NUMERICHOST);

    const auto real = std::make_shared<LinuxNetworkingWrapper>();
    Ipv6ToIpv4FallbackDnsResolutionStrategy strategy(real);
    auto list = strategy.Resolve("192.0.2.1", "22", AddressFamilyEnum::Ipv6, NoTimeLimit());
    EXPECT_EQ(real->AddressAsString(list.GetCurrentNode()), "192.0.2.1");
    auto ipv6 = strategy.Resolve("::1", "22", AddressFamilyEnum::Ipv4, NoTimeLimit());
    EXPECT_EQ(real->AddressAsString(ipv6.GetCurrentNode()), "::1");
}

TEST_F(FallbackStrategyTest, LocalhostFromTheHostsFileFallsBackToIpv4WhenItHasNoIpv6Address)
{
    // localhost is answered from /etc/hosts, so no name server is asked.
    const auto real = std::make_shared<LinuxNetworkingWrapper>();
    Ipv6ToIpv4FallbackDnsResolutionStrategy strategy(real);
    // The first lookup, for any family, learns whether localhost has an IPv6 address here, so the
    // expected choice fits the machine.
    auto all = strategy.Resolve("localhost", "22", AddressFamilyEnum::Unspecified, NoTimeLimit());
    bool hasIpv6 = false;
    // The list is walked by starting at the current node and calling Next until it returns null.
    for (const addrinfo* node = all.GetCurrentNode(); node; node = all.Next())
    {
        hasIpv6 = hasIpv6 || node->ai_family == AF_INET6;
    }
    auto list = strategy.Resolve("localhost", "22", AddressFamilyEnum::Ipv6, NoTimeLimit());
    ASSERT_NE(list.GetCurrentNode(), nullptr);
    // ::1 is expected when an IPv6 address exists, and otherwise the fallback to 127.0.0.1.
    EXPECT_EQ(real->AddressAsString(list.GetCurrentNode()), hasIpv6 ? "::1" : "127.0.0.1");
}

TEST_F(FallbackStrategyTest, RefusesAnEmptyNameAndPassesLookupFailuresOn)
{
    auto wrapper = std::make_shared<ScriptedNetworkingWrapper>(std::vector<std::string>{});
    Ipv6ToIpv4FallbackDnsResolutionStrategy strategy(wrapper);
    EXPECT_TRUE(ThrowsWithMessage<XNameResolutionError>(
        [&] { strategy.Resolve("", "21", AddressFamilyEnum::Ipv6, NoTimeLimit()); },
        "Hostname cannot be empty."));
    // The empty name is refused before any lookup is made.
    EXPECT_TRUE(wrapper->GetRequests().empty());
    // An empty script makes the wrapper fail. The strategy passes that failure on, with the
    // wrapper's text in the message.
    EXPECT_TRUE(ThrowsWithMessage<XNameResolutionError>(
        [&] { strategy.Resolve("name.test", "21", AddressFamilyEnum::Ipv6, NoTimeLimit()); },
        "Failed to resolve hostname: name.test. getaddrinfo() returned: scripted failure"));
}
