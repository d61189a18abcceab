#pragma once
// Small routines of the data service beside the shared helpers.
#include <string>
#include <vector>

namespace svc {

// The pieces of `text` between the matches of the regular expression
// `expression` (ECMAScript syntax): before the first match, between matches,
// and after the last one (also when empty). A text without a match is one
// piece. An empty match splits nothing. Throws std::regex_error for an
// expression that does not compile.
std::vector<std::string> RegexSplitText(const std::string& text, const std::string& expression);

}  // namespace svc
