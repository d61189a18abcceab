#pragma once
// Reading the fields of one request frame's body. The whole body is in hand
// before a handler runs, so a handler that fails part-way cannot leave the
// connection's reader anywhere but at the next frame head.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace svc {

class MalformedRequest : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class RequestBody {
public:
    explicit RequestBody(std::string bytes) : bytes_(std::move(bytes)) {}

    std::int32_t Int32();
    // A text element: int32 byte count, then that many ANSI bytes; UTF-8 out.
    std::string Text();
    // n raw bytes.
    std::string Bytes(std::size_t n);
    // A zipped block: int32 N and N bytes of a compressed stream; the
    // content comes back uncompressed.
    std::string ZipBlock();

    std::size_t Remaining() const { return bytes_.size() - pos_; }

private:
    void Need(std::size_t n, const char* what) const;
    std::string bytes_;
    std::size_t pos_ = 0;
};

}  // namespace svc
