#pragma once

#include <optional>

#include "QelLibrary/QelDomain/Milliseconds.h"

namespace Ftp::Curl
{
// The durations of the connection step, which follow one another without gap or overlap: TCP connection,
// TLS negotiation (FTPS only), login. A figure whose span never began stays unset.
struct ConnectStepFigures
{
    QelLibrary::QelDomain::Milliseconds connect;
    QelLibrary::QelDomain::Milliseconds ssl;
    QelLibrary::QelDomain::Milliseconds login;
};

// What the connection step's transfer saw, in microseconds from its start.
struct ConnectStepTimeline
{
    long connectStartUs = 0;              // after the proxy's name was resolved, else 0
    std::optional<long> tcpConnectedUs;   // unset when no TCP connection came up
    bool tls = false;                     // the TLS negotiation belongs to the step (FTPS)
    std::optional<long> tlsNegotiatedUs;  // unset when the TLS handshake did not complete
    long endUs = 0;                       // the end of the whole step, success or failure

    // A span cut short by a failure ends at the failure; the spans after it stay unset.
    ConnectStepFigures Split() const;
};
}  // namespace Ftp::Curl
