/*
 * Provides a scripted standard input for the parser tests. Answering or Failing creates a shared
 * handler, and ScriptedStdinInputHandlerFactory gives that same handler to every Create call, so
 * the test holds the very object that the code under test reads from. ReadInput logs each
 * requested timeout before it answers, so requestedTimeouts also counts reads that threw.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "QelLibrary/IoHandler/IStreamInputHandler.h"
#include "QelLibrary/IoHandler/IStreamInputHandlerFactory.h"
#include "QelLibrary/IoHandler/XInputOutputError.h"

namespace TestSupport
{
// Stands in for standard input: hands out a prepared line, or throws a prepared input/output error, and
// records the time limits it was asked to wait.
class ScriptedStdinInputHandler : public QelLibrary::IoHandler::IStreamInputHandler
{
public:
    static std::shared_ptr<ScriptedStdinInputHandler> Answering(std::string line)
    {
        auto handler = std::make_shared<ScriptedStdinInputHandler>();
        handler->m_line = std::move(line);
        return handler;
    }

    static std::shared_ptr<ScriptedStdinInputHandler> Failing(std::string message)
    {
        auto handler = std::make_shared<ScriptedStdinInputHandler>();
        handler->m_failure = std::move(message);
        return handler;
    }

    // Also clears any scripted failure, which turns a Failing handler into an answering one.
    void Answer(std::string line)
    {
        m_line = std::move(line);
        m_failure.reset();
    }

    std::string ReadInput(int64_t timeoutMs) override
    {
        requestedTimeouts.push_back(timeoutMs);
        if (m_failure)
        {
            throw QelLibrary::IoHandler::XInputOutputError(*m_failure);
        }
        // The same line is returned on every read, not consumed; Answering("") yields an empty
        // string each time.
        return m_line;
    }

    std::vector<int64_t> requestedTimeouts;

private:
    std::string m_line;
    std::optional<std::string> m_failure;
};

class ScriptedStdinInputHandlerFactory : public QelLibrary::IoHandler::IStreamInputHandlerFactory
{
public:
    explicit ScriptedStdinInputHandlerFactory(std::shared_ptr<ScriptedStdinInputHandler> handler)
        : m_handler(std::move(handler))
    {
    }

    // Hands out the shared handler rather than creating a new one, so every reader shares one
    // timeout log.
    void Create(std::shared_ptr<QelLibrary::IoHandler::IStreamInputHandler>& handler) const override
    {
        handler = m_handler;
    }

private:
    std::shared_ptr<ScriptedStdinInputHandler> m_handler;
};
}  // namespace TestSupport
