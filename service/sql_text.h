#pragma once
// Names the service writes into statements itself.
#include <string>
#include <string_view>

namespace svc {

// True for a plain identifier (a letter or "_", then letters, digits or
// "_"): the only names the service writes into a statement unquoted.
bool IsPlainIdentifier(std::string_view name);

}  // namespace svc
