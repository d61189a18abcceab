/*
 * Small routines for cutting, searching and checking text. The splitters walk the text from left
 * to right, taking the piece before each separator and then the rest; they differ in their
 * separators and in what happens to a blank rest. They work on UTF-8 bytes, and only TextPos
 * converts its result to characters.
 */
#include "remotedata/text/text_utils.h"

#include <algorithm>
#include <regex>
#include <stdexcept>

#include "remotedata/text/value_text.h"
#include "platform/text/ascii.h"

std::vector<std::string> SplitText(std::string_view text, std::string_view separator) {
    std::vector<std::string> parts;
    // Only a text that is blank as a whole gives no parts; blank pieces between separators are
    // kept.
    if (rd::IsBlank(text)) return parts;
    if (!separator.empty()) {
        for (std::size_t at = text.find(separator); at != std::string_view::npos; at = text.find(separator)) {
            parts.emplace_back(text.substr(0, at));
            text.remove_prefix(at + separator.size());
        }
    }
    parts.emplace_back(text);
    return parts;
}

std::vector<std::string> RegexSplitText(std::string_view text, const std::string& expression) {
    std::regex separator;
    try {
        separator = std::regex(expression);
    } catch (const std::regex_error& e) {
        throw std::invalid_argument("invalid regular expression \"" + expression + "\": " + e.what());
    }
    const std::string whole(text);
    std::vector<std::string> pieces;
    std::size_t pieceStart = 0;
    std::size_t searchFrom = 0;
    std::smatch match;
    // The bound stops the loop once an empty match at the very end has moved searchFrom past the
    // text. match_prev_avail tells the regex that a character precedes the restart point, so ^
    // does not take that point for the start of the text.
    while (searchFrom <= whole.size() &&
           std::regex_search(whole.cbegin() + static_cast<std::ptrdiff_t>(searchFrom), whole.cend(), match, separator,
                             searchFrom > 0 ? std::regex_constants::match_prev_avail
                                            : std::regex_constants::match_default)) {
        const std::size_t at = searchFrom + static_cast<std::size_t>(match.position(0));
        const std::size_t length = static_cast<std::size_t>(match.length(0));
        // An empty match cuts nothing: the search moves on one byte while pieceStart stays, so
        // that byte remains in the current piece. Without the step the same empty match would be
        // found for ever.
        if (length == 0) {
            searchFrom = at + 1;
            continue;
        }
        pieces.push_back(whole.substr(pieceStart, at - pieceStart));
        pieceStart = searchFrom = at + length;
    }
    // After a match at the very end pieceStart equals the size, and substr then gives an empty
    // last piece.
    pieces.push_back(whole.substr(pieceStart));
    return pieces;
}

void SplitTextToList(std::string_view text, std::vector<std::string>& list, char separator) {
    // The list is emptied before text is read, so text must not view a string held in it.
    list.clear();
    for (std::size_t at = text.find(separator); at != std::string_view::npos; at = text.find(separator)) {
        list.emplace_back(text.substr(0, at));
        text.remove_prefix(at + 1);
    }
    if (!rd::IsBlank(text)) list.emplace_back(text);
}

std::vector<std::string> SplitTextToList(std::string_view text, char separator) {
    std::vector<std::string> list;
    SplitTextToList(text, list, separator);
    return list;
}

int TextPos(std::string_view sub, std::string_view text, bool ignoreCase) {
    const std::string s = ignoreCase ? platform::AsciiLower(sub) : std::string(sub);
    const std::string t = ignoreCase ? platform::AsciiLower(text) : std::string(text);
    if (s.empty()) return 0;
    const std::size_t at = t.find(s);
    if (at == std::string::npos) return 0;
    // Count characters, not bytes: continuation bytes of UTF-8 do not start one.
    const auto characters = std::count_if(t.begin(), t.begin() + static_cast<std::ptrdiff_t>(at),
                                          [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
    // For 库存 in 查询库存表 the match is at byte 6, which is two characters in, so the result is 3.
    return static_cast<int>(characters) + 1;
}

std::string IfThenText(bool flag, std::string_view whenSet, std::string_view otherwise) {
    return std::string(flag ? whenSet : otherwise);
}

std::string KeepDigits(std::string_view text) {
    std::string digits;
    std::copy_if(text.begin(), text.end(), std::back_inserter(digits), [](char c) { return c >= '0' && c <= '9'; });
    return digits;
}

std::string FileNameWithoutExt(std::string_view path) {
    const std::size_t slash = path.find_last_of('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    // Without a dot, find gives npos and the whole name is kept.
    return std::string(name.substr(0, name.find('.')));
}

bool IsDottedIPv4(std::string_view text) {
    int parts = 0;
    for (;;) {
        const std::size_t dot = text.find('.');
        const std::string_view part = text.substr(0, dot);
        if (part.empty() || part.find_first_not_of("0123456789") != std::string_view::npos) return false;
        // Drops leading zeros so that the length and the comparison judge the value. A part of
        // zeros only has no such position, and std::min then makes it empty, which passes as 0.
        const std::string_view significant = part.substr(std::min(part.find_first_not_of('0'), part.size()));
        // Comparing as text is correct here because both sides have exactly three digits.
        if (significant.size() > 3 || (significant.size() == 3 && significant > "255")) return false;
        ++parts;
        if (dot == std::string_view::npos) return parts == 4;
        // A dot after the fourth part means more text or a trailing dot, so "1.2.3.4." is refused.
        if (parts == 4) return false;
        text.remove_prefix(dot + 1);
    }
}
