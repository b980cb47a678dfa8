/*
 * Tests a short flag against explicit ASCII ranges instead of locale-dependent character classes.
 */
#include "QelLibrary/IoHandler/ShortFlag.h"

namespace QelLibrary::IoHandler
{
bool IsValidShortFlag(char flag)
{
    // Example: 'a', 'Z' and '7' pass; '-' and '\0' fail.
    return (flag >= 'a' && flag <= 'z') || (flag >= 'A' && flag <= 'Z') || (flag >= '0' && flag <= '9');
}
}  // namespace QelLibrary::IoHandler
