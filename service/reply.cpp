#include "reply.h"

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
    rd::WriteZippedBlock(writer_, content);
    return *this;
}

Reply Reply::Failure(std::string_view message) {
    Reply r;
    r.Int32(-1).Text(message);
    return r;
}

}  // namespace svc
