#pragma once
// The numbers of new trade documents: the prefix from the print settings
// and the last stored code, read in one query, and the code that follows.
// Nothing reserves a number; the save batch refuses a number that another
// user stored meanwhile, and the window then makes the next one.
#include <QDate>
#include <QString>

#include <optional>

class Tbaseform;

namespace records {

// DingBuyOrder and DingSellOrder: purchase and sales orders placed before
// goods move, always numbered by date with a daily sequence.
enum class DocumentKind { SellOrder, BuyOrder, JiagongOrder, DingBuyOrder, DingSellOrder };

// The table whose OrderCode column holds the numbers of the kind.
QString DocumentTable(DocumentKind kind);
// The statement that finds the last stored code of the kind.
QString LastCodeSql(DocumentKind kind);
// The last stored code ("" when there is none).
QString LastCode(Tbaseform& road, DocumentKind kind);
// The code that follows `lastCode`: mode 0 prefix, date and a four-digit
// daily sequence; mode 1 a running number. Nothing when the last code does
// not end in a number (mode 0) or holds no digit (mode 1).
std::optional<QString> NextOrderCode(const QString& lastCode, const QString& prefix, int mode, const QDate& today);

// The prefix (the print setting, or its default when there is no row) and
// the last code in one query.
QString DocumentNumberSql(DocumentKind kind);
// The next free number; nothing when the last stored code does not convert.
std::optional<QString> MakeDocumentCode(Tbaseform& road, DocumentKind kind);
// Refuses a save batch when the number is stored already.
QString CodeFreeGuard(DocumentKind kind, const QString& code);
// The reason of that refusal.
inline constexpr const char* kCodeTakenReason = "单据号已被占用";

}  // namespace records
