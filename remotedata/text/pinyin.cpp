#include "remotedata/text/pinyin.h"

#include "remotedata/text/text_codec.h"

namespace {

struct InitialRange {
    int last;  // codes up to this one (from the previous range's end) take the letter
    char letter;
};

// Level-1 characters are ordered by pinyin, so each letter owns one range of
// area-position codes, (first byte - 160) * 100 + (second byte - 160).
constexpr int kFirstLevelOne = 1601;
constexpr InitialRange kRanges[] = {
    {1636, 'A'}, {1832, 'B'}, {2077, 'C'}, {2273, 'D'}, {2301, 'E'}, {2432, 'F'}, {2593, 'G'}, {2786, 'H'},
    {3105, 'J'}, {3211, 'K'}, {3471, 'L'}, {3634, 'M'}, {3722, 'N'}, {3729, 'O'}, {3857, 'P'}, {4026, 'Q'},
    {4085, 'R'}, {4389, 'S'}, {4557, 'T'}, {4683, 'W'}, {4924, 'X'}, {5248, 'Y'}, {5589, 'Z'},
};

char InitialOf(int code) {
    if (code < kFirstLevelOne) return 0;
    for (const auto& range : kRanges)
        if (code <= range.last) return range.letter;
    return 0;
}

}  // namespace

std::string GetPinyinInitials(std::string_view text) {
    const std::string ansi = rd::AnsiFromUtf8(text);
    std::string out;
    for (std::size_t i = 0; i < ansi.size(); ++i) {
        const auto first = static_cast<unsigned char>(ansi[i]);
        if (first < 0x81 || i + 1 == ansi.size()) {
            out += ansi[i];
            continue;
        }
        // A double-byte character is taken whole, so the trail byte of one
        // outside the GB2312 area never pairs with the next character.
        const auto second = static_cast<unsigned char>(ansi[i + 1]);
        ++i;
        if (first >= 0xA0 && second >= 0xA0) {
            if (char letter = InitialOf((first - 160) * 100 + (second - 160))) out += letter;
        } else {
            out += static_cast<char>(first);
            out += static_cast<char>(second);
        }
    }
    return rd::Utf8FromAnsi(out);
}
