#include "remotedata/protocol/pieced_deflate.h"

#include "remotedata/protocol/compressed_stream.h"
#include "remotedata/transport/wire.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <exception>
#include <new>
#include <string>
#include <thread>
#include <vector>

#ifdef __linux__
#include <sched.h>
#endif
#ifdef CORVA_HAVE_LIBDEFLATE
#include <libdeflate.h>
#endif
#include <zlib.h>

namespace rd {
namespace {

constexpr std::size_t kWindow = 32 * 1024;
constexpr unsigned kMostThreads = 8;
#ifdef CORVA_HAVE_LIBDEFLATE
// libdeflate's pace over zlib's at the fast levels, measured on stock packets.
constexpr double kFinalPieceSpeedup = 1.75;
#else
constexpr double kFinalPieceSpeedup = 1.0;
#endif

// The cores this process may run on, which a container or taskset may hold
// below the machine's.
unsigned UsableCores() {
#ifdef __linux__
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return static_cast<unsigned>(CPU_COUNT(&set));
#endif
    return std::thread::hardware_concurrency();
}

std::atomic<unsigned> g_threads{0};

struct Piece {
    std::size_t begin = 0;
    std::size_t size = 0;
    bool last = false;
    std::string deflated;
    uLong adler = 0;
    std::exception_ptr failure;
};

class ZlibDeflater {
public:
    explicit ZlibDeflater(int level) {
        // Raw deflate: the header and the checksum are the whole stream's.
        if (deflateInit2(&zs_, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
            throw CompressedStreamError("the compressor could not be made (out of memory)");
    }
    ~ZlibDeflater() { deflateEnd(&zs_); }
    ZlibDeflater(const ZlibDeflater&) = delete;
    ZlibDeflater& operator=(const ZlibDeflater&) = delete;

    void Prime(std::string_view dictionary) {
        if (dictionary.empty()) return;
        if (deflateSetDictionary(&zs_, reinterpret_cast<const Bytef*>(dictionary.data()),
                                 static_cast<uInt>(dictionary.size())) != Z_OK)
            throw CompressedStreamError("compression failed (dictionary refused)");
    }

    // A non-final piece ends with a sync flush: byte-aligned, and the next
    // piece's blocks follow it as if one deflater had written both.
    std::string Deflate(std::string_view input, bool last) {
        std::string out(deflateBound(&zs_, static_cast<uLong>(input.size())) + 16, '\0');
        zs_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
        zs_.avail_in = static_cast<uInt>(input.size());
        const int flush = last ? Z_FINISH : Z_SYNC_FLUSH;
        std::size_t written = 0;
        for (;;) {
            zs_.next_out = reinterpret_cast<Bytef*>(out.data() + written);
            zs_.avail_out = static_cast<uInt>(out.size() - written);
            const int rc = deflate(&zs_, flush);
            written = out.size() - zs_.avail_out;
            if (rc == Z_STREAM_ERROR) throw CompressedStreamError("compression failed");
            const bool done = last ? rc == Z_STREAM_END : zs_.avail_in == 0 && zs_.avail_out > 0;
            if (done) break;
            out.resize(out.size() * 2);
        }
        out.resize(written);
        return out;
    }

private:
    z_stream zs_{};
};

std::string DeflateWithZlib(std::string_view content, int level, const Piece& piece) {
    ZlibDeflater deflater(level);
    const std::size_t primed = std::min(piece.begin, kWindow);
    deflater.Prime(content.substr(piece.begin - primed, primed));
    return deflater.Deflate(content.substr(piece.begin, piece.size), piece.last);
}

#ifdef CORVA_HAVE_LIBDEFLATE
// Without the 32 KiB before it as a dictionary: the piece is large, and its
// first matches found within itself cost a few hundred bytes at most.
std::string DeflateWithLibdeflate(std::string_view input, int level) {
    libdeflate_compressor& compressor = LibdeflateCompressor(level);
    std::string out(libdeflate_deflate_compress_bound(&compressor, input.size()), '\0');
    const std::size_t written =
        libdeflate_deflate_compress(&compressor, input.data(), input.size(), out.data(), out.size());
    if (written == 0) throw CompressedStreamError("compression failed");
    out.resize(written);
    return out;
}
#endif

void CompressPiece(std::string_view content, int level, Piece& piece) {
    try {
        const std::string_view input = content.substr(piece.begin, piece.size);
#ifdef CORVA_HAVE_LIBDEFLATE
        piece.deflated = piece.last ? DeflateWithLibdeflate(input, level) : DeflateWithZlib(content, level, piece);
#else
        piece.deflated = DeflateWithZlib(content, level, piece);
#endif
        piece.adler = adler32(adler32(0, nullptr, 0), reinterpret_cast<const Bytef*>(input.data()),
                              static_cast<uInt>(input.size()));
    } catch (const std::bad_alloc&) {
        piece.failure = std::make_exception_ptr(CompressedStreamError("compression failed (out of memory)"));
    } catch (...) {
        piece.failure = std::current_exception();
    }
}

// The final piece's share is as large as the faster engine can do while the
// other threads do the rest, which they share in pieces of about pieceSize.
std::vector<Piece> CutIntoPieces(std::size_t size, std::size_t pieceSize, unsigned threads) {
    const double share = kFinalPieceSpeedup / (kFinalPieceSpeedup + threads - 1);
    const std::size_t finalSize = kFinalPieceSpeedup > 1.0 ? static_cast<std::size_t>(size * share) : 0;
    const std::size_t rest = size - std::min(size, finalSize);
    pieceSize = std::max<std::size_t>(pieceSize, 1);
    const std::size_t count = (rest + pieceSize - 1) / pieceSize;
    const std::size_t each = count ? (rest + count - 1) / count : 0;
    std::vector<Piece> pieces;
    auto add = [&](std::size_t begin, std::size_t length) {
        Piece& piece = pieces.emplace_back();
        piece.begin = begin;
        piece.size = length;
    };
    for (std::size_t begin = 0; begin < rest; begin += each) add(begin, std::min(each, rest - begin));
    // The final piece, empty for an empty content: a deflate stream has at
    // least its final block.
    if (pieces.empty() || finalSize > 0) add(rest, size - rest);
    pieces.back().last = true;
    return pieces;
}

// The calling thread takes the final piece and then, like every other
// thread, the next piece not yet taken; every thread is joined before this
// returns, whatever fails.
void CompressAll(std::string_view content, int level, std::vector<Piece>& pieces, unsigned threads) {
    std::atomic<std::size_t> next{0};
    const std::size_t others = pieces.size() - 1;
    auto work = [&] {
        for (std::size_t i; (i = next.fetch_add(1)) < others;) CompressPiece(content, level, pieces[i]);
    };
    const unsigned helpers = static_cast<unsigned>(std::min<std::size_t>(threads - 1, others));
    std::vector<std::jthread> running;
    try {
        running.reserve(helpers);
        for (unsigned t = 0; t < helpers; ++t) running.emplace_back(work);
    } catch (...) {
        // Fewer threads than hoped: the ones there and this one do it all.
    }
    CompressPiece(content, level, pieces.back());
    work();
}

// The zlib header as zlib writes it for `level`: deflate, a 32 KiB window,
// the level's class, and the check bits.
void PutZlibHeader(std::string& out, int level) {
    const unsigned levelClass = level < 2 ? 0 : level < 6 ? 1 : level == 6 ? 2 : 3;
    unsigned header = (0x78u << 8) | (levelClass << 6);
    header += 31 - header % 31;
    out.push_back(static_cast<char>(header >> 8));
    out.push_back(static_cast<char>(header & 0xFF));
}

}  // namespace

unsigned DeflateThreads() {
    const unsigned set = g_threads;
    return std::clamp(set ? set : UsableCores(), 1u, kMostThreads);
}

void SetDeflateThreads(unsigned threads) {
    g_threads = std::min(threads, kMostThreads);
}

void AppendPiecedZlib(std::string& out, std::string_view content, int level, std::size_t pieceSize,
                      unsigned threads) {
    if (level < 0 || level > 9)
        throw CompressedStreamError("zlib has no compression level " + std::to_string(level));
    const std::size_t start = out.size();
    try {
        threads = std::clamp(threads, 1u, kMostThreads);
        std::vector<Piece> pieces = CutIntoPieces(content.size(), pieceSize, threads);
        CompressAll(content, level, pieces, threads);
        std::size_t total = 2 + 4;
        for (const Piece& piece : pieces) {
            if (piece.failure) std::rethrow_exception(piece.failure);
            total += piece.deflated.size();
        }
        out.reserve(start + total);
        PutZlibHeader(out, level);
        uLong adler = adler32(0, nullptr, 0);
        for (const Piece& piece : pieces) {
            out.append(piece.deflated);
            adler = adler32_combine(adler, piece.adler, static_cast<z_off_t>(piece.size));
        }
        PutInt32BE(out, static_cast<std::int32_t>(adler));
    } catch (const std::bad_alloc&) {
        out.resize(start);
        throw CompressedStreamError("compression failed (out of memory)");
    } catch (...) {
        out.resize(start);
        throw;
    }
}

}  // namespace rd
