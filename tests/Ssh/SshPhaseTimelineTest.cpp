/*
 * Checks how SshPhaseTimeline turns the end point of each phase into per-phase durations, and that
 * PhaseEnd records an end when its scope is left. Timeline builds a timeline from Marks, which are
 * microsecond offsets from a zero start. Values flattens the resulting SshPhaseFigures into a list
 * in which -1 marks an unset figure. Each case compares that list with the expected whole
 * milliseconds.
 */
#include "Ssh/SshPhaseTimeline.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using Ssh::SshPhaseFigures;
using Ssh::SshPhaseTimeline;

namespace
{
using TimePoint = SshPhaseTimeline::TimePoint;

// Milliseconds after the start of the test, in microseconds; -1 stands for an unset time point or figure.
constexpr long kUnset = -1;

std::optional<TimePoint> At(long microseconds)
{
    // Turns -1 into an unset time point and any other value into that many microseconds after the
    // clock's epoch.
    if (microseconds == kUnset)
    {
        return std::nullopt;
    }
    return TimePoint(std::chrono::microseconds(microseconds));
}

// The fields follow the order of the phases, so a case can brace-initialise only the leading ones:
// {3'000} sets nameResolutionEnd and leaves every other field at its default.
struct Marks
{
    long nameResolutionEnd = kUnset;
    long connectionEnd = kUnset;
    long bannerEnd = kUnset;
    bool bannerReceived = false;
    long keyExchangeEnd = kUnset;
    bool keyExchangeSucceeded = false;
    long handshakeEnd = kUnset;
    long authenticationEnd = kUnset;
    long commandExecutionEnd = kUnset;
};

SshPhaseTimeline Timeline(const Marks& marks)
{
    SshPhaseTimeline timeline;
    // Every case starts at zero, so each mark is also the time elapsed since the start.
    timeline.nameResolutionStart = TimePoint(std::chrono::microseconds(0));
    timeline.nameResolutionEnd = At(marks.nameResolutionEnd);
    timeline.connectionEnd = At(marks.connectionEnd);
    timeline.bannerEnd = At(marks.bannerEnd);
    timeline.bannerReceived = marks.bannerReceived;
    timeline.keyExchangeEnd = At(marks.keyExchangeEnd);
    timeline.keyExchangeSucceeded = marks.keyExchangeSucceeded;
    timeline.handshakeEnd = At(marks.handshakeEnd);
    timeline.authenticationEnd = At(marks.authenticationEnd);
    timeline.commandExecutionEnd = At(marks.commandExecutionEnd);
    return timeline;
}

std::vector<long> Values(const SshPhaseFigures& figures)
{
    std::vector<long> values;
    for (const auto& figure :
         {figures.nameResolution, figures.connection, figures.bannerExchange, figures.keyExchange,
          figures.serviceRequestExchange, figures.authentication, figures.commandExecution})
    {
        // GetValue is read only when a figure is set, giving its milliseconds as a long.
        values.push_back(figure ? static_cast<long>(figure.GetValue()) : kUnset);
    }
    return values;
}

struct Case
{
    std::string name;
    Marks marks;
    // name resolution, connection, banner, key exchange, service request, authentication, commands
    std::vector<long> expected;
};
}  // namespace

TEST(SshPhaseTimelineTest, EachPhaseRunsFromTheEndOfTheOneBeforeUntilItsOwnEnd)
{
    // Working through the first case: 1'900 µs gives 1 ms. 2'500−1'900 = 600 µs truncates to 0.
    // 4'000−2'500 gives 1, and 9'999−4'000 = 5'999 gives 5. The service request runs from 9'999 to
    // the handshake end at 11'000, giving 1. Authentication is 52'000−11'000, giving 41, and
    // commands are 150'000−52'000, giving 98.
    const std::vector<Case> cases = {
        {"every phase, in whole milliseconds truncated",
         {1'900, 2'500, 4'000, true, 9'999, true, 11'000, 52'000, 150'000},
         {1, 0, 1, 5, 1, 41, 98}},
        {"name resolution failed", {3'000}, {3, kUnset, kUnset, kUnset, kUnset, kUnset, kUnset}},
        {"the handshake timed out before a banner came",
         {1'000, 2'000, kUnset, false, kUnset, false, 300'000},
         {1, 1, kUnset, kUnset, kUnset, kUnset, kUnset}},
        {"reading the banner failed",
         {1'000, 2'000, 3'000, false, kUnset, false, 3'100},
         {1, 1, 1, kUnset, kUnset, kUnset, kUnset}},
        {"the key exchange failed: no service request",
         {1'000, 2'000, 3'000, true, 8'000, false, 8'100},
         {1, 1, 1, 5, kUnset, kUnset, kUnset}},
        {"a key exchange that went unnoticed still starts authentication at the handshake's end",
         {1'000, 2'000, 3'000, true, kUnset, false, 10'000, 50'000},
         {1, 1, 1, kUnset, kUnset, 40, kUnset}},
        {"authentication failed, no commands",
         {1'000, 2'000, 3'000, true, 8'000, true, 9'000, 49'000},
         {1, 1, 1, 5, 1, 40, kUnset}},
    };
    // The cases also show that a banner end is measured even when no banner was received. A key
    // exchange that did not succeed leaves the service request unset. Without a key exchange end,
    // authentication is timed from the handshake's end.
    for (const Case& c : cases)
    {
        EXPECT_EQ(Values(Timeline(c.marks).Split()), c.expected) << c.name;
    }
}

TEST(SshPhaseTimelineTest, PhaseEndSetsTheEndAlsoWhenTheScopeIsLeftByAnException)
{
    std::optional<TimePoint> end;
    const TimePoint before = SshPhaseTimeline::Clock::now();
    try
    {
        // PhaseEnd holds a reference to end and writes the clock's time into it when destroyed,
        // which here happens during unwinding.
        const SshPhaseTimeline::PhaseEnd mark(end);
        throw std::runtime_error("phase failed");
    }
    catch (const std::runtime_error&)
    {
    }
    ASSERT_TRUE(end);
    // The end is taken after before, so it can never be earlier.
    EXPECT_GE(*end, before);
}
