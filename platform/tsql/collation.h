#pragma once
// Text comparison as the database's Chinese_PRC_CI_AS collation does it:
// case-insensitive, blind to trailing blanks, Chinese text in GBK order.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tsql::collation {

// Name under which the comparison is registered on every connection.
inline constexpr const char* kName = "TSQL";

// <0, 0, >0 like memcmp.
int Compare(std::string_view a, std::string_view b);

// Appends bytes that compare (memcmp, the shorter first on a tie) as Compare
// compares the texts, and that no other text's bytes begin with: a sort can
// then order by plain bytes, the collation read once per text.
void AppendSortKey(std::string_view text, std::string& out);

// A hash of what Compare sees of a text: texts it holds equal have equal
// hashes, so an index of hashes finds every partner of a value in one seek
// of integers instead of a walk of collated comparisons.
std::int64_t KeyHash(std::string_view text);

// LIKE with %, _, [abc], [a-z] and [^abc]; case-insensitive as Compare.
// `escape` (0 for none) makes the next pattern character literal.
bool Like(std::string_view value, std::string_view pattern, std::uint32_t escape = 0);

// 1-based position of `needle` in `hay` from `start` (1-based), compared as
// Compare does (case-insensitive); 0 when absent. Positions count characters.
std::int64_t CharIndex(std::string_view needle, std::string_view hay, std::int64_t start = 1);

// The text as the substring index keeps it: every character replaced by the
// first character that the collation holds equal to it, so that two texts
// LIKE matches character for character have equal keys. Bytes that are not
// well-formed UTF-8 follow once more one by one, for the byte-wise search
// that LIKE makes for plain ASCII patterns.
std::string SearchKey(std::string_view utf8);

// The three-character pieces, rendered as SearchKey renders text, that every
// text LIKE `pattern` (without ESCAPE) matches contains; nullopt when the
// pattern holds a [...] class, which the pieces cannot describe.
std::optional<std::vector<std::string>> LikeTrigrams(std::string_view pattern);

// The pieces of `size` characters, rendered as SearchKey renders text,
// that every text LIKE `pattern` (without ESCAPE) matches contains (three:
// LikeTrigrams); nullopt when the pattern holds a [...] class.
std::optional<std::vector<std::string>> LikePieces(std::string_view pattern, std::size_t size);
// Every two characters in a row of a text, in order.
std::vector<std::string> Pairs(std::string_view text);

// REPLACE with the collation's matching.
std::string Replace(std::string_view text, std::string_view from, std::string_view to);

// Length of a UTF-8 text in bytes of the GBK code page (what varchar(n) counts).
std::size_t GbkLength(std::string_view utf8);
// Number of characters of a UTF-8 text.
std::size_t CharLength(std::string_view utf8);
// Byte offset of the character at 0-based index `chars` (or the size).
std::size_t ByteOffsetOfChar(std::string_view utf8, std::size_t chars);
// The characters of a UTF-8 text as code points; bytes that are not UTF-8
// count as characters of their own.
std::vector<std::uint32_t> CodePoints(std::string_view utf8);
void AppendUtf8(std::string& out, std::uint32_t cp);
// The first byte of a character in the GBK code page, what ASCII() gives;
// 63 ("?") for one the code page lacks.
int GbkFirstByte(std::uint32_t cp);
// The longest prefix of at most `maxBytes` GBK bytes, cut at a character.
std::string_view PrefixByGbkBytes(std::string_view utf8, std::size_t maxBytes);

}  // namespace tsql::collation
