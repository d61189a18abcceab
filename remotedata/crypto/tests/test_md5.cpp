/*
 * Checks MD5 against known digests for input given whole, in pieces and from files. Expected
 * values are upper-case hexadecimal text, so most comparisons run through MD5DigestToHex as well.
 */
#include "remotedata/crypto/md5.h"

#include "testing/temp_folder.h"

#include <gtest/gtest.h>

namespace {

struct DigestCase {
    std::string input;
    const char* hex;
};

// The test suite of RFC 1321, appendix A.5.
const DigestCase kRfcSuite[] = {
    {"", "D41D8CD98F00B204E9800998ECF8427E"},
    {"a", "0CC175B9C0F1B6A831C399E269772661"},
    {"abc", "900150983CD24FB0D6963F7D28E17F72"},
    {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
    {"abcdefghijklmnopqrstuvwxyz", "C3FCD3D76192E4007DFB496CCA67E13B"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "D174AB98D277D9F5A5611C2C9F419D9F"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57EDF4A22BE3C955AC49DA2E2107B67A"},
};

TEST(MD5, RfcSuiteInOneUpdate) {
    for (const auto& c : kRfcSuite) EXPECT_EQ(MD5DigestToHex(MD5OfBytes(c.input)), c.hex) << c.input;
}

TEST(MD5, PiecewiseUpdatesGiveTheSameDigest) {
    // Pieces that straddle the 64-byte block and the 56-byte padding limit.
    const std::string input = kRfcSuite[6].input;
    // The input has 80 bytes: pieces of 55 cross the block border in the second update, and pieces
    // of 64 end the first one with an empty buffer.
    for (std::size_t piece : {1u, 3u, 55u, 56u, 63u, 64u, 65u}) {
        MD5Context context;
        MD5Init(context);
        for (std::size_t i = 0; i < input.size(); i += piece)
            MD5Update(context, input.data() + i, std::min(piece, input.size() - i));
        MD5Digest digest;
        MD5Final(digest, context);
        EXPECT_EQ(MD5DigestToHex(digest), kRfcSuite[6].hex) << piece;
    }
}

// After 55 bytes the padding and length still fit the same block, 56 bytes push them into a
// second, and 64 bytes are followed by a block of padding alone.
TEST(MD5, LengthsAroundThePaddingBoundary) {
    // Digests of n bytes of 'a' as computed by md5sum.
    const DigestCase cases[] = {
        {std::string(55, 'a'), "EF1772B6DFF9A122358552954AD0DF65"},
        {std::string(56, 'a'), "3B0C8AC703F828B04C6C197006D17218"},
        {std::string(64, 'a'), "014842D480B571495A4A0363793F7367"},
        {std::string(1000000, 'a'), "7707D6AE4E027C70EEA2A935C2296F21"},
    };
    for (const auto& c : cases) EXPECT_EQ(MD5DigestToHex(MD5OfBytes(c.input)), c.hex) << c.input.size();
}

TEST(MD5, FileDigestEqualsBytesDigest) {
    rdtest::TempFolder dir("md5");
    std::string content;
    // The pattern runs through all 256 byte values, line ends and zero included, and 10000 bytes
    // take two full reads and one of 1808.
    for (int i = 0; i < 10000; ++i)  // crosses several 4096-byte chunks
        content += static_cast<char>(i * 7 % 256);
    dir.Write("data.bin", content);
    dir.Write("empty.bin", "");

    EXPECT_EQ(MD5OfFile((dir / "data.bin").string()), MD5OfBytes(content));
    // An empty file must give the digest of the empty string.
    EXPECT_EQ(MD5DigestToHex(MD5OfFile((dir / "empty.bin").string())), "D41D8CD98F00B204E9800998ECF8427E");
    EXPECT_THROW(MD5OfFile((dir / "missing.bin").string()), std::system_error);
}

}  // namespace
