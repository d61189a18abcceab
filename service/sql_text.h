#pragma once
// Names the service writes into statements itself.
#include <string>
#include <string_view>

namespace svc {

// True for a plain identifier (a letter or "_", then letters, digits or
// "_"): the only names the service writes into a statement unquoted.
bool IsPlainIdentifier(std::string_view name);

// The text itself when it has at most `maxBytes` bytes; otherwise its first
// bytes up to a whole UTF-8 character and a note of how much was left off.
std::string Bounded(std::string_view text, std::size_t maxBytes);

}  // namespace svc
