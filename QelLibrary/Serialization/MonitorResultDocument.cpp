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

// Attaching a node stores a deep copy. The skeleton is therefore built from the root down and the metric
// data, which may hold megabytes of captured output, is attached last and copied once, instead of once per
// level; the caller's copy is released before the text is written out.
std::string SerializeMonitorResultDocument(const IJsonWrapperFactory& jsonWrapperFactory,
                                           std::shared_ptr<const IJsonWrapper> metricData,
                                           const std::string& errorCode, const std::string& errorDetails)
{
    auto root = CreateEmptyJson(jsonWrapperFactory);
    root->CreateEmptyObject(OtherDataKey);
    auto monitorResult = root->PushBack(MonitorResultsKey, CreateEmptyJson(jsonWrapperFactory));
    monitorResult->CreateEmptyObject(OtherDataKey);

    auto stepResult = monitorResult->PushBack(StepResultsKey, CreateEmptyJson(jsonWrapperFactory));
    stepResult->CreateEmptyObject(PageResultsKey);
    stepResult->Set(OtherDataKey, CreateErrorJson(jsonWrapperFactory, errorCode, errorDetails));

    auto metric = stepResult->PushBack(MetricsKey, CreateEmptyJson(jsonWrapperFactory));
    metric->Set(MetricDataKey, metricData);
    metricData.reset();
    return root->ToString();
}
}  // namespace QelLibrary::Serialization
