#pragma once

namespace QelLibrary::IoHandler
{
// Whether an option must be given, separately for the command line (CLI) and JSON on standard input.
enum class OptionRequirementEnum
{
    Unknown = 0,
    OptionalCliRequiredJson = 1,
    RequiredCliOptionalJson = 2,
    RequiredCliRequiredJson = 3,
    OptionalCliOptionalJson = 4
};

inline bool IsRequiredForCli(OptionRequirementEnum requirement)
{
    return requirement == OptionRequirementEnum::RequiredCliOptionalJson ||
           requirement == OptionRequirementEnum::RequiredCliRequiredJson;
}

inline bool IsRequiredForJson(OptionRequirementEnum requirement)
{
    return requirement == OptionRequirementEnum::OptionalCliRequiredJson ||
           requirement == OptionRequirementEnum::RequiredCliRequiredJson;
}
}  // namespace QelLibrary::IoHandler
