#pragma once
// A reply or a push, built whole before it is written so that nothing else
// can land between its parts.
#include <cstdint>
#include <string>
#include <string_view>

namespace svc {

class Reply {
public:
    Reply& Int32(std::int32_t v);
    // Text element in the ANSI code page; `utf8` is converted.
    Reply& Text(std::string_view utf8);
    // Zipped block of `content` (compressed here); empty content is N = 0.
    Reply& ZipBlock(std::string_view content);
    // An error reply: -1 and the message.
    static Reply Failure(std::string_view message);

    const std::string& Bytes() const { return bytes_; }
    std::string Take() { return std::move(bytes_); }
    bool Empty() const { return bytes_.empty(); }

private:
    std::string bytes_;
};

}  // namespace svc
