#pragma once

#include <chrono>
#include <optional>

#include "QelLibrary/QelDomain/Milliseconds.h"

namespace Ssh
{
// The durations of an SSH test's phases, which follow one another without gap or overlap. A figure whose
// phase never ended stays unset.
struct SshPhaseFigures
{
    QelLibrary::QelDomain::Milliseconds nameResolution;
    QelLibrary::QelDomain::Milliseconds connection;
    QelLibrary::QelDomain::Milliseconds bannerExchange;
    QelLibrary::QelDomain::Milliseconds keyExchange;
    QelLibrary::QelDomain::Milliseconds serviceRequestExchange;
    QelLibrary::QelDomain::Milliseconds authentication;
    QelLibrary::QelDomain::Milliseconds commandExecution;
};

// When each phase of an SSH test ended, on the steady clock (a step of the wall clock during a test must not
// distort the figures). Each phase starts where the one before it ended; a phase ends when it is left,
// whether it succeeded or failed.
struct SshPhaseTimeline
{
    using Clock = std::chrono::steady_clock;
    using TimePoint = Clock::time_point;

    TimePoint nameResolutionStart;
    std::optional<TimePoint> nameResolutionEnd;  // also the start of the TCP connection
    std::optional<TimePoint> connectionEnd;      // unset when no connection was attempted
    std::optional<TimePoint> bannerEnd;          // set when the banner was received or its reading failed
    bool bannerReceived = false;
    std::optional<TimePoint> keyExchangeEnd;  // set only after a received banner
    bool keyExchangeSucceeded = false;
    std::optional<TimePoint> handshakeEnd;  // the end of the service request, which the handshake holds
    std::optional<TimePoint> authenticationEnd;
    std::optional<TimePoint> commandExecutionEnd;

    // The service request is timed only after a successful key exchange: before it, the handshake's end
    // belongs to the phase that failed.
    SshPhaseFigures Split() const;

    // Marks the end of a phase when the scope it guards is left, by return or by exception.
    class PhaseEnd
    {
    public:
        explicit PhaseEnd(std::optional<TimePoint>& end) : m_end(end) {}
        ~PhaseEnd() { m_end = Clock::now(); }
        PhaseEnd(const PhaseEnd&) = delete;
        PhaseEnd& operator=(const PhaseEnd&) = delete;

    private:
        std::optional<TimePoint>& m_end;
    };
};
}  // namespace Ssh
