#pragma once
// Recursive-descent parser of T-SQL batches.
#include "platform/tsql/ast.h"
#include "platform/tsql/lexer.h"

#include <optional>

#include <string_view>
#include <vector>

namespace tsql {

// The one bound of nesting: every recursion of the parser and the binder
// counts against it, so that no statement of any shape exhausts the stack.
constexpr int kMaxNesting = 200;
// Operators chained at one level ("a or b or c ..."), UNION members and the
// like; they are walked without recursion.
constexpr int kMaxChain = 900;
[[noreturn]] void ThrowNestedTooDeeply();

// Parses a batch into its statements. Throws Error ("Incorrect syntax near
// ...") on text it cannot read.
std::vector<ast::StatementPtr> ParseBatch(std::string_view text);
// Parses one expression (column defaults kept in the catalog).
ast::ExprPtr ParseExpression(std::string_view text);

// The shape of a text: the text with its number and text literals taken out
// (their kinds stay), and the literals in order. Texts of one shape differ in
// their literal values only; nullopt when the text does not tokenize.
struct Shape {
    std::string key;
    std::vector<Token> literals;
};
std::optional<Shape> ShapeOf(std::string_view text);

}  // namespace tsql
