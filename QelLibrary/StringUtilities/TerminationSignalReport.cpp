/*
 * Builds a signal report in a 256-byte stack buffer and sends it with one bounded write, so the
 * report path allocates nothing. FixedLine appends text and decimal digits while keeping the last
 * byte free. WriteLineTo fills that byte with the line feed and hands all bytes to WriteBefore
 * with a deadline zero milliseconds from now.
 */
#include "QelLibrary/StringUtilities/TerminationSignalReport.h"

#include <cstring>

#include "QelLibrary/IoHandler/BoundedWrite.h"

namespace QelLibrary::StringUtilities
{
namespace
{
// A line on the stack; text beyond its capacity is cut, the closing line feed always fits.
class FixedLine
{
public:
    void Append(const char* text)
    {
        // The test m_length + 1 < sizeof keeps one byte free, so at most 255 text bytes fit and
        // the line feed always has room. A null text appends nothing.
        while (text != nullptr && *text != '\0' && m_length + 1 < sizeof(m_text))
        {
            m_text[m_length++] = *text++;
        }
    }
    void AppendDecimal(int value)
    {
        char digits[16];
        size_t count = 0;
        // Negating in unsigned arithmetic keeps the most negative int representable, where
        // negating it as an int would overflow.
        unsigned magnitude = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
        do
        {
            // Digits are collected least significant first and copied back in reverse below, e.g.
            // 15 gives '5', '1'. The do-while makes 0 produce one digit.
            digits[count++] = static_cast<char>('0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude != 0);
        if (value < 0)
        {
            Append("-");
        }
        while (count > 0 && m_length + 1 < sizeof(m_text))
        {
            m_text[m_length++] = digits[--count];
        }
    }
    void WriteLineTo(int descriptor)
    {
        m_text[m_length++] = '\n';
        IoHandler::WriteBefore(descriptor, m_text, m_length,
                               QelDomain::Deadline::After(std::chrono::milliseconds(0)));
    }

private:
    char m_text[256];
    size_t m_length = 0;
};
}  // namespace

void ReportTerminationSignal(int descriptor, const char* prefix, int signalNumber, const char* suffix)
{
    // sigdescr_np gives the C library's description without translation, locks or allocation.
    const char* description = sigdescr_np(signalNumber);
    FixedLine line;
    line.Append(prefix);
    line.Append("Received signal: [");
    line.AppendDecimal(signalNumber);
    line.Append("] - ");
    // A null description falls back to a fixed text, so Append always gets characters to copy.
    line.Append(description != nullptr ? description : "Unknown signal");
    line.Append(suffix);
    line.WriteLineTo(descriptor);
}
}  // namespace QelLibrary::StringUtilities
