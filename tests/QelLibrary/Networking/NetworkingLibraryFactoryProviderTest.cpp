#include <gtest/gtest.h>

#include <memory>

#include "QelLibrary/Networking/DnsResolutionStrategyFactory.h"
#include "QelLibrary/Networking/Ipv6ToIpv4FallbackDnsResolutionStrategy.h"
#include "QelLibrary/Networking/LinuxNetworkingWrapper.h"
#include "QelLibrary/Networking/LinuxNetworkingWrapperFactory.h"
#include "QelLibrary/Networking/NetworkingLibraryFactoryProvider.h"
#include "QelLibrary/Networking/UrlComponentsFactory.h"
#include "QelLibrary/QelDomain/Deadline.h"

using namespace QelLibrary::Networking;

namespace
{
QelLibrary::QelDomain::Deadline NoTimeLimit()
{
    return QelLibrary::QelDomain::Deadline::FromTestTimeout(0);
}

class CountingWrapperFactory : public ILinuxNetworkingWrapperFactory
{
public:
    void Create(std::shared_ptr<ILinuxNetworkingWrapper>& out) const override
    {
        ++created;
        out = std::make_shared<LinuxNetworkingWrapper>();
    }
    mutable int created = 0;
};
}  // namespace

TEST(NetworkingLibraryFactoryProviderTest, HandsOutTheSameFactoriesOfTheLibraryEveryTime)
{
    const NetworkingLibraryFactoryProvider provider;
    const auto wrapperFactory = provider.GetLinuxNetworkingWrapperFactory();
    const auto strategyFactory = provider.GetDnsResolutionStrategyFactory();
    const auto urlFactory = provider.GetUrlComponentsFactory();
    EXPECT_EQ(wrapperFactory, provider.GetLinuxNetworkingWrapperFactory());
    EXPECT_EQ(strategyFactory, provider.GetDnsResolutionStrategyFactory());
    EXPECT_EQ(urlFactory, provider.GetUrlComponentsFactory());
    EXPECT_NE(std::dynamic_pointer_cast<LinuxNetworkingWrapperFactory>(wrapperFactory), nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<DnsResolutionStrategyFactory>(strategyFactory), nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<UrlComponentsFactory>(urlFactory), nullptr);
}

TEST(NetworkingFactoriesTest, CreateReplacesTheOutParameterWithANewObject)
{
    const LinuxNetworkingWrapperFactory wrapperFactory;
    std::shared_ptr<ILinuxNetworkingWrapper> wrapper;
    wrapperFactory.Create(wrapper);
    const auto first = wrapper;
    wrapperFactory.Create(wrapper);
    EXPECT_NE(std::dynamic_pointer_cast<LinuxNetworkingWrapper>(wrapper), nullptr);
    EXPECT_NE(wrapper, first);

    const auto counting = std::make_shared<CountingWrapperFactory>();
    const DnsResolutionStrategyFactory strategyFactory(counting);
    std::shared_ptr<IDnsResolutionStrategy> strategy;
    strategyFactory.Create(strategy);
    const auto firstStrategy = strategy;
    strategyFactory.Create(strategy);
    EXPECT_NE(std::dynamic_pointer_cast<Ipv6ToIpv4FallbackDnsResolutionStrategy>(strategy), nullptr);
    EXPECT_NE(strategy, firstStrategy);
    EXPECT_EQ(counting->created, 2);

    auto list = strategy->Resolve("127.0.0.1", "21", AddressFamilyEnum::Ipv4, NoTimeLimit());
    EXPECT_NE(list.GetCurrentNode(), nullptr);
}
