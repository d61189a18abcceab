#pragma once
// Text routines shared by the windows, the data service and the updaters.
#include <string>
#include <string_view>
#include <vector>

// Parts between the occurrences of the separator, untrimmed; the rest after
// the last one is always added, also when empty ("a,b," gives a, b and "").
// A blank text gives no part; an empty separator gives the whole text.
std::vector<std::string> SplitText(std::string_view text, std::string_view separator);

// The pieces of the text between the matches of a regular expression (the
// ECMAScript syntax of std::regex): before the first match, between the
// matches and the rest after the last one, also when empty ("a,b," at ","
// gives a, b and ""). A text without a match is one piece, an empty text
// one empty piece; a match of nothing cuts nothing. An invalid expression
// throws std::invalid_argument naming it.
std::vector<std::string> RegexSplitText(std::string_view text, const std::string& expression);

// Pieces between one-character separators, empty pieces included; the rest
// after the last separator only when it is not blank. The list is emptied first.
void SplitTextToList(std::string_view text, std::vector<std::string>& list, char separator);
std::vector<std::string> SplitTextToList(std::string_view text, char separator);

// 1-based character position of sub in text, 0 when absent; with ignoreCase
// both are lower-cased (ASCII letters) first.
int TextPos(std::string_view sub, std::string_view text, bool ignoreCase);

std::string IfThenText(bool flag, std::string_view whenSet, std::string_view otherwise);

// The characters "0" to "9" of the text, in order.
std::string KeepDigits(std::string_view text);

// The file-name part of a path up to its first "."; "" for a name that
// begins with ".".
std::string FileNameWithoutExt(std::string_view path);

// Exactly four dot-separated parts of decimal digits, each from 0 to 255.
bool IsDottedIPv4(std::string_view text);
