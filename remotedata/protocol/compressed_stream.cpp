#include "remotedata/protocol/compressed_stream.h"

#include "remotedata/transport/wire.h"

#include <zlib.h>

namespace rd {
namespace {

constexpr std::size_t kHeaderSize = 8;
// Deflate cannot shrink data by more than about 1032:1, so a header that
// claims more than that from the bytes at hand is a lie, whatever the limit.
constexpr uint64_t kDeflateMaxRatio = 1032;

[[noreturn]] void Damaged(const std::string& why) {
    throw CompressedStreamError("damaged compressed stream: " + why);
}

}  // namespace

std::string CompressBytes(std::string_view content) {
    if (content.empty())
        return {};
    uLongf bound = compressBound(static_cast<uLong>(content.size()));
    std::string out;
    PutUInt64LE(out, content.size());
    out.resize(kHeaderSize + bound);
    int rc = compress2(reinterpret_cast<Bytef*>(out.data() + kHeaderSize), &bound,
                       reinterpret_cast<const Bytef*>(content.data()), static_cast<uLong>(content.size()), 9);
    if (rc != Z_OK)
        throw CompressedStreamError("compression failed (zlib error " + std::to_string(rc) + ")");
    out.resize(kHeaderSize + bound);
    return out;
}

std::string DecompressBytes(std::string_view stream, uint64_t maxOriginal) {
    if (stream.empty())
        return {};
    if (stream.size() < kHeaderSize)
        Damaged("only " + std::to_string(stream.size()) + " bytes, shorter than its 8-byte length");
    uint64_t original = GetUInt64LE(stream.data());
    std::string_view zdata = stream.substr(kHeaderSize);
    if (original > maxOriginal)
        Damaged("it claims " + std::to_string(original) + " bytes, more than the " + std::to_string(maxOriginal) +
                " accepted");
    if (original > zdata.size() * kDeflateMaxRatio + 64)
        Damaged("it claims " + std::to_string(original) + " bytes from " + std::to_string(zdata.size()) +
                " bytes of zlib data");

    std::string out(static_cast<std::size_t>(original), '\0');
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK)
        throw CompressedStreamError("zlib could not start inflating");
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zdata.data()));
    zs.avail_in = static_cast<uInt>(zdata.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    int rc = inflate(&zs, Z_FINISH);
    uint64_t produced = zs.total_out;
    std::string zlibMessage = zs.msg ? zs.msg : "data error";
    inflateEnd(&zs);
    if (rc == Z_STREAM_END && produced == original)
        return out;
    if (rc == Z_DATA_ERROR || rc == Z_NEED_DICT)
        Damaged("the zlib data are not valid (" + zlibMessage + ")");
    if (rc == Z_BUF_ERROR && zs.avail_out == 0)
        Damaged("the zlib data hold more than the " + std::to_string(original) + " bytes its length says");
    Damaged("its length says " + std::to_string(original) + " bytes but the zlib data yield " +
            std::to_string(produced));
}

}  // namespace rd

void CompressStreamInPlace(std::string& stream) {
    if (stream.empty())
        return;
    stream = rd::CompressBytes(stream);
}

void DecompressStreamInPlace(std::string& stream, uint64_t maxOriginal) {
    if (stream.empty())
        return;
    stream = rd::DecompressBytes(stream, maxOriginal);
}
