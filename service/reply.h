#pragma once
// A reply or a push, built whole before it is written so that nothing else
// can land between its parts.
#include "remotedata/transport/wire.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace svc {

class Reply {
public:
    Reply() = default;
    // Built in the memory of `buffer` (its content is dropped).
    explicit Reply(std::string buffer);
    Reply& Int32(std::int32_t v);
    // Text element in the ANSI code page; `utf8` is converted.
    Reply& Text(std::string_view utf8);
    // Zipped block of `content` (compressed here unless shorter than
    // kStoreBelow); empty content is N = 0.
    Reply& ZipBlock(std::string_view content);
    static constexpr std::size_t kStoreBelow = 1024;
    // An error reply: -1 and the message.
    static Reply Failure(std::string_view message);
    static Reply Status(std::int32_t v) { return Reply().Int32(v); }

    const std::string& Bytes() const { return writer_.Data(); }
    std::string Take() { return writer_.Take(); }

private:
    rd::ByteWriter writer_;
};

}  // namespace svc
