#pragma once
// A large content compressed on several threads into one zlib stream: the
// content is cut into pieces, each deflated on its own with the 32 KiB
// before it as its dictionary, every piece but the last ending on a byte
// boundary with an empty stored block, so that the pieces joined are one
// deflate stream; the zlib header goes in front and the adler32 of the whole
// content after it. Any zlib reader decodes it as one stream.
// Only zlib can end a piece without ending the stream; the final piece,
// which needs no such end, is libdeflate's where it is built in: it goes
// nearly twice as fast, so it is the larger piece, on the calling thread.
#include <cstddef>
#include <string>
#include <string_view>

#ifdef CORVA_HAVE_LIBDEFLATE
struct libdeflate_compressor;
#endif

namespace rd {

#ifdef CORVA_HAVE_LIBDEFLATE
// This thread's compressor for `level`, made on first use.
libdeflate_compressor& LibdeflateCompressor(int level);
#endif

// Below this size one piece on one core is about as fast: the threads'
// start and the join cost more than they save.
inline constexpr std::size_t kPiecedDeflateThreshold = std::size_t{1} << 20;
inline constexpr std::size_t kDeflatePieceSize = std::size_t{512} << 10;

// Threads a large content is compressed on: the machine's cores unless set
// otherwise (1 compresses it in one piece, as a single core would).
unsigned DeflateThreads();
void SetDeflateThreads(unsigned threads);

// Appends the zlib stream of `content` at zlib `level` (0 to 9) in pieces of
// `pieceSize` on up to `threads` threads, calling thread included. Raises
// CompressedStreamError when memory or zlib fail, with `out` as it was.
void AppendPiecedZlib(std::string& out, std::string_view content, int level, std::size_t pieceSize,
                      unsigned threads);

}  // namespace rd
