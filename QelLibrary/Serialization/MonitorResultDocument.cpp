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

struct DocumentSkeleton
{
    std::shared_ptr<IJsonWrapper> root;
    std::shared_ptr<IJsonWrapper> metric;
};

DocumentSkeleton CreateSkeleton(const IJsonWrapperFactory& factory, const std::string& errorCode,
                                const std::string& errorDetails)
{
    auto root = CreateEmptyJson(factory);
    root->CreateEmptyObject(OtherDataKey);
    auto monitorResult = root->PushBack(MonitorResultsKey, CreateEmptyJson(factory));
    monitorResult->CreateEmptyObject(OtherDataKey);

    auto stepResult = monitorResult->PushBack(StepResultsKey, CreateEmptyJson(factory));
    stepResult->CreateEmptyObject(PageResultsKey);
    stepResult->Set(OtherDataKey, CreateErrorJson(factory, errorCode, errorDetails));

    auto metric = stepResult->PushBack(MetricsKey, CreateEmptyJson(factory));
    return {std::move(root), std::move(metric)};
}
}  // namespace

// Texts come from servers and users and may hold any bytes; the document must stay writable, so what is not
// UTF-8 is replaced rather than failing the whole result.
void SetIfNotEmpty(IJsonWrapper& json, const std::string& key, const std::string& value)
{
    if (value.empty())
    {
        return;
    }
    if (StringUtilities::IsWellFormedUtf8(value))
    {
        json.Set(key, value);
        return;
    }
    json.Set(key, StringUtilities::ReplaceInvalidUtf8(value));
}

void SetIfNotEmpty(IJsonWrapper& json, const std::string& key, std::string&& value)
{
    if (value.empty())
    {
        return;
    }
    if (StringUtilities::IsWellFormedUtf8(value))
    {
        json.Set(key, std::move(value));
        return;
    }
    std::string repaired = StringUtilities::ReplaceInvalidUtf8(value);
    std::string().swap(value);
    json.Set(key, std::move(repaired));
}

// Attaching a node stores a deep copy. The skeleton is therefore built from the root down and the metric
// data, which may hold megabytes of captured output, is attached last and copied once, instead of once per
// level; the caller's copy is released before the text is written out.
std::string SerializeMonitorResultDocument(const IJsonWrapperFactory& jsonWrapperFactory,
                                           std::shared_ptr<const IJsonWrapper> metricData,
                                           const std::string& errorCode, const std::string& errorDetails)
{
    const DocumentSkeleton skeleton = CreateSkeleton(jsonWrapperFactory, errorCode, errorDetails);
    skeleton.metric->Set(MetricDataKey, metricData);
    metricData.reset();
    return skeleton.root->ToString();
}

void WriteMonitorResultDocument(const IJsonWrapperFactory& jsonWrapperFactory,
                                const std::function<void(IJsonWrapper& metricData)>& fillMetricData,
                                const std::string& errorCode, const std::string& errorDetails,
                                std::ostream& stream)
{
    const DocumentSkeleton skeleton = CreateSkeleton(jsonWrapperFactory, errorCode, errorDetails);
    fillMetricData(*skeleton.metric->CreateEmptyObject(MetricDataKey));
    skeleton.root->WriteTo(stream);
}
}  // namespace QelLibrary::Serialization
