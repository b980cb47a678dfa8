/*
 * Runs a monitor as a child process, times it, validates its standard output against the program's
 * schema and keeps the first step's MetricData and OtherData. The query methods read only that
 * kept JSON, and the budget check compares the measured wall time with the budget plus LateMargin,
 * printing Describe when an expectation fails.
 */
#include "TestSupport/MonitorRun.h"

#include <gtest/gtest.h>

#include "QelLibrary/QelDomain/DataKeys/CommonTestResults.h"
#include "TestSupport/BuildFlavour.h"
#include "TestSupport/DocumentValidator.h"

namespace TestSupport
{
namespace CommonTestResults = QelLibrary::QelDomain::DataKeys::CommonTestResults;

namespace
{
// A flood may leave megabytes in the log; its start tells what went wrong.
constexpr size_t kDescribedErrorBytes = 16384;
}  // namespace

std::string MonitorRun::Error() const
{
    return errors.value(CommonTestResults::ErrorCode, "");
}

std::string MonitorRun::Details() const
{
    return errors.value(CommonTestResults::ErrorDetails, "");
}

bool MonitorRun::HasDuration(const std::string& key) const
{
    // Has is checked first, so a missing member is never looked up; the bounds accept 0 to 119999,
    // so 120000 ms or a negative count is refused.
    return Has(key) && metrics[key].is_number_integer() && metrics[key].get<int64_t>() >= 0 &&
           metrics[key].get<int64_t>() < 120000;
}

std::string Describe(const MonitorRun& run)
{
    return "exit " + std::to_string(run.process.exitCode) + " after " + std::to_string(run.wallTime.count()) +
           " ms\nstdout: " + run.process.standardOutput + "\nstderr (first " +
           std::to_string(kDescribedErrorBytes) + " bytes):\n" +
           run.process.standardError.substr(0, kDescribedErrorBytes);
}

std::chrono::milliseconds LateMargin()
{
    return std::chrono::milliseconds(SanitizedPrograms() ? 3000 : 1500);
}

void ExpectEndedWithinBudget(const MonitorRun& run, std::chrono::milliseconds budget, bool timedOut)
{
    // With a 2000 ms budget and the 1500 ms margin, a run must end by 3500 ms, and a timed-out one
    // no earlier than 2000 ms.
    EXPECT_LE(run.wallTime, budget + LateMargin()) << Describe(run);
    if (timedOut)
    {
        EXPECT_GE(run.wallTime, budget) << Describe(run);
    }
}

MonitorRun RunMonitor(const std::string& program, const std::vector<std::string>& argv,
                      const ProcessOptions& options)
{
    MonitorRun run;
    const auto started = std::chrono::steady_clock::now();
    run.process = RunProcess(argv, options);
    run.wallTime =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
    const std::string& document = run.process.standardOutput;
    if (document.empty())
    {
        // With no document, metrics and errors stay empty objects, so Has is false and Error and
        // Details are empty.
        return run;
    }
    const std::string problems =
        DocumentValidator::Shared().Problems(SourcePath("docs/" + program + ".schema.json"), document);
    if (!problems.empty())
    {
        ADD_FAILURE() << program << " wrote a document its schema does not allow: " << problems
                      << "\ndocument: " << document;
    }
    // Parsing goes on after a schema failure; at() throws when the expected path is absent, which
    // ends the test with an exception instead of reading the wrong member.
    const nlohmann::json parsed = nlohmann::json::parse(document);
    const nlohmann::json& step = parsed.at("MonitorResults").at(0).at("StepResults").at(0);
    run.metrics = step.at("Metrics").at(0).at("MetricData");
    run.errors = step.at("OtherData");
    return run;
}
}  // namespace TestSupport
