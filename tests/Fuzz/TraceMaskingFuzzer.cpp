// libcurl's trace on its way to the log (debug callback, authorization header masking, trace sink, logger),
// with a secret embedded where the input says: no line may carry the secret, as given or trimmed.
#include <curl/curl.h>

#include <algorithm>
#include <cctype>

#include "Ftp/Curl/CurlTraceSink.h"
#include "Ftp/Curl/FtpTestCurlSession.h"
#include "FuzzSupport.h"
#include "QelLibrary/QelLogger/ITimestampProvider.h"
#include "QelLibrary/QelLogger/Logger.h"
#include "QelLibrary/QelLogger/TestSessionLog.h"
#include "QelLibrary/StringUtilities/StringUtilities.h"
#include "TestSupport/RecordingOutputHandler.h"

namespace
{
using QelLibrary::QelLogger::Logger;

// Where the secret goes in the trace, and where one call of the debug callback ends and the next begins.
constexpr char kSecretMark = '\x01';
constexpr char kCallEnd = '\x02';
// Characters of a secret: blanks and others that none of the chain's own texts hold (its prefixes, the mask,
// the cut and omission notes), so a secret found in a line came from the trace. Control characters never
// reach a secret: the policies refuse them.
constexpr std::string_view kSecretAlphabet = "gjqvwxzGJQVWXZ!#%&*+=?@^_~    ";
const std::string kLinePrefix = "T [DBG][ID=] ";

class FixedTimestamp : public QelLibrary::QelLogger::ITimestampProvider
{
public:
    std::string GetNow() const override { return "T"; }
};

[[noreturn]] void ReportLeak(const std::string& line)
{
    std::fprintf(stderr, "==TRACE MASKING== a secret reached the log: [%s]\n", line.c_str());
    std::abort();
}

std::string Lower(std::string_view text)
{
    return QelLibrary::StringUtilities::ToLowerCopy(text);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    if (size < 2)
    {
        return 0;
    }
    const curl_infotype types[] = {CURLINFO_TEXT, CURLINFO_HEADER_IN, CURLINFO_HEADER_OUT};
    const curl_infotype type = types[data[0] % 3];
    const std::size_t secretLength = std::min<std::size_t>(data[1] % 16 + 1, size - 2);
    std::string secret;
    for (std::size_t index = 0; index < secretLength; ++index)
    {
        secret.push_back(kSecretAlphabet[data[2 + index] % kSecretAlphabet.size()]);
    }
    if (secret.empty())
    {
        return 0;
    }
    std::string trace;
    for (const char character : Fuzz::AsText(data + 2 + secretLength, size - 2 - secretLength))
    {
        trace += character == kSecretMark ? secret : std::string(1, character);
    }

    Fuzz::ExpectOnly<>::Run(
        [&]
        {
            auto output = std::make_shared<TestSupport::RecordingOutputHandler>();
            Logger logger(output, std::make_shared<FixedTimestamp>());
            QelLibrary::QelLogger::ConfigureForTest(logger, "", true, {secret});
            Ftp::Curl::CurlTraceSink sink(&logger);
            std::size_t start = 0;
            while (start <= trace.size())
            {
                const std::size_t end = std::min(trace.find(kCallEnd, start), trace.size());
                std::string call = trace.substr(start, end - start);
                Ftp::Curl::CurlDebugLoggerCallback(nullptr, type, call.data(), call.size(), &sink);
                start = end + 1;
            }
            const std::string secretLower = Lower(secret);
            const std::string trimmedLower = Lower(QelLibrary::StringUtilities::TrimCopy(secret));
            for (const std::string& line : output->writes)
            {
                if (line.rfind(kLinePrefix, 0) != 0)
                {
                    ReportLeak("a line without the logger's prefix: " + line);
                }
                const std::string message = Lower(line.substr(kLinePrefix.size()));
                if (message.find("the trace of this run passed") != std::string::npos)
                {
                    continue;
                }
                if (message.find(secretLower) != std::string::npos ||
                    (!trimmedLower.empty() && message.find(trimmedLower) != std::string::npos))
                {
                    ReportLeak(line);
                }
            }
        });
    return 0;
}
