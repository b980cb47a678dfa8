#pragma once

#include <string>

namespace QelLibrary::Reporting
{
// A run's report in a monitoring format, and the exit status that goes with it once the text is written.
struct FormattedOutput
{
    std::string text;
    int exitStatus = 0;
};
}  // namespace QelLibrary::Reporting
