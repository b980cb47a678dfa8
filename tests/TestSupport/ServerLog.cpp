/*
 * Watches a log file from a byte offset. The constructor and Restart record the file's current
 * size, and NewText reads everything written past that point, which WaitFor polls until the
 * expected text appears or time runs out.
 */
#include "TestSupport/ServerLog.h"

#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <thread>

namespace TestSupport
{
namespace
{
long long SizeOf(const std::string& path)
{
    struct stat status
    {
    };
    // A missing file counts as size 0, so a log that the server creates later is read from its
    // start.
    return ::stat(path.c_str(), &status) == 0 ? static_cast<long long>(status.st_size) : 0;
}
}  // namespace

ServerLog::ServerLog(std::string path) : m_path(std::move(path)), m_start(SizeOf(m_path)) {}

std::string ServerLog::NewText() const
{
    std::ifstream file(m_path, std::ios::binary);
    file.seekg(m_start);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

bool ServerLog::WaitFor(const std::string& text, std::chrono::milliseconds limit) const
{
    const auto end = std::chrono::steady_clock::now() + limit;
    // The text is checked before the deadline, so even a zero limit gets one look.
    while (NewText().find(text) == std::string::npos)
    {
        if (std::chrono::steady_clock::now() >= end)
        {
            return false;
        }
        // Polls every 20 ms, rereading the new text from m_start each time.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

void ServerLog::Restart()
{
    m_start = SizeOf(m_path);
}

}  // namespace TestSupport
