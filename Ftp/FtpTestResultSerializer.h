/*
 * Declares the serializer that turns an FtpTestResult into JSON text or writes it to a stream,
 * through a JSON wrapper factory that must not be null.
 */
#pragma once

#include <memory>

#include "Ftp/IFtpTestResultSerializer.h"
#include "QelLibrary/Serialization/IJsonWrapperFactory.h"

namespace Ftp
{
class FtpTestResultSerializer : public IFtpTestResultSerializer
{
public:
    explicit FtpTestResultSerializer(
        std::shared_ptr<QelLibrary::Serialization::IJsonWrapperFactory> jsonWrapperFactory);

    std::string SerializeToJson(const FtpTestResult& result) override;
    void WriteJson(const FtpTestResult& result, std::ostream& stream) override;

private:
    using JsonWrapper = std::shared_ptr<QelLibrary::Serialization::IJsonWrapper>;

    JsonWrapper CreateMetricData(const FtpTestResult& result) const;
    // Static and reading only the result, so it can run inside a streaming callback without
    // touching the serializer.
    static void FillMetricData(QelLibrary::Serialization::IJsonWrapper& data, const FtpTestResult& result);

    std::shared_ptr<QelLibrary::Serialization::IJsonWrapperFactory> m_jsonWrapperFactory;
};
}  // namespace Ftp
