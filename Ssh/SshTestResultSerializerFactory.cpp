/*
 * Makes SshTestResultSerializer instances that all share the one JSON wrapper factory given at
 * construction. That factory is checked for null once, in the constructor.
 */
#include "Ssh/SshTestResultSerializerFactory.h"

#include "QelLibrary/QelDomain/XBrokenInvariantsError.h"
#include "Ssh/SshTestResultSerializer.h"

namespace Ssh
{
SshTestResultSerializerFactory::SshTestResultSerializerFactory(
    std::shared_ptr<QelLibrary::Serialization::IJsonWrapperFactory> jsonWrapperFactory)
    : m_jsonWrapperFactory(std::move(jsonWrapperFactory))
{
    QelLibrary::EnsureNotNull(m_jsonWrapperFactory, "Json wrapper factory cannot be null.");
}

void SshTestResultSerializerFactory::Create(std::unique_ptr<ISshTestResultSerializer>& serializer)
{
    // Each call yields a new serializer that copies the shared factory pointer.
    serializer = std::make_unique<SshTestResultSerializer>(m_jsonWrapperFactory);
}
}  // namespace Ssh
