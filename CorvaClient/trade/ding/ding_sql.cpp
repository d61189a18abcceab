/*
 * Turns orders, filters and actions into SQL text and holds the rules on an order's state; nothing
 * here talks to the database. Names supplies the tables and columns that differ between purchase
 * and sales, so one set of functions serves both kinds. Saving, changing state and deleting yield
 * batches whose guard statements come before the writes and repeat the checks the windows make
 * with CheckState, OpensReadOnly or their own tests. Conditions on the state flags allow for null,
 * which counts as not set.
 */
#include "CorvaClient/trade/ding/ding_sql.h"

#include "CorvaClient/foundation/baseform/sql_forms.h"
#include "remotedata/text/value_text.h"

using baseform::SqlI;
using baseform::SqlN;
using baseform::SqlT;

namespace ding {
namespace {

// Filled by position: order table, detail table, person, done date, done quantity, whether lines
// have CustomNum, and the party type passed to the partner editor. A new member of KindNames must
// be added to both constants in the same place.
const KindNames kBuy{QStringLiteral("DingBuyOrder"),  QStringLiteral("DingBuyOrderDetail"),
                     QStringLiteral("BuyerUserName"), QStringLiteral("RecvDate"),
                     QStringLiteral("RecvQuantity"),  false,
                     2};
const KindNames kSell{QStringLiteral("DingSellOrder"),  QStringLiteral("DingSellOrderDetail"),
                      QStringLiteral("SellerUserName"), QStringLiteral("SendDate"),
                      QStringLiteral("SendQuantity"),   true,
                      1};

// A line may have no date yet; an invalid QDate becomes an unquoted null, not a text.
QString DateOrNull(const QDate& date) {
    return date.isValid() ? baseform::SqlD(date) : QStringLiteral("null");
}

// Typed text is turned into a number before it enters the SQL, so an empty box is stored as 0 and
// raw input never reaches the statement.
QString Num(const QString& typed) {
    return SqlN(TypedNumber(typed));
}

// Starts with a space and ends after the guid, so it can follow a table name directly and callers
// may append further conditions with and.
QString GuidIs(const QString& guid) {
    return QStringLiteral(" where DingGUID=") + SqlT(guid);
}

// The header's values in the order of its columns, from the date on.
QStringList HeaderValues(const Header& h) {
    return {baseform::SqlD(h.date),
            SqlT(h.person),
            SqlT(h.hetong),
            SqlT(h.companyCode),
            SqlT(h.companyName),
            SqlT(h.linkman),
            SqlT(h.phone),
            SqlT(h.address),
            SqlT(h.payMethod),
            SqlT(h.payCurrency),
            SqlT(h.deliveryType),
            Num(h.total),
            SqlN(h.rate),
            Num(h.freight),
            Num(h.deposit),
            Num(h.others),
            h.includeTax ? QStringLiteral("1") : QStringLiteral("0"),
            Num(h.taxRate),
            SqlT(h.remark)};
}

// Nineteen columns in step with the nineteen entries of HeaderValues. InsertBatch joins the two
// lists and UpdateBatch pairs them by index, so a column added or moved in one list alone would
// put values into the wrong fields.
QStringList HeaderColumns(const KindNames& n) {
    return {QStringLiteral("DingDate"),       n.person,
            QStringLiteral("Hetong"),         QStringLiteral("CompanyCode"),
            QStringLiteral("CompanyName"),    QStringLiteral("Linkman"),
            QStringLiteral("Phone"),          QStringLiteral("Address"),
            QStringLiteral("Paymethod"),      QStringLiteral("PayCurrency"),
            QStringLiteral("DeliveryType"),   QStringLiteral("TotalAmount"),
            QStringLiteral("Rate"),           QStringLiteral("CarriageAmount"),
            QStringLiteral("Dingjing"),       QStringLiteral("OthersAmount"),
            QStringLiteral("IncludeTax"),     QStringLiteral("Taxrate"),
            QStringLiteral("Remark")};
}

// Column names and values are built side by side and must stay in the same order. Every call makes
// a new DetailGuid, so a line gets a new one each time its order is saved.
QString LineInsert(const KindNames& n, const QString& orderGuid, const Line& l) {
    QString columns = QStringLiteral(
                          "DetailGuid,Pmodel,PProductor,PPackage,PProductDate,Punit,PQuantity,PPrice,StoreLocation,"
                          "PayAmount,Pmemo,Packaging,Marking,NeedDate,") +
                      n.doneDate + QLatin1Char(',') + n.doneQuantity;
    QStringList values = {SqlT(baseform::NewGuidText()),
                          SqlT(l.model),
                          SqlT(l.brand),
                          SqlT(l.package),
                          SqlT(l.dateCode),
                          SqlT(l.unit),
                          Num(l.quantity),
                          Num(l.price),
                          SqlT(l.location),
                          Num(l.amount),
                          SqlT(l.memo),
                          SqlT(l.packaging),
                          SqlT(l.marking),
                          DateOrNull(l.needDate),
                          DateOrNull(l.doneDate),
                          Num(l.doneQuantity)};
    // The column and its value are added under one test, so the two lists keep equal length for
    // the purchase table, which gets no CustomNum.
    if (n.customNum) {
        columns += QStringLiteral(",CustomNum");
        values << SqlT(l.customNum);
    }
    columns += QStringLiteral(",DingGuid");
    values << SqlT(orderGuid);
    return QStringLiteral("Insert into ") + n.detailTable + QLatin1Char('(') + columns + QStringLiteral(")values(") +
           values.join(QLatin1Char(',')) + QLatin1Char(')');
}

// Lines that IsKept rejects are left out of the batch and counted; a caller that does not need the
// count passes null.
void AppendLines(const KindNames& n, const QString& orderGuid, const QList<Line>& lines, QStringList& batch,
                 int* skipped) {
    int skip = 0;
    for (const Line& l : lines) {
        if (IsKept(l))
            batch << LineInsert(n, orderGuid, l);
        else
            ++skip;
    }
    if (skipped) *skipped = skip;
}

QString Qualified(const QString& alias, const char* column) {
    return alias + QLatin1Char('.') + QLatin1String(column);
}

}  // namespace

const KindNames& Names(Kind kind) {
    return kind == Kind::Buy ? kBuy : kSell;
}

// Surrounding blanks are removed before parsing, and text that is no number counts as 0.
double TypedNumber(const QString& text) {
    return StrToFloatOrZero(text.trimmed().toStdString());
}

// A line is saved if it has a model and a quantity other than 0. A model with an empty quantity is
// dropped; a negative quantity is not 0 and is kept.
bool IsKept(const Line& line) {
    return !line.model.trimmed().isEmpty() && TypedNumber(line.quantity) != 0;
}

// 10 pieces at 2.5 give 25; a quantity of 0 or below gives 0, not a negative amount.
double LineAmount(double quantity, double price) {
    return quantity > 0 ? quantity * price : 0;
}

// Tax is added only to line amounts that do not include it; freight and other costs are added
// untaxed. Amounts 100 and 200 at 13 percent, freight 10 and others 5 give 339 + 15 = 354, or 315
// if tax is included.
double CalcTotal(const QList<double>& amounts, bool includeTax, double taxRatePercent, double freight, double others) {
    double sum = 0;
    for (double a : amounts) sum += includeTax ? a : a * (1 + taxRatePercent / 100);
    return sum + freight + others;
}

// The caller's guards go in front of the insert, and the header goes before its lines. Audited and
// Finished start at 0, while IsCanceled is not set, which is one reason later conditions read it
// through isnull.
QStringList InsertBatch(Kind kind, const QString& orderGuid, const Header& header, const QList<Line>& lines,
                        int userId, const QString& userName, const QStringList& guards, int* skipped) {
    const KindNames& n = Names(kind);
    QStringList batch = guards;
    batch << QStringLiteral("Insert into ") + n.table + QStringLiteral("(DingGuid,OrderCode,") +
                 HeaderColumns(n).join(QLatin1Char(',')) +
                 QStringLiteral(",CreateTime,AddUserID,Addusername,Audited,Finished)values(") + SqlT(orderGuid) +
                 QLatin1Char(',') + SqlT(header.orderCode) + QLatin1Char(',') +
                 HeaderValues(header).join(QLatin1Char(',')) + QStringLiteral(",getdate(),") + SqlI(userId) +
                 QLatin1Char(',') + SqlT(userName) + QStringLiteral(",0,0)");
    AppendLines(n, orderGuid, lines, batch, skipped);
    return batch;
}

// Lines are not compared with the stored ones: the batch deletes them all and inserts the given
// ones anew. It therefore has to run as a whole, or an order could lose its lines. The order code
// is not among the header columns, so editing leaves it as it was.
QStringList UpdateBatch(Kind kind, const QString& orderGuid, const Header& header, const QList<Line>& lines,
                        int* skipped) {
    const KindNames& n = Names(kind);
    const QStringList columns = HeaderColumns(n);
    const QStringList values = HeaderValues(header);
    QStringList sets;
    for (int i = 0; i < columns.size(); ++i) sets << columns[i] + QLatin1Char('=') + values[i];
    // Both guards must precede the writes: the first refuses an order that is gone, the second one
    // that was audited, finished or cancelled after the window opened. A null flag does not equal
    // 1 and so does not block saving.
    QStringList batch = {
        QStringLiteral("IF NOT EXISTS(SELECT 1 FROM ") + n.table + GuidIs(orderGuid) +
            QStringLiteral(") RAISERROR('订单已被删除',16,1)"),
        QStringLiteral("IF EXISTS(SELECT 1 FROM ") + n.table + GuidIs(orderGuid) +
            QStringLiteral(" and (Audited=1 or Finished=1 or IsCanceled=1)) RAISERROR('单据已审核不允许修改',16,1)"),
        QStringLiteral("Update ") + n.table + QStringLiteral(" set ") + sets.join(QLatin1Char(',')) +
            GuidIs(orderGuid),
        QStringLiteral("Delete ") + n.detailTable + GuidIs(orderGuid)};
    AppendLines(n, orderGuid, lines, batch, skipped);
    return batch;
}

QString LoadHeaderSql(Kind kind, const QString& orderGuid) {
    return QStringLiteral("select * from ") + Names(kind).table + GuidIs(orderGuid);
}

// Ordering by DetailID gives the lines the same sequence at each load.
QString LoadLinesSql(Kind kind, const QString& orderGuid) {
    return QStringLiteral("select * from ") + Names(kind).detailTable + GuidIs(orderGuid) +
           QStringLiteral(" order by DetailID");
}

// An order code is matched exactly and replaces the person, party, product, audit and date
// filters, so a known order is found whatever the other boxes hold. The limit to the user's own
// orders applies in both cases.
QString ListSql(Kind kind, const Search& s) {
    const KindNames& n = Names(kind);
    // The line columns carry no table prefix, so a column of the same name in the order table
    // would make the detailed query ambiguous.
    QString sql = s.detail ? QStringLiteral(
                                 "SELECT a.*,pmodel,PProductor,PPackage,pproductDate,Punit,PQuantity,PPrice,"
                                 "Packaging,StoreLocation,Marking,Payamount,Pmemo,NeedDate,") +
                                 n.doneDate + QLatin1Char(',') + n.doneQuantity +
                                 (n.customNum ? QStringLiteral(",CustomNum") : QString()) + QStringLiteral(" FROM ") +
                                 n.table + QStringLiteral(" a")
                           : QStringLiteral("SELECT a.* FROM ") + n.table + QStringLiteral(" a");
    // The detail table joins in when its columns are shown or a product text is given, as the
    // product condition refers to b. The left join keeps orders without lines in the detailed
    // list; a product condition then drops them.
    if (s.detail || !s.productText.trimmed().isEmpty())
        sql += QStringLiteral("  left join ") + n.detailTable + QStringLiteral(" b on a.DingGUID=b.DingGUID ");
    // The condition that is always true lets each filter below begin with and, whichever of them
    // is present.
    sql += QStringLiteral(" where (1=1)");
    if (!s.orderCode.trimmed().isEmpty()) {
        sql += QStringLiteral("and(a.OrderCode=") + SqlT(s.orderCode.trimmed()) + QLatin1Char(')');
    } else {
        if (!s.person.isEmpty())
            sql += QStringLiteral("and(a.") + n.person + QLatin1Char('=') + SqlT(s.person) + QLatin1Char(')');
        // The order is that of the party choice in the query window. The text may stand anywhere
        // in the field: kind 1 looks for it within CompanyName. An index outside 0 to 4 adds no
        // condition.
        static const char* const party[] = {"CompanyCode", "CompanyName", "Address", "Linkman", "Phone"};
        if (!s.partyText.trimmed().isEmpty() && s.partyKind >= 0 && s.partyKind < 5)
            sql += QStringLiteral("and(") + Qualified(QStringLiteral("a"), party[s.partyKind]) +
                   QStringLiteral(" like ") + SqlT(QLatin1Char('%') + s.partyText + QLatin1Char('%')) +
                   QLatin1Char(')');
        // A kind of -1, which the window sends for the entry that is no filter here, fails the
        // range test and adds nothing.
        static const char* const product[] = {"pmodel", "pproductor", "Ppackage", "PProductDate"};
        if (!s.productText.trimmed().isEmpty() && s.productKind >= 0 && s.productKind < 4)
            sql += QStringLiteral("and(") + Qualified(QStringLiteral("b"), product[s.productKind]) +
                   QStringLiteral(" like ") + SqlT(QLatin1Char('%') + s.productText + QLatin1Char('%')) +
                   QLatin1Char(')');
        if (s.audit == 1) sql += QStringLiteral("and(a.Audited=1)");
        // Orders whose flag was never set hold null, and a plain comparison with 0 would leave
        // them out.
        if (s.audit == 2) sql += QStringLiteral("and(isnull(a.Audited,0)=0)");
        // The condition needs two valid and different dates; with equal dates none is added. The
        // end date carries a time of 23:59:00 because a bare date means midnight and would lose
        // the orders made during the last day.
        if (s.from.isValid() && s.to.isValid() && s.from != s.to)
            sql += QStringLiteral(" and (a.DingDate between ") + baseform::SqlD(s.from) + QStringLiteral(" and ") +
                   SqlT(s.to.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:00 ")) + QLatin1Char(')');
    }
    // Stands outside the branches above, so a user without seeAll cannot reach another user's
    // order by its code either.
    if (!s.seeAll) sql += QStringLiteral(" and (a.AddUserID=") + SqlI(s.userId) + QLatin1Char(')');
    return sql;
}

// The field names enter the statement unquoted, so they must be column names from the program, not
// typed text. DetailID is selected in front of them and should not be passed as well.
QString DetailSql(Kind kind, const QStringList& fields, const QString& orderGuid) {
    return QStringLiteral("select DetailID,") + fields.join(QLatin1Char(',')) + QStringLiteral(" from ") +
           Names(kind).detailTable + QStringLiteral(" where DingGuid=") + SqlT(orderGuid);
}

// Decides from an already loaded state whether to go on, warn or do nothing. For an audit the
// cancelled test comes first, so an order both cancelled and audited is skipped without a warning.
// An audited order can still be cancelled as long as it is not finished.
StateCheck CheckState(StateAction action, const OrderState& s) {
    switch (action) {
        case StateAction::Audit:
            if (s.cancelled) return {StateCheck::Skip, {}};
            if (s.audited) return {StateCheck::Warn, QStringLiteral("该单据已审核")};
            break;
        case StateAction::Cancel:
            if (s.finished || s.cancelled) return {StateCheck::Skip, {}};
            break;
        case StateAction::Finish:
            if (s.finished) return {StateCheck::Warn, QStringLiteral("该单据已完成")};
            break;
    }
    return {StateCheck::Run, {}};
}

// Finish leaves the switch and takes the text at the end, which also satisfies the compiler's need
// for a return on every path.
QString StateQuestion(Kind kind, StateAction action) {
    const bool buy = kind == Kind::Buy;
    switch (action) {
        case StateAction::Audit:
            return QStringLiteral("确定要审核吗？");
        case StateAction::Cancel:
            return buy ? QStringLiteral("确定要取消采购订单吗？") : QStringLiteral("确定要取消销售订单吗？");
        case StateAction::Finish:
            break;
    }
    return buy ? QStringLiteral("确定采购完成吗？") : QStringLiteral("确定销售订单完成吗？");
}

// The condition mirrors CheckState but is tested against the stored order, and refusal is the text
// for an order that no longer meets it. Times come from getdate(), the database server's clock, so
// the clocks of the users' machines do not matter.
querykit::StateChange StateChangeOf(Kind kind, StateAction action, const QString& orderGuid, const QString& userName) {
    querykit::StateChange c{Names(kind).table, QStringLiteral("DingGUID"), orderGuid, {}, {}, {}};
    switch (action) {
        case StateAction::Audit:
            c.assignments = QStringLiteral("Audited=1,AuditName=") + SqlT(userName) + QStringLiteral(",AuditTime=getdate()");
            c.condition = QStringLiteral("isnull(Audited,0)=0 and isnull(IsCanceled,0)=0");
            c.refusal = QStringLiteral("该单据已审核或已取消");
            break;
        case StateAction::Cancel:
            c.assignments = QStringLiteral("IsCanceled=1");
            c.condition = QStringLiteral("isnull(Finished,0)=0 and isnull(IsCanceled,0)=0");
            c.refusal = QStringLiteral("该单据已完成或已取消");
            break;
        case StateAction::Finish:
            c.assignments = QStringLiteral("Finished=1,FinishTime=getdate()");
            c.condition = QStringLiteral("isnull(Finished,0)=0");
            c.refusal = QStringLiteral("该单据已完成");
            break;
    }
    return c;
}

QStringList StateBatch(Kind kind, StateAction action, const QString& orderGuid, const QString& userName) {
    return querykit::StateChangeStatements(StateChangeOf(kind, action, orderGuid, userName));
}

// Without admin the batch opens with a guard against audited orders, which catches an audit made
// after the list was loaded. An admin's batch has no guard. The order and its lines are deleted by
// separate statements, so both must be sent together.
QStringList DeleteBatch(Kind kind, const QString& orderGuid, bool admin) {
    const KindNames& n = Names(kind);
    QStringList batch;
    if (!admin)
        batch << QStringLiteral("IF EXISTS(SELECT 1 FROM ") + n.table + GuidIs(orderGuid) +
                     QStringLiteral(" and Audited=1) RAISERROR('已审核的单据只能由管理员删除',16,1)");
    batch << QStringLiteral("Delete ") + n.table + GuidIs(orderGuid)
          << QStringLiteral("Delete ") + n.detailTable + GuidIs(orderGuid);
    return batch;
}

// The same three flags block saving in UpdateBatch; a state added to one belongs in the other.
bool OpensReadOnly(const OrderState& s) {
    return s.audited || s.finished || s.cancelled;
}

// Stricter than being locked: the audit is required, and finishing or cancelling ends the right to
// sell from the order.
bool CanSell(const OrderState& s) {
    return s.audited && !s.finished && !s.cancelled;
}

// Makes a sales line for what is still to be sent, at a price without tax. With 100 ordered and 30
// sent the quantity is 70; a price of 113 that includes 13 percent becomes 113 / 1.13 = 100, while
// a price without tax is passed on unchanged. The keys of d must be lower case, and sendquantity
// and customnum belong to the sales detail table, so this serves sales orders only.
QVariantMap SalesDocumentLine(const documents::LineValues& d, bool includeTax, double taxRatePercent) {
    auto text = [&d](const char* field) { return d.value(QLatin1String(field)); };
    auto number = [&d](const char* field) { return TypedNumber(d.value(QLatin1String(field))); };
    const double price = number("pprice");
    return {{QStringLiteral("Pmodel"), text("pmodel")},
            {QStringLiteral("PProductor"), text("pproductor")},
            {QStringLiteral("PPackage"), text("ppackage")},
            {QStringLiteral("PProductDate"), text("pproductdate")},
            {QStringLiteral("Punit"), text("punit")},
            {QStringLiteral("PQuantity"), SqlN(number("pquantity") - number("sendquantity"))},
            {QStringLiteral("PSellPrice"), SqlN(includeTax ? price / (1 + taxRatePercent / 100) : price)},
            {QStringLiteral("StoreLocation"), text("storelocation")},
            {QStringLiteral("Packaging"), text("packaging")},
            {QStringLiteral("Marking"), text("marking")},
            {QStringLiteral("Pmemo"), text("pmemo")},
            {QStringLiteral("Description"), text("customnum")}};
}

}  // namespace ding
