/*
 * Checks that the input parser adapter factory chooses the JSON-from-stdin adapter only when the
 * argument count is exactly 1, and a CLI adapter for every other count tried. The scripted stdin
 * handler factory stands in for real standard input, so the JSON adapter reads "{}" and records
 * the timeout it was asked for.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "QelLibrary/IoHandler/CliInputParserAdapter.h"
#include "QelLibrary/IoHandler/InputParserAdapterFactory.h"
#include "QelLibrary/IoHandler/JsonInputParserAdapter.h"
#include "QelLibrary/Serialization/NlohmannJsonWrapperFactory.h"
#include "TestSupport/ScriptedStdin.h"

using namespace QelLibrary::IoHandler;
using QelLibrary::Serialization::NlohmannJsonWrapperFactory;
using TestSupport::ScriptedStdinInputHandler;
using TestSupport::ScriptedStdinInputHandlerFactory;

TEST(InputParserAdapterFactoryTest, ChoosesJsonOnStandardInputOnlyForTheProgramNameAlone)
{
    const auto stdinHandler = ScriptedStdinInputHandler::Answering("{}");
    InputParserAdapterFactory factory(std::make_shared<NlohmannJsonWrapperFactory>(),
                                      std::make_shared<ScriptedStdinInputHandlerFactory>(stdinHandler));
    std::shared_ptr<IInputParserAdapter> adapter;
    // Counts of 0 and above 1 all take the CLI path. The same out pointer is reused, so each
    // Create must replace the previous adapter.
    for (const int argc : {0, 2, 7})
    {
        factory.Create(argc, adapter);
        EXPECT_NE(std::dynamic_pointer_cast<CliInputParserAdapter>(adapter), nullptr) << argc;
    }

    factory.Create(1, adapter);
    ASSERT_NE(std::dynamic_pointer_cast<JsonInputParserAdapter>(adapter), nullptr);
    const char* argv[] = {"prog", nullptr};
    EXPECT_TRUE(adapter->Parse(1, argv, {}).empty());
    // The factory itself supplies the timeout of 5000, and "{}" with no options is read once and
    // yields no values.
    EXPECT_EQ(stdinHandler->requestedTimeouts, std::vector<int64_t>{5000});
}
