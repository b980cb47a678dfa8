#include "QelLibrary/Serialization/MonitorResultDocument.h"

#include "QelLibrary/QelDomain/DataKeys/CommonTestResults.h"
#include "QelLibrary/Serialization/IJsonWrapper.h"
#include "QelLibrary/Serialization/IJsonWrapperFactory.h"
#include "QelLibrary/StringUtilities/Utf8Repair.h"

namespace QelLibrary::Serialization
{
namespace
{
namespace CommonTestResults = QelDomain::DataKeys::CommonTestResults;

const std::string MonitorResultsKey = "MonitorResults";
const std::string StepResultsKey = "StepResults";
const std::string PageResultsKey = "PageResults";
const std::string MetricsKey = "Metrics";
const std::string MetricDataKey = "MetricData";
const std::string OtherDataKey = "OtherData";

std::shared_ptr<IJsonWrapper> CreateEmptyJson(const IJsonWrapperFactory& factory)
{
    std::shared_ptr<IJsonWrapper> json;
    factory.Create(json);
    return json;
}

std::shared_ptr<IJsonWrapper> CreateErrorJson(const IJsonWrapperFactory& factory,
                                              const std::string& errorCode, const std::string& errorDetails)
{
    auto error = CreateEmptyJson(factory);
    SetIfNotEmpty(*error, CommonTestResults::ErrorCode, errorCode);
    SetIfNotEmpty(*error, CommonTestResults::ErrorDetails, errorDetails);
    return error;
}
}  // namespace

// Texts come from servers and users and may hold any bytes; the document must stay writable, so what is not
// UTF-8 is replaced rather than failing the whole result.
void SetIfNotEmpty(IJsonWrapper& json, const std::string& key, const std::string& value)
{
    if (!value.empty())
    {
        json.Set(key, StringUtilities::ReplaceInvalidUtf8(value));
    }
}

// Attaching a node stores a deep copy, so every node is complete before it is attached to its parent.
std::string SerializeMonitorResultDocument(const IJsonWrapperFactory& jsonWrapperFactory,
                                           const std::shared_ptr<const IJsonWrapper>& metricData,
                                           const std::string& errorCode, const std::string& errorDetails)
{
    auto metric = CreateEmptyJson(jsonWrapperFactory);
    metric->Set(MetricDataKey, metricData);

    auto stepResult = CreateEmptyJson(jsonWrapperFactory);
    stepResult->CreateEmptyObject(PageResultsKey);
    stepResult->Set(OtherDataKey, CreateErrorJson(jsonWrapperFactory, errorCode, errorDetails));
    stepResult->PushBack(MetricsKey, metric);

    auto monitorResult = CreateEmptyJson(jsonWrapperFactory);
    monitorResult->PushBack(StepResultsKey, stepResult);
    monitorResult->CreateEmptyObject(OtherDataKey);

    auto root = CreateEmptyJson(jsonWrapperFactory);
    root->PushBack(MonitorResultsKey, monitorResult);
    root->CreateEmptyObject(OtherDataKey);
    return root->ToString();
}
}  // namespace QelLibrary::Serialization
