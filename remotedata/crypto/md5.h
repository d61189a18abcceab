#pragma once
// MD5 message digest (RFC 1321). Files are named and compared by their digest
// as text, so every program must produce exactly the standard digest.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

using MD5Digest = std::array<std::uint8_t, 16>;

struct MD5Context {
    std::uint32_t state[4];   // chaining values A, B, C, D
    std::uint32_t count[2];   // bits taken in, low word first
    std::uint8_t buffer[64];  // input not yet compressed
};

void MD5Init(MD5Context& context);
void MD5Update(MD5Context& context, const void* bytes, std::size_t count);
// Pads, writes the digest and wipes the context.
void MD5Final(MD5Digest& digest, MD5Context& context);

// 32 upper-case hexadecimal digits.
std::string MD5DigestToHex(const MD5Digest& digest);

MD5Digest MD5OfBytes(std::string_view bytes);

// Digest of a file's bytes, read in 4096-byte chunks. Throws std::system_error
// when the file cannot be opened or read.
MD5Digest MD5OfFile(const std::string& path);
