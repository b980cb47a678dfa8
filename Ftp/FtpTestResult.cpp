/*
 * Keeps the first error as the reported one; later errors are appended to the details with no
 * separator.
 */
#include "Ftp/FtpTestResult.h"

namespace Ftp
{
void FtpTestResult::SetError(const std::string& error)
{
    if (m_error.empty())
    {
        m_error = error;
        return;
    }
    m_errorDetails += error;
}
}  // namespace Ftp
