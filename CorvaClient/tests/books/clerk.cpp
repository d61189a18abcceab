/*
 * Plays a clerk at random work against a running service. Each call of Clerk::Act draws one
 * weighted action, which mostly picks a stored row, builds statements with the client's own SQL
 * builders and hands them to Send. Send sorts the outcome into three shared members: stored and
 * refused count by action, and faults keeps the text of whatever was neither. Office supplies the
 * parts, companies, locations and accounts the actions draw from, and its Setup builds the
 * matching base rows. Reads and the batch that follows are separate, so another clerk may change a
 * row in between; the known reasons for that count as refusals.
 */
#include "CorvaClient/tests/books/clerk.h"

#include "CorvaClient/foundation/baseform/sql_forms.h"
#include "CorvaClient/foundation/documents/order_document.h"
#include "CorvaClient/foundation/models/row_values.h"
#include "CorvaClient/office/money/ledger_sql.h"
#include "CorvaClient/office/money/settlement_sql.h"
#include "CorvaClient/trade/posting/amount_change_sql.h"
#include "CorvaClient/trade/posting/audit_sql.h"
#include "CorvaClient/trade/posting/order_delete_sql.h"
#include "CorvaClient/trade/posting/order_lines.h"
#include "CorvaClient/trade/posting/return_sql.h"
#include "CorvaClient/trade/posting/stock_match.h"
#include "CorvaClient/trade/stock/stock_change_sql.h"
#include "remotedata/dataset/client_data_set.h"
#include "testing/parts.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <functional>
#include <system_error>

namespace bookstest {

using baseform::SqlT;
using models::FlagOf;
using models::FloatOf;
using models::IntOf;
using models::TextOf;
using money::Amount;

namespace {

// The reasons the system gives when another clerk got there first, or when
// what a clerk asks for is not allowed: a refusal, never a fault.
const char* const kReasons[] = {
    "库存已被删除",
    "单据已审核或已被删除",
    "单据已被他人审核或删除，请重新查询",
    "单据已被他人修改，请重新查询",
    "该单据已有收付款记录，不能删除",
    "该单据已有退货记录，不能删除",
    "单据已被删除",
    "单据已审核不能修改",
    "单据号已被占用",
    "退货数量超过可退数量：",
    "该退货单已有收付款记录，不能删除",
    "明细已被修改或删除，请重新查询",
    "库存中没有产品",
    "应收款已被结算或已删除，请重新查询",
    "应付款已被结算或已删除，请重新查询",
    "记录已审核或已删除，请重新查询",
    "收支记录已被删除，请重新查询",
    "收支记录已被他人修改、审核或删除，请重新查询",
    "流动记录已被删除，请重新查询",
    "货物原来的库存已被删除，不能删除该流动记录",
    "目标位置的库存已有变动，不能删除该流动记录",
};

// The reason the text gives, or nothing when it is none of them.
const char* ReasonOf(const std::string& text) {
    // Compares the beginning only, because some reasons end in a colon and go on with details. No
    // entry is the beginning of another one; keep it so, or the earlier entry would hide the
    // later. The pointer returned is the constant itself, so refusals that differ only in their
    // details share one counter.
    for (const char* reason : kReasons)
        if (text.rfind(reason, 0) == 0) return reason;
    return nullptr;
}

// What the test client says when the service is gone mid-reply.
bool LinkLost(const std::exception& e) {
    // Depends on the wording of the test client's exception. With another wording, Act would
    // record a lost link as a fault and let the clerk carry on.
    return std::string(e.what()).rfind("the service sent", 0) == 0;
}

// The same user that the constructor logs in and that the orders name as their creator. The time
// is taken anew at each call.
posting::Poster Admin() {
    return {1, QStringLiteral("admin"), QDateTime::currentDateTime(), {}};
}

// Goes through text with four decimals, which drops binary noise: 0.1 + 0.2 becomes "0.3000"
// before it is parsed. The value must be finite.
Amount AmountOf(double value) {
    return *Amount::Parse(QString::number(value, 'f', 4));
}

}  // namespace

// ---- the office ------------------------------------------------------------------------

Office Office::Standard() {
    Office o;
    // Parts of their own model each, so that no two share a stock row.
    for (const svctest::RealPart& p : svctest::RealParts()) {
        // Models that differ only in letter case count as one, and the first of them is kept.
        if (std::any_of(o.parts.begin(), o.parts.end(),
                        [&](const Part& q) { return q.model.compare(QString::fromStdString(p.model), Qt::CaseInsensitive) == 0; }))
            continue;
        o.parts.push_back({QString::fromStdString(p.model), QString::fromStdString(p.brand),
                           QString::fromStdString(p.package)});
        // Stops at twelve parts; a shorter source list gives fewer. At least one is needed, since
        // AnyPart draws an index from 0 to size - 1.
        if (o.parts.size() == 12) break;
    }
    o.customers = {QStringLiteral("KH01"), QStringLiteral("KH02"), QStringLiteral("KH03")};
    o.suppliers = {QStringLiteral("GY01"), QStringLiteral("GY02")};
    o.locations = {QStringLiteral("A-1"), QStringLiteral("B-2")};
    // Fixed identifiers, because Setup inserts the accounts under them and AuditLedgerRow later
    // names the same ones.
    o.banks = {QStringLiteral("6A1B2C3D-0000-4000-8000-00000000BA01"),
               QStringLiteral("6A1B2C3D-0000-4000-8000-00000000BA02")};
    return o;
}

std::vector<std::string> Office::Setup() const {
    // With twelve parts, two locations, five companies and two accounts this comes to 24 + 5 + 2 =
    // 31 statements.
    std::vector<std::string> batch;
    for (const Part& p : parts)
        for (const QString& location : locations)
            batch.push_back(QStringLiteral("insert into Stock(StockGUID,Pmodel,PProductor,PPackage,StoreLocation,"
                                           "PQuantity,PCostPrice,PPrice,Weight,UpdateTime) values(newid(),%1,%2,%3,%4,"
                                           "500,1.5,2.5,0,getdate())")
                                .arg(SqlT(p.model), SqlT(p.brand), SqlT(p.package), SqlT(location))
                                .toStdString());
    // The side is stored as CustomerType: 1 for the customers, 2 for the suppliers. The name is
    // the code with a fixed ending, and SaveOrder, RaiseReturn and OtherMoney build the company
    // name the same way, so the two must change together.
    for (int side : {1, 2})
        for (const QString& code : side == 1 ? customers : suppliers)
            batch.push_back(QStringLiteral("insert into Customer(CustomerGUID,CompanyCode,CompanyName,CustomerType) "
                                           "values(newid(),%1,%2,%3)")
                                .arg(SqlT(code), SqlT(code + QStringLiteral("电子")), QString::number(side))
                                .toStdString());
    // The last four characters of the identifier serve as the account number, for example "BA01",
    // which keeps the accounts apart.
    for (const QString& bank : banks)
        batch.push_back(QStringLiteral("insert into Ebank(BankGuid,Bankname,Accountname,Passport,Balance) "
                                       "values(%1,'工行','公司',%2,10000)")
                            .arg(SqlT(bank), SqlT(bank.right(4)))
                            .toStdString());
    return batch;
}

// ---- the clerk -------------------------------------------------------------------------

Clerk::Clerk(const Office& office, unsigned short port, std::uint64_t seed)
    : office_(office), client_(port), random_(seed) {
    // Any reply but 1001 ends the construction, so a Clerk that exists is logged in.
    if (client_.Login("admin", "admin") != 1001) throw std::runtime_error("the clerk could not log in");
}

// Both ends are included, and from must not be above to. The draws come from the seeded generator,
// so the same seed repeats the same sequence of numbers; what the clerk then does also depends on
// the rows it finds.
int Clerk::Uniform(int from, int to) {
    return std::uniform_int_distribution<int>(from, to)(random_);
}

const Office::Part& Clerk::AnyPart() {
    return office_.parts[Uniform(0, int(office_.parts.size()) - 1)];
}

QString Clerk::Any(const QStringList& list) {
    // The list must not be empty, but an empty string inside it is a valid pick; MoveGoods relies
    // on that.
    return list[Uniform(0, int(list.size()) - 1)];
}

double Clerk::Money(double from, double to) {
    // Cuts down to whole cents: 3.4567 becomes 345 cents and then 3.45. Rounding down matters
    // where the upper end is an order's total, because a part payment should not exceed it.
    const double cents = std::floor(std::uniform_real_distribution<double>(from, to)(random_) * 100);
    return cents / 100;
}

// Performs one action and tells whether the service is still there. True also covers an action
// that found no fitting row, one that was refused and one that ended in a fault; false tells the
// caller to stop.
bool Clerk::Act() {
    using Action = std::function<void()>;
    // Weights follow an office's day: documents are saved and audited more
    // often than they are deleted.
    const std::pair<int, Action> actions[] = {
        {10, [this] { SaveOrder(true); }},     {8, [this] { SaveOrder(false); }},
        {4, [this] { ChangeOrder(Chance(50)); }}, {9, [this] { AuditOrder(true); }},
        {7, [this] { AuditOrder(false); }},   {1, [this] { RefuseAudit(); }},
        {4, [this] { DeleteOrder(Chance(50)); }}, {4, [this] { RaiseReturn(Chance(60)); }},
        {4, [this] { AuditReturn(); }},       {2, [this] { DeleteReturn(); }},
        {3, [this] { ChangeLineAmount(Chance(50)); }}, {8, [this] { Settle(); }},
        {2, [this] { SettleInBatch(); }},     {3, [this] { OtherMoney(); }},
        {6, [this] { AuditLedgerRow(); }},    {2, [this] { DeleteLedgerRow(); }},
        {2, [this] { ChangeLedgerRow(); }},   {5, [this] { MoveGoods(); }},
        {2, [this] { DeleteMovement(); }},
    };
    // The weights add up to 86. A pick of 21 passes the first entry (11 left) and the second (3
    // left) and lands in the third, whose weight is 4. The sum is taken from the table, so entries
    // can be added or reweighted without touching the draw.
    int total = 0;
    for (const auto& a : actions) total += a.first;
    int pick = Uniform(1, total);
    // std::system_error derives from std::exception, so its handler must come first; the general
    // one would put a dropped connection among the faults.
    try {
        for (const auto& [weight, action] : actions) {
            if (pick <= weight) {
                action();
                break;
            }
            pick -= weight;
        }
    } catch (const std::system_error&) {
        return false;  // the service went away under the clerk
    } catch (const std::exception& e) {
        if (LinkLost(e)) return false;
        faults.push_back(e.what());
    }
    return true;
}

// ---- reading and sending ---------------------------------------------------------------

void Clerk::Read(const QString& sql, TClientDataSet& into) {
    // Closed before the query, so that a refused read leaves the set inactive instead of holding
    // rows from an earlier one. Callers rely on this when they test Active().
    into.Close();
    std::string error;
    const auto packet = client_.Query(sql.toStdString(), &error);
    if (!packet) {
        // A refused read is a fault whatever its text says: unlike a batch, a read has no reason
        // to be turned down.
        faults.push_back("a read refused: " + error + "\n" + sql.toStdString());
        return;
    }
    into.LoadFromPacketBytes(*packet);
    // Callers take fields right after this call, so the cursor has to stand on the first row.
    if (into.Active() && into.RecordCount() > 0) into.First();
}

// Picks one row at random without fetching the table: it draws a number between the lowest and
// highest id and takes the first row at or above it. With ids 3, 7 and 8, a draw of 5 gives row 7,
// so a row after a gap comes up more often. The id column must hold integers. False means that no
// row fits, and callers then do nothing.
bool Clerk::PickRow(const QString& table, const QString& idColumn, const QString& where, TClientDataSet& into) {
    TClientDataSet range;
    Read(QStringLiteral("select min(%1) as low,max(%1) as high from %2 where %3").arg(idColumn, table, where), range);
    // Without a matching row, min and max still return one row, holding nulls, so the row count
    // alone would not show that the range is empty.
    if (!range.Active() || range.RecordCount() == 0 || range.FieldByName("high").IsNull()) return false;
    const int at = Uniform(IntOf(range, "low"), IntOf(range, "high"));
    Read(QStringLiteral("select top 1 * from %1 where %2 and %3>=%4 order by %3")
             .arg(table, where, idColumn, QString::number(at)),
         into);
    // The range and the row are two separate reads, so the second can come back empty if the last
    // fitting row has gone in between.
    return into.Active() && into.RecordCount() > 0;
}

// Sends the statements as one batch and files the outcome under the action's name. That name is
// the counter's key, so two actions sharing a text would be counted as one.
void Clerk::Send(const char* action, const QStringList& batch) {
    std::vector<std::string> statements;
    for (const QString& s : batch) statements.push_back(s.toStdString());
    std::string error;
    if (client_.Batch(statements, &error) == 1) {
        ++stored[action];
        return;
    }
    // A known reason is an expected outcome when clerks compete for the same rows, so it is
    // counted, not reported.
    if (const char* reason = ReasonOf(error)) {
        ++refused[std::string(action) + ": " + reason];
        return;
    }
    // The fault keeps the statements as they were sent, so that it can be traced without repeating
    // the run.
    std::string text = std::string(action) + ": " + error;
    for (const std::string& s : statements) text += "\n  " + s;
    faults.push_back(text);
}

// ---- orders ----------------------------------------------------------------------------

void Clerk::SaveOrder(bool sales) {
    // Saves a new, unaudited order with one to three lines. Both branches do the same with the
    // field names of their own document: the lines are summed up first, because the head's total
    // and part payment depend on them.
    const int lines = Uniform(1, 3);
    // The number is padded to five digits, so 42 on the sales side gives "SD00042". Numbers are
    // drawn, not counted up, so a code can come up twice; the reason for a code in use is in
    // kReasons and counts as a refusal.
    const QString code = (sales ? QStringLiteral("SD") : QStringLiteral("BD")) +
                         QStringLiteral("%1").arg(Uniform(1, 99999), 5, 10, QLatin1Char('0'));
    double total = 0;
    if (sales) {
        TModelSellOrderEx order;
        order.SalesOrderGUID = baseform::NewGuidText();
        order.OrderCode = code;
        order.CompanyCode = Any(office_.customers);
        order.CompanyName = order.CompanyCode + QStringLiteral("电子");
        order.SalesUserName = QStringLiteral("李四");
        order.moneydate = QDate::currentDate().addDays(30);
        order.CreateTime = QDateTime::currentDateTime();
        order.AddUserID = 1;
        order.AddUserName = QStringLiteral("admin");
        for (int i = 0; i < lines; ++i) {
            const Office::Part& part = AnyPart();
            TModelSellOrderDetail line;
            line.SalesOrderDetailGUID = baseform::NewGuidText();
            // A line belongs to its order through this identifier, which therefore has to be the
            // head's own.
            line.SalesOrderGuid = order.SalesOrderGUID;
            line.PModel = part.model;
            line.PProductor = part.brand;
            line.PPackage = part.package;
            // About three lines in ten name no location, so the later stock match also meets lines
            // without one.
            line.StoreLocation = Chance(30) ? QString() : Any(office_.locations);
            line.PQuantity = Uniform(1, 20);
            line.Psellprice = Money(1, 9);
            // Amount and taxed amount are equal, as no tax is added: 4 pieces at 2.25 give 9 for
            // both.
            line.PaymentAmount = line.PaymentTaxAmount = line.PQuantity * line.Psellprice;
            total += line.PaymentTaxAmount;
            order.Stocks << line;
        }
        order.NeedPay = total;
        // Four orders in ten carry a payment between 0 and the total; the others start unpaid.
        order.PayAmount = Chance(40) ? Money(0, total) : 0;
        Send("save a sales order", documents::NewOrderBatch(documents::kSellOrder, order).Statements());
        return;
    }
    // The in-stock side keeps its sum in TotalAmount and its unit price in PCostPrice, where the
    // sales side has NeedPay and Psellprice.
    TModelInstockEx order;
    order.InStockGUID = baseform::NewGuidText();
    order.OrderCode = code;
    order.CompanyCode = Any(office_.suppliers);
    order.CompanyName = order.CompanyCode + QStringLiteral("电子");
    order.BuyerUserName = QStringLiteral("王五");
    order.CreateTime = QDateTime::currentDateTime();
    order.AddUserID = 1;
    order.AddUserName = QStringLiteral("admin");
    for (int i = 0; i < lines; ++i) {
        const Office::Part& part = AnyPart();
        TModelInstockOrderDetail line;
        line.InStockDetailGUID = baseform::NewGuidText();
        line.InstockGuid = order.InStockGUID;
        line.PModel = part.model;
        line.PProductor = part.brand;
        line.PPackage = part.package;
        line.StoreLocation = Chance(30) ? QString() : Any(office_.locations);
        line.PQuantity = Uniform(1, 30);
        line.PCostPrice = Money(1, 5);
        line.PayAmount = line.PayTaxAmount = line.PQuantity * line.PCostPrice;
        total += line.PayTaxAmount;
        order.Stocks << line;
    }
    order.TotalAmount = total;
    order.PayAmount = Chance(40) ? Money(0, total) : 0;
    Send("save an in-stock order", documents::NewOrderBatch(documents::kBuyOrder, order).Statements());
}

// Replaces the content of an order that is not audited yet. Only the head is read from the
// service; the new lines are made up here, with one for a sales order and two for an in-stock
// order.
void Clerk::ChangeOrder(bool sales) {
    TClientDataSet head;
    if (sales) {
        if (!PickRow(QStringLiteral("SalesOrder"), QStringLiteral("SalesOrderID"), QStringLiteral("isnull(Audited,0)=0"),
                     head))
            return;
        // Holds just the identifier and the code of the order as it was. The edited order starts
        // as a copy of it, so both name the same document.
        TModelSellOrderEx stored;
        stored.SalesOrderGUID = TextOf(head, "SalesOrderGUID");
        stored.OrderCode = TextOf(head, "OrderCode");
        TModelSellOrderEx edited = stored;
        edited.CompanyCode = TextOf(head, "CompanyCode");
        edited.CompanyName = TextOf(head, "CompanyName");
        edited.SalesUserName = TextOf(head, "SalesUserName");
        edited.moneydate = QDate::currentDate().addDays(15);
        edited.CreateTime = QDateTime::currentDateTime();
        edited.AddUserID = 1;
        edited.AddUserName = QStringLiteral("admin");
        const Office::Part& part = AnyPart();
        TModelSellOrderDetail line;
        line.SalesOrderDetailGUID = baseform::NewGuidText();
        line.SalesOrderGuid = stored.SalesOrderGUID;
        line.PModel = part.model;
        line.PProductor = part.brand;
        line.PPackage = part.package;
        line.PQuantity = Uniform(1, 20);
        line.Psellprice = Money(1, 9);
        line.PaymentAmount = line.PaymentTaxAmount = line.PQuantity * line.Psellprice;
        edited.Stocks << line;
        edited.NeedPay = line.PaymentTaxAmount;
        // The payment already entered is kept but capped at the new total: 50 paid against a new
        // total of 20 becomes 20.
        edited.PayAmount = std::min(FloatOf(head, "PayAmount"), edited.NeedPay);
        Send("change a sales order",
             documents::EditedOrderBatch(documents::kSellOrder, edited, stored).Statements());
        return;
    }
    if (!PickRow(QStringLiteral("InStockOrder"), QStringLiteral("InStockID"), QStringLiteral("isnull(Audited,0)=0"),
                 head))
        return;
    // Same split as on the sales side: the stored order identifies the document, the edited one
    // carries the new content.
    TModelInstockEx stored;
    stored.InStockGUID = TextOf(head, "InStockGUID");
    stored.OrderCode = TextOf(head, "OrderCode");
    TModelInstockEx edited = stored;
    edited.CompanyCode = TextOf(head, "CompanyCode");
    edited.CompanyName = TextOf(head, "CompanyName");
    edited.BuyerUserName = TextOf(head, "BuyerUserName");
    edited.CreateTime = QDateTime::currentDateTime();
    edited.AddUserID = 1;
    edited.AddUserName = QStringLiteral("admin");
    for (int i = 0; i < 2; ++i) {
        const Office::Part& part = AnyPart();
        TModelInstockOrderDetail line;
        line.InStockDetailGUID = baseform::NewGuidText();
        line.InstockGuid = stored.InStockGUID;
        line.PModel = part.model;
        line.PProductor = part.brand;
        line.PPackage = part.package;
        line.StoreLocation = Any(office_.locations);
        line.PQuantity = Uniform(1, 30);
        line.PCostPrice = Money(1, 5);
        line.PayAmount = line.PayTaxAmount = line.PQuantity * line.PCostPrice;
        edited.TotalAmount += line.PayTaxAmount;
        edited.Stocks << line;
    }
    // Has to follow the loop, since TotalAmount is complete only after the last line.
    edited.PayAmount = std::min(FloatOf(head, "PayAmount"), edited.TotalAmount);
    Send("change an in-stock order", documents::EditedOrderBatch(documents::kBuyOrder, edited, stored).Statements());
}

// Audits an order in the steps the client takes: read the head and its lines, look up the stock
// row for each line, then build one batch from all of it. The lookups are plain reads, so the
// stock they found may have changed by the time the batch arrives.
void Clerk::AuditOrder(bool sales) {
    TClientDataSet head, lines;
    const posting::OrderKind kind = sales ? posting::OrderKind::Sales : posting::OrderKind::InStock;
    if (!PickRow(sales ? QStringLiteral("SalesOrder") : QStringLiteral("InStockOrder"),
                 sales ? QStringLiteral("SalesOrderID") : QStringLiteral("InStockID"),
                 QStringLiteral("isnull(Audited,0)=0"), head))
        return;
    const QString guid = TextOf(head, sales ? "SalesOrderGUID" : "InStockGUID");
    Read(posting::OrderLinesSql(kind, guid), lines);
    QList<posting::StockLine> stockLines = posting::StockLinesOf(lines);
    if (stockLines.isEmpty()) return;  // the list's audit refuses an order without lines
    // The supplier is taken from the order's head. It must be set before the matching below, which
    // is handed the whole line.
    if (!sales)
        for (posting::StockLine& l : stockLines) l.supplierCode = TextOf(head, "CompanyCode");
    const posting::MatchRule rule = posting::MatchRuleOf(kind);
    // Runs parallel to stockLines: one hit is added per line, in the same order, so the hit at an
    // index belongs to the line at that index. Skipping a line in the loop would shift the rest.
    QList<posting::Hit> hits;
    for (const posting::StockLine& line : stockLines) {
        TClientDataSet match;
        Read(posting::StockMatchSql(line, rule), match);
        hits << posting::FirstHit(match, rule);
    }
    const posting::PostingBatch batch =
        sales ? posting::SalesAuditBatch(posting::SalesHeadOf(head), stockLines, hits, Admin())
              : posting::InStockAuditBatch(posting::InStockHeadOf(head), stockLines, hits, Admin());
    Send(sales ? "audit a sales order" : "audit an in-stock order", batch.statements);
}

// Turns down an order that is still unaudited. The order is named by its creator and code, not by
// its identifier as in the audit.
void Clerk::RefuseAudit() {
    TClientDataSet head;
    if (!PickRow(QStringLiteral("SalesOrder"), QStringLiteral("SalesOrderID"), QStringLiteral("isnull(Audited,0)=0"),
                 head))
        return;
    Send("refuse an audit",
         {posting::RefusalSql(TextOf(head, "AddUserName"), TextOf(head, "OrderCode"), QStringLiteral("价格不对"))});
}

// Deletes an order in either state. For an audited one the lines and their stock rows are looked
// up as for the audit, since its goods have already been posted.
void Clerk::DeleteOrder(bool sales) {
    TClientDataSet head, lines;
    const posting::OrderKind kind = sales ? posting::OrderKind::Sales : posting::OrderKind::InStock;
    if (!PickRow(sales ? QStringLiteral("SalesOrder") : QStringLiteral("InStockOrder"),
                 sales ? QStringLiteral("SalesOrderID") : QStringLiteral("InStockID"), QStringLiteral("1=1"), head))
        return;
    // The audited state is the one read just now. If another clerk audits the order before the
    // batch arrives, the batch was built for the wrong state; kReasons holds the texts for such
    // clashes.
    const posting::OrderRef order{kind, TextOf(head, sales ? "SalesOrderGUID" : "InStockGUID"),
                                  TextOf(head, "OrderCode"), FlagOf(head, "Audited")};
    QList<posting::StockLine> stockLines;
    QList<posting::Hit> hits;
    // For an unaudited order both lists stay empty and go into the batch that way.
    if (order.audited) {
        Read(posting::OrderLinesSql(kind, order.guid), lines);
        stockLines = posting::StockLinesOf(lines);
        if (!sales)
            for (posting::StockLine& l : stockLines) l.supplierCode = TextOf(head, "CompanyCode");
        for (const posting::StockLine& line : stockLines) {
            TClientDataSet match;
            Read(posting::StockMatchSql(line, posting::MatchRuleOf(kind)), match);
            hits << posting::FirstHit(match, posting::MatchRuleOf(kind));
        }
    }
    Send(sales ? "delete a sales order" : "delete an in-stock order",
         posting::OrderDeleteBatch(order, stockLines, hits, Admin()));
}

// Changes quantity and price of one line in an order that is already audited. The stored values go
// along with the typed ones, so the builder has both sides of the difference.
void Clerk::ChangeLineAmount(bool sales) {
    TClientDataSet head, lines;
    const posting::OrderKind kind = sales ? posting::OrderKind::Sales : posting::OrderKind::InStock;
    if (!PickRow(sales ? QStringLiteral("SalesOrder") : QStringLiteral("InStockOrder"),
                 sales ? QStringLiteral("SalesOrderID") : QStringLiteral("InStockID"), QStringLiteral("Audited=1"),
                 head))
        return;
    Read(posting::OrderLinesSql(kind, TextOf(head, sales ? "SalesOrderGUID" : "InStockGUID")), lines);
    if (!lines.Active() || lines.RecordCount() == 0) return;
    // Record numbers start at 1, so the draw runs from 1 to the count. The cursor then stays on
    // the chosen line, and the reads below take their values from there.
    lines.SetRecNo(Uniform(1, lines.RecordCount()));
    posting::ChangedLine stored;
    stored.line = posting::StockLineOf(lines);
    if (!sales) stored.line.supplierCode = TextOf(head, "CompanyCode");
    stored.price = FloatOf(lines, sales ? "Psellprice" : "PCostPrice");
    stored.amount = FloatOf(lines, sales ? "PaymentAmount" : "PayAmount");
    stored.taxAmount = FloatOf(lines, sales ? "PaymentTaxAmount" : "PayTaxAmount");
    posting::TypedAmounts typed;
    // Moves the quantity by up to three pieces either way but not below one: a stored 2 with a
    // draw of -3 would be -1 and becomes 1.
    typed.quantity = std::max(1.0, stored.line.quantity + Uniform(-3, 3));
    // Half the time the price stays. Together with a draw of 0 above, the typed values can equal
    // the stored ones, so a change that changes nothing occurs too.
    typed.price = Chance(50) ? stored.price : Money(1, 9);
    typed.amount = typed.taxAmount = typed.quantity * typed.price;
    const posting::ChangeKind change = sales ? posting::ChangeKind::Sales : posting::ChangeKind::InStock;
    TClientDataSet match;
    Read(posting::StockMatchSql(stored.line, posting::AmountChangeMatch(change)), match);
    const posting::OrderOfLine order{TextOf(head, sales ? "SalesOrderGUID" : "InStockGUID"), TextOf(head, "OrderCode"),
                                     TextOf(head, "CompanyCode"), TextOf(head, "CompanyName"),
                                     TextOf(head, sales ? "SalesUserName" : "BuyerUserName")};
    const posting::PostingBatch batch =
        posting::AmountChangeBatch(change, order, stored, typed,
                                   posting::FirstHit(match, posting::AmountChangeMatch(change)), Admin());
    const char* action = sales ? "change a sales line's amount" : "change an in-stock line's amount";
    // The builder can refuse by itself, before anything is sent. Such a refusal goes into the same
    // counters as one from the service; a text that is not in kReasons is counted under "?".
    if (!batch.refusal.isEmpty()) {
        ++refused[std::string(action) + ": " + (ReasonOf(batch.refusal.toStdString()) ? ReasonOf(batch.refusal.toStdString()) : "?")];
        return;
    }
    Send(action, batch.statements);
}

// ---- returns ---------------------------------------------------------------------------

void Clerk::RaiseReturn(bool sales) {
    // Builds a return in one of two ways: against an audited order, with rows taken from its
    // lines, or free, with one made-up row and no order named. Either way the head's amount is
    // summed from the rows at the end.
    posting::ReturnEntry entry;
    entry.returnType = sales ? posting::kSalesReturn : posting::kPurchaseReturn;
    entry.code = QStringLiteral("RT") + QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) +
                 QStringLiteral("%1").arg(Uniform(1, 9999), 4, 10, QLatin1Char('0'));
    TClientDataSet head, lines;
    // Without an audited order to pick, the condition fails just as it does for the other three in
    // ten, and the return becomes a free one.
    if (Chance(70) && PickRow(sales ? QStringLiteral("SalesOrder") : QStringLiteral("InStockOrder"),
                              sales ? QStringLiteral("SalesOrderID") : QStringLiteral("InStockID"),
                              QStringLiteral("Audited=1"), head)) {
        // Against an audited order: some of its lines, part of what they hold.
        entry.orderGuid = TextOf(head, sales ? "SalesOrderGUID" : "InStockGUID");
        entry.orderCode = TextOf(head, "OrderCode");
        entry.companyCode = TextOf(head, "CompanyCode");
        entry.companyName = TextOf(head, "CompanyName");
        Read(posting::OrderLinesSql(sales ? posting::OrderKind::Sales : posting::OrderKind::InStock, entry.orderGuid),
             lines);
        for (const posting::StockLine& l : posting::StockLinesOf(lines)) {
            if (Chance(40)) continue;
            // A sales return goes back at the line's list price, a purchase return at its cost.
            const double price = sales ? l.listPrice : l.cost;
            // Draws between one piece and the line's whole quantity; the inner maximum keeps the
            // range valid for a quantity below 1. Earlier returns against the order are not looked
            // at, so the sum can exceed what may be returned, and that reason is among the known
            // refusals.
            entry.rows << posting::ReturnRow{l.model,    l.brand,
                                             l.package,  l.dateCode,
                                             l.packaging, l.location,
                                             l.supplierCode,
                                             l.cost,     price,
                                             double(Uniform(1, std::max(1, int(l.quantity)))), 0};
        }
    } else {
        entry.companyCode = Any(sales ? office_.customers : office_.suppliers);
        entry.companyName = entry.companyCode + QStringLiteral("电子");
        const Office::Part& part = AnyPart();
        entry.rows << posting::ReturnRow{part.model, part.brand, part.package, {}, {}, Any(office_.locations), {},
                                         0,          Money(1, 5), double(Uniform(1, 10)), 0};
    }
    // Lines are skipped at random above, so none may be left; then nothing is sent.
    if (entry.rows.isEmpty()) return;
    // Rounds row by row before adding: 2 pieces at 1.333 count as 2.67. Rounding only the sum
    // could give a different total.
    for (const posting::ReturnRow& r : entry.rows) entry.amount += std::round(r.price * r.quantity * 100) / 100;
    Send(sales ? "save a sales return" : "save a purchase return", posting::ReturnSaveBatch(entry, Admin()));
}

// Audits a return that is still open, with a stock row looked up for each line as in AuditOrder.
// The matching follows the rule for returns, and no supplier is copied from the head.
void Clerk::AuditReturn() {
    TClientDataSet head, lines;
    if (!PickRow(QStringLiteral("ReturnOrder"), QStringLiteral("ReturnID"), QStringLiteral("isnull(Audited,0)=0"),
                 head))
        return;
    // The type comes from the stored row, so sales and purchase returns share this path.
    const posting::ReturnHead ret = posting::ReturnHeadOf(head, IntOf(head, "ReturnType"));
    Read(posting::ReturnLinesSql(ret.guid), lines);
    const QList<posting::StockLine> stockLines = posting::StockLinesOf(lines);
    QList<posting::Hit> hits;
    for (const posting::StockLine& line : stockLines) {
        TClientDataSet match;
        Read(posting::StockMatchSql(line, posting::kReturnMatch), match);
        hits << posting::FirstHit(match, posting::kReturnMatch);
    }
    Send("audit a return", posting::ReturnAuditBatch(ret, stockLines, hits, Admin()).statements);
}

// Deletes a return in either state. As in DeleteOrder, the stock rows are looked up only for an
// audited one; otherwise both lists stay empty.
void Clerk::DeleteReturn() {
    TClientDataSet head, lines;
    if (!PickRow(QStringLiteral("ReturnOrder"), QStringLiteral("ReturnID"), QStringLiteral("1=1"), head)) return;
    const posting::ReturnHead ret = posting::ReturnHeadOf(head, IntOf(head, "ReturnType"));
    QList<posting::StockLine> stockLines;
    QList<posting::Hit> hits;
    if (ret.audited) {
        Read(posting::ReturnLinesSql(ret.guid), lines);
        stockLines = posting::StockLinesOf(lines);
        for (const posting::StockLine& line : stockLines) {
            TClientDataSet match;
            Read(posting::StockMatchSql(line, posting::kReturnMatch), match);
            hits << posting::FirstHit(match, posting::kReturnMatch);
        }
    }
    Send("delete a return", posting::ReturnDeleteBatch(ret, stockLines, hits, Admin()));
}

// ---- money -----------------------------------------------------------------------------

void Clerk::Settle() {
    TClientDataSet need;
    // Open means unequal, not "less than": the rest of an item can be negative, and a test for a
    // positive rest would leave those rows out.
    if (!PickRow(QStringLiteral("MoneyNeed"), QStringLiteral("NeedID"), QStringLiteral("NeedPay<>Payed"), need)) return;
    const int side = IntOf(need, "MoneyType");
    const money::SettlementTerms& terms = money::TermsOf(side);
    // What is still open, with its sign. A part of it is a drawn percentage rounded to cents: half
    // of 12.34 gives round(617) / 100 = 6.17.
    const double rest = FloatOf(need, "NeedPay") - FloatOf(need, "Payed");
    money::LedgerEntry entry;
    entry.row.companyCode = TextOf(need, "CompanyCode");
    entry.row.companyName = TextOf(need, "CompanyName");
    entry.row.orderCode = TextOf(need, "OrderCode");
    entry.row.itemId = terms.itemId;
    entry.row.pitem = side == money::Receivable ? QStringLiteral("销售收款") : QStringLiteral("采购付款");
    // The whole rest or a part of it; now and then a little more than is
    // due, which the settlement refuses.
    double amount = Chance(40) ? rest : std::round(rest * Uniform(10, 90)) / 100;
    // Goes past the rest by 1 in the direction of its sign: 5 becomes 6, and -5 becomes -6.
    if (Chance(5)) amount = rest + (rest < 0 ? -1 : 1);
    // A small rest can round to nothing: 10 percent of 0.01 is 0.
    if (amount == 0) return;
    entry.row.amount = AmountOf(amount);
    entry.row.cagOrIcm = terms.cagOrIcm;
    entry.row.addUser = QStringLiteral("admin");
    // Ties the ledger entry to the open item it pays; OtherMoney leaves this field unset.
    entry.row.needGuid = TextOf(need, "NeedGuid");
    entry.administrator = true;
    entry.moneyType = side;
    Send("settle", money::EntryStatements(entry));
}

void Clerk::SettleInBatch() {
    const int side = Chance(50) ? money::Receivable : money::Payable;
    // A few open rows of one side, as a user marks them in the list.
    TClientDataSet first, needs;
    const QString open = QStringLiteral("NeedPay<>Payed and MoneyType=") + QString::number(side);
    if (!PickRow(QStringLiteral("MoneyNeed"), QStringLiteral("NeedID"), open, first)) return;
    // Starts at the randomly picked row and takes up to three open rows of that side by id. They
    // may belong to different companies.
    Read(QStringLiteral("select top 3 * from MoneyNeed where %1 and NeedID>=%2 order by NeedID")
             .arg(open, QString::number(IntOf(first, "NeedID"))),
         needs);
    if (!needs.Active() || needs.RecordCount() == 0) return;
    QList<money::OpenNeed> marked;
    for (needs.First(); !needs.Eof(); needs.Next())
        marked << money::OpenNeed{TextOf(needs, "NeedGuid"), TextOf(needs, "OrderCode"), TextOf(needs, "CompanyCode"),
                                  TextOf(needs, "CompanyName"),
                                  AmountOf(FloatOf(needs, "NeedPay") - FloatOf(needs, "Payed"))};
    // Amounts count in units of a ten-thousandth, so 100 units make a cent. For a total of 12.34,
    // which is 123400 units, half is llround(123400 * 50 / 10000.0) = 617 cents, or 61700 units.
    const money::Amount total = money::TotalOf(marked);
    // The proposed total, or a part of it in whole cents.
    const money::Amount entered =
        Chance(50) ? total : Amount::FromUnits(std::llround(total.Units() * Uniform(20, 80) / 10000.0) * 100);
    const money::BatchPlan plan = money::PlanBatch(marked, entered);
    // A plan that is refused or has no rows ends here without being counted.
    if (!plan.refusal.isEmpty() || plan.rows.isEmpty()) return;
    Send("settle in a batch",
         money::BatchSettlementStatements(side, plan, QStringLiteral("批量"), QStringLiteral("admin")));
}

// Enters money that belongs to no order or open item. Item 1 with direction 1 is income, item 2
// with direction 0 an expense; text, item and direction must agree, so all three hang on the same
// draw.
void Clerk::OtherMoney() {
    money::LedgerEntry entry;
    const bool income = Chance(50);
    entry.row.companyCode = Any(office_.customers);
    entry.row.companyName = entry.row.companyCode + QStringLiteral("电子");
    entry.row.itemId = income ? 1 : 2;
    entry.row.pitem = income ? QStringLiteral("利息") : QStringLiteral("房租");
    entry.row.amount = AmountOf(Money(10, 500));
    entry.row.cagOrIcm = income ? 1 : 0;
    entry.row.addUser = QStringLiteral("admin");
    entry.administrator = true;
    Send("enter other income or expense", money::EntryStatements(entry));
}

void Clerk::AuditLedgerRow() {
    TClientDataSet row;
    if (!PickRow(QStringLiteral("ChargeDetail"), QStringLiteral("DetailID"), QStringLiteral("isnull(Audited,0)=0"),
                 row))
        return;
    // Now and then audited without an account ("未选择"): no balance moves.
    const QString bank = Chance(85) ? Any(office_.banks) : QString();
    // The row supplies just its number. Another clerk may audit or delete it in the meantime, and
    // the matching reason counts as a refusal.
    Send("audit a ledger row", money::AuditStatements(IntOf(row, "DetailID"), QStringLiteral("admin"), bank));
}

void Clerk::DeleteLedgerRow() {
    TClientDataSet row;
    // Takes audited and unaudited rows alike.
    if (!PickRow(QStringLiteral("ChargeDetail"), QStringLiteral("DetailID"), QStringLiteral("1=1"), row)) return;
    Send("delete a ledger row", money::DeleteLedgerStatements(IntOf(row, "DetailID"), true));
}

// Changes the amount of a stored ledger row and carries the remaining fields over from it. The
// detail number and the old amount are what set this entry apart from the new ones that Settle and
// OtherMoney pass to the same builder.
void Clerk::ChangeLedgerRow() {
    TClientDataSet row;
    if (!PickRow(QStringLiteral("ChargeDetail"), QStringLiteral("DetailID"), QStringLiteral("1=1"), row)) return;
    // As the ledger window hands the stored row to its entry dialog.
    money::LedgerEntry entry;
    entry.row.companyCode = TextOf(row, "CompanyCode");
    entry.row.companyName = TextOf(row, "CompanyName");
    entry.row.orderGuid = TextOf(row, "OrderGuid");
    entry.row.orderCode = TextOf(row, "OrderCode");
    entry.row.itemId = IntOf(row, "ItemID");
    entry.row.pitem = TextOf(row, "Pitem");
    entry.row.description = TextOf(row, "Description");
    entry.row.cagOrIcm = IntOf(row, "CagOrIcm");
    entry.row.addUser = QStringLiteral("admin");
    entry.row.needGuid = TextOf(row, "NeedGUID");
    entry.detailId = IntOf(row, "DetailID");
    entry.oldAmount = AmountOf(FloatOf(row, "TotalCount"));
    const double old = FloatOf(row, "TotalCount");
    // The draw is a percentage, and the result is rounded to cents: 40 with a draw of 75 gives 30.
    // Draws above 100 raise the amount by up to a tenth.
    const double changed = std::round(old * Uniform(50, 110)) / 100;
    // A draw of 100 can give back the old amount, and a tiny amount can round to 0; neither is
    // sent as a change.
    if (changed == 0 || changed == old) return;
    entry.row.amount = AmountOf(changed);
    entry.administrator = true;
    // Item -2 marks the payable side; other rows, including other income and expenses, go as
    // receivable.
    entry.moneyType = entry.row.itemId == -2 ? money::Payable : money::Receivable;
    Send("change a ledger row's amount", money::EntryStatements(entry));
}

// ---- goods movements -------------------------------------------------------------------

void Clerk::MoveGoods() {
    TClientDataSet row;
    // Rows without goods are left out, as there would be nothing to move.
    if (!PickRow(QStringLiteral("Stock"), QStringLiteral("StockID"), QStringLiteral("Pquantity>0"), row)) return;
    stock::MovementLine line;
    line.stockId = IntOf(row, "StockID");
    line.model = TextOf(row, "Pmodel");
    line.brand = TextOf(row, "PProductor");
    line.package = TextOf(row, "PPackage");
    line.dateCode = TextOf(row, "PProductDate");
    line.companyCode = TextOf(row, "CompanyCode");
    line.fromLocation = TextOf(row, "StoreLocation");
    // To another location, or out to a customer.
    const QStringList targets = {QString(), QStringLiteral("A-1"), QStringLiteral("B-2"), QStringLiteral("C-3")};
    // The empty entry, one of four, stands for goods going out to a customer. The draw does not
    // exclude the location the goods are in already.
    line.targetLocation = Any(targets);
    // Moves between 1 and 10 pieces, but not more than whole pieces in stock: 7 in stock gives 1
    // to 7, and 500 gives 1 to 10. The outer maximum keeps the range valid when less than one
    // piece is there.
    line.quantity = Uniform(1, std::max(1, std::min(10, int(FloatOf(row, "Pquantity")))));
    line.unitPrice = Money(1, 5);
    // A customer is drawn for a move between locations as well, so the party is filled in either
    // way.
    const stock::MovementParty party{Any(office_.customers), {}, {}, {}, {}, QDate::currentDate(), 1,
                                     QStringLiteral("admin")};
    Send("move goods", stock::MovementStatements(line, party));
}

void Clerk::DeleteMovement() {
    TClientDataSet row;
    if (!PickRow(QStringLiteral("stockLD"), QStringLiteral("ID"), QStringLiteral("1=1"), row)) return;
    // Only the movement's number is passed on. If the goods have moved again or their stock row is
    // gone, the deletion is refused with one of the last reasons in kReasons.
    Send("delete a movement", stock::MovementDeleteStatements(IntOf(row, "ID")));
}

}  // namespace bookstest
