#pragma once
// Recursive-descent parser of T-SQL batches.
#include "ast.h"

#include <string_view>
#include <vector>

namespace tsql {

// Parses a batch into its statements. Throws Error ("Incorrect syntax near
// ...") on text it cannot read.
std::vector<ast::StatementPtr> ParseBatch(std::string_view text);
// Parses one expression (column defaults kept in the catalog).
ast::ExprPtr ParseExpression(std::string_view text);

}  // namespace tsql
