#pragma once
// The compressed stream of the protocol: the original length as a 64-bit
// little-endian integer, then the zlib data (level 9).
#include <string>
#include <string_view>

namespace svc {

std::string ZipStream(std::string_view content);
// Throws MalformedRequest when the stream is damaged or claims a length
// that does not fit in memory.
std::string UnzipStream(std::string_view stream);

}  // namespace svc
