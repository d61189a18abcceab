/*
 * Splits T-SQL text into tokens in one pass, each with its byte offset and line, and closes the
 * list with an end token placed at the text's length. Each branch of the loop consumes its piece
 * and starts the loop again, so the order of the branches decides what a character means: comments
 * come before operators, N'...' before names, 0x before numbers. Quoted pieces are stored
 * unescaped, without their quotes. Text that fits no branch, or a quote or block comment left
 * open, throws an Error.
 */
#include "platform/tsql/lexer.h"

#include "platform/tsql/engine.h"

#include <cctype>

namespace tsql {

namespace {
bool IsIdentStart(unsigned char c) {
    // Bytes from 0x80 up count as letters, so a UTF-8 name stays in one piece; the encoding itself
    // is not checked.
    return std::isalpha(c) || c == '_' || c == '#' || c >= 0x80;
}
bool IsIdentPart(unsigned char c) {
    return std::isalnum(c) || c == '_' || c == '#' || c == '$' || c == '@' || c >= 0x80;
}
// Reads a quoted text or name starting at the opening quote s[i]; a doubled
// closing quote stands for itself. Leaves i after the closing quote.
std::string Quoted(std::string_view s, size_t& i, char close, int& line) {
    std::string text;
    ++i;
    while (i < s.size()) {
        if (s[i] == close) {
            // 'it''s' becomes it's, and [a]]b] becomes a]b. The pair is tested before the closing
            // quote, or the text would end at its first half.
            if (i + 1 < s.size() && s[i + 1] == close) {
                text += close;
                i += 2;
                continue;
            }
            ++i;
            return text;
        }
        // Quoted text may span lines, and the main loop never sees these newlines, so they are
        // counted here.
        if (s[i] == '\n') ++line;
        text += s[i++];
    }
    throw Error("Unclosed quotation mark after the character string '" + text + "'.", 105);
}
}  // namespace

std::vector<Token> Tokenize(std::string_view s) {
    std::vector<Token> out;
    size_t i = 0;
    int line = 1;
    auto push = [&](Tok k, std::string text, size_t at) {
        Token t;
        t.kind = k;
        t.text = std::move(text);
        t.offset = at;
        t.line = line;
        out.push_back(std::move(t));
    };
    while (i < s.size()) {
        // The std::is... functions are undefined for negative values, which a plain char above
        // 0x7F may be.
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c == '\n') {
            ++line;
            ++i;
            continue;
        }
        if (std::isspace(c)) {
            ++i;
            continue;
        }
        // Kept because several branches move i before they push; the offset must point at the
        // token's first character, such as the N of N'x'.
        size_t at = i;
        if (c == '-' && i + 1 < s.size() && s[i + 1] == '-') {
            while (i < s.size() && s[i] != '\n') ++i;
            // The newline is left for the top of the loop to count.
            continue;
        }
        if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
            int depth = 0;
            while (i < s.size()) {
                if (s[i] == '/' && i + 1 < s.size() && s[i + 1] == '*') {
                    ++depth;
                    i += 2;
                } else if (s[i] == '*' && i + 1 < s.size() && s[i + 1] == '/') {
                    i += 2;
                    if (--depth == 0) break;
                } else {
                    if (s[i] == '\n') ++line;
                    ++i;
                }
            }
            if (depth != 0) throw Error("Missing end comment mark '*/'.", 113);
            continue;
        }
        bool national = false;
        // Only an N directly before a quote is a prefix; otherwise it starts a name. Setting c
        // hands the text to the string branch below.
        if ((c == 'N' || c == 'n') && i + 1 < s.size() && s[i + 1] == '\'') {
            national = true;
            ++i;
            c = '\'';
        }
        if (c == '\'') {
            push(Tok::String, Quoted(s, i, '\'', line), at);
            out.back().national = national;
            continue;
        }
        // Double quotes always delimit a name here, never a string. The quoted flag lets a reader
        // of the tokens tell [select] from the bare word.
        if (c == '[' || c == '"') {
            push(Tok::Ident, Quoted(s, i, c == '[' ? ']' : '"', line), at);
            out.back().quoted = true;
            continue;
        }
        // The prefix is dropped: 0x1F gives 1F, and 0x alone gives an empty binary token.
        if (c == '0' && i + 1 < s.size() && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
            i += 2;
            size_t st = i;
            while (i < s.size() && std::isxdigit(static_cast<unsigned char>(s[i]))) ++i;
            push(Tok::Binary, std::string(s.substr(st, i - st)), at);
            continue;
        }
        // Takes 12, 1.5, .5 and 1. alike; a second point ends the number, so 1.2.3 gives 1.2 and
        // .3.
        if (std::isdigit(c) || (c == '.' && i + 1 < s.size() && std::isdigit(static_cast<unsigned char>(s[i + 1])))) {
            size_t st = i;
            while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
            if (i < s.size() && s[i] == '.') {
                ++i;
                while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
            }
            if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
                // An e without digits after it is no exponent: 2e+ goes back to give the number 2,
                // the name e and the operator +.
                size_t save = i;
                ++i;
                if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
                if (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
                    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
                } else {
                    i = save;
                }
            }
            push(Tok::Number, std::string(s.substr(st, i - st)), at);
            continue;
        }
        if (c == '@') {
            size_t st = i;
            ++i;
            // The text keeps its signs, so @@x and @x stay distinct.
            if (i < s.size() && s[i] == '@') ++i;
            while (i < s.size() && IsIdentPart(static_cast<unsigned char>(s[i]))) ++i;
            push(Tok::Variable, std::string(s.substr(st, i - st)), at);
            continue;
        }
        // Unlike a variable, a parameter loses its mark: :id gives id. A colon before anything but
        // a name start falls through to the syntax error.
        if (c == ':' && i + 1 < s.size() && IsIdentStart(static_cast<unsigned char>(s[i + 1]))) {
            ++i;
            size_t st = i;
            while (i < s.size() && IsIdentPart(static_cast<unsigned char>(s[i]))) ++i;
            push(Tok::Param, std::string(s.substr(st, i - st)), at);
            continue;
        }
        // Keywords come out as plain names too, in the case they were written in.
        if (IsIdentStart(c)) {
            size_t st = i;
            while (i < s.size() && IsIdentPart(static_cast<unsigned char>(s[i]))) ++i;
            push(Tok::Ident, std::string(s.substr(st, i - st)), at);
            continue;
        }
        // Tried before single characters, or <= would come out as < and =. At the end of the text
        // compare sees just one character, which cannot match.
        static const char* two[] = {"<>", "!=", "<=", ">=", "!<", "!>"};
        bool matched = false;
        for (const char* op : two) {
            if (s.compare(i, 2, op) == 0) {
                push(Tok::Op, op, at);
                i += 2;
                matched = true;
                break;
            }
        }
        if (matched) continue;
        if (std::string_view("=<>+-*/%(),.;&|^~").find(static_cast<char>(c)) != std::string_view::npos) {
            push(Tok::Op, std::string(1, static_cast<char>(c)), at);
            ++i;
            continue;
        }
        throw Error(std::string("Incorrect syntax near '") + static_cast<char>(c) + "'.", 102);
    }
    Token end;
    end.offset = s.size();
    end.line = line;
    out.push_back(end);
    return out;
}

}  // namespace tsql
