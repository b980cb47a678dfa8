#pragma once

#include <cstdint>

namespace QelLibrary::QelLogger
{
// Levels compare by value: an entry is written when its level is at least the logger's cut-off.
enum LogLevelEnum : int32_t
{
    Debug = 1,
    Info = 2,
    Warning = 3,
    Error = 4,
};
}  // namespace QelLibrary::QelLogger
