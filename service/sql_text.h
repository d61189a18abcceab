#pragma once
// Values written into statements the service composes itself.
#include <string>
#include <string_view>

namespace svc {

// A SQL text literal: single quotes, every inner quote doubled.
std::string Quoted(std::string_view text);

// True for a plain identifier (a letter or "_", then letters, digits or
// "_"): the only names the service writes into a statement unquoted.
bool IsPlainIdentifier(std::string_view name);

}  // namespace svc
