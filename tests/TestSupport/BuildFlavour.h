#pragma once

#include <cstdlib>
#include <string>

namespace TestSupport
{
// Whether this build carries AddressSanitizer and UndefinedBehaviorSanitizer: bounds on how long a run may
// take leave such a build more room.
#ifdef QEL_SANITIZED_BUILD
constexpr bool kSanitizedBuild = true;
#else
constexpr bool kSanitizedBuild = false;
#endif

// Whether the programs under test carry the sanitizers: those of this build, or those of the tree that
// QEL_PROGRAM_DIR names when QEL_PROGRAMS_SANITIZED is 1 (see BuiltProgram).
inline bool SanitizedPrograms()
{
    const char* flag = std::getenv("QEL_PROGRAMS_SANITIZED");
    return kSanitizedBuild || (flag != nullptr && std::string(flag) == "1");
}
}  // namespace TestSupport
