/*
 * Turns the timeline's end marks into phase durations, each phase running from the previous mark
 * to its own.
 */
#include "Ssh/SshPhaseTimeline.h"

namespace Ssh
{
namespace
{
using QelLibrary::QelDomain::Milliseconds;
using TimePoint = SshPhaseTimeline::TimePoint;

// Whole milliseconds, truncated; unset unless both ends are known.
Milliseconds Span(const std::optional<TimePoint>& from, const std::optional<TimePoint>& to)
{
    // A missing mark on either side yields a default Milliseconds, the unset figure.
    if (!from || !to)
    {
        return Milliseconds();
    }
    // The difference is truncated, not rounded: a span of 12.9 ms gives 12.
    return Milliseconds(std::chrono::duration_cast<std::chrono::milliseconds>(*to - *from).count());
}
}  // namespace

SshPhaseFigures SshPhaseTimeline::Split() const
{
    SshPhaseFigures figures;
    figures.nameResolution = Span(nameResolutionStart, nameResolutionEnd);
    figures.connection = Span(nameResolutionEnd, connectionEnd);
    figures.bannerExchange = Span(connectionEnd, bannerEnd);
    figures.keyExchange = Span(bannerEnd, keyExchangeEnd);
    // When the key exchange failed, handshakeEnd closes the failed phase.
    if (keyExchangeSucceeded)
    {
        figures.serviceRequestExchange = Span(keyExchangeEnd, handshakeEnd);
    }
    figures.authentication = Span(handshakeEnd, authenticationEnd);
    figures.commandExecution = Span(authenticationEnd, commandExecutionEnd);
    return figures;
}
}  // namespace Ssh
