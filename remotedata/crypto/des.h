#pragma once
// DES (FIPS 46-3) in ECB mode over short texts. Login passwords travel and are
// stored as the hexadecimal DES text of the password under the installation's
// login key, and the service compares those texts, so the cipher must be the
// standard one bit for bit.
//
// Every call derives its own subkeys, so the routines may run on several
// threads at once.
#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace rd {

using DesBlock = std::array<std::uint8_t, 8>;

// Raised with the exact texts that callers show or log.
class DesError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Defaults of the two key settings: the installation's login key, which every
// client of one data service and the service itself must share, and the key
// of the password a client remembers. Only the first 8 bytes of a key count.
inline constexpr const char* kDefaultLoginKey = "zk70926153";
inline constexpr const char* kDefaultRememberedPasswordKey = "qzv";

inline constexpr const char* kDesNullEndError = "Error: the last char is NULL char.";
inline constexpr const char* kDesNotHexError = "Error: not a Hex String";

// Key bytes as the cipher takes them: the first 8, zero-filled when shorter.
DesBlock DesKeyFromBytes(std::string_view keyBytes);

DesBlock DesEncryptBlock(const DesBlock& plain, const DesBlock& key);
DesBlock DesDecryptBlock(const DesBlock& cipher, const DesBlock& key);

// Byte-level ECB: the data is zero-filled to whole blocks; decryption ignores
// a trailing incomplete block.
std::string DesEncryptBytes(std::string_view bytes, std::string_view keyBytes);
std::string DesDecryptBytes(std::string_view bytes, std::string_view keyBytes);

}  // namespace rd

// DES of the ANSI bytes of a UTF-8 text under the ANSI bytes of a key, as
// upper-case hexadecimal. Raises rd::DesError(kDesNullEndError) for a text that
// ends in U+0000, which the zero fill would make unrecoverable.
std::string DesEncryptToHex(std::string_view text, std::string_view key);
std::string DesEncryptAnsiToHex(std::string_view text, std::string_view key);

// The text back (UTF-8): digits of either case, a last unpaired digit ignored,
// trailing zero bytes removed. Raises rd::DesError(kDesNotHexError) when a
// character is not a hexadecimal digit.
std::string DesDecryptAnsiFromHex(std::string_view hex, std::string_view key);
