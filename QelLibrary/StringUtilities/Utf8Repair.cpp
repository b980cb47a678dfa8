/*
 * Checks UTF-8 one sequence at a time. WellFormedSequenceLength tests the lead byte, then a second
 * byte whose range rules out overlong forms, surrogates and values past U+10FFFF, then the
 * remaining continuation bytes. ReplaceInvalidUtf8 copies each well-formed sequence; for a
 * rejected byte it emits the replacement bytes and resumes one byte later. IsWellFormedUtf8 walks
 * the same way but stops at the first rejection.
 */
#include "QelLibrary/StringUtilities/Utf8Repair.h"

#include <cstddef>

namespace QelLibrary::StringUtilities
{
namespace
{
// The UTF-8 bytes written in place of each rejected byte, three bytes per rejection, so the output
// can outgrow the reserved size.
constexpr char ReplacementCharacter[] = "\xEF\xBF\xBD";

bool IsContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// Length of the well-formed sequence that starts at `position`, or 0 when the byte there begins none.
// The ranges of the second byte are those of the Unicode table of well-formed byte sequences.
std::size_t WellFormedSequenceLength(std::string_view text, std::size_t position)
{
    const auto byteAt = [&](std::size_t offset)
    { return static_cast<unsigned char>(text[position + offset]); };
    const unsigned char lead = byteAt(0);
    if (lead < 0x80)
    {
        return 1;
    }
    std::size_t length = 0;
    unsigned char secondMin = 0x80;
    unsigned char secondMax = 0xBF;
    // 0xC0 and 0xC1 are not accepted as leads, as they could only start overlong two-byte forms.
    // 0x80–0xBF and 0xF5–0xFF leave length at 0.
    if (lead >= 0xC2 && lead <= 0xDF)
    {
        length = 2;
    }
    else if (lead >= 0xE0 && lead <= 0xEF)
    {
        length = 3;
        // After E0 the second byte must be A0–BF, ruling out overlong forms. After ED it must be
        // 80–9F, ruling out surrogates.
        secondMin = lead == 0xE0 ? 0xA0 : 0x80;
        secondMax = lead == 0xED ? 0x9F : 0xBF;
    }
    else if (lead >= 0xF0 && lead <= 0xF4)
    {
        length = 4;
        // After F0 the second byte must be 90–BF against overlong forms. After F4 it must be
        // 80–8F, so nothing past U+10FFFF passes.
        secondMin = lead == 0xF0 ? 0x90 : 0x80;
        secondMax = lead == 0xF4 ? 0x8F : 0xBF;
    }
    // The size check runs before byteAt(1), so a sequence cut off at the end, e.g. a lone final
    // 0xE2, gives 0 without reading past the text.
    if (length == 0 || position + length > text.size() || byteAt(1) < secondMin || byteAt(1) > secondMax)
    {
        return 0;
    }
    for (std::size_t offset = 2; offset < length; ++offset)
    {
        if (!IsContinuation(byteAt(offset)))
        {
            return 0;
        }
    }
    return length;
}
}  // namespace

std::string ReplaceInvalidUtf8(std::string_view text)
{
    std::string repaired;
    repaired.reserve(text.size());
    std::size_t position = 0;
    while (position < text.size())
    {
        const std::size_t length = WellFormedSequenceLength(text, position);
        if (length == 0)
        {
            repaired += ReplacementCharacter;
            // Advancing by one byte means E2 82 'A' yields two replacements and then 'A'. E2 fails
            // on the third byte, and 82 then fails as a lead.
            ++position;
            continue;
        }
        repaired.append(text, position, length);
        position += length;
    }
    return repaired;
}

bool IsWellFormedUtf8(std::string_view text)
{
    std::size_t position = 0;
    while (position < text.size())
    {
        const std::size_t length = WellFormedSequenceLength(text, position);
        if (length == 0)
        {
            return false;
        }
        position += length;
    }
    return true;
}
}  // namespace QelLibrary::StringUtilities
