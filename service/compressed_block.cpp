/*
 * Packs and unpacks whole buffers in memory with zlib. Unpacking checks the length field first,
 * then holds the inflated data to exactly that length.
 */
#include "compressed_block.h"

#include "request_body.h"

#include <zlib.h>

#include <cstdint>

namespace svc {
namespace {
// Larger than any batch or file the service accepts.
constexpr std::uint64_t kMaxUnzipped = 512ull << 20;
}

std::string ZipStream(std::string_view content) {
    uLongf cap = compressBound(static_cast<uLong>(content.size()));
    // Room for the 8 length bytes plus zlib's worst case, so data that do not shrink still fit.
    std::string out(8 + cap, '\0');
    std::uint64_t n = content.size();
    // Lowest byte first: a length of 300 (0x12C) is stored as 2C 01 and six zero bytes.
    for (int i = 0; i < 8; ++i) out[i] = static_cast<char>((n >> (8 * i)) & 0xff);
    if (compress2(reinterpret_cast<Bytef*>(&out[8]), &cap, reinterpret_cast<const Bytef*>(content.data()),
                  static_cast<uLong>(content.size()), 9) != Z_OK)
        throw std::runtime_error("compression failed");
    out.resize(8 + cap);
    return out;
}

std::string UnzipStream(std::string_view stream) {
    if (stream.empty()) return {};
    if (stream.size() < 8) throw MalformedRequest("a compressed stream is shorter than its length field");
    std::uint64_t n = 0;
    for (int i = 7; i >= 0; --i) n = (n << 8) | static_cast<unsigned char>(stream[i]);
    // Checked before the allocation below, which takes its size from the sender's number.
    if (n > kMaxUnzipped) throw MalformedRequest("a compressed stream claims an impossible length");
    std::string out(n, '\0');
    uLongf got = static_cast<uLongf>(n);
    int rc = uncompress(reinterpret_cast<Bytef*>(out.data()), &got,
                        reinterpret_cast<const Bytef*>(stream.data() + 8), static_cast<uLong>(stream.size() - 8));
    // Data longer than claimed make uncompress fail; shorter data show up as got below n.
    if (rc != Z_OK || got != n) throw MalformedRequest("the compressed data are damaged");
    return out;
}

}  // namespace svc
