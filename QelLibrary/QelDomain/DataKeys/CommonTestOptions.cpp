/*
 * Defines the option keys from three prefixes, each defined before the values that use it because
 * strings in one file are initialized in definition order.
 */
#include "QelLibrary/QelDomain/DataKeys/CommonTestOptions.h"

namespace QelLibrary::QelDomain::DataKeys::CommonTestOptions
{
namespace
{
// Differs from the next prefix only in word order: Url gives "test.common.url", TestId gives
// "common.test.test-id".
const std::string TestCommonOptionsPrefix = "test.common.";
const std::string CommonTestOptionsPrefix = "common.test.";
const std::string TestProxy = "test.proxy.";
}  // namespace

const std::string ActualRuntime = TestCommonOptionsPrefix + "actual-runtime";
const std::string Url = TestCommonOptionsPrefix + "url";
const std::string TestId = CommonTestOptionsPrefix + "test-id";
const std::string MaxStepTime = CommonTestOptionsPrefix + "max-step-time";
const std::string AuthUsername = CommonTestOptionsPrefix + "auth-username";
const std::string AuthPassword = CommonTestOptionsPrefix + "auth-password";
const std::string SendDataBytes = CommonTestOptionsPrefix + "send-data-bytes";
// Gives "common.test.max-downloads-bytes".
const std::string MaxDownloadBytes = CommonTestOptionsPrefix + "max-downloads-bytes";
const std::string NetworkCheckCertRevocation = CommonTestOptionsPrefix + "network-check-cert-revocation";
const std::string HostKeyFingerprints = TestCommonOptionsPrefix + "host-key-fingerprints";
const std::string PinnedPublicKeys = TestCommonOptionsPrefix + "pinned-public-keys";
// Gives "test.proxy.ftp"; the other proxy keys follow the same form.
const std::string ProxyFtp = TestProxy + "ftp";
const std::string ProxyUsername = TestProxy + "username";
const std::string ProxyPassword = TestProxy + "password";
const std::string ProxyBypassList = TestProxy + "bypass-list";

// Key login (ssh_monitor, and ftp_monitor over SFTP).
const std::string AuthPrivateKey = CommonTestOptionsPrefix + "auth-private-key";
// Gives "common.test.auth-private-key-file", next to the key given inline.
const std::string AuthPrivateKeyFile = CommonTestOptionsPrefix + "auth-private-key-file";
const std::string AuthPrivateKeyPassphrase = CommonTestOptionsPrefix + "auth-private-key-passphrase";
}  // namespace QelLibrary::QelDomain::DataKeys::CommonTestOptions
