#include "sql_text.h"

#include <cctype>

namespace svc {

bool IsPlainIdentifier(std::string_view name) {
    if (name.empty() || name.size() > 128) return false;
    auto alpha = [](char ch) { return std::isalpha(static_cast<unsigned char>(ch)) || ch == '_'; };
    if (!alpha(name[0])) return false;
    for (char ch : name)
        if (!alpha(ch) && !std::isdigit(static_cast<unsigned char>(ch))) return false;
    return true;
}

}  // namespace svc
