#pragma once

#include <string>
#include <vector>

#include "QelLibrary/IoHandler/IStreamOutputHandler.h"

namespace TestSupport
{
// Keeps every text handed to it, one entry per WriteOutput call.
class RecordingOutputHandler : public QelLibrary::IoHandler::IStreamOutputHandler
{
public:
    void WriteOutput(const std::string& text) override { writes.push_back(text); }

    std::vector<std::string> writes;
};
}  // namespace TestSupport
