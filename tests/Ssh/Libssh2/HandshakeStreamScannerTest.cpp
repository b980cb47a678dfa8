/*
 * Checks that HandshakeStreamScanner, fed the bytes a server sends, finds when the SSH
 * identification line is complete and when NEWKEYS ends the unencrypted part, whatever the chunk
 * boundaries. Packet builds unencrypted binary packets, ScanCases pairs each stream with its
 * expected outcome, and FeedInChunks replays a stream through a fresh scanner in fixed-size
 * pieces. Scanner state carries across Feed calls, which is what the chunk sizes exercise.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Ssh/Libssh2/HandshakeStreamScanner.h"

using Ssh::Libssh2::HandshakeStreamScanner;

namespace
{
// SSH message numbers: KEXINIT, NEWKEYS and the ECDH key exchange reply.
constexpr unsigned char kKexInit = 20;
constexpr unsigned char kNewKeys = 21;
constexpr unsigned char kKexEcdhReply = 31;

// An unencrypted binary packet: length, padding length, message number, payload, padding.
std::string Packet(unsigned char messageNumber, const std::string& payloadAfterNumber)
{
    const std::string padding(4, '\0');
    // The length field counts the padding-length byte, the message number, the payload and the
    // padding, not itself; for Packet(kNewKeys, "") that is 1 + 1 + 0 + 4 = 6, giving 10 bytes in
    // all.
    const uint32_t length = static_cast<uint32_t>(1 + 1 + payloadAfterNumber.size() + padding.size());
    std::string packet;
    // Writes the length big-endian, one byte at a time from the most significant.
    packet += static_cast<char>(length >> 24);
    packet += static_cast<char>(length >> 16);
    packet += static_cast<char>(length >> 8);
    packet += static_cast<char>(length);
    packet += static_cast<char>(padding.size());
    packet += static_cast<char>(messageNumber);
    return packet + payloadAfterNumber + padding;
}

struct Outcome
{
    bool identificationComplete;
    bool newKeysSeen;
};

Outcome FeedInChunks(const std::string& stream, size_t chunkSize)
{
    HandshakeStreamScanner scanner;
    // substr clips the last piece, so a stream whose size is not a multiple of chunkSize still
    // arrives whole.
    for (size_t offset = 0; offset < stream.size(); offset += chunkSize)
    {
        const std::string chunk = stream.substr(offset, chunkSize);
        scanner.Feed(reinterpret_cast<const unsigned char*>(chunk.data()), chunk.size());
    }
    return {scanner.IsIdentificationComplete(), scanner.IsNewKeysSeen()};
}

struct ScanCase
{
    const char* name;
    std::string stream;
    bool identificationComplete;
    bool newKeysSeen;
};

std::vector<ScanCase> ScanCases()
{
    const std::string banner = "SSH-2.0-OpenSSH_9.2p1 Debian-2\r\n";
    // A payload that holds the NEWKEYS number where a careless scanner would look for message numbers.
    const std::string trickyPayload(std::string(40, static_cast<char>(kNewKeys)));
    return {
        {"nothing", "", false, false},
        {"banner without line feed yet", "SSH-2.0-OpenSSH_9.2p1", false, false},
        {"banner", banner, true, false},
        {"banner ending in a bare line feed", "SSH-2.0-x\n", true, false},
        {"lines before the banner", "Welcome\r\nSSH is here\r\n" + banner, true, false},
        {"SSH- inside a line does not count", "Hello SSH-2.0-x\r\n", false, false},
        {"a line shorter than the prefix", "SSH\r\n", false, false},
        {"non-SSH greeting", "220 FTP server ready\r\n", false, false},
        {"key exchange still running", banner + Packet(kKexInit, trickyPayload), true, false},
        {"NEWKEYS ends the unencrypted part",
         banner + Packet(kKexInit, trickyPayload) + Packet(kKexEcdhReply, std::string(300, 'k')) +
             Packet(kNewKeys, "") + "\x01\x02encrypted bytes",
         true, true},
        {"NEWKEYS number inside a payload is not NEWKEYS",
         banner + Packet(kKexEcdhReply, std::string(1, static_cast<char>(kNewKeys)) + trickyPayload), true,
         false},
    };
}
}  // namespace

TEST(HandshakeStreamScannerTest, FindsIdentificationAndNewKeysWhateverTheChunking)
{
    for (const ScanCase& scanCase : ScanCases())
    {
        // Chunks of 1, 3 and 7 cut the banner and the packet headers at different points; 4096
        // delivers each stream in one piece.
        for (size_t chunkSize : {size_t{1}, size_t{3}, size_t{7}, size_t{4096}})
        {
            SCOPED_TRACE(std::string(scanCase.name) + ", chunks of " + std::to_string(chunkSize));
            const Outcome outcome = FeedInChunks(scanCase.stream, chunkSize);
            EXPECT_EQ(outcome.identificationComplete, scanCase.identificationComplete);
            EXPECT_EQ(outcome.newKeysSeen, scanCase.newKeysSeen);
        }
    }
}

// A carriage return alone leaves the line open; only the following line feed completes it.
TEST(HandshakeStreamScannerTest, IdentificationCompletesExactlyAtTheLineFeed)
{
    HandshakeStreamScanner scanner;
    const std::string withoutLineFeed = "SSH-2.0-x\r";
    scanner.Feed(reinterpret_cast<const unsigned char*>(withoutLineFeed.data()), withoutLineFeed.size());
    EXPECT_FALSE(scanner.IsIdentificationComplete());
    const unsigned char lineFeed = '\n';
    scanner.Feed(&lineFeed, 1);
    EXPECT_TRUE(scanner.IsIdentificationComplete());
}
