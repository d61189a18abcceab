#pragma once
// Returns: the number a new return proposes, the batch that saves it, the
// audit that moves its goods and books its money, and the delete. A return
// raised against an order may not take back more than the order's lines
// hold, counting the returns saved against it before, and a number is
// taken once within a kind of return; the save batch tests both itself, so
// that two returns saved at once cannot pass it together.
#include "CorvaClient/trade/posting/posting_types.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace posting {

enum ReturnKind { kPurchaseReturn = 0, kSalesReturn = 1 };

// ---- numbering ---------------------------------------------------------------------
// The newest number of the kind saved today.
QString NewestReturnCodeSql(int returnType, const QDate& today);
// "RT" + yyyyMMdd + a three-digit sequence that grows past 999 instead of
// wrapping into the date. A number typed by hand counts on in the digits it
// ends in; nothing when it ends in none.
std::optional<QString> NextReturnCode(const QString& newest, const QDate& today);

// ---- saving ------------------------------------------------------------------------
struct ReturnRow {
    QString model, brand, package, dateCode, packaging, location, supplierCode;
    double cost = 0;      // 进价 (column 7)
    double price = 0;     // 单价 (column 8)
    double quantity = 0;  // 退货数量 (column 10)
    double weight = 0;    // 退货重量 (column 11)
};

struct ReturnEntry {
    int returnType = kSalesReturn;
    QString code, companyCode, companyName, memo;
    double amount = 0;
    // The order returned against; both empty for a return not tied to one.
    QString orderCode, orderGuid;
    QList<ReturnRow> rows;
    bool TiedToOrder() const { return !orderGuid.isEmpty(); }
};

QStringList ReturnSaveBatch(const ReturnEntry& entry, const Poster& poster);
// A row when another return of the kind holds the number.
QString ReturnCodeTakenSql(int returnType, const QString& code);
// The quantities returned so far against the order, per part.
QString EarlierReturnsSql(int returnType, const QString& orderGuid);
// The order's lines with what each still allows: the earlier returns of a
// part are taken from its lines in order.
QList<ReturnRow> LessEarlierReturns(QList<ReturnRow> orderLines, const QList<ReturnRow>& earlier);

// ---- audit and delete --------------------------------------------------------------
struct ReturnHead {
    qint64 id = 0;
    QString guid, code, companyCode, companyName;
    double amount = 0;
    int returnType = kSalesReturn;
    bool audited = false;
};

QString ReturnLinesSql(const QString& returnGuid);
PostingBatch ReturnAuditBatch(const ReturnHead& head, const QList<StockLine>& lines, const QList<Hit>& hits,
                              const Poster& poster);
// The whole return, head and lines; an audited one also takes back its
// stock movement and its money row (the one its audit booked under the
// return's own key), and is refused once money was settled against that
// row.
QStringList ReturnDeleteBatch(const ReturnHead& head, const QList<StockLine>& lines, const QList<Hit>& hits,
                              const Poster& poster);

}  // namespace posting
