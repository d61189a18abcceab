#include "reply.h"

#include "text_codec.h"

namespace svc {

Reply& Reply::Int32(std::int32_t v) {
    writer_.Int32(v);
    return *this;
}

Reply& Reply::Text(std::string_view utf8) {
    writer_.Text(rd::AnsiFromUtf8(utf8));
    return *this;
}

Reply& Reply::ZipBlock(std::string_view content) {
    writer_.ZipBlock(content);
    return *this;
}

Reply Reply::Failure(std::string_view message) {
    Reply r;
    r.Int32(-1).Text(message);
    return r;
}

}  // namespace svc
