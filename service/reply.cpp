#include "service/reply.h"

#include "remotedata/protocol/compressed_stream.h"
#include "remotedata/text/text_codec.h"

namespace svc {

Reply::Reply(std::string buffer) {
    std::string& bytes = writer_.Buffer();
    bytes = std::move(buffer);
    bytes.clear();
}

Reply& Reply::Int32(std::int32_t v) {
    writer_.Int32(v);
    return *this;
}

Reply& Reply::Text(std::string_view utf8) {
    writer_.Text(rd::AnsiFromUtf8(utf8));
    return *this;
}

Reply& Reply::ZipBlock(std::string_view content) {
    // A short result (a point query's) is stored in its zlib stream: making
    // the compressor's tables takes longer than the rest of such a query, for
    // a few hundred bytes saved.
    rd::WriteZippedBlock(writer_, content, content.size() < kStoreBelow ? 0 : rd::CompressionLevel());
    return *this;
}

Reply Reply::Failure(std::string_view message) {
    Reply r;
    r.Int32(-1).Text(message);
    return r;
}

}  // namespace svc
