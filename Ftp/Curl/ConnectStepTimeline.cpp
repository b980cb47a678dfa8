#include "Ftp/Curl/ConnectStepTimeline.h"

#include <algorithm>

namespace Ftp::Curl
{
namespace
{
using QelLibrary::QelDomain::Milliseconds;

// Clocks read at different places may disagree by a little: a negative span counts as nothing.
Milliseconds Span(long fromUs, long toUs)
{
    return Milliseconds(std::max<long>(toUs - fromUs, 0) / 1000);
}
}  // namespace

ConnectStepFigures ConnectStepTimeline::Split() const
{
    ConnectStepFigures figures;
    if (!tcpConnectedUs)
    {
        figures.connect = Span(connectStartUs, endUs);
        return figures;
    }
    figures.connect = Span(connectStartUs, *tcpConnectedUs);
    long loginStartUs = *tcpConnectedUs;
    if (tls)
    {
        figures.ssl = Span(*tcpConnectedUs, tlsNegotiatedUs.value_or(endUs));
        if (!tlsNegotiatedUs)
        {
            return figures;
        }
        loginStartUs = *tlsNegotiatedUs;
    }
    figures.login = Span(loginStartUs, endUs);
    return figures;
}
}  // namespace Ftp::Curl
