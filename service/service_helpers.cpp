/*
 * Splits text at the non-empty matches of a regular expression, walking them from left to right
 * and cutting out what lies between.
 */
#include "service_helpers.h"

#include <regex>

namespace svc {

std::vector<std::string> RegexSplitText(const std::string& text, const std::string& expression) {
    const std::regex re(expression);
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it) {
        if (it->length(0) == 0) continue;
        const auto at = static_cast<std::size_t>(it->position(0));
        pieces.push_back(text.substr(start, at - start));
        // The next piece begins behind the match: "a,,b" split at "," gives "a", an empty piece
        // and "b".
        start = at + static_cast<std::size_t>(it->length(0));
    }
    pieces.push_back(text.substr(start));
    return pieces;
}

}  // namespace svc
