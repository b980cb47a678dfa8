#pragma once

#include "QelLibrary/Reporting/ProbeReport.h"
#include "Ssh/SshTestResult.h"
#include "Ssh/SshTestSessionPolicy.h"

namespace Ssh
{
// The figures of an SSH result as the monitoring formats report them: exactly those the result document
// holds, without the captured output, the credentials of `policy` masked out of the texts.
QelLibrary::Reporting::ProbeReport MakeSshProbeReport(const SshTestResult& result,
                                                      const SshTestSessionPolicy& policy);
}  // namespace Ssh
