#pragma once

namespace QelLibrary::IoHandler
{
// The type of an option's value. Parsed values are always kept as text; the type governs the command-line
// syntax (Boolean is a switch without argument) and which JSON values are accepted.
enum class InputValueTypeEnum
{
    Any = 0,
    Unknown = 1,
    Boolean = 2,
    Double = 3,
    Integer = 4,
    String = 5,
    Unsigned = 6
};
}  // namespace QelLibrary::IoHandler
