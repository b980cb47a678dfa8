#pragma once

#include <cstddef>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace QelLibrary::QelLogger
{
// True for types that can be iterated, except text, which prints as it is.
template <typename T, typename = void>
struct IsContainer : std::false_type
{
};

template <typename T>
struct IsContainer<T, std::void_t<decltype(std::begin(std::declval<const T&>())),
                                  decltype(std::end(std::declval<const T&>()))>>
    : std::bool_constant<!std::is_convertible_v<const T&, std::string_view>>
{
};

template <typename T, std::enable_if_t<!IsContainer<T>::value, int> = 0>
std::string FlattenedStringRepresentation(const T& value)
{
    std::ostringstream stream;
    stream << std::boolalpha;
    if constexpr (std::is_convertible_v<const T&, const char*>)
    {
        // Inserting a null character pointer is undefined; a missing text must not end the process.
        const char* text = value;
        stream << (text == nullptr ? "(null)" : text);
    }
    else
    {
        stream << value;
    }
    return stream.str();
}

// Replaces each "{}" in `format`, left to right, by the next argument's text; a placeholder without an
// argument becomes "[MissingArgument]" and surplus arguments are dropped.
template <typename... Args>
std::string StringFormat(const std::string& format, Args... args)
{
    const std::vector<std::string> texts = {FlattenedStringRepresentation(args)...};
    constexpr std::string_view kPlaceholder = "{}";
    std::string output;
    std::size_t position = 0;
    std::size_t nextArgument = 0;
    for (std::size_t found = format.find(kPlaceholder); found != std::string::npos;
         found = format.find(kPlaceholder, position))
    {
        output.append(format, position, found - position);
        output.append(nextArgument < texts.size() ? texts[nextArgument++] : "[MissingArgument]");
        position = found + kPlaceholder.size();
    }
    output.append(format, position, std::string::npos);
    return output;
}
}  // namespace QelLibrary::QelLogger
