#pragma once
// Texts the service composes or compares itself: statement values, names,
// trimmed and case-folded keys.
#include <string>
#include <string_view>

namespace svc {

// A SQL text literal: single quotes, every inner quote doubled.
std::string Quoted(std::string_view text);

// True for a plain identifier (a letter or "_", then letters, digits or
// "_"): the only names the service writes into a statement unquoted.
bool IsPlainIdentifier(std::string_view name);

// Without blanks, tabs and line ends at either end.
std::string Trim(std::string_view text);
// ASCII letters folded; other bytes (UTF-8) kept.
std::string Lower(std::string_view text);
std::string Upper(std::string_view text);

// The text itself when it has at most `maxBytes` bytes; otherwise its first
// bytes up to a whole UTF-8 character and a note of how much was left off.
std::string Bounded(std::string_view text, std::size_t maxBytes);

}  // namespace svc
