#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace Ssh::Libssh2
{
// Follows one direction of an SSH connection from its first byte until SSH_MSG_NEWKEYS: the identification
// line (lines before it are allowed), then the unencrypted binary packets framed by their 4-byte length.
// After NEWKEYS the stream is encrypted and the scanner ignores it.
class HandshakeStreamScanner
{
public:
    void Feed(const unsigned char* data, size_t length);

    bool IsIdentificationComplete() const { return m_state != State::Identification; }
    bool IsNewKeysSeen() const { return m_state == State::Encrypted; }

private:
    enum class State
    {
        Identification,
        Packets,
        Encrypted,
    };

    size_t FeedIdentification(const unsigned char* data, size_t length);
    size_t FeedPackets(const unsigned char* data, size_t length);
    void OnPacketHeader();

    static constexpr size_t kPacketHeaderSize = 6;  // length (4), padding length (1), message number (1)

    State m_state = State::Identification;
    size_t m_lineLength = 0;
    bool m_lineCanBeIdentification = true;
    std::array<unsigned char, kPacketHeaderSize> m_header{};
    size_t m_headerLength = 0;
    uint64_t m_bytesToSkip = 0;
};
}  // namespace Ssh::Libssh2
