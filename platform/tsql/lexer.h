#pragma once
// Tokens of a T-SQL text.
#include <string>
#include <string_view>
#include <vector>

namespace tsql {

enum class Tok {
    End,
    Ident,     // name or keyword; `quoted` for [x] and "x"
    String,    // '...' with quotes undone; `national` for N'...'
    Number,    // 12, 1.5, 1e-5
    Binary,    // 0x0A1B
    Param,     // :name
    Variable,  // @x or @@x
    Op,        // punctuation and operators
};

struct Token {
    Tok kind = Tok::End;
    std::string text;  // identifier as written, literal contents, operator
    bool quoted = false;
    bool national = false;
    size_t offset = 0;  // byte offset in the source (for messages)
    int line = 1;
};

// Throws Error for an unclosed string, bracket or comment.
std::vector<Token> Tokenize(std::string_view text);

}  // namespace tsql
