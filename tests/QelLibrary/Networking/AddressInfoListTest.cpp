/*
 * Checks AddressInfoList, a cursor over an addrinfo chain made by BuildAddressInfoChain.
 * Construction refuses an empty chain, and the cursor starts at the head. Next moves on and
 * returns the new current node, and it stays at null past the end until ResetCurrentNode rewinds
 * it. Moving hands over both the chain and the position, and leaves the source with no nodes at
 * all.
 */
#include <gtest/gtest.h>

#include <utility>

#include "QelLibrary/Networking/AddressInfoList.h"
#include "QelLibrary/Networking/LinuxNetworkingWrapper.h"
#include "QelLibrary/QelDomain/XBrokenInvariantsError.h"
#include "TestSupport/AddressInfoChains.h"
#include "TestSupport/ThrowsWithMessage.h"

using QelLibrary::XBrokenInvariantsError;
using QelLibrary::Networking::AddressInfoChain;
using QelLibrary::Networking::AddressInfoList;
using QelLibrary::Networking::LinuxNetworkingWrapper;
using TestSupport::BuildAddressInfoChain;
using TestSupport::ThrowsWithMessage;

namespace
{
// A null node is shown as "<end>" because AddressAsString throws on null. This keeps a failed
// comparison readable.
std::string TextOf(const addrinfo* node)
{
    return node ? LinuxNetworkingWrapper().AddressAsString(node) : "<end>";
}
}  // namespace

TEST(AddressInfoListTest, RefusesAMissingChain)
{
    // A default AddressInfoChain holds no nodes.
    EXPECT_TRUE(ThrowsWithMessage<XBrokenInvariantsError>([] { AddressInfoList{AddressInfoChain()}; },
                                                          "::addrinfo list cannot be null."));
}

TEST(AddressInfoListTest, WalksToTheEndStaysThereAndResetsToTheHead)
{
    AddressInfoList list(BuildAddressInfoChain({"192.0.2.1", "2001:db8::1"}));
    EXPECT_EQ(TextOf(list.GetCurrentNode()), "192.0.2.1");
    EXPECT_EQ(TextOf(list.Next()), "2001:db8::1");
    EXPECT_EQ(TextOf(list.GetCurrentNode()), "2001:db8::1");
    // Past the last node, Next keeps answering null and the current node becomes null too.
    EXPECT_EQ(list.Next(), nullptr);
    EXPECT_EQ(list.Next(), nullptr);
    EXPECT_EQ(list.GetCurrentNode(), nullptr);
    list.ResetCurrentNode();
    EXPECT_EQ(TextOf(list.GetCurrentNode()), "192.0.2.1");
}

TEST(AddressInfoListTest, MovingHandsOverChainAndPositionAndLeavesTheSourceWithoutNodes)
{
    AddressInfoList source(BuildAddressInfoChain({"192.0.2.1", "192.0.2.2"}));
    // The cursor is moved off the head so the move can show that the position travels with the
    // chain.
    source.Next();
    AddressInfoList moved(std::move(source));
    EXPECT_EQ(TextOf(moved.GetCurrentNode()), "192.0.2.2");
    EXPECT_EQ(source.GetCurrentNode(), nullptr);  // NOLINT(bugprone-use-after-move): the moved-from state
    EXPECT_EQ(source.Next(), nullptr);
    // Reset does not bring nodes back to a moved-from list.
    source.ResetCurrentNode();
    EXPECT_EQ(source.GetCurrentNode(), nullptr);

    AddressInfoList target(BuildAddressInfoChain({"::1"}));
    // The target's own one-node chain is given up for the moved chain, at its second node.
    target = std::move(moved);
    EXPECT_EQ(TextOf(target.GetCurrentNode()), "192.0.2.2");
    EXPECT_EQ(moved.GetCurrentNode(), nullptr);  // NOLINT(bugprone-use-after-move)

    auto& self = target;
    // Self-move through a reference leaves the chain and the position as they were. The reset
    // afterwards shows the head is still the first address.
    target = std::move(self);
    EXPECT_EQ(TextOf(target.GetCurrentNode()), "192.0.2.2");
    target.ResetCurrentNode();
    EXPECT_EQ(TextOf(target.GetCurrentNode()), "192.0.2.1");
}
