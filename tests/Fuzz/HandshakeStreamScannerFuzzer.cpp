// Raw bytes of an SSH server, as the handshake scanner reads them: its state must not depend on how the bytes
// are cut into reads (whole, in random pieces, byte by byte).
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "FuzzSupport.h"
#include "Ssh/Libssh2/HandshakeStreamScanner.h"

namespace
{
using Ssh::Libssh2::HandshakeStreamScanner;

struct ScannerState
{
    bool identificationComplete;
    bool newKeysSeen;
    bool operator==(const ScannerState& other) const
    {
        return identificationComplete == other.identificationComplete && newKeysSeen == other.newKeysSeen;
    }
};

ScannerState StateOf(const HandshakeStreamScanner& scanner)
{
    return ScannerState{scanner.IsIdentificationComplete(), scanner.IsNewKeysSeen()};
}

[[noreturn]] void ReportSplitDependence(const char* how)
{
    std::fprintf(stderr, "==HANDSHAKE SCANNER== the state differs when the bytes arrive %s\n", how);
    std::abort();
}
}  // namespace

// The first byte chooses the pieces' sizes (a small generator seeded by it); the rest is the stream.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    if (size < 1)
    {
        return 0;
    }
    unsigned seed = data[0] * 2654435761u + 1;
    const unsigned char* stream = data + 1;
    const std::size_t length = size - 1;
    Fuzz::ExpectOnly<>::Run(
        [&]
        {
            HandshakeStreamScanner whole;
            whole.Feed(stream, length);

            HandshakeStreamScanner pieces;
            for (std::size_t offset = 0; offset < length;)
            {
                seed = seed * 1103515245u + 12345u;
                const std::size_t piece = std::min<std::size_t>((seed >> 16) % 64 + 1, length - offset);
                pieces.Feed(stream + offset, piece);
                offset += piece;
            }

            HandshakeStreamScanner bytes;
            ScannerState previous = StateOf(bytes);
            for (std::size_t offset = 0; offset < length; ++offset)
            {
                bytes.Feed(stream + offset, 1);
                const ScannerState now = StateOf(bytes);
                // A state once reached is never left: the handshake only moves forward.
                if ((previous.identificationComplete && !now.identificationComplete) ||
                    (previous.newKeysSeen && !now.newKeysSeen))
                {
                    ReportSplitDependence("byte by byte: a later byte took a state back");
                }
                previous = now;
            }
            // An empty read changes nothing.
            bytes.Feed(stream, 0);

            if (!(StateOf(pieces) == StateOf(whole)))
            {
                ReportSplitDependence("in random pieces");
            }
            if (!(StateOf(bytes) == StateOf(whole)))
            {
                ReportSplitDependence("byte by byte");
            }
        });
    return 0;
}
