/*
 * Computes MD5 digests of byte strings and files, piece by piece. A context goes through MD5Init,
 * then MD5Update as often as needed, then MD5Final; it carries the four chaining words, the length
 * so far in bits and up to 63 bytes waiting for a full block. MD5Update hands completed 64-byte
 * blocks to Compress, which folds them into the chaining words. MD5Final sends the padding and the
 * length down the same path and then reads the digest out of those words.
 */
#include "remotedata/crypto/md5.h"

#include "remotedata/text/hex_text.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>

namespace {

constexpr std::uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};

// Rows are rounds and columns are step % 4: step 21 is in round 1, column 1, and rotates by 9.
constexpr int kShift[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

// n must lie between 1 and 31, since a 32-bit shift by 32 is undefined; kShift stays within 4 to
// 23.
std::uint32_t RotateLeft(std::uint32_t x, int n) {
    return (x << n) | (x >> (32 - n));
}

void Compress(std::uint32_t state[4], const std::uint8_t block[64]) {
    std::uint32_t x[16];
    // Words are built low byte first with shifts, so the host's byte order does not matter: 01 02
    // 03 04 gives 0x04030201.
    for (int i = 0; i < 16; ++i)
        x[i] = std::uint32_t(block[i * 4]) | (std::uint32_t(block[i * 4 + 1]) << 8) |
               (std::uint32_t(block[i * 4 + 2]) << 16) | (std::uint32_t(block[i * 4 + 3]) << 24);

    std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    for (int step = 0; step < 64; ++step) {
        const int round = step / 16;
        std::uint32_t f;
        int index;
        switch (round) {
            case 0:
                f = (b & c) | (~b & d);
                index = step;
                break;  // F
            case 1:
                f = (b & d) | (c & ~d);
                // Each round reads the 16 words in another order: steps 16 and 17 take words 1 and
                // 6.
                index = (5 * step + 1) % 16;
                break;  // G
            case 2:
                f = b ^ c ^ d;
                index = (3 * step + 5) % 16;
                break;  // H
            default:
                f = c ^ (b | ~d);
                index = (7 * step) % 16;
                break;  // I
        }
        const std::uint32_t rotated = RotateLeft(a + f + x[index] + kSine[step], kShift[round][step % 4]);
        a = d;
        d = c;
        c = b;
        b = b + rotated;
    }
    // The results are added to the old chaining values, so state must stay untouched during the 64
    // steps.
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

}  // namespace

void MD5Init(MD5Context& context) {
    std::memset(&context, 0, sizeof context);
    context.state[0] = 0x67452301;
    context.state[1] = 0xefcdab89;
    context.state[2] = 0x98badcfe;
    context.state[3] = 0x10325476;
}

void MD5Update(MD5Context& context, const void* bytes, std::size_t count) {
    const auto* input = static_cast<const std::uint8_t*>(bytes);
    // Bytes waiting in the buffer, read before the count moves on: after 70 bytes the count is 560
    // bits, and 70 & 63 is 6.
    std::size_t used = (context.count[0] >> 3) & 0x3F;
    const std::uint64_t bits = (std::uint64_t(context.count[1]) << 32 | context.count[0]) + std::uint64_t(count) * 8;
    context.count[0] = static_cast<std::uint32_t>(bits);
    context.count[1] = static_cast<std::uint32_t>(bits >> 32);

    while (count > 0) {
        const std::size_t take = std::min<std::size_t>(64 - used, count);
        std::memcpy(context.buffer + used, input, take);
        used += take;
        input += take;
        count -= take;
        if (used == 64) {
            Compress(context.state, context.buffer);
            used = 0;
        }
    }
}

void MD5Final(MD5Digest& digest, MD5Context& context) {
    // The length is captured now because the padding below goes through MD5Update, which advances
    // the count.
    std::uint8_t length[8];
    for (int i = 0; i < 4; ++i) {
        length[i] = static_cast<std::uint8_t>(context.count[0] >> (8 * i));
        length[4 + i] = static_cast<std::uint8_t>(context.count[1] >> (8 * i));
    }
    const std::size_t used = (context.count[0] >> 3) & 0x3F;
    // Fills up to 56 modulo 64, leaving 8 bytes for the length: 55 used bytes take 1, 56 take 64.
    const std::size_t padding = used < 56 ? 56 - used : 120 - used;
    static const std::uint8_t kPadding[64] = {0x80};
    MD5Update(context, kPadding, padding);
    MD5Update(context, length, 8);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) digest[i * 4 + j] = static_cast<std::uint8_t>(context.state[i] >> (8 * j));
    std::memset(&context, 0, sizeof context);
}

std::string MD5DigestToHex(const MD5Digest& digest) {
    return rd::HexFromBytes(std::string_view(reinterpret_cast<const char*>(digest.data()), digest.size()));
}

MD5Digest MD5OfBytes(std::string_view bytes) {
    MD5Context context;
    MD5Init(context);
    MD5Update(context, bytes.data(), bytes.size());
    MD5Digest digest;
    MD5Final(digest, context);
    return digest;
}

MD5Digest MD5OfFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::system_error(errno ? errno : ENOENT, std::generic_category(), "cannot open " + path);
    MD5Context context;
    MD5Init(context);
    char chunk[4096];
    while (in) {
        in.read(chunk, sizeof chunk);
        // The last read is usually short and ends the loop, but gcount still reports its bytes.
        MD5Update(context, chunk, static_cast<std::size_t>(in.gcount()));
    }
    if (in.bad()) throw std::system_error(EIO, std::generic_category(), "cannot read " + path);
    MD5Digest digest;
    MD5Final(digest, context);
    return digest;
}
