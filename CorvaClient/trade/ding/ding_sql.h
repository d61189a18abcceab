#pragma once
// The statements and figures of purchase and sales orders placed before any
// goods move: what the two entry windows save and load, what the two lists
// find, and the state actions they run. A state in, the exact T-SQL out; the
// windows only gather the state from their controls and show the rows.
#include "CorvaClient/foundation/documents/print_data.h"
#include "CorvaClient/foundation/query/state_change.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace ding {

enum class Kind { Buy, Sell };

// What the two kinds differ in, table by table.
struct KindNames {
    QString table;         // DingBuyOrder
    QString detailTable;   // DingBuyOrderDetail
    QString person;        // BuyerUserName: the purchaser or the seller
    QString doneDate;      // RecvDate: goods received or sent
    QString doneQuantity;  // RecvQuantity
    bool customNum;        // the sales lines keep the customer's part number
    int partyType;         // 2 suppliers, 1 customers
};
const KindNames& Names(Kind kind);

// The header as the user typed it; numbers stay texts until they go into a
// statement, where an emptied or broken field counts 0.
struct Header {
    QString orderCode;
    QDate date;
    QString person, hetong, companyCode, companyName, linkman, phone, address;
    QString payMethod, payCurrency, deliveryType;
    QString total, freight, deposit, others, taxRate;
    double rate = 1;
    bool includeTax = false;
    QString remark;
};

struct Line {
    QString model, brand, package, dateCode, unit;
    QString quantity, price, amount;
    QString location, memo, packaging, marking;
    QDate needDate, doneDate;  // invalid: none
    QString doneQuantity;
    QString customNum;
};

// A typed number: 0 when emptied or not a number.
double TypedNumber(const QString& text);

// A line is stored when it names a model and a quantity other than 0.
bool IsKept(const Line& line);

// ---- amounts -----------------------------------------------------------------

// The amount of a line: quantity times price; a quantity of 0 or below
// gives 0 (never the amount the line had before).
double LineAmount(double quantity, double price);
// The order total: the lines' amounts, with the tax rate added unless the
// prices include it, plus freight and other charges.
double CalcTotal(const QList<double>& amounts, bool includeTax, double taxRatePercent, double freight, double others);

// ---- save and load -------------------------------------------------------------

// A new order: `guards` first (the number still free), the header, then
// every kept line. `skipped` counts the lines that are not stored.
QStringList InsertBatch(Kind kind, const QString& orderGuid, const Header& header, const QList<Line>& lines,
                        int userId, const QString& userName, const QStringList& guards, int* skipped = nullptr);
// A changed order: refused when it was deleted or has left the open state
// meanwhile; the header rewritten (number, creator and state kept) and the
// lines replaced.
QStringList UpdateBatch(Kind kind, const QString& orderGuid, const Header& header, const QList<Line>& lines,
                        int* skipped = nullptr);
QString LoadHeaderSql(Kind kind, const QString& orderGuid);
QString LoadLinesSql(Kind kind, const QString& orderGuid);

// ---- lists ---------------------------------------------------------------------

struct Search {
    QString orderCode;
    QString person;  // empty: everybody (所有)
    int partyKind = 1;  // 编码, 名称, 地址, 联系人, 电话
    QString partyText;
    int productKind = 0;  // 型号, 品牌, 封装, 年份, 编码
    QString productText;
    int audit = 0;  // 全部, 已审核, 未审核
    QDate from, to;
    bool detail = false;  // one row per line (显示详细)
    bool seeAll = false;  // administrators see every user's orders
    int userId = 0;
};
QString ListSql(Kind kind, const Search& search);
// The lines of one order for the detail panel, the columns in the grid's order.
QString DetailSql(Kind kind, const QStringList& fields, const QString& orderGuid);

// ---- state actions ---------------------------------------------------------------

enum class StateAction { Audit, Cancel, Finish };
struct OrderState {
    bool audited = false, cancelled = false, finished = false;
};
// What the list does with the row as loaded: run the action after its
// question, leave it silently, or warn.
struct StateCheck {
    enum Outcome { Run, Skip, Warn } outcome = Run;
    QString warning;
};
StateCheck CheckState(StateAction action, const OrderState& state);
// The question asked before the action runs.
QString StateQuestion(Kind kind, StateAction action);
// The guarded statement and its refusal: the state is tested again where
// the change is made, so two users at once cannot apply it twice.
querykit::StateChange StateChangeOf(Kind kind, StateAction action, const QString& orderGuid, const QString& userName);
QStringList StateBatch(Kind kind, StateAction action, const QString& orderGuid, const QString& userName);
// Header and lines; a user who is not an administrator cannot delete an
// order that was audited meanwhile.
QStringList DeleteBatch(Kind kind, const QString& orderGuid, bool admin);
// Audited, finished or cancelled orders open for viewing only.
bool OpensReadOnly(const OrderState& state);

// ---- a sales order becomes a sales document ---------------------------------------

// Only an audited order still open can be sold.
bool CanSell(const OrderState& state);
// The sales document's line of a sales order line (lower-case field names):
// the quantity still to deliver, the price without tax.
QVariantMap SalesDocumentLine(const documents::LineValues& detail, bool includeTax, double taxRatePercent);

}  // namespace ding
