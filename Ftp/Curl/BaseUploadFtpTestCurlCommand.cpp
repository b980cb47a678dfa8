/*
 * Uploads generated data of the policy's size to the remote file. UploadReadCallback hands libcurl
 * chunks from the generator, capped so the total never exceeds the announced size, and signals the
 * end of the data once it is reached. Execute wires the callback, the size and offset 0 into the
 * transfer, then records its duration, the configured size and any failure.
 */
#include "Ftp/Curl/BaseUploadFtpTestCurlCommand.h"

#include <algorithm>

#include "Ftp/Curl/CurlOperationFrame.h"
#include "Ftp/Curl/FtpTestCurlCommandHelpers.h"
#include "Ftp/FtpTestResult.h"
#include "Ftp/FtpTestSessionPolicy.h"
#include "QelLibrary/QelDomain/XBrokenInvariantsError.h"

namespace Ftp::Curl
{
size_t UploadReadCallback(char* buffer, size_t size, size_t count, void* progress)
{
    // A zero-sized request is answered with zero bytes before any pointer is checked.
    if (count == 0)
    {
        return 0;
    }
    auto* upload = static_cast<UploadProgress*>(progress);
    // Missing state aborts the transfer instead of ending it as if all data had been sent.
    if (size == 0 || buffer == nullptr || upload == nullptr || upload->generator == nullptr)
    {
        return CURL_READFUNC_ABORT;
    }
    if (upload->handedOutBytes >= upload->totalBytes)
    {
        // Returning 0 tells libcurl the data has ended.
        return 0;
    }
    // Example: total 100000, 98304 already handed out, a 16384-byte buffer: 1696 bytes are filled,
    // and the next call returns 0.
    const uint64_t length = std::min<uint64_t>(upload->totalBytes - upload->handedOutBytes, size * count);
    upload->generator->FillBuffer(reinterpret_cast<uint8_t*>(buffer), static_cast<size_t>(length));
    upload->handedOutBytes += length;
    return static_cast<size_t>(length);
}

BaseUploadFtpTestCurlCommand::BaseUploadFtpTestCurlCommand(
    std::shared_ptr<IFtpTestCurlSession> curlSession,
    std::shared_ptr<IUploadDataGenerator> uploadDataGenerator)
    : m_session(std::move(curlSession)), m_uploadDataGenerator(std::move(uploadDataGenerator))
{
    QelLibrary::EnsureNotNull(m_session, "BaseUploadFtpTestCurlCommand: curlSession cannot be null.");
    QelLibrary::EnsureNotNull(m_uploadDataGenerator,
                              "BaseUploadFtpTestCurlCommand: uploadDataGenerator cannot be null.");
}

void BaseUploadFtpTestCurlCommand::Execute(const FtpTestSessionPolicy& policy,
                                           const QelLibrary::QelDomain::Deadline& deadline,
                                           FtpTestResult& result)
{
    const uint64_t size = policy.GetUploadSizeByteCount();
    // The progress lives on this stack frame, which outlasts the transfer, because the handle
    // holds a pointer to it for the whole perform.
    UploadProgress progress{m_uploadDataGenerator.get(), size, 0};
    const TimedPerform perform = PerformTimed(
        *m_session,
        [&progress, size](IFtpTestCurlSession& session)
        {
            void* handle = session.GetRawHandle();
            CurlSetOption(handle, CURLOPT_UPLOAD, CurlOptionToggle::Enabled);
            CurlSetOption(handle, CURLOPT_READFUNCTION, &UploadReadCallback);
            SetCurlOptionDirectly(handle, CURLOPT_READDATA, static_cast<void*>(&progress));
            // The announced size matches exactly what the callback will hand out.
            CurlSetOption(handle, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(size));
            // Both resume options are set to 0, so the upload starts at the beginning of the
            // remote file.
            CurlSetOption(handle, CURLOPT_RESUME_FROM, 0L);
            CurlSetOption(handle, CURLOPT_RESUME_FROM_LARGE, static_cast<curl_off_t>(0));
        },
        deadline);
    result.SetUploadDuration(perform.duration);
    // The configured size is recorded even when the transfer fails part-way.
    result.SetUploadSizeBytes(size);
    RecordCurlFailure(FtpTestOperation::Upload, policy.GetProtocol(), perform.code, *m_session, result);
}
}  // namespace Ftp::Curl
