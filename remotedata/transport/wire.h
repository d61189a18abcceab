#pragma once
// Byte-level encodings of the remote-data protocol: int32 big-endian, texts
// as an int32 byte count and the ANSI bytes, raw and zipped blocks as an
// int32 count and the bytes. The writer builds whole messages in memory so a
// request goes out in one send; the reader walks a received frame body and
// refuses any length that points past the bytes it holds.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace rd {

// Malformed bytes from a peer: a length that is negative or runs past the
// data, a body with bytes left over, a frame length out of range.
class WireError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

void PutInt32BE(std::string& out, int32_t value);
int32_t GetInt32BE(const char* bytes);
void PutUInt64LE(std::string& out, uint64_t value);
uint64_t GetUInt64LE(const char* bytes);

class ByteWriter {
public:
    ByteWriter& Int32(int32_t value);
    // int32 byte count, then the bytes (already in the ANSI code page).
    ByteWriter& Text(std::string_view ansi);
    // int32 byte count, then the bytes as they are; a zipped block is the
    // same shape around a compressed stream.
    ByteWriter& Block(std::string_view bytes);
    // Bytes with no count before them.
    ByteWriter& Bytes(std::string_view bytes);

    const std::string& Data() const { return bytes_; }
    // The bytes so far, for an element that is built in place behind them.
    std::string& Buffer() { return bytes_; }
    std::string Take() { return std::move(bytes_); }

private:
    std::string bytes_;
};

class ByteReader {
public:
    // `what` names the message in errors ("frame body", "login message").
    explicit ByteReader(std::string_view bytes, std::string what = "frame body");

    int32_t Int32();
    std::string Text();
    std::string_view Block();
    std::string_view Bytes(std::size_t count);

    std::size_t Remaining() const { return bytes_.size() - pos_; }
    // Raises when bytes are left that no field accounts for.
    void ExpectEnd() const;

private:
    std::string_view CountedBytes(const char* element);
    std::size_t CheckedCount(int32_t count, const char* element) const;
    void Need(std::size_t count, const char* element) const;

    std::string_view bytes_;
    std::size_t pos_ = 0;
    std::string what_;
};

}  // namespace rd
