/*
 * Checks names before they go into statements and shortens long text without splitting a UTF-8
 * character.
 */
#include "service/sql_text.h"

#include <cctype>

namespace svc {

bool IsPlainIdentifier(std::string_view name) {
    if (name.empty() || name.size() > 128) return false;
    auto alpha = [](char ch) { return std::isalpha(static_cast<unsigned char>(ch)) || ch == '_'; };
    // The first character is tested alone because the loop also accepts digits: "a1" passes, "1a"
    // does not.
    if (!alpha(name[0])) return false;
    for (char ch : name)
        if (!alpha(ch) && !std::isdigit(static_cast<unsigned char>(ch))) return false;
    return true;
}

std::string Bounded(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return std::string(text);
    // text[cut] is the first byte left off. For "abc€" (6 bytes) and maxBytes 4 it lies inside the
    // "€", so cut drops to 3 and the note counts 3 more bytes.
    std::size_t cut = maxBytes;
    // Back to the first byte of a character: continuation bytes are 10xxxxxx.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return std::string(text.substr(0, cut)) + "...(" + std::to_string(text.size() - cut) + " more bytes)";
}

}  // namespace svc
