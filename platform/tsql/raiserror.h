#pragma once
// RAISERROR: how a batch stops itself with a message of its own choosing.
#include "platform/tsql/ast.h"

#include <string>
#include <string_view>
#include <vector>

namespace tsql {

// The message of RAISERROR's format text with its arguments put in, the way
// SQL Server's printf-like placeholders do (%d %i %u %s %o %x %X with flags,
// width and precision; "%%" is a percent sign; a placeholder without an
// argument shows "(null)").
std::string FormatRaiserrorMessage(std::string_view format, const std::vector<std::string>& arguments);

// Runs a RAISERROR statement: severity 11 and above throws the message as an
// error (number 50000 for a message text), so the batch stops and its
// transaction rolls back; lower severities are notices and change nothing.
void RunRaiserror(const ast::Statement& statement);

}  // namespace tsql
