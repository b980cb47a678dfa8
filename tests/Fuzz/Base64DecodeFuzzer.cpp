// Base64 text as the SSH monitor's commands arrive, and the round trip of any bytes through the codec.
#include <cstring>

#include "FuzzSupport.h"
#include "QelLibrary/Crypto/Base64Codec.h"
#include "QelLibrary/Crypto/XCodecError.h"

namespace
{
using QelLibrary::Crypto::Base64Codec;

// Prints only the input size, never the bytes, then aborts so the fuzzer records the input like a
// crash.
[[noreturn]] void ReportLostRoundTrip(std::size_t size)
{
    std::fprintf(stderr, "==ROUND TRIP== %zu bytes did not come back unchanged from Base64\n", size);
    std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::string text = Fuzz::AsText(data, size);
    // Decodes the raw text into a string; a codec error is the expected refusal of text that is
    // not Base64, and any other exception aborts.
    Fuzz::ExpectOnly<QelLibrary::Crypto::XCodecError>::Run(
        [&]
        {
            std::string decoded;
            Base64Codec::Decode(text, decoded);
        });
    // The same text is decoded again into a byte vector, so both output overloads see every input.
    Fuzz::ExpectOnly<QelLibrary::Crypto::XCodecError>::Run(
        [&]
        {
            std::vector<unsigned char> decoded;
            Base64Codec::Decode(text, decoded);
        });
    // No exception is allowed here: encoding any bytes, NULs included, must succeed, and decoding
    // the codec's own output must give the same bytes back.
    Fuzz::ExpectOnly<>::Run(
        [&]
        {
            std::string encoded;
            std::string decoded;
            Base64Codec::Encode(text, encoded);
            Base64Codec::Decode(encoded, decoded);
            if (decoded != text)
            {
                ReportLostRoundTrip(size);
            }
        });
    return 0;
}
