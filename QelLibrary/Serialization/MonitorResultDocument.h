#pragma once

#include <functional>
#include <memory>
#include <ostream>
#include <string>

namespace QelLibrary::Serialization
{
class IJsonWrapper;
class IJsonWrapperFactory;

// Sets the member only when `value` is not empty: empty texts are left out of result documents. Bytes that
// are not well-formed UTF-8 are written as U+FFFD.
void SetIfNotEmpty(IJsonWrapper& json, const std::string& key, const std::string& value);
// The same, taking the text over when it needs no repair.
void SetIfNotEmpty(IJsonWrapper& json, const std::string& key, std::string&& value);

// The result layout shared by both monitors: one monitor result with one step result, whose "OtherData" holds
// the error code and details (each only when not empty) and whose one metric holds `metricData` as
// "MetricData". Returns the compact text of the whole document. Pass the metric data as a temporary: its
// memory is released before the text is built.
std::string SerializeMonitorResultDocument(const IJsonWrapperFactory& jsonWrapperFactory,
                                           std::shared_ptr<const IJsonWrapper> metricData,
                                           const std::string& errorCode, const std::string& errorDetails);

// The same document, with the metric data filled in place by `fillMetricData` and the text written straight
// to `stream`: neither the metric data nor the text is ever copied whole.
void WriteMonitorResultDocument(const IJsonWrapperFactory& jsonWrapperFactory,
                                const std::function<void(IJsonWrapper& metricData)>& fillMetricData,
                                const std::string& errorCode, const std::string& errorDetails,
                                std::ostream& stream);
}  // namespace QelLibrary::Serialization
