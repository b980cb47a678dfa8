/*
 * Table test of ConnectStepTimeline::Split, which turns microsecond timestamps of a connection
 * attempt into millisecond connect, TLS and login figures. Each case builds a timeline from a
 * start time, optional TCP-connected and TLS-negotiated times, a TLS flag and an end time. It then
 * compares the three figures, with -1 for an unset figure.
 */
#include "Ftp/Curl/ConnectStepTimeline.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using Ftp::Curl::ConnectStepFigures;
using Ftp::Curl::ConnectStepTimeline;

namespace
{
// -1 stands for an unset figure.
struct Expected
{
    int64_t connect;
    int64_t ssl;
    int64_t login;
};

// Maps an unset Milliseconds to -1, so set and unset figures compare in one EXPECT_EQ.
int64_t Value(const QelLibrary::QelDomain::Milliseconds& figure)
{
    return figure ? figure.GetValue() : -1;
}

struct Case
{
    std::string name;
    ConnectStepTimeline timeline;
    Expected expected;
};

ConnectStepTimeline Timeline(long start, std::optional<long> tcp, bool tls, std::optional<long> negotiated,
                             long end)
{
    ConnectStepTimeline timeline;
    timeline.connectStartUs = start;
    timeline.tcpConnectedUs = tcp;
    timeline.tls = tls;
    timeline.tlsNegotiatedUs = negotiated;
    timeline.endUs = end;
    return timeline;
}
}  // namespace

TEST(ConnectStepTimelineTest, FiguresFollowEachOtherAndStopAtTheFailure)
{
    // First case traced: start 0, TCP at 51400 us and end at 330900 us give connect 51 ms and
    // login (330900 − 51400) / 1000 = 279.5, truncated to 279 ms. Without TLS, ssl stays unset. In
    // the TLS case, 274500 − 51000 gives ssl 223 and 580000 − 274500 gives login 305.
    const std::vector<Case> cases = {
        {"plain login", Timeline(0, 51'400, false, std::nullopt, 330'900), {51, -1, 279}},
        {"failed login is still timed", Timeline(0, 1'200, false, std::nullopt, 61'900), {1, -1, 60}},
        {"explicit TLS: greeting and AUTH belong to the negotiation",
         Timeline(0, 51'000, true, 274'500, 580'000),
         {51, 223, 305}},
        {"TLS that never completes ends at the failure, no login",
         Timeline(0, 900, true, std::nullopt, 2'000'900),
         {0, 2000, -1}},
        {"no TCP connection: the attempt is the connect figure",
         Timeline(0, std::nullopt, true, std::nullopt, 3'700),
         {3, -1, -1}},
        {"through a proxy the connect figure starts after the proxy's name",
         Timeline(2'000, 12'500, false, std::nullopt, 40'000),
         {10, -1, 27}},
        {"clocks that disagree give nothing rather than a negative span",
         Timeline(0, 5'000, true, 4'000, 4'500),
         {5, 0, 0}},
    };
    for (const Case& c : cases)
    {
        const ConnectStepFigures figures = c.timeline.Split();
        EXPECT_EQ(Value(figures.connect), c.expected.connect) << c.name;
        EXPECT_EQ(Value(figures.ssl), c.expected.ssl) << c.name;
        EXPECT_EQ(Value(figures.login), c.expected.login) << c.name;
    }
}
