#include "reply.h"

#include "compressed_block.h"
#include "text_codec.h"

namespace svc {

Reply& Reply::Int32(std::int32_t v) {
    auto u = static_cast<std::uint32_t>(v);
    char b[4] = {char(u >> 24), char(u >> 16), char(u >> 8), char(u)};
    bytes_.append(b, 4);
    return *this;
}

Reply& Reply::Text(std::string_view utf8) {
    std::string ansi = rd::AnsiFromUtf8(utf8);
    Int32(static_cast<std::int32_t>(ansi.size()));
    bytes_ += ansi;
    return *this;
}

Reply& Reply::ZipBlock(std::string_view content) {
    if (content.empty()) return Int32(0);
    std::string zipped = ZipStream(content);
    Int32(static_cast<std::int32_t>(zipped.size()));
    bytes_ += zipped;
    return *this;
}

Reply Reply::Failure(std::string_view message) {
    Reply r;
    r.Int32(-1).Text(message);
    return r;
}

}  // namespace svc
