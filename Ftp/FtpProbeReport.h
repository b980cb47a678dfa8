#pragma once

#include "Ftp/FtpTestResult.h"
#include "Ftp/FtpTestSessionPolicy.h"
#include "QelLibrary/Reporting/ProbeReport.h"

namespace Ftp
{
// The figures of an FTP result as the monitoring formats report them: exactly those the result document
// holds, the secrets of `policy` masked out of the texts.
QelLibrary::Reporting::ProbeReport MakeFtpProbeReport(const FtpTestResult& result,
                                                      const FtpTestSessionPolicy& policy);
}  // namespace Ftp
