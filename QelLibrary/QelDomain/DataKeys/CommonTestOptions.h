#pragma once

#include <string>

// Test settings other than flags. The values are part of the external interface.
namespace QelLibrary::QelDomain::DataKeys::CommonTestOptions
{
extern const std::string ActualRuntime;
extern const std::string Url;
extern const std::string TestId;
extern const std::string MaxStepTime;
extern const std::string AuthUsername;
extern const std::string AuthPassword;
extern const std::string SendDataBytes;
extern const std::string MaxDownloadBytes;
extern const std::string NetworkCheckCertRevocation;
extern const std::string HostKeyFingerprints;
extern const std::string PinnedPublicKeys;
extern const std::string ProxyFtp;
extern const std::string ProxyUsername;
extern const std::string ProxyPassword;
extern const std::string ProxyBypassList;

// Key login (ssh_monitor, and ftp_monitor over SFTP).
extern const std::string AuthPrivateKey;
extern const std::string AuthPrivateKeyFile;
extern const std::string AuthPrivateKeyPassphrase;
}  // namespace QelLibrary::QelDomain::DataKeys::CommonTestOptions
