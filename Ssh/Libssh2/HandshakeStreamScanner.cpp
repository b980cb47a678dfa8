/*
 * Tracks one direction of a handshake fed in chunks of any size, so a line or a header may be
 * split across calls. Feed hands bytes to FeedIdentification until an identification line ends,
 * then to FeedPackets, which gathers each 6-byte header and skips the rest of its packet.
 * OnPacketHeader reads the header and moves to Encrypted on NEWKEYS. The line length, prefix
 * match, partial header and skip count persist between calls so that split input resumes where it
 * stopped.
 */
#include "Ssh/Libssh2/HandshakeStreamScanner.h"

#include <algorithm>

namespace Ssh::Libssh2
{
namespace
{
constexpr char kIdentificationPrefix[] = "SSH-";
// The terminating null is not counted, so this is 4.
constexpr size_t kIdentificationPrefixLength = sizeof(kIdentificationPrefix) - 1;
constexpr unsigned char kMessageNewKeys = 21;
// The packet length counts the padding length byte and the message number, already read with the header.
constexpr uint32_t kHeaderBytesCountedInLength = 2;
}  // namespace

void HandshakeStreamScanner::Feed(const unsigned char* data, size_t length)
{
    size_t consumed = 0;
    // Each helper returns how many bytes it used; once Encrypted, the remaining bytes are left
    // unread.
    while (consumed < length && m_state != State::Encrypted)
    {
        if (m_state == State::Identification)
        {
            consumed += FeedIdentification(data + consumed, length - consumed);
        }
        else
        {
            consumed += FeedPackets(data + consumed, length - consumed);
        }
    }
}

size_t HandshakeStreamScanner::FeedIdentification(const unsigned char* data, size_t length)
{
    for (size_t index = 0; index < length; ++index)
    {
        const unsigned char byte = data[index];
        if (byte == '\n')
        {
            // A line counts only if its first four bytes matched the prefix; for "SSH-2.0-x\r\n"
            // the newline at index 10 returns 11, and the next byte starts the packets. Any other
            // line is dropped and matching starts again.
            if (m_lineCanBeIdentification && m_lineLength >= kIdentificationPrefixLength)
            {
                m_state = State::Packets;
                return index + 1;
            }
            m_lineLength = 0;
            m_lineCanBeIdentification = true;
            continue;
        }
        // Only the first four bytes are compared; the length keeps counting after that.
        if (m_lineLength < kIdentificationPrefixLength &&
            byte != static_cast<unsigned char>(kIdentificationPrefix[m_lineLength]))
        {
            m_lineCanBeIdentification = false;
        }
        ++m_lineLength;
    }
    return length;
}

size_t HandshakeStreamScanner::FeedPackets(const unsigned char* data, size_t length)
{
    if (m_bytesToSkip > 0)
    {
        // The result is at most `length`, so it fits size_t even when the skip count does not.
        const size_t skipped = static_cast<size_t>(std::min<uint64_t>(m_bytesToSkip, length));
        m_bytesToSkip -= skipped;
        return skipped;
    }
    // Takes only what completes the header; the rest goes back through Feed's loop.
    const size_t taken = std::min(length, kPacketHeaderSize - m_headerLength);
    std::copy(data, data + taken, m_header.begin() + static_cast<std::ptrdiff_t>(m_headerLength));
    m_headerLength += taken;
    if (m_headerLength == kPacketHeaderSize)
    {
        OnPacketHeader();
    }
    return taken;
}

void HandshakeStreamScanner::OnPacketHeader()
{
    m_headerLength = 0;
    // Byte 5 is the message number.
    if (m_header[5] == kMessageNewKeys)
    {
        m_state = State::Encrypted;
        return;
    }
    // Big-endian: 00 00 01 0C gives 268, so 266 bytes are skipped after the header.
    const uint32_t packetLength =
        (static_cast<uint32_t>(m_header[0]) << 24) | (static_cast<uint32_t>(m_header[1]) << 16) |
        (static_cast<uint32_t>(m_header[2]) << 8) | static_cast<uint32_t>(m_header[3]);
    // A length of 2 or less leaves nothing to skip.
    m_bytesToSkip =
        packetLength > kHeaderBytesCountedInLength ? packetLength - kHeaderBytesCountedInLength : 0;
}
}  // namespace Ssh::Libssh2
