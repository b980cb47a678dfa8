#pragma once

#include <cstddef>
#include <streambuf>
#include <string>

namespace QelLibrary::IoHandler
{
// The log's way to its descriptor (standard error), which must never hold the run: text collects until a
// line feed, and each whole line goes out only if the descriptor takes it at once (WriteBefore with no time
// to wait); otherwise it is dropped and counted. The count goes out ahead of the next line that can be
// written, once: "[QEL] N log lines could not be written." A line cut short by a full descriptor is ended
// before anything else is written, so the lines after it stay whole. Writing never fails for the stream:
// a log that cannot be written never costs the run.
class LogStreamBuffer : public std::streambuf
{
public:
    explicit LogStreamBuffer(int descriptor);

    // Writes what is left: an unfinished last line (ended with a line feed) and the count of dropped lines.
    void Finish();
    std::size_t DroppedLines() const { return m_dropped; }

protected:
    int_type overflow(int_type character) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;
    int sync() override;

private:
    void WriteLine(const std::string& line);
    bool WriteDroppedCount();

    int m_descriptor;
    std::string m_pending;
    std::size_t m_dropped = 0;
    bool m_lineCut = false;
};
}  // namespace QelLibrary::IoHandler
