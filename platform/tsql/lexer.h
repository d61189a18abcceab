#pragma once
// Tokens of a T-SQL text.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tsql {

enum class Tok : std::uint8_t {
    End,
    Ident,     // name or keyword; `quoted` for [x] and "x"
    String,    // '...' with quotes undone; `national` for N'...'
    Number,    // 12, 1.5, 1e-5
    Binary,    // 0x0A1B
    Param,     // :name
    Variable,  // @x or @@x
    Op,        // punctuation and operators
};

// Packed to 48 bytes: a long IN list is a million of them.
struct Token {
    std::string text;   // identifier as written, literal contents, operator
    size_t offset = 0;  // byte offset in the source (for messages)
    int line = 1;
    Tok kind = Tok::End;
    bool quoted = false;
    bool national = false;
};

// Throws Error for an unclosed string, bracket or comment.
std::vector<Token> Tokenize(std::string_view text);

}  // namespace tsql
