/*
 * Turns a parsed command's ignore-limits switch and byte-count text into the download byte limit.
 * The text is converted to 64 bits, and conversion failures are mapped onto
 * XInvalidTestInputError.
 */
#include "QelLibrary/IoHandler/DownloadLimitOptions.h"

#include <string>

#include "QelLibrary/IoHandler/IQelCommand.h"
#include "QelLibrary/IoHandler/MaxDownloadsBytesValidator.h"
#include "QelLibrary/IoHandler/XInvalidTestInputError.h"
#include "QelLibrary/StringUtilities/NumberConversion.h"

namespace QelLibrary::IoHandler
{
namespace
{
uint64_t ConvertByteCount(const std::string& text)
{
    using StringUtilities::NumberConversionStatus;
    uint64_t value = 0;
    // NoNumber and any other non-converted status fall to the default branch with the "Expected a
    // number" message; only OutOfRange gets its own message.
    switch (StringUtilities::ConvertToUnsigned64(text, value))
    {
        case NumberConversionStatus::Converted:
            return value;
        case NumberConversionStatus::OutOfRange:
            throw XInvalidTestInputError("stoull. Invalid input: " + text +
                                         " is outside the range of the desired type");
        default:
            throw XInvalidTestInputError("stoull. Invalid input: " + text + ". Expected a number.");
    }
}
}  // namespace

void ReadMaxDownloadBytes(const IQelCommand& command, char ignoreLimitsFlag, char maxBytesFlag,
                          uint64_t& maxDownloadBytes)
{
    bool ignoreLimits = false;
    // TryGet can succeed with a false value, so the switch must be present and also true before
    // the limit is lifted.
    if (command.TryGet(ignoreLimitsFlag, ignoreLimits) && ignoreLimits)
    {
        maxDownloadBytes = UnlimitedDownloadBytes;
        return;
    }
    std::string text;
    // A text equal to the validator's marker is skipped like an absent option, so the caller's
    // value in maxDownloadBytes stays as it was.
    if (command.TryGet(maxBytesFlag, text) && text != MaxDownloadsBytesValidator::kInvalidBytesMarker)
    {
        maxDownloadBytes = ConvertByteCount(text);
    }
}
}  // namespace QelLibrary::IoHandler
