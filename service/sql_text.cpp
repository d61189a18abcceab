#include "sql_text.h"

#include <cctype>

namespace svc {

std::string Quoted(std::string_view text) {
    std::string out = "'";
    for (char ch : text) {
        out += ch;
        if (ch == '\'') out += '\'';
    }
    return out + "'";
}

bool IsPlainIdentifier(std::string_view name) {
    if (name.empty() || name.size() > 128) return false;
    auto alpha = [](char ch) { return std::isalpha(static_cast<unsigned char>(ch)) || ch == '_'; };
    if (!alpha(name[0])) return false;
    for (char ch : name)
        if (!alpha(ch) && !std::isdigit(static_cast<unsigned char>(ch))) return false;
    return true;
}

}  // namespace svc
