/*
 * Converts integers, texts and blocks to and from the byte layout of the wire: 32-bit values high
 * byte first, 64-bit values low byte first, variable data behind an int32 length. ByteWriter
 * appends and can be chained; ByteReader moves a cursor and checks every read against what
 * remains.
 */
#include "remotedata/transport/wire.h"

namespace rd {

void PutInt32BE(std::string& out, int32_t value) {
    auto u = static_cast<uint32_t>(value);
    // 1001 becomes 00 00 03 E9.
    out.push_back(static_cast<char>(u >> 24));
    out.push_back(static_cast<char>(u >> 16));
    out.push_back(static_cast<char>(u >> 8));
    out.push_back(static_cast<char>(u));
}

int32_t GetInt32BE(const char* bytes) {
    // Read as unsigned, because a signed byte such as E9 would extend its sign over the higher
    // bytes.
    auto b = reinterpret_cast<const unsigned char*>(bytes);
    uint32_t u = (uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) | (uint32_t{b[2]} << 8) | uint32_t{b[3]};
    return static_cast<int32_t>(u);
}

void PutUInt64LE(std::string& out, uint64_t value) {
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>(value >> (8 * i)));
}

uint64_t GetUInt64LE(const char* bytes) {
    auto b = reinterpret_cast<const unsigned char*>(bytes);
    uint64_t value = 0;
    // Starts at the last byte, the highest, and shifts it up as the lower ones follow.
    for (int i = 7; i >= 0; --i) value = (value << 8) | b[i];
    return value;
}

ByteWriter& ByteWriter::Int32(int32_t value) {
    PutInt32BE(bytes_, value);
    return *this;
}

ByteWriter& ByteWriter::Text(std::string_view ansi) {
    return Block(ansi);
}

ByteWriter& ByteWriter::Block(std::string_view bytes) {
    if (bytes.size() > static_cast<std::size_t>(INT32_MAX))
        throw WireError("a block of " + std::to_string(bytes.size()) + " bytes does not fit an int32 length");
    Int32(static_cast<int32_t>(bytes.size()));
    bytes_.append(bytes);
    return *this;
}

ByteWriter& ByteWriter::Bytes(std::string_view bytes) {
    bytes_.append(bytes);
    return *this;
}

ByteReader::ByteReader(std::string_view bytes, std::string what) : bytes_(bytes), what_(std::move(what)) {}

void ByteReader::Need(std::size_t count, const char* element) const {
    // Comparing with the remainder avoids adding to the position, which could overflow for a huge
    // count.
    if (count > Remaining())
        throw WireError(what_ + ": " + element + " needs " + std::to_string(count) + " bytes, only " +
                        std::to_string(Remaining()) + " left");
}

std::size_t ByteReader::CheckedCount(int32_t count, const char* element) const {
    // Checked before the cast, which would turn -1 into an enormous size.
    if (count < 0) throw WireError(what_ + ": negative " + element + " length " + std::to_string(count));
    Need(static_cast<std::size_t>(count), element);
    return static_cast<std::size_t>(count);
}

int32_t ByteReader::Int32() {
    Need(4, "int32");
    int32_t value = GetInt32BE(bytes_.data() + pos_);
    pos_ += 4;
    return value;
}

std::string ByteReader::Text() {
    return std::string(CountedBytes("text"));
}

// The view points into the reader's input and must not outlive it; Text returns a copy.
std::string_view ByteReader::Block() {
    return CountedBytes("block");
}

std::string_view ByteReader::CountedBytes(const char* element) {
    Need(4, element);
    int32_t count = GetInt32BE(bytes_.data() + pos_);
    pos_ += 4;
    // If this throws, the cursor already stands behind the length.
    std::size_t n = CheckedCount(count, element);
    std::string_view bytes = bytes_.substr(pos_, n);
    pos_ += n;
    return bytes;
}

std::string_view ByteReader::Bytes(std::size_t count) {
    Need(count, "field");
    std::string_view bytes = bytes_.substr(pos_, count);
    pos_ += count;
    return bytes;
}

void ByteReader::ExpectEnd() const {
    if (Remaining() != 0)
        throw WireError(what_ + ": " + std::to_string(Remaining()) + " bytes left over after the last field");
}

}  // namespace rd
