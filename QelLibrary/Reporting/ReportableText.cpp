#include "QelLibrary/Reporting/ReportableText.h"

#include <algorithm>

#include "QelLibrary/StringUtilities/StringUtilities.h"
#include "QelLibrary/StringUtilities/Utf8Repair.h"

namespace QelLibrary::Reporting
{
std::string ReportableText(std::string_view text, const std::vector<std::string_view>& secrets)
{
    if (std::any_of(secrets.begin(), secrets.end(),
                    [&](std::string_view secret)
                    { return StringUtilities::ContainsIgnoringCase(text, secret); }))
    {
        return MaskedText;
    }
    std::string line(text.substr(0, MaxReportableTextBytes));
    for (char& character : line)
    {
        const auto byte = static_cast<unsigned char>(character);
        if (byte < 0x20 || byte == 0x7F)
        {
            character = ' ';
        }
    }
    if (text.size() > MaxReportableTextBytes)
    {
        line += "...";
    }
    // A cut inside a multi-byte character leaves a truncated sequence, repaired here like any other.
    return StringUtilities::ReplaceInvalidUtf8(line);
}

std::vector<std::string_view> SecretsToMask(std::initializer_list<const QelDomain::SensitiveString*> secrets)
{
    std::vector<std::string_view> views;
    for (const QelDomain::SensitiveString* secret : secrets)
    {
        if (!secret->IsEmpty())
        {
            views.push_back(secret->Get());
        }
    }
    return views;
}
}  // namespace QelLibrary::Reporting
