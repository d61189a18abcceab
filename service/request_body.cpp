/*
 * Reads a request body front to back through one shared position. Each read checks the bytes left
 * before it moves on, so a length field that promises too much ends in MalformedRequest, not in a
 * read past the buffer.
 */
#include "request_body.h"

#include "compressed_block.h"
#include "text_codec.h"

namespace svc {

void RequestBody::Need(std::size_t n, const char* what) const {
    if (Remaining() < n)
        throw MalformedRequest(std::string("the request ends inside its ") + what);
}

std::int32_t RequestBody::Int32() {
    Need(4, "integer field");
    auto b = reinterpret_cast<const unsigned char*>(bytes_.data() + pos_);
    pos_ += 4;
    // Big-endian, put together unsigned so that the top bit shifts cleanly: 00 00 01 02 gives 258,
    // FF FF FF FF gives -1.
    return static_cast<std::int32_t>((std::uint32_t(b[0]) << 24) | (std::uint32_t(b[1]) << 16) |
                                     (std::uint32_t(b[2]) << 8) | std::uint32_t(b[3]));
}

std::string RequestBody::Bytes(std::size_t n) {
    Need(n, "byte field");
    std::string out = bytes_.substr(pos_, n);
    pos_ += n;
    return out;
}

std::string RequestBody::Text() {
    std::int32_t n = Int32();
    // Tested before the cast, which would turn -1 into a huge count and report a truncated body
    // instead.
    if (n < 0) throw MalformedRequest("a text field has a negative length");
    return rd::Utf8FromAnsi(Bytes(static_cast<std::size_t>(n)));
}

std::string RequestBody::ZipBlock() {
    std::int32_t n = Int32();
    if (n < 0) throw MalformedRequest("a zipped block has a negative length");
    return UnzipStream(Bytes(static_cast<std::size_t>(n)));
}

}  // namespace svc
