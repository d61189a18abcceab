#pragma once
// Texts travel on the wire and sit in the files as bytes of the "ANSI code
// page" (GBK by default); inside the programs they are UTF-8. These routines
// convert at that boundary.
#include <stdexcept>
#include <string>
#include <string_view>

namespace rd {

class TextCodecError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Sets the code page used from now on, by name as iconv knows it ("GBK",
// "CP936", "UTF-8", ...) or by Windows number ("936"). Throws TextCodecError
// when iconv does not know it.
void SetAnsiCodePage(const std::string& name);
std::string AnsiCodePage();

// Bytes that the code page cannot represent become '?', as the platform's
// own conversion does, so a text never fails to be sent.
std::string AnsiFromUtf8(std::string_view utf8);
// Bytes that are not valid in the code page become U+FFFD.
std::string Utf8FromAnsi(std::string_view ansi);

// Length of a UTF-8 text in bytes of the code page (what the wire counts).
std::size_t AnsiLength(std::string_view utf8);

}  // namespace rd
