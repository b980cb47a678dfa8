/*
 * Asks the server for the remote file's size with a no-body transfer, then reads the size libcurl
 * reports back into the result. A failed transfer is mapped to an error through RecordCurlFailure.
 * An unknown size counts as 0 over SFTP and as a file-size failure over any other protocol.
 */
#include "Ftp/Curl/BaseGetFileSizeFtpTestCurlCommand.h"

#include "Ftp/Curl/CurlOperationFrame.h"
#include "Ftp/Curl/FtpTestCurlCommandHelpers.h"
#include "Ftp/FtpTestErrorKeys.h"
#include "Ftp/FtpTestResult.h"
#include "Ftp/FtpTestSessionPolicy.h"
#include "QelLibrary/QelDomain/XBrokenInvariantsError.h"

namespace Ftp::Curl
{
BaseGetFileSizeFtpTestCurlCommand::BaseGetFileSizeFtpTestCurlCommand(
    std::shared_ptr<IFtpTestCurlSession> curlSession)
    : m_session(std::move(curlSession))
{
    QelLibrary::EnsureNotNull(m_session, "BaseGetFileSizeFtpTestCurlCommand: curlSession cannot be null.");
}

void BaseGetFileSizeFtpTestCurlCommand::Execute(const FtpTestSessionPolicy& policy,
                                                const QelLibrary::QelDomain::Deadline& deadline,
                                                FtpTestResult& result)
{
    const TimedPerform perform = PerformTimed(
        *m_session,
        [](IFtpTestCurlSession& session)
        {
            void* handle = session.GetRawHandle();
            // The custom request replaces the default command, and no body is asked for, so no
            // file data moves.
            SetCurlOptionDirectly(handle, CURLOPT_CUSTOMREQUEST, "SIZE");
            SetCurlOptionDirectly(handle, CURLOPT_NOBODY, 1L);
            CurlSetOption(handle, CURLOPT_HEADER, CurlOptionToggle::Disabled);
            // Header output is sent to NullWriter, so the server's replies are not delivered as
            // data.
            CurlSetOption(handle, CURLOPT_HEADERFUNCTION, &NullWriter);
        },
        deadline);
    result.SetFileSizeRetrievalDuration(perform.duration);
    if (perform.code != CURLE_OK)
    {
        RecordCurlFailure(FtpTestOperation::FileSize, policy.GetProtocol(), perform.code, *m_session, result);
        return;
    }
    // -1 is kept if libcurl reports no size.
    long size = -1;
    CurlGetInfo<long>(m_session->GetRawHandle(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, size);
    // Example: an empty file over SFTP reads as -1 here and is recorded as 0 bytes.
    if (size < 0 && policy.GetProtocol() == FtpTestProtocol::SFTP)
    {
        // Over SFTP libcurl reports an empty file as of unknown size; the file was found and opened, so its
        // size is known to the server: it is 0.
        size = 0;
    }
    if (size < 0)
    {
        result.SetError(FtpTestErrorKeys::FileSizeFailureError);
        result.AppendErrorDetails("Received negative file size from curl.");
        return;
    }
    // Only a non-negative size reaches this cast, so the conversion cannot wrap.
    result.SetFileSizeBytes(static_cast<uint64_t>(size));
}
}  // namespace Ftp::Curl
