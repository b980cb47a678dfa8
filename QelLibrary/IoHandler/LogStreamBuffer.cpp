/*
 * Buffers log text until a line feed and sends each complete line with WriteNow, which gives the
 * descriptor no time to wait. A line the descriptor does not fully take is dropped and counted,
 * and a partly written one also sets m_lineCut. Before each line, WriteDroppedCount must first
 * write the owed line feed and count, or that line is dropped and counted too.
 */
#include "QelLibrary/IoHandler/LogStreamBuffer.h"

#include "QelLibrary/IoHandler/BoundedWrite.h"
#include "QelLibrary/QelDomain/Deadline.h"

namespace QelLibrary::IoHandler
{
namespace
{
// A text that never ends its line is written as a line of its own once it is this long.
constexpr std::size_t kLongestUnfinishedLine = 64 * 1024;

// What the descriptor takes at once.
std::size_t WriteNow(int descriptor, const std::string& text)
{
    return WriteBefore(descriptor, text.data(), text.size(),
                       QelDomain::Deadline::After(std::chrono::milliseconds(0)));
}
}  // namespace

LogStreamBuffer::LogStreamBuffer(int descriptor) : m_descriptor(descriptor) {}

LogStreamBuffer::int_type LogStreamBuffer::overflow(int_type character)
{
    if (!traits_type::eq_int_type(character, traits_type::eof()))
    {
        const char text = traits_type::to_char_type(character);
        xsputn(&text, 1);
    }
    return traits_type::not_eof(character);
}

std::streamsize LogStreamBuffer::xsputn(const char* text, std::streamsize count)
{
    m_pending.append(text, static_cast<std::size_t>(count));
    // At 64 KiB, whole lines go out first; any remainder, however short, is then ended with a line
    // feed and forced out, so 70,000 bytes without a line feed leave as one 70,001-byte line.
    if (m_pending.size() >= kLongestUnfinishedLine)
    {
        sync();
        if (!m_pending.empty())
        {
            m_pending.push_back('\n');
            sync();
        }
    }
    // The full count is always reported, so the stream never fails on a log write.
    return count;
}

int LogStreamBuffer::sync()
{
    std::size_t start = 0;
    for (std::size_t lineFeed = m_pending.find('\n'); lineFeed != std::string::npos;
         lineFeed = m_pending.find('\n', start))
    {
        WriteLine(m_pending.substr(start, lineFeed + 1 - start));
        start = lineFeed + 1;
    }
    // Removes only the lines sent or counted: "ab\ncd" writes "ab\n" and keeps "cd" pending.
    m_pending.erase(0, start);
    return 0;
}

void LogStreamBuffer::Finish()
{
    if (!m_pending.empty())
    {
        m_pending.push_back('\n');
    }
    sync();
    WriteDroppedCount();
}

void LogStreamBuffer::WriteLine(const std::string& line)
{
    if (!WriteDroppedCount())
    {
        ++m_dropped;
        return;
    }
    const std::size_t written = WriteNow(m_descriptor, line);
    if (written < line.size())
    {
        ++m_dropped;
        // A write of zero bytes leaves no partial line behind, so only the count grows.
        m_lineCut = written > 0;
    }
}

// True when nothing is owed any more: the cut line is ended and the count, if any, written.
bool LogStreamBuffer::WriteDroppedCount()
{
    if (!m_lineCut && m_dropped == 0)
    {
        return true;
    }
    std::string owed = m_lineCut ? "\n" : "";
    if (m_dropped > 0)
    {
        owed.append("[QEL] ").append(std::to_string(m_dropped)).append(" log lines could not be written.\n");
    }
    const std::size_t written = WriteNow(m_descriptor, owed);
    if (written == owed.size())
    {
        m_lineCut = false;
        m_dropped = 0;
        return true;
    }
    // A partly written notice counts as a cut line, and the counters stay, so the next attempt
    // starts with a line feed and repeats the whole count.
    m_lineCut = m_lineCut || written > 0;
    return false;
}
}  // namespace QelLibrary::IoHandler
