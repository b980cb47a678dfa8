#include "QelLibrary/QelDomain/SensitiveString.h"

#include <openssl/crypto.h>

namespace QelLibrary::QelDomain
{
void SecureWipe(char* data, std::size_t length)
{
    // OPENSSL_cleanse is built so that the compiler cannot prove the stores dead and drop them.
    if (length > 0)
    {
        OPENSSL_cleanse(data, length);
    }
}

SensitiveString& SensitiveString::operator=(const SensitiveString& other)
{
    if (this != &other)
    {
        // The old text may sit in storage that the assignment reuses or frees: wipe it first.
        SecureWipe(m_value.data(), m_value.size());
        m_value = other.m_value;
    }
    return *this;
}

SensitiveString::~SensitiveString()
{
    SecureWipe(m_value.data(), m_value.size());
}
}  // namespace QelLibrary::QelDomain
