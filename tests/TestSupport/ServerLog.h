#pragma once

#include <chrono>
#include <string>

namespace TestSupport
{
// A test server's log file, read from where it stood when the watch began: what one run caused there.
class ServerLog
{
public:
    explicit ServerLog(std::string path);

    // The text written since construction (or since the last Restart).
    std::string NewText() const;
    // Waits until the new text holds `text`, polling up to `limit`: a server writes its log in its own time.
    bool WaitFor(const std::string& text, std::chrono::milliseconds limit = std::chrono::seconds(5)) const;
    void Restart();

private:
    std::string m_path;
    long long m_start = 0;
};
}  // namespace TestSupport
