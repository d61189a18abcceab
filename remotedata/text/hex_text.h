#pragma once
// Hexadecimal text of bytes as digests and ciphers are exchanged: two
// upper-case digits per byte, most significant first.
#include <string>
#include <string_view>

namespace rd {

std::string HexFromBytes(std::string_view bytes);

// 0-15 for "0"-"9", "A"-"F" and "a"-"f"; -1 for any other character.
int HexDigitValue(char c);

}  // namespace rd
