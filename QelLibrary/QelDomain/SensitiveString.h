#pragma once

#include <string>
#include <string_view>

namespace QelLibrary::QelDomain
{
// A secret (user name, password). Its characters are overwritten with zeros before its storage is released.
class SensitiveString
{
public:
    SensitiveString() = default;
    explicit SensitiveString(std::string_view value) : m_value(value) {}
    SensitiveString(const SensitiveString& other) = default;
    SensitiveString& operator=(const SensitiveString& other);
    ~SensitiveString();

    const std::string& Get() const { return m_value; }
    bool IsEmpty() const { return m_value.empty(); }

private:
    std::string m_value;
};

// Overwrites the first `length` bytes with zeros in a way the optimiser may not remove.
void SecureWipe(char* data, std::size_t length);

// Wipes a plain working copy of a secret when the scope ends, also by an exception.
class WipeOnExit
{
public:
    explicit WipeOnExit(std::string& text) : m_text(text) {}
    WipeOnExit(const WipeOnExit&) = delete;
    WipeOnExit& operator=(const WipeOnExit&) = delete;
    ~WipeOnExit() { SecureWipe(m_text.data(), m_text.size()); }

private:
    std::string& m_text;
};
}  // namespace QelLibrary::QelDomain
