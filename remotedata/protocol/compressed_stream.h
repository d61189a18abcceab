#pragma once
// The compressed stream that carries result sets, statement batches, blobs
// and files: the original length as 8 bytes little-endian, then zlib data
// (level 9). An empty content stays empty: no header, no zlib data.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace rd {

class CompressedStreamError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Largest original length a reader accepts unless told otherwise; the
// header is checked against it before any memory is taken.
inline constexpr uint64_t kDefaultMaxOriginalLength = uint64_t{1} << 30;

std::string CompressBytes(std::string_view content);
// Raises CompressedStreamError when the header, the zlib data or the length
// they yield do not agree, or the header asks for more than maxOriginal.
std::string DecompressBytes(std::string_view stream, uint64_t maxOriginal = kDefaultMaxOriginalLength);

}  // namespace rd

// In-place forms used by the protocol code: the stream's content is
// replaced; on an error it is left as it was.
void CompressStreamInPlace(std::string& stream);
void DecompressStreamInPlace(std::string& stream, uint64_t maxOriginal = rd::kDefaultMaxOriginalLength);
