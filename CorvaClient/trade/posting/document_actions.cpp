/*
 * Carries out the user's actions on trade documents: confirming, deleting, raising a return,
 * changing a line's amounts and opening a partner. The form passed as `road` is both the way to
 * the database and the owner of the messages. Deleting and changing amounts share a path: match
 * stock where it has to move, have a batch built, then send it as a GuardedBatch. The return and
 * amount dialogs are created by name and reached through properties and invokable methods, so
 * their classes are not needed here.
 */
#include "CorvaClient/trade/posting/document_actions.h"

#include "CorvaClient/foundation/baseform/baseform.h"
#include "CorvaClient/foundation/baseform/column_rights.h"
#include "CorvaClient/foundation/baseform/login_state.h"
#include "CorvaClient/foundation/baseform/sql_forms.h"
#include "CorvaClient/foundation/models/row_values.h"
#include "CorvaClient/foundation/modules/module_registry.h"
#include "CorvaClient/foundation/modules/shell_dialogs.h"
#include "CorvaClient/foundation/records/guarded_batch.h"
#include "CorvaClient/trade/posting/order_lines.h"
#include "CorvaClient/trade/posting/stock_match.h"
#include "CorvaClient/foundation/modules/window_parts.h"
#include "remotedata/dataset/client_data_set.h"
#include "remotedata/files/daily_log.h"
#include "remotedata/text/value_text.h"

#include <QDialog>
#include <QVariantList>

#include <memory>

using baseform::SqlN;
using baseform::SqlT;
using models::FloatOf;
using models::TextOf;

namespace posting {

namespace {

// Both queries yield the same column names apart from the price, psellprice or pprice, so PartOf
// can read either. Any type other than kSalesReturn is read from the in-stock lines.
QString OrderLinesForReturn(const ReturnedOrder& o) {
    if (o.returnType == kSalesReturn)
        return QStringLiteral(
                   "select pmodel,pproductor,ppackage,pproductdate,packaging,storelocation,companycode,PCostprice,"
                   "psellprice,pquantity,weight from salesorderdetail where SalesOrderguid=") +
               SqlT(o.orderGuid);
    return QStringLiteral(
               "select pmodel,pproductor,ppackage,pproductdate,packaging,storelocation,companycode,PCostprice,pprice,"
               "pquantity,weight from InStockOrderDetail where InStockGUID=") +
           SqlT(o.orderGuid);
}

// Leaves the price unset: ProposedRows picks it for the order's own lines, and earlier returns are
// handed on without one.
ReturnRow PartOf(const TClientDataSet& ds) {
    ReturnRow row;
    row.model = TextOf(ds, "pmodel");
    row.brand = TextOf(ds, "pproductor");
    row.package = TextOf(ds, "ppackage");
    row.dateCode = TextOf(ds, "pproductdate");
    row.packaging = TextOf(ds, "packaging");
    row.location = TextOf(ds, "storelocation");
    row.supplierCode = TextOf(ds, "companycode");
    row.quantity = FloatOf(ds, "pquantity");
    row.weight = FloatOf(ds, "weight");
    return row;
}

// The order's lines as the return entry proposes them: the sale price (the
// cost when there is none) or the cost (the list price when there is none)
// in both price columns, and what is left to return of each line.
QVariantList ProposedRows(Tbaseform& road, const ReturnedOrder& o) {
    TClientDataSet lines, earlier;
    road.QuerySql(OrderLinesForReturn(o), &lines);
    road.QuerySql(EarlierReturnsSql(o.returnType, o.orderGuid), &earlier);
    QList<ReturnRow> rows, returned;
    for (lines.First(); !lines.Eof(); lines.Next()) {
        ReturnRow row = PartOf(lines);
        const double cost = FloatOf(lines, "PCostprice");
        const double other = FloatOf(lines, o.returnType == kSalesReturn ? "psellprice" : "pprice");
        // A price of 0 or below counts as missing: a sale line at 0 with a cost of 2 is proposed
        // at 2.
        row.price = o.returnType == kSalesReturn ? (other > 0 ? other : cost) : (cost > 0 ? cost : other);
        rows << row;
    }
    for (earlier.First(); !earlier.Eof(); earlier.Next()) returned << PartOf(earlier);
    // The loop below reads `left` by the index of `rows`, so the result has to keep one entry per
    // line in the same order, used-up lines included.
    const QList<ReturnRow> left = LessEarlierReturns(rows, returned);
    QVariantList grid;
    for (int i = 0; i < rows.size(); ++i) {
        const ReturnRow& r = left[i];
        // The weight shrinks with the quantity left: 10 pieces weighing 5 with 4 left give 2. A
        // line without a quantity keeps its full weight, which also avoids dividing by 0.
        const double weight = rows[i].quantity > 0 ? rows[i].weight * r.quantity / rows[i].quantity : rows[i].weight;
        // The outer QVariant keeps the row nested; streaming a bare QVariantList would append its
        // cells to `grid` one by one.
        grid << QVariant(QVariantList{r.model, r.brand, r.package, r.dateCode, r.packaging, r.location, r.supplierCode,
                                      SqlN(r.price), SqlN(r.price), SqlN(r.quantity), SqlN(r.quantity), SqlN(weight)});
    }
    return grid;
}

}  // namespace

// Reads the login state and the clock at the moment of the call, so a poster belongs to the batch
// it is made for and should not be kept.
Poster SessionPoster() {
    return {CurrentUserId, CurrentUserName, QDateTime::currentDateTime(), {}};
}

// The caller has already judged both flags and written the statement. The checks come before the
// question, so a user is not asked about a document that would be turned down anyway.
bool ConfirmDocument(Tbaseform& road, bool refuseAudited, bool confirmed, const QString& statement) {
    // Gives false so that a check can warn and leave in one statement.
    const auto warn = [&road](const QString& text) {
        modules::ShowMessage(&road, text, QStringLiteral("警告"), modules::MsgIcon::Warning);
        return false;
    };
    if (refuseAudited) return warn(QStringLiteral("该单据已审核"));
    if (confirmed) return warn(QStringLiteral("该单据已对过单了"));
    if (!modules::ShowMessage(&road, QStringLiteral("确定单据对过无问题吗？"), QStringLiteral("请问"),
                              modules::MsgIcon::Question, modules::MsgButtons::OkCancel))
        return false;
    return records::GuardedBatch(QStringList{statement}).Send(road, QStringLiteral("对单失败"));
}

// Deleting an audited order has stock to account for, so its lines are read anew and matched
// first. An order not yet audited goes to OrderDeleteBatch with empty lists.
bool DeleteOrder(Tbaseform& road, const OrderRef& order, const QString& supplierCode, const QString& logTitle) {
    // Indexed by the value of order.kind, so the names must follow the order of the OrderKind
    // enumerators.
    static const char* const kinds[] = {"销售单", "入库单", "加工单"};
    const QString failure = QStringLiteral("删除") + QString::fromUtf8(kinds[static_cast<int>(order.kind)]) +
                            order.code + QStringLiteral("失败");
    QList<StockLine> lines;
    QList<Hit> hits;
    if (order.audited) {
        try {
            TClientDataSet stored;
            road.QuerySql(OrderLinesSql(order.kind, order.guid), &stored);
            lines = StockLinesOf(stored);
            // Has to happen before the matching: the audit of a receipt stores stock under the
            // order's supplier, not the line's.
            if (order.kind == OrderKind::InStock)
                for (StockLine& l : lines) l.supplierCode = supplierCode;
            hits = MatchLines(road, QStringLiteral("tmpqry"), lines, MatchRuleOf(order.kind));
        } catch (const std::exception& e) {
            // A failed read or match ends here, before a batch exists, so nothing is deleted on
            // half the facts.
            modules::ReportFailure(&road, failure, e);
            return false;
        }
    }
    records::GuardedBatch batch(OrderDeleteBatch(order, lines, hits, SessionPoster()));
    // An empty title means that this function adds no log entry.
    if (!logTitle.isEmpty()) batch.Log(logTitle, QStringLiteral("单号:") + order.code, QString(), records::LogDelete);
    return batch.Send(road, failure);
}

// False means the return form could not be created; a form the user cancels still gives true.
bool RaiseReturn(Tbaseform& road, const ReturnedOrder& order) {
    const QVariantList rows = ProposedRows(road, order);
    std::unique_ptr<QWidget> form(modules::ModuleRegistry::Create(QStringLiteral("TReturnForm")));
    if (!form) {
        modules::ReportFailure(&road, QStringLiteral("退货窗口不可用"));
        return false;
    }
    // The method is found by name at run time, so a change to its parameters shows up as a failed
    // call, not as a compile error. The types and their order here must match its declaration.
    QMetaObject::invokeMethod(form.get(), "PrepareForOrder", Q_ARG(int, order.returnType),
                              Q_ARG(QString, order.companyCode), Q_ARG(QString, order.companyName),
                              Q_ARG(QString, order.orderCode), Q_ARG(QString, order.orderGuid),
                              Q_ARG(QVariantList, rows));
    modules::RunModal(form.get());
    if (form->property("modalResult").toInt() != QDialog::Accepted) return true;
    bool saved = false;
    QMetaObject::invokeMethod(form.get(), "SaveAndPrint", Q_RETURN_ARG(bool, saved));
    return true;
}

// Works on the current record of both data sets, so the caller must have them on the order and its
// line. An order not audited, or an empty set, gives false without a message.
bool ChangeLineAmount(Tbaseform& road, ChangeKind kind, const TClientDataSet& orders, const TClientDataSet& lines) {
    if (!orders.Active() || orders.IsEmpty() || !models::FlagOf(orders, "Audited")) return false;
    if (!lines.Active() || lines.IsEmpty()) return false;
    const bool sales = kind == ChangeKind::Sales;
    ChangedLine stored;
    stored.line = StockLineOf(lines);
    // Receipts were audited under the order's supplier, so the match has to look for that code as
    // well.
    if (!sales) stored.line.supplierCode = TextOf(orders, "CompanyCode");
    stored.price = FloatOf(lines, sales ? "PSellPrice" : "PCostPrice");
    stored.amount = FloatOf(lines, sales ? "PaymentAmount" : "PayAmount");
    stored.taxAmount = FloatOf(lines, sales ? "PaymentTaxAmount" : "PayTaxAmount");

    std::unique_ptr<QWidget> dialog(modules::ModuleRegistry::Create(QStringLiteral("TMoneyChangeFrm")));
    if (!dialog) {
        modules::ReportFailure(&road, QStringLiteral("金额调整窗口不可用"));
        return false;
    }
    // The dialog exchanges texts through these four properties: filled in here, read back under
    // the same names after it is accepted.
    dialog->setProperty("price", SqlN(stored.price));
    dialog->setProperty("quantity", SqlN(stored.line.quantity));
    dialog->setProperty("money", SqlN(stored.amount));
    dialog->setProperty("taxmoney", SqlN(stored.taxAmount));
    if (modules::RunModal(dialog.get()) != QDialog::Accepted) return false;
    const QString quantityText = dialog->property("quantity").toString().trimmed();
    // Checked first because the conversion below turns unreadable text into 0. A quantity of 10
    // mistyped as "1o" would count as a cut to 0 and move the full 10 through stock.
    if (!IsFloatText(quantityText.toStdString())) {
        modules::ShowMessage(&road, QStringLiteral("数量不是数字"), QStringLiteral("警告"), modules::MsgIcon::Warning);
        return false;
    }
    auto number = [&](const char* name) { return StrToFloatOrZero(dialog->property(name).toString().toStdString()); };
    const TypedAmounts typed{number("price"), number("quantity"), number("money"), number("taxmoney")};

    Hit hit;
    // An unchanged quantity needs no stock row; `hit` stays empty and AmountChangeBatch does not
    // look at it. One line goes in, so its match is at index 0.
    if (typed.quantity != stored.line.quantity)
        hit = MatchLines(road, QStringLiteral("changequantitytmpqry"), {stored.line}, AmountChangeMatch(kind)).value(0);
    const OrderOfLine order{TextOf(orders, sales ? "SalesOrderGUID" : "InStockGUID"), TextOf(orders, "OrderCode"),
                            TextOf(orders, "CompanyCode"), TextOf(orders, "CompanyName"),
                            TextOf(orders, sales ? "SalesUserName" : "BuyerUserName")};
    const PostingBatch batch = AmountChangeBatch(kind, order, stored, typed, hit, SessionPoster());
    // A refused batch has no statements, so it is reported here and never sent.
    if (!batch.refusal.isEmpty()) {
        modules::ShowMessage(&road, batch.refusal, QStringLiteral("警告"), modules::MsgIcon::Warning);
        return false;
    }
    return records::GuardedBatch(batch.statements)
        .Log(sales ? QStringLiteral("销售单金额调整") : QStringLiteral("入库单金额调整"),
             QStringLiteral("单号:") + order.code, batch.detail, 2)
        .Send(road, QStringLiteral("金额调整失败"));
}

// A blank code is ignored without a message. Partner details hang on the data right for
// CompanyCode, so a user without it gets the refusal in place of the editor.
void ShowPartner(QWidget* owner, const QString& code, int customType, bool modal) {
    if (code.trimmed().isEmpty()) return;
    if (!baseform::HasDataRight(QStringLiteral("CompanyCode"))) return modules::RefusePartnerDetails(owner, customType);
    modules::OpenPartnerEditor(owner, code, customType, modal);
}

}  // namespace posting
