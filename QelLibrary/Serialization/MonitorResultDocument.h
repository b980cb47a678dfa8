#pragma once

#include <memory>
#include <string>

namespace QelLibrary::Serialization
{
class IJsonWrapper;
class IJsonWrapperFactory;

// The result layout shared by both monitors: one monitor result with one step result, whose "OtherData" holds
// the error code and details (each only when not empty) and whose one metric holds `metricData` as
// "MetricData". Returns the compact text of the whole document. Pass the metric data as a temporary: its
// memory is released before the text is built.
// Sets the member only when `value` is not empty: empty texts are left out of result documents. Bytes that
// are not well-formed UTF-8 are written as U+FFFD.
void SetIfNotEmpty(IJsonWrapper& json, const std::string& key, const std::string& value);

std::string SerializeMonitorResultDocument(const IJsonWrapperFactory& jsonWrapperFactory,
                                           std::shared_ptr<const IJsonWrapper> metricData,
                                           const std::string& errorCode, const std::string& errorDetails);
}  // namespace QelLibrary::Serialization
