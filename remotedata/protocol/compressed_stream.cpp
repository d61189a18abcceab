/*
 * Turns content into a length-prefixed zlib stream and back, with libdeflate where it is built in
 * and plain zlib otherwise. Writers meet in AppendAtLevel, which compresses in one call or hands
 * large content to several threads. Readers first pass the header through CheckedOriginal, then
 * either inflate the whole content in one call or take it in pieces from InflatingReader. The
 * process-wide level is shared by all threads, while the libdeflate engines and the spare output
 * buffer belong to one thread each.
 */
#include "remotedata/protocol/compressed_stream.h"

#include "remotedata/protocol/pieced_deflate.h"
#include "remotedata/transport/wire.h"

#include <algorithm>
#include <atomic>
#include <memory>

#ifdef CORVA_HAVE_LIBDEFLATE
#include <libdeflate.h>
#endif
#include <zlib.h>

namespace rd {
namespace {

constexpr std::size_t kHeaderSize = 8;
// Deflate cannot shrink data by more than about 1032:1, so a header that
// claims more than that from the bytes at hand is a lie, whatever the limit.
constexpr uint64_t kDeflateMaxRatio = 1032;

// Atomic because one thread may set the level while others are compressing.
std::atomic<int> g_level{kDefaultCompressionLevel};

#ifdef CORVA_HAVE_LIBDEFLATE
struct CompressorDeleter {
    void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};
#endif

[[noreturn]] void Damaged(const std::string& why) {
    throw CompressedStreamError("damaged compressed stream: " + why);
}

// Judges the claimed length before a buffer is sized from it. With 100 bytes of zlib data the
// claim may reach 100 * 1032 + 64 = 103264 bytes, provided maxOriginal allows as much.
uint64_t CheckedOriginal(std::string_view stream, uint64_t maxOriginal) {
    if (stream.size() < kHeaderSize)
        Damaged("only " + std::to_string(stream.size()) + " bytes, shorter than its 8-byte length");
    uint64_t original = GetUInt64LE(stream.data());
    std::size_t zsize = stream.size() - kHeaderSize;
    if (original > maxOriginal)
        Damaged("it claims " + std::to_string(original) + " bytes, more than the " + std::to_string(maxOriginal) +
                " accepted");
    if (original > zsize * kDeflateMaxRatio + 64)
        Damaged("it claims " + std::to_string(original) + " bytes from " + std::to_string(zsize) +
                " bytes of zlib data");
    return original;
}

}  // namespace

#ifdef CORVA_HAVE_LIBDEFLATE
// One compressor per thread and level: making one costs more than
// compressing a short reply.
libdeflate_compressor& LibdeflateCompressor(int level) {
    // The slots are indexed by level, 0 to 12, with no check here, so callers must pass a level
    // already brought into that range. Each engine is freed when its thread ends.
    thread_local std::unique_ptr<libdeflate_compressor, CompressorDeleter> compressors[kMaxCompressionLevel + 1];
    auto& c = compressors[level];
    if (!c) c.reset(libdeflate_alloc_compressor(level));
    if (!c) throw CompressedStreamError("the compressor could not be made (out of memory)");
    return *c;
}
#endif

namespace {

// The decoded content's size is known beforehand: the whole block inflates
// in one call straight into its place.
#ifdef CORVA_HAVE_LIBDEFLATE

struct DecompressorDeleter {
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

// Kept per thread because a libdeflate decompressor must not serve two threads at once.
libdeflate_decompressor& Decompressor() {
    thread_local std::unique_ptr<libdeflate_decompressor, DecompressorDeleter> d(libdeflate_alloc_decompressor());
    if (!d) throw CompressedStreamError("the decompressor could not be made (out of memory)");
    return *d;
}

std::size_t ZlibBound(int level, std::size_t size) {
    return libdeflate_zlib_compress_bound(&LibdeflateCompressor(level), size);
}

// Returns 0 when the result does not fit in the room given; the zlib variant below keeps the same
// convention, so AppendAtLevel has one test for both.
std::size_t ZlibCompress(int level, std::string_view content, char* out, std::size_t room) {
    return libdeflate_zlib_compress(&LibdeflateCompressor(level), content.data(), content.size(), out, room);
}

void Inflate(std::string_view zdata, char* out, uint64_t original) {
    std::size_t produced = 0;
    libdeflate_result rc =
        libdeflate_zlib_decompress(&Decompressor(), zdata.data(), zdata.size(), out, original, &produced);
    if (rc == LIBDEFLATE_SUCCESS && produced == original) return;
    switch (rc) {
        // Because the call asks for the produced size, libdeflate reports success even when fewer
        // bytes came out, so a short content arrives here as success with a mismatch.
        case LIBDEFLATE_SUCCESS:
        case LIBDEFLATE_SHORT_OUTPUT:
            Damaged("its length says " + std::to_string(original) + " bytes but the zlib data yield " +
                    std::to_string(produced));
        case LIBDEFLATE_INSUFFICIENT_SPACE:
            Damaged("the zlib data hold more than the " + std::to_string(original) + " bytes its length says");
        default:
            Damaged("the zlib data are not valid");
    }
}

#else

std::size_t ZlibBound(int, std::size_t size) {
    return compressBound(static_cast<uLong>(size));
}

// Levels 10 to 12 exist only in libdeflate and become 9 here.
std::size_t ZlibCompress(int level, std::string_view content, char* out, std::size_t room) {
    uLongf size = static_cast<uLongf>(room);
    int rc = compress2(reinterpret_cast<Bytef*>(out), &size, reinterpret_cast<const Bytef*>(content.data()),
                       static_cast<uLong>(content.size()), std::min(level, 9));
    return rc == Z_OK ? size : 0;
}

void Inflate(std::string_view zdata, char* out, uint64_t original) {
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) throw CompressedStreamError("zlib could not start inflating");
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zdata.data()));
    zs.avail_in = static_cast<uInt>(zdata.size());
    zs.next_out = reinterpret_cast<Bytef*>(out);
    zs.avail_out = static_cast<uInt>(original);
    // Z_FINISH expects the whole content to fit in the output at once. A full buffer without the
    // stream's end means the content is longer than claimed; room left over means the data ended
    // too soon.
    int rc = inflate(&zs, Z_FINISH);
    uint64_t produced = zs.total_out;
    std::string zlibMessage = zs.msg ? zs.msg : "data error";
    inflateEnd(&zs);
    if (rc == Z_STREAM_END && produced == original) return;
    if (rc == Z_DATA_ERROR || rc == Z_NEED_DICT) Damaged("the zlib data are not valid (" + zlibMessage + ")");
    if (rc == Z_BUF_ERROR && zs.avail_out == 0)
        Damaged("the zlib data hold more than the " + std::to_string(original) + " bytes its length says");
    Damaged("its length says " + std::to_string(original) + " bytes but the zlib data yield " +
            std::to_string(produced));
}

#endif

}  // namespace

void SetCompressionLevel(int level) {
    // For example, 0 becomes 1 and 20 becomes 12. Storing uncompressed can therefore be asked for
    // only per block, through the WriteZippedBlock that takes a level.
    g_level = std::clamp(level, kMinCompressionLevel, kMaxCompressionLevel);
}

int CompressionLevel() {
    return g_level;
}

namespace {

// A large content at a zlib level goes to the cores the machine has: one
// core takes about 5 ms a MiB, in the way of every large result.
bool CompressesInPieces(std::string_view content, int level) {
    // AppendPiecedZlib refuses levels above 9, and with a single thread cutting into pieces would
    // gain nothing.
    return content.size() >= kPiecedDeflateThreshold && level >= 1 && level <= 9 && DeflateThreads() > 1;
}

// The content must not point into `out`, whose memory may move as it grows before the content is
// read.
void AppendAtLevel(std::string& out, std::string_view content, int level) {
    if (content.empty()) return;
    if (CompressesInPieces(content, level)) {
        const std::size_t start = out.size();
        PutUInt64LE(out, content.size());
        try {
            AppendPiecedZlib(out, content, level, kDeflatePieceSize, DeflateThreads());
        } catch (...) {
            // AppendPiecedZlib cuts `out` back only to where it began, which is after the length,
            // so the 8 length bytes are removed here.
            out.resize(start);
            throw;
        }
        return;
    }
    const std::size_t start = out.size();
    // Asked for before `out` is touched: making the compressor may throw, and then nothing has to
    // be undone.
    const std::size_t bound = ZlibBound(level, content.size());
    PutUInt64LE(out, content.size());
    out.resize(start + kHeaderSize + bound);
    std::size_t written = ZlibCompress(level, content, out.data() + start + kHeaderSize, bound);
    // A valid zlib stream is never empty, so 0 can only mean failure.
    if (written == 0) {
        out.resize(start);
        throw CompressedStreamError("compression failed");
    }
    out.resize(start + kHeaderSize + written);
}

}  // namespace

void AppendCompressed(std::string& out, std::string_view content) {
    AppendAtLevel(out, content, g_level);
}

void WriteZippedBlock(ByteWriter& writer, std::string_view content) {
    WriteZippedBlock(writer, content, g_level);
}

// The compressed size is unknown until the end, so a zero count is written first and overwritten
// afterwards. If the zlib data take 28 bytes, the count becomes 8 + 28 = 36; an empty content
// leaves a count of 0 with nothing after it.
void WriteZippedBlock(ByteWriter& writer, std::string_view content, int level) {
    std::string& out = writer.Buffer();
    const std::size_t countAt = out.size();
    writer.Int32(0);
    try {
        // The lower bound is 0, not kMinCompressionLevel, so that stored blocks stay possible.
        AppendAtLevel(out, content, std::clamp(level, 0, kMaxCompressionLevel));
    } catch (...) {
        out.resize(countAt);
        throw;
    }
    const std::size_t size = out.size() - countAt - 4;
    if (size > static_cast<std::size_t>(INT32_MAX)) {
        out.resize(countAt);
        throw CompressedStreamError("a zipped block of " + std::to_string(size) +
                                    " bytes does not fit an int32 length");
    }
    std::string count;
    PutInt32BE(count, static_cast<int32_t>(size));
    // Four bytes replace four, so the compressed data behind them do not move.
    out.replace(countAt, 4, count);
}

std::string CompressBytes(std::string_view content) {
    std::string out;
    AppendCompressed(out, content);
    return out;
}

std::string DecompressBytes(std::string_view stream, uint64_t maxOriginal) {
    std::string out;
    DecompressInto(stream, out, maxOriginal);
    return out;
}

// The stream may be a view of `out` itself, since `out` is not changed until the stream has been
// read to its end.
void DecompressInto(std::string_view stream, std::string& out, uint64_t maxOriginal) {
    if (stream.empty()) {
        out.clear();
        return;
    }
    uint64_t original = CheckedOriginal(stream, maxOriginal);
    // Decoded beside the caller's buffer, so that a damaged stream leaves it
    // untouched; the two swap roles, and both keep their memory.
    thread_local std::string spare;
    spare.resize(static_cast<std::size_t>(original));
    Inflate(stream.substr(kHeaderSize), spare.data(), original);
    out.swap(spare);
    // The caller's former content is of no use; a very large one is not
    // kept alive on this thread.
    if (spare.capacity() > (std::size_t{64} << 20)) std::string().swap(spare);
}

// zlib's own inflater, whatever inflates whole blocks: only it inflates a
// piece at a time.
struct InflatingReader::Impl {
    static constexpr std::size_t kPieceSize = 256 * 1024;
    z_stream zs{};
    // Set only once inflateInit has succeeded. The constructor can throw before that, and the
    // destructor must then not call inflateEnd.
    bool started = false;
    bool ended = false;
    uint64_t original = 0;
    uint64_t produced = 0;
    std::string piece;

    ~Impl() {
        if (started) inflateEnd(&zs);
    }
};

// The reader keeps a pointer into `stream` instead of a copy, so the caller must keep those bytes
// alive and unchanged until the last Next.
InflatingReader::InflatingReader(std::string_view stream, uint64_t maxOriginal) : impl_(std::make_unique<Impl>()) {
    Impl& r = *impl_;
    if (stream.empty()) {
        r.ended = true;
        return;
    }
    r.original = CheckedOriginal(stream, maxOriginal);
    if (inflateInit(&r.zs) != Z_OK) throw CompressedStreamError("zlib could not start inflating");
    r.started = true;
    const std::string_view zdata = stream.substr(kHeaderSize);
    r.zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zdata.data()));
    r.zs.avail_in = static_cast<uInt>(zdata.size());
    // A short content gets a buffer of its own length, a longer one 256 KiB. A claimed length of 0
    // still gets one byte, as inflate needs room to reach the stream's end or to reveal excess
    // data.
    r.piece.resize(static_cast<std::size_t>(std::min<uint64_t>(Impl::kPieceSize, std::max<uint64_t>(r.original, 1))));
}

// Defined here because unique_ptr can destroy Impl only where its definition is visible.
InflatingReader::~InflatingReader() = default;

// Each call refills the same buffer, and zlib remembers its place between calls. With a 10-byte
// content the first call may return all 10 bytes before the end mark is seen; the following call
// then meets the end and returns nothing.
std::string_view InflatingReader::Next() {
    Impl& r = *impl_;
    if (r.ended) return {};
    r.zs.next_out = reinterpret_cast<Bytef*>(r.piece.data());
    r.zs.avail_out = static_cast<uInt>(r.piece.size());
    const int rc = inflate(&r.zs, Z_NO_FLUSH);
    const std::size_t got = r.piece.size() - r.zs.avail_out;
    r.produced += got;
    if (rc == Z_DATA_ERROR || rc == Z_NEED_DICT || rc == Z_MEM_ERROR)
        Damaged(std::string("the zlib data are not valid (") + (r.zs.msg ? r.zs.msg : "data error") + ")");
    // Checked before the piece is handed out, so a caller never receives bytes beyond the claimed
    // length.
    if (r.produced > r.original)
        Damaged("the zlib data hold more than the " + std::to_string(r.original) + " bytes its length says");
    if (rc == Z_STREAM_END) {
        r.ended = true;
        if (r.produced != r.original)
            Damaged("its length says " + std::to_string(r.original) + " bytes but the zlib data yield " +
                    std::to_string(r.produced));
    } else if (got == 0) {
        // No progress with room to write: the zlib data ended early.
        Damaged("its length says " + std::to_string(r.original) + " bytes but the zlib data yield " +
                std::to_string(r.produced));
    }
    // Only the stream's end gets here with nothing produced; `ended` is then set, so this call
    // returns empty at once and goes no deeper.
    if (got == 0) return Next();
    return std::string_view(r.piece.data(), got);
}

}  // namespace rd

void CompressStreamInPlace(std::string& stream) {
    if (stream.empty()) return;
    // The result is built in a separate string, so a failure leaves `stream` unchanged.
    stream = rd::CompressBytes(stream);
}

void DecompressStreamInPlace(std::string& stream, uint64_t maxOriginal) {
    if (stream.empty()) return;
    // The view stays valid until the swap at the very end.
    rd::DecompressInto(stream, stream, maxOriginal);
}
