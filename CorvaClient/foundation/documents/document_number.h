#pragma once
// The numbers of new trade documents: the prefix from the print settings,
// the last stored code from the document's reader, and the code that
// follows it. Nothing reserves a number; the save batch refuses a number
// that another user stored meanwhile, and the window then makes the next one.
#include <QString>

#include <optional>

class Tbaseform;

namespace corva {

// DingBuyOrder and DingSellOrder: purchase and sales orders placed before
// goods move, always numbered by date with a daily sequence.
enum class DocumentKind { SellOrder, BuyOrder, JiagongOrder, DingBuyOrder, DingSellOrder };

// The table whose OrderCode column holds the numbers of the kind.
QString DocumentTable(DocumentKind kind);
// The prefix of the kind: the print setting, or its default when there is no row.
QString DocumentPrefix(Tbaseform& form, DocumentKind kind);
// The next free number; nothing when the last stored code does not convert.
std::optional<QString> MakeDocumentCode(Tbaseform& form, DocumentKind kind);
// A statement for the head of a save batch: refuses the batch when the
// number is stored already.
QString CodeFreeGuard(DocumentKind kind, const QString& code);
bool CodeTaken(Tbaseform& form, DocumentKind kind, const QString& code);

}  // namespace corva
