#include "QelLibrary/Reporting/ReportableText.h"

#include <algorithm>

#include "QelLibrary/StringUtilities/StringUtilities.h"
#include "QelLibrary/StringUtilities/Utf8Repair.h"

namespace QelLibrary::Reporting
{
namespace
{
// The search takes its needle in lower case; the lower-case copy of the secret is wiped once searched for.
bool ContainsSecret(std::string_view text, std::string_view secret)
{
    std::string lowerCase = StringUtilities::ToLowerCopy(secret);
    const bool found = !lowerCase.empty() && StringUtilities::ContainsIgnoringCase(text, lowerCase);
    QelDomain::SecureWipe(lowerCase.data(), lowerCase.size());
    return found;
}
}  // namespace

std::string ReportableText(std::string_view text, const std::vector<std::string_view>& secrets)
{
    if (std::any_of(secrets.begin(), secrets.end(),
                    [&](std::string_view secret) { return ContainsSecret(text, secret); }))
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
