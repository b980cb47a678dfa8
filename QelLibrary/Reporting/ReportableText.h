#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "QelLibrary/QelDomain/SensitiveString.h"

namespace QelLibrary::Reporting
{
// What replaces a text that holds a secret; the logger masks its lines with the same marker.
inline constexpr char MaskedText[] = ">>MASKED<<";

// The longest text a status line or a label value carries, in bytes, before the cut marker.
inline constexpr std::size_t MaxReportableTextBytes = 1024;

// `text` made fit for a monitoring system's one line: MaskedText when it holds one of `secrets` (letter case
// ignored), else the text with every control character as a space, cut after MaxReportableTextBytes with
// "..." appended, and what is not UTF-8 replaced by U+FFFD. Server replies and user input reach these texts.
std::string ReportableText(std::string_view text, const std::vector<std::string_view>& secrets);

// Views of the secrets that are set, for ReportableText; the secrets themselves are not copied.
std::vector<std::string_view> SecretsToMask(std::initializer_list<const QelDomain::SensitiveString*> secrets);
}  // namespace QelLibrary::Reporting
