#pragma once

#include <cstdint>
#include <limits>

namespace QelLibrary::IoHandler
{
class IQelCommand;

// The byte limit that stands for "no limit" when the size limits are to be ignored.
inline constexpr uint64_t UnlimitedDownloadBytes = std::numeric_limits<int32_t>::max();

// Reads the download limit of a parsed command: a true `ignoreLimitsFlag` gives UnlimitedDownloadBytes and
// `maxBytesFlag` is not read; otherwise the number of `maxBytesFlag` when given and not the marker
// MaxDownloadsBytesValidator::kInvalidBytesMarker. Leaves `maxDownloadBytes` unchanged when neither applies.
// A value without digits or beyond 64 bits throws XInvalidTestInputError.
void ReadMaxDownloadBytes(const IQelCommand& command, char ignoreLimitsFlag, char maxBytesFlag,
                          uint64_t& maxDownloadBytes);
}  // namespace QelLibrary::IoHandler
