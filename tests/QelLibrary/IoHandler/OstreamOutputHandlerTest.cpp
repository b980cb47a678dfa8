/*
 * Tests that OstreamOutputHandler writes text to the std::ostream it was given exactly as passed,
 * directly or through a callback that writes into the stream, and that it throws XInputOutputError
 * once the stream fails. Also checks that StreamOutputHandlerFactory builds a handler over a given
 * stream and refuses a null one.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "QelLibrary/IoHandler/OstreamOutputHandler.h"
#include "QelLibrary/IoHandler/StreamOutputHandlerFactory.h"
#include "QelLibrary/IoHandler/XInputOutputError.h"
#include "QelLibrary/QelDomain/XBrokenInvariantsError.h"
#include "TestSupport/ThrowsWithMessage.h"

using QelLibrary::XBrokenInvariantsError;
using QelLibrary::IoHandler::IStreamOutputHandler;
using QelLibrary::IoHandler::OstreamOutputHandler;
using QelLibrary::IoHandler::StreamOutputHandlerFactory;
using QelLibrary::IoHandler::XInputOutputError;
using TestSupport::ThrowsWithMessage;

namespace
{
TEST(OstreamOutputHandlerTest, WritesTextUnchangedWithoutAddingALineEnd)
{
    std::ostringstream stream;
    OstreamOutputHandler handler(&stream);
    handler.WriteOutput("{\"a\":1}");
    // The explicit length 3 keeps the embedded '\0', which a plain C string would end at.
    handler.WriteOutput(std::string("x\0y", 3));
    handler.WriteOutputFrom([](std::ostream& out) { out << "[1]"; });
    // 13 bytes: 7 from the JSON text, 3 with the NUL, and 3 from the callback, with no line end
    // added between them.
    EXPECT_EQ(stream.str(), std::string("{\"a\":1}x\0y[1]", 13));
}

TEST(OstreamOutputHandlerTest, FailingStreamThrows)
{
    // A default-constructed ofstream has no file open, so writing sets failbit. alreadyBad starts
    // with badbit. Both the direct write and the callback path must throw for each stream.
    std::ofstream closedFile;
    std::ostringstream alreadyBad;
    alreadyBad.setstate(std::ios::badbit);
    for (std::ostream* stream :
         {static_cast<std::ostream*>(&closedFile), static_cast<std::ostream*>(&alreadyBad)})
    {
        OstreamOutputHandler handler(stream);
        EXPECT_TRUE(ThrowsWithMessage<XInputOutputError>([&] { handler.WriteOutput("text"); },
                                                         "Failure while writing to output stream."));
        EXPECT_TRUE(ThrowsWithMessage<XInputOutputError>(
            [&] { handler.WriteOutputFrom([](std::ostream& out) { out << "text"; }); },
            "Failure while writing to output stream."));
    }
}

TEST(StreamOutputHandlerFactoryTest, CreatesHandlerOverTheGivenStream)
{
    std::ostringstream stream;
    std::shared_ptr<IStreamOutputHandler> handler;
    StreamOutputHandlerFactory().Create(&stream, handler);
    ASSERT_NE(handler, nullptr);
    handler->WriteOutput("result");
    EXPECT_EQ(stream.str(), "result");
    // A null stream makes Create throw instead of producing a handler.
    EXPECT_THROW(StreamOutputHandlerFactory().Create(nullptr, handler), XBrokenInvariantsError);
}
}  // namespace
