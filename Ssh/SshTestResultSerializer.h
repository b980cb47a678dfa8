/*
 * Declares the JSON serializer for SSH results. SerializeToJson returns a whole string from a
 * const result, while WriteJson streams and consumes its result, and both share one static filler.
 * The serializer holds only the JSON wrapper factory and keeps no per-result state between calls.
 */
#pragma once

#include <memory>

#include "QelLibrary/Serialization/IJsonWrapperFactory.h"
#include "Ssh/ISshTestResultSerializer.h"

namespace Ssh
{
class SshTestResultSerializer : public ISshTestResultSerializer
{
public:
    explicit SshTestResultSerializer(
        std::shared_ptr<QelLibrary::Serialization::IJsonWrapperFactory> jsonWrapperFactory);

    // Throws QelLibrary::Serialization::XJsonError when the return code is not a signed 64-bit number.
    std::string SerializeToJson(const SshTestResult& result) override;
    // The command output is taken from the result while the document is written, so the caller
    // must not read it afterwards.
    void WriteJson(SshTestResult&& result, std::ostream& stream) override;

private:
    std::shared_ptr<QelLibrary::Serialization::IJsonWrapper> CreateMetricJson(
        const SshTestResult& result) const;
    static void FillMetricData(QelLibrary::Serialization::IJsonWrapper& json, const SshTestResult& result,
                               std::string commandOutput);

    std::shared_ptr<QelLibrary::Serialization::IJsonWrapperFactory> m_jsonWrapperFactory;
};
}  // namespace Ssh
