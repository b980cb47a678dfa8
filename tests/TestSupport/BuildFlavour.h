#pragma once

namespace TestSupport
{
// Whether this build carries AddressSanitizer and UndefinedBehaviorSanitizer: bounds on how long a run may
// take leave such a build more room.
#ifdef QEL_SANITIZED_BUILD
constexpr bool kSanitizedBuild = true;
#else
constexpr bool kSanitizedBuild = false;
#endif
}  // namespace TestSupport
