/*
 * Compares, searches and measures UTF-8 text through one sort key per character, so that ASCII
 * case is ignored and Chinese follows GBK order. Next decodes a character, KeyOf finds its key in
 * the table Keys builds on first use, and comparison, sort keys, hashes, LIKE, search and
 * replacement all work on those keys. SearchKey and LikePieces instead rewrite each character to
 * the first one sharing its key, so that stored text and pattern pieces can be matched as plain
 * bytes. The lookup tables are the only shared state and stay unchanged once built, so calls need
 * no particular order.
 */
#include "platform/tsql/collation.h"

#include <array>
#include <cstring>
#include <iconv.h>
#include <memory>
#include <string>
#include <vector>

namespace tsql::collation {

namespace {

// Sort key of every BMP code point: ASCII letters fold to lower case, a
// character of GBK gets its two-byte code (which orders Chinese as GBK
// does), anything else sorts after all of them by code point.
struct KeyTable {
    std::vector<std::uint32_t> key;
    // GBK width of each code point, 1 unless the conversion yields two bytes; a character GBK
    // lacks therefore counts as one byte, like the '?' that GbkFirstByte gives for it.
    std::vector<std::uint8_t> gbkBytes;
    KeyTable() : key(0x10000), gbkBytes(0x10000, 1) {
        for (std::uint32_t cp = 0; cp < 0x80; ++cp) key[cp] = (cp >= 'A' && cp <= 'Z') ? cp + 32 : cp;
        iconv_t cd = iconv_open("GBK", "UTF-32LE");
        for (std::uint32_t cp = 0x80; cp < 0x10000; ++cp) {
            // The fallback stands unless the conversion below succeeds. Starting at 0x10000 keeps
            // it above every two-byte GBK code, and if iconv has no GBK converter all non-ASCII
            // characters are ordered by code point.
            key[cp] = 0x10000 + cp;
            if (cd == reinterpret_cast<iconv_t>(-1) || (cp >= 0xD800 && cp < 0xE000)) continue;
            char in[4] = {static_cast<char>(cp & 0xFF), static_cast<char>((cp >> 8) & 0xFF), 0, 0};
            char out[8];
            char* ip = in;
            char* op = out;
            size_t il = 4, ol = sizeof out;
            // Resets the converter, so that a character that failed to convert leaves no state
            // behind for the next one.
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            if (iconv(cd, &ip, &il, &op, &ol) != static_cast<size_t>(-1) && op - out == 2) {
                // Lead byte first, so that comparing keys as numbers orders them as their GBK
                // bytes: D6 D0 becomes 0xD6D0. ASCII keys stay below 0x80 and so sort before
                // these.
                key[cp] = (static_cast<std::uint8_t>(out[0]) << 8) | static_cast<std::uint8_t>(out[1]);
                gbkBytes[cp] = 2;
            }
        }
        if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
        // Full-width Latin letters fold too, as the collation is case-blind for them.
        for (std::uint32_t cp = 0xFF21; cp <= 0xFF3A; ++cp) key[cp] = key[cp + 32];
    }
};

// Built on the first call; the language makes initialization of a local static thread-safe, so
// connections on several threads can share it.
const KeyTable& Keys() {
    static const KeyTable table;
    return table;
}

// Decodes one UTF-8 character; invalid bytes decode as themselves.
inline std::uint32_t Next(std::string_view s, size_t& i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
        ++i;
        return c;
    }
    // The length comes from the lead byte alone. A stray continuation byte (0x80 to 0xBF) gets
    // length 1 and, like a sequence cut off by the end of the text, is returned as a single byte.
    // The position moves by at least one either way, which is what ends the callers' loops; they
    // must not call with i at the end.
    int len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    if (len == 1 || i + len > s.size()) {
        ++i;
        return c;
    }
    // The shift leaves the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three, 0x07
    // for four. The following bytes are masked without a check that they are continuation bytes;
    // WellFormed looks at that where it matters.
    std::uint32_t cp = c & (0x3F >> (len - 1));
    for (int k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    i += len;
    return cp;
}

inline std::uint32_t KeyOf(std::uint32_t cp, const KeyTable& t) {
    // Beyond the BMP the keys begin at 0x20000, after the highest table key of 0x1FFFF, so the two
    // ranges cannot collide.
    return cp < 0x10000 ? t.key[cp] : 0x10000 + cp;
}

inline size_t TrimmedSize(std::string_view s) {
    size_t n = s.size();
    while (n > 0 && s[n - 1] == ' ') --n;
    return n;
}

}  // namespace

int Compare(std::string_view a, std::string_view b) {
    const KeyTable& t = Keys();
    size_t na = TrimmedSize(a), nb = TrimmedSize(b);
    size_t i = 0, j = 0;
    while (i < na && j < nb) {
        unsigned char ca = static_cast<unsigned char>(a[i]), cb = static_cast<unsigned char>(b[j]);
        std::uint32_t ka, kb;
        // When both bytes are ASCII the table is read directly, without decoding. One high bit in
        // either byte sends both sides through Next, which handles ASCII as well.
        if ((ca | cb) < 0x80) {
            ka = t.key[ca];
            kb = t.key[cb];
            ++i;
            ++j;
        } else {
            ka = KeyOf(Next(a, i), t);
            kb = KeyOf(Next(b, j), t);
        }
        if (ka != kb) return ka < kb ? -1 : 1;
    }
    // All keys so far were equal, so the text with characters left sorts last: "ab" comes after
    // "a", while "a  " equals "a" because its blanks were trimmed.
    if (i < na) return 1;
    if (j < nb) return -1;
    return 0;
}

// Walks the text as Compare does and writes big-endian keys, so that memcmp sees the most
// significant byte first. "A " and "a" both give 00 00 62 00 00 00: key 97 plus one, then the
// terminator. Output is appended, so the keys of several columns can follow one another in one
// buffer.
void AppendSortKey(std::string_view text, std::string& out) {
    const KeyTable& t = Keys();
    const size_t n = TrimmedSize(text);
    // Each key in three bytes, one more than itself so that the closing
    // zeros sort before any character: the keys stay below 0x120000.
    auto put = [&out](std::uint32_t key) {
        ++key;
        const char b[3] = {static_cast<char>(key >> 16), static_cast<char>(key >> 8), static_cast<char>(key)};
        out.append(b, 3);
    };
    for (size_t i = 0; i < n;) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            put(t.key[c]);
            ++i;
        } else {
            put(KeyOf(Next(text, i), t));
        }
    }
    out.append(3, '\0');
}

// Must read the same keys as Compare, trimming included, or equal texts would hash apart and an
// index lookup would miss them. Different texts can share a hash, so a match still has to be
// confirmed with Compare.
std::int64_t KeyHash(std::string_view text) {
    const KeyTable& t = Keys();
    const size_t n = TrimmedSize(text);
    // FNV-1a over the sort keys, the sequence Compare walks.
    std::uint64_t h = 14695981039346656037ull;
    for (size_t i = 0; i < n;) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        std::uint32_t key;
        if (c < 0x80) {
            key = t.key[c];
            ++i;
        } else {
            key = KeyOf(Next(text, i), t);
        }
        h = (h ^ key) * 1099511628211ull;
    }
    return static_cast<std::int64_t>(h);
}

namespace {

struct Matcher {
    std::string_view v, p;
    // Compared with the decoded pattern character itself, not its key, so an escape letter is
    // case-sensitive; 0 means none.
    std::uint32_t esc;
    const KeyTable& t = Keys();

    // Matches a [...] class at p[pi] (just after '['); sets pi past ']'.
    bool ClassMatches(size_t& pi, std::uint32_t key) const {
        bool negate = false;
        if (pi < p.size() && p[pi] == '^') {
            negate = true;
            ++pi;
        }
        bool hit = false;
        bool first = true;
        // A ']' directly after '[' or '[^' is a member of the class, not its end; the flag lets it
        // through once.
        while (pi < p.size() && (p[pi] != ']' || first)) {
            first = false;
            std::uint32_t lo = KeyOf(Next(p, pi), t);
            // A '-' makes a range only with a character other than ']' after it, so in [a-] it
            // stands for itself.
            if (pi + 1 < p.size() && p[pi] == '-' && p[pi + 1] != ']') {
                ++pi;
                std::uint32_t hi = KeyOf(Next(p, pi), t);
                // The bounds are keys, so [A-F] and [a-f] both test 97 to 102, and a range of
                // Chinese characters follows GBK order. A range whose first key is above its last
                // matches nothing.
                if (key >= lo && key <= hi) hit = true;
            } else if (key == lo) {
                hit = true;
            }
        }
        if (pi < p.size()) ++pi;  // the ']'
        return hit != negate;
    }

    // Matches one pattern element at p[pi] against the character at v[vi];
    // advances both on success.
    bool MatchOne(size_t& vi, size_t& pi) const {
        size_t v0 = vi;
        std::uint32_t vk = KeyOf(Next(v, vi), t);
        char pc = p[pi];
        if (pc == '_') {
            ++pi;
            return true;
        }
        if (pc == '[') {
            // Both positions are put back on failure, because Match goes on from them when it
            // retries from the last '%'.
            size_t save = pi;
            ++pi;
            // An unclosed '[' is an ordinary character.
            if (p.find(']', pi + 1) == std::string_view::npos && (pi >= p.size() || p[pi] != ']')) {
                pi = save + 1;
                if (vk == static_cast<std::uint32_t>('[')) return true;
            } else if (ClassMatches(pi, vk)) {
                return true;
            }
            pi = save;
            vi = v0;
            return false;
        }
        size_t save = pi;
        std::uint32_t pcp = Next(p, pi);
        // The character after the escape is taken literally, even '%', '_' or '['. An escape at
        // the very end of the pattern has nothing to protect and matches itself.
        if (esc != 0 && pcp == esc && pi < p.size()) pcp = Next(p, pi);
        if (KeyOf(pcp, t) == vk) return true;
        pi = save;
        vi = v0;
        return false;
    }

    // Greedy matching that goes back only to the last '%': time is bounded
    // by the product of the lengths, whatever the pattern.
    bool Match() const {
        size_t vi = 0, pi = 0;
        size_t starP = std::string_view::npos, starV = 0;
        while (vi < v.size()) {
            if (pi < p.size() && p[pi] == '%') {
                while (pi < p.size() && p[pi] == '%') ++pi;
                // Remembers where to resume: the pattern after the '%' and the value position up
                // to which the '%' has swallowed text, at first nothing.
                starP = pi;
                starV = vi;
                continue;
            }
            if (pi < p.size() && MatchOne(vi, pi)) continue;
            if (starP == std::string_view::npos) return false;
            // Lets the last '%' swallow one more character and tries the rest again. For "aab"
            // LIKE "%ab" the first try fails at the second 'a', so the '%' takes the first 'a' and
            // "ab" then matches. Going back to an earlier '%' is never needed, since the last one
            // can absorb whatever that would have.
            Next(v, starV);
            vi = starV;
            pi = starP;
        }
        while (pi < p.size() && p[pi] == '%') ++pi;
        // The value is used up and trailing '%' may stand for nothing; any other pattern element
        // left over means no match.
        return pi == p.size();
    }
};

}  // namespace

namespace {
const unsigned char* FoldTable() {
    static const auto table = [] {
        std::array<unsigned char, 256> t{};
        for (int c = 0; c < 256; ++c) t[c] = static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
        return t;
    }();
    return table.data();
}

// The common "%text%" with plain ASCII text: a case-blind substring search.
// Bytes of other characters never equal ASCII bytes in UTF-8, so comparing
// them folded is exact.
bool ContainsAscii(std::string_view value, std::string_view needle) {
    const unsigned char* f = FoldTable();
    if (needle.empty()) return true;
    // Needed before the subtraction below, which is unsigned and would wrap for a value shorter
    // than the needle.
    if (value.size() < needle.size()) return false;
    const unsigned char first = f[static_cast<unsigned char>(needle[0])];
    const size_t last = value.size() - needle.size();
    for (size_t i = 0; i <= last; ++i) {
        if (f[static_cast<unsigned char>(value[i])] != first) continue;
        size_t k = 1;
        while (k < needle.size() &&
               f[static_cast<unsigned char>(value[i + k])] == f[static_cast<unsigned char>(needle[k])])
            ++k;
        if (k == needle.size()) return true;
    }
    return false;
}

bool PlainAscii(std::string_view s) {
    for (char c : s) {
        unsigned char u = static_cast<unsigned char>(c);
        if (u >= 0x80 || c == '%' || c == '_' || c == '[') return false;
    }
    return true;
}
}  // namespace

bool Like(std::string_view value, std::string_view pattern, std::uint32_t escape) {
    // With an escape the inner text could contain the escape character, so the shortcut is left to
    // patterns without one. "%%" has an empty inner text and matches every value; a lone "%" is
    // too short and goes to the matcher.
    if (escape == 0 && pattern.size() >= 2 && pattern.front() == '%' && pattern.back() == '%') {
        std::string_view inner = pattern.substr(1, pattern.size() - 2);
        if (PlainAscii(inner)) return ContainsAscii(value, inner);
    }
    Matcher m{value, pattern, escape};
    return m.Match();
}

namespace {
// The first code point of every BMP code point's class of equal keys.
struct ClassTable {
    std::vector<std::uint32_t> first;
    ClassTable() : first(0x10000) {
        const KeyTable& t = Keys();
        // Indexed by key; 0x20000 entries suffice because the keys of BMP characters end at
        // 0x1FFFF.
        std::vector<std::uint32_t> byKey(0x20000, UINT32_MAX);
        for (std::uint32_t cp = 0; cp < 0x10000; ++cp) {
            std::uint32_t& f = byKey[t.key[cp]];
            // Code points are visited in ascending order, so the lowest one represents its class:
            // 'A' (65) is met before 'a' (97), and both are therefore rendered as 'A'.
            if (f == UINT32_MAX) f = cp;
            first[cp] = f;
        }
    }
};

const ClassTable& Classes() {
    static const ClassTable table;
    return table;
}

inline std::uint32_t FirstOfClass(std::uint32_t cp) {
    return cp < 0x10000 ? Classes().first[cp] : cp;
}

// A character that Next decoded from s[from, to) is well-formed UTF-8.
bool WellFormed(std::string_view s, size_t from, size_t to) {
    unsigned char c = static_cast<unsigned char>(s[from]);
    if (to - from == 1) return c < 0x80;
    for (size_t k = from + 1; k < to; ++k)
        if ((static_cast<unsigned char>(s[k]) & 0xC0) != 0x80) return false;
    return true;
}
}  // namespace

// Renders "abc" as "ABC". Malformed text is rendered twice, since Next may swallow ASCII into a
// broken sequence: the bytes E4 'a' 'b' decode as one character, yet ContainsAscii finds "ab" in
// them. The second, byte-wise rendering keeps that "AB" visible to the index.
std::string SearchKey(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    bool wellFormed = true;
    size_t i = 0;
    while (i < s.size()) {
        size_t start = i;
        std::uint32_t cp = Next(s, i);
        if (!WellFormed(s, start, i)) wellFormed = false;
        AppendUtf8(out, FirstOfClass(cp));
    }
    if (!wellFormed) {
        // A control character no search pattern puts in the index query
        // keeps the two renderings apart.
        out += '\x01';
        for (char c : s) AppendUtf8(out, FirstOfClass(static_cast<unsigned char>(c)));
    }
    return out;
}

std::optional<std::vector<std::string>> LikePieces(std::string_view p, std::size_t size) {
    // Walks the pattern as the matcher does: '%' and '_' stand for any
    // characters, anything else is one character compared by its key.
    std::vector<std::string> pieces;
    std::vector<std::string> run;  // the characters since the last wildcard
    auto endRun = [&] { run.clear(); };
    size_t pi = 0;
    while (pi < p.size()) {
        char c = p[pi];
        // A class matches one of several characters, so no fixed piece can be required of the
        // text.
        if (c == '[') return std::nullopt;
        if (c == '%' || c == '_') {
            ++pi;
            endRun();
            continue;
        }
        std::uint32_t cp = Next(p, pi);
        if (cp < 0x20) {  // never part of an index query: it travels as SQL text
            endRun();
            continue;
        }
        std::string ch;
        AppendUtf8(ch, FirstOfClass(cp));
        run.push_back(std::move(ch));
        // Once the run is long enough, each further character closes another overlapping piece:
        // "%abcd%" with size 3 gives "ABC" and "BCD". Runs shorter than the size add nothing, so
        // an empty result means the pattern cannot narrow the search, not that nothing matches.
        if (run.size() >= size) {
            std::string piece;
            for (std::size_t k = run.size() - size; k < run.size(); ++k) piece += run[k];
            pieces.push_back(std::move(piece));
        }
    }
    return pieces;
}

std::optional<std::vector<std::string>> LikeTrigrams(std::string_view p) {
    return LikePieces(p, 3);
}

// The pairs overlap: "ABC" gives "AB" and "BC", and a text of fewer than two characters gives
// none. They are cut at character starts, so multi-byte characters stay whole.
std::vector<std::string> Pairs(std::string_view key) {
    std::vector<std::string> pairs;
    size_t i = 0, previous = std::string_view::npos;
    while (i < key.size()) {
        const size_t start = i;
        Next(key, i);
        if (previous != std::string_view::npos) pairs.emplace_back(key.substr(previous, i - previous));
        previous = start;
    }
    return pairs;
}

namespace {
// Character start offsets of a text, with the size at the end.
std::vector<size_t> CharStarts(std::string_view s) {
    std::vector<size_t> starts;
    size_t i = 0;
    while (i < s.size()) {
        starts.push_back(i);
        Next(s, i);
    }
    starts.push_back(s.size());
    return starts;
}

// Compares character by character from byte offset `at`, which must be a character start. Matching
// characters may differ in byte length, so the end is reported in bytes of `hay`; it is set only
// on success. Blanks count here, as nothing is trimmed.
bool EqualAt(std::string_view hay, size_t at, std::string_view needle, size_t& endOut) {
    const KeyTable& t = Keys();
    size_t i = at, j = 0;
    while (j < needle.size()) {
        if (i >= hay.size()) return false;
        if (KeyOf(Next(hay, i), t) != KeyOf(Next(needle, j), t)) return false;
    }
    endOut = i;
    return true;
}
}  // namespace

std::int64_t CharIndex(std::string_view needle, std::string_view hay, std::int64_t start) {
    if (needle.empty()) return 0;
    std::vector<size_t> starts = CharStarts(hay);
    std::int64_t from = start < 1 ? 0 : start - 1;
    // The last entry of `starts` is the size of the text and not a character, hence c + 1. An
    // empty text or a start beyond the end thus runs no iteration and gives 0.
    for (size_t c = static_cast<size_t>(from); c + 1 < starts.size(); ++c) {
        size_t end;
        if (EqualAt(hay, starts[c], needle, end)) return static_cast<std::int64_t>(c) + 1;
    }
    return 0;
}

std::string Replace(std::string_view text, std::string_view from, std::string_view to) {
    if (from.empty()) return std::string(text);
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        size_t end;
        if (EqualAt(text, i, from, end)) {
            out.append(to);
            // Continues after the match, so matches do not overlap and inserted text is not
            // searched again: replacing "aa" by "b" in "aaa" gives "ba".
            i = end;
        } else {
            size_t s = i;
            Next(text, i);
            out.append(text.substr(s, i - s));
        }
    }
    return out;
}

std::size_t GbkLength(std::string_view s) {
    const KeyTable& t = Keys();
    size_t n = 0, i = 0;
    while (i < s.size()) {
        if (static_cast<unsigned char>(s[i]) < 0x80) {
            ++n;
            ++i;
            continue;
        }
        std::uint32_t cp = Next(s, i);
        n += cp < 0x10000 ? t.gbkBytes[cp] : 1;
    }
    return n;
}

std::size_t CharLength(std::string_view s) {
    size_t n = 0, i = 0;
    while (i < s.size()) {
        Next(s, i);
        ++n;
    }
    return n;
}

std::size_t ByteOffsetOfChar(std::string_view s, std::size_t chars) {
    size_t i = 0;
    while (i < s.size() && chars > 0) {
        Next(s, i);
        --chars;
    }
    return i;
}

std::string_view PrefixByGbkBytes(std::string_view s, std::size_t maxBytes) {
    const KeyTable& t = Keys();
    size_t n = 0, i = 0;
    while (i < s.size()) {
        size_t start = i;
        std::uint32_t cp = Next(s, i);
        // A two-byte character that would pass the limit is left out whole: of two Chinese
        // characters, a limit of 3 keeps one.
        size_t w = cp < 0x80 ? 1 : cp < 0x10000 ? t.gbkBytes[cp] : 1;
        if (n + w > maxBytes) return s.substr(0, start);
        n += w;
    }
    return s;
}

void AppendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        // The mask keeps the lead byte in the four-byte form even for values above 0x10FFFF, which
        // Next can produce from malformed input.
        out += static_cast<char>(0xF0 | ((cp >> 18) & 0x07));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::vector<std::uint32_t> CodePoints(std::string_view s) {
    std::vector<std::uint32_t> out;
    size_t i = 0;
    while (i < s.size()) out.push_back(Next(s, i));
    return out;
}

int GbkFirstByte(std::uint32_t cp) {
    if (cp < 0x80) return static_cast<int>(cp);
    const KeyTable& t = Keys();
    if (cp >= 0x10000 || t.gbkBytes[cp] != 2) return '?';
    // For a two-byte character the key is its GBK code, so the high byte is the lead byte.
    // Full-width capitals carry the key of their small letters, but both lie in row 0xA3, so the
    // result is the same.
    return static_cast<int>(t.key[cp] >> 8);
}

}  // namespace tsql::collation
