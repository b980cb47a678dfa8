/*
 * Declares the factory for result serializers. It keeps the JSON wrapper factory so that every
 * serializer it creates writes through that same one.
 */
#pragma once

#include <memory>

#include "QelLibrary/Serialization/IJsonWrapperFactory.h"
#include "Ssh/ISshTestResultSerializerFactory.h"

namespace Ssh
{
class SshTestResultSerializerFactory : public ISshTestResultSerializerFactory
{
public:
    explicit SshTestResultSerializerFactory(
        std::shared_ptr<QelLibrary::Serialization::IJsonWrapperFactory> jsonWrapperFactory);

    void Create(std::unique_ptr<ISshTestResultSerializer>& serializer) override;

private:
    std::shared_ptr<QelLibrary::Serialization::IJsonWrapperFactory> m_jsonWrapperFactory;
};
}  // namespace Ssh
