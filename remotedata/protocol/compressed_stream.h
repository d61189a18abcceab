#pragma once
// The compressed stream that carries result sets, statement batches, blobs
// and files: the original length as 8 bytes little-endian, then a zlib
// stream. An empty content stays empty: no header, no zlib data. Any zlib
// reader decodes the stream whatever level wrote it, so the level is chosen
// for speed.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace rd {

class ByteWriter;

class CompressedStreamError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Largest original length a reader accepts unless told otherwise; the
// header is checked against it before any memory is taken.
inline constexpr uint64_t kDefaultMaxOriginalLength = uint64_t{1} << 30;

// The fastest level: it takes about half the time of level 6 for streams
// some 5% longer, and a result's way to the client is bound by that time,
// not by the network.
inline constexpr int kDefaultCompressionLevel = 1;
inline constexpr int kMinCompressionLevel = 1;
inline constexpr int kMaxCompressionLevel = 12;
// The level every writer of this process uses from now on; a level outside
// 1 to 12 is brought to the nearest one.
void SetCompressionLevel(int level);
int CompressionLevel();

std::string CompressBytes(std::string_view content);
// Appends the compressed stream of `content` to `out` (nothing for an
// empty content), so a reply holds it without another copy.
void AppendCompressed(std::string& out, std::string_view content);
// Writes the zipped block of `content` (int32 N, then the compressed
// stream), compressed straight into the writer.
void WriteZippedBlock(ByteWriter& writer, std::string_view content);
// The same at `level`, whatever the process's level; 0 stores the content
// in the zlib stream uncompressed (for contents so short that compressing
// costs more time than the bytes saved are worth).
void WriteZippedBlock(ByteWriter& writer, std::string_view content, int level);
// Raises CompressedStreamError when the header, the zlib data or the length
// they yield do not agree, or the header asks for more than maxOriginal.
std::string DecompressBytes(std::string_view stream, uint64_t maxOriginal = kDefaultMaxOriginalLength);
// The same into `out`, whose memory is reused from call to call; on an
// error `out` is left as it was.
void DecompressInto(std::string_view stream, std::string& out, uint64_t maxOriginal = kDefaultMaxOriginalLength);

// Reads a compressed stream's content piece by piece, for a content that
// need not be held whole (a statement batch runs line by line). The header
// is checked as DecompressBytes checks it, at construction; damage further
// on raises CompressedStreamError from the Next that meets it.
class InflatingReader {
public:
    explicit InflatingReader(std::string_view stream, uint64_t maxOriginal = kDefaultMaxOriginalLength);
    ~InflatingReader();
    InflatingReader(const InflatingReader&) = delete;
    InflatingReader& operator=(const InflatingReader&) = delete;

    // The next piece of the content, valid until the next call; empty once
    // the whole content (exactly the length its header says) has come.
    std::string_view Next();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace rd

// In-place forms used by the protocol code: the stream's content is
// replaced; on an error it is left as it was.
void CompressStreamInPlace(std::string& stream);
void DecompressStreamInPlace(std::string& stream, uint64_t maxOriginal = rd::kDefaultMaxOriginalLength);
