#include "Ftp/FtpTestResultKeys.h"

namespace Ftp
{
namespace
{
const std::string MetricsPrefix = "kq-ftp.results.metrics.";
}  // namespace

const std::string FtpTestResultKeys::LoginDurationMs = MetricsPrefix + "login-time.ms";
const std::string FtpTestResultKeys::UploadDurationMs = MetricsPrefix + "upload-time.ms";
const std::string FtpTestResultKeys::DownloadDurationMs = MetricsPrefix + "download-time.ms";
const std::string FtpTestResultKeys::GetFileSizeDurationMs = MetricsPrefix + "file-size-time.ms";
const std::string FtpTestResultKeys::DeleteDurationMs = MetricsPrefix + "delete-time.ms";
const std::string FtpTestResultKeys::FileSizeFromGetOperation = MetricsPrefix + "file-size.number";
const std::string FtpTestResultKeys::UploadedBytesCount = MetricsPrefix + "upload-size.number";
const std::string FtpTestResultKeys::DownloadedBytesCount = MetricsPrefix + "download-size.number";
const std::string FtpTestResultKeys::AuthenticationMethod = MetricsPrefix + "authentication-method";
}  // namespace Ftp
