/*
 * Converts rows of cell texts into sales and in-stock orders, and reports rows of one order whose
 * header cells differ. Each row carries the order's header in its first columns and one product
 * line in the rest; rows with the same order code become one order. The header is taken from the
 * first valid row of a code, so the clash check has to run before the conversion or differences in
 * later rows are lost unseen. The column numbers used throughout are positions in the two title
 * lists. Nothing is stored here.
 */
#include "CorvaClient/trade/paste/paste_orders.h"

#include "CorvaClient/foundation/baseform/sql_forms.h"
#include "remotedata/text/value_text.h"

#include <QHash>

namespace paste {
namespace {

QString Cell(const QStringList& cells, int col) {
    // value() gives an empty string for a column past the end, so a short row reads as if its
    // missing cells were blank.
    return cells.value(col);
}
QString Trimmed(const QStringList& cells, int col) {
    return cells.value(col).trimmed();
}
double Number(const QStringList& cells, int col) {
    // Unreadable text becomes 0 without a message; only the quantity is tested for being a number,
    // by the row checks.
    return StrToFloatOrZero(Trimmed(cells, col).toStdString());
}
int Integer(const QStringList& cells, int col) {
    return StrToIntOrZero(Trimmed(cells, col).toStdString());
}
std::optional<QDateTime> DateOf(const QStringList& cells, int col) {
    const QString t = Trimmed(cells, col);
    if (t.isEmpty() || !IsDateText(t.toStdString())) return std::nullopt;
    // The first format that fits the whole text wins: 2024-1-5 fails the two-digit forms and is
    // read by yyyy-M-d. A text without a time gives midnight.
    for (const char* format : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd", "yyyy-M-d", "yyyy/M/d", "yyyy/MM/dd"}) {
        const QDateTime d = QDateTime::fromString(t, QLatin1String(format));
        if (d.isValid()) return d;
    }
    // A date in some other form counts as missing, and the callers then use their fallback.
    return std::nullopt;
}

// Groups the valid rows by their trimmed order code, first appearance first.
template <class Order>
QList<Order> Grouped(const QList<QStringList>& rows, int codeCol, bool (*valid)(const QStringList&),
                     const std::function<Order(const QStringList&)>& head,
                     const std::function<void(Order&, const QStringList&)>& addLine, QList<QList<int>>* rowsOf) {
    QList<Order> orders;
    // Maps an order code to its index in orders. Codes A, B, A in rows 0 to 2 give the orders A
    // and B, with rowsOf holding 0 and 2 for the first and 1 for the second.
    QHash<QString, int> byCode;
    // Entries left from an earlier call would break the match between rowsOf and orders.
    if (rowsOf) rowsOf->clear();
    for (int r = 0; r < rows.size(); ++r) {
        // Skipped rows still advance r, so the recorded numbers stay those of the input list.
        if (!valid(rows[r])) continue;
        const QString code = Trimmed(rows[r], codeCol);
        auto it = byCode.find(code);
        if (it == byCode.end()) {
            // The size is read before the order is appended, which makes it the index the new
            // order will have.
            it = byCode.insert(code, int(orders.size()));
            orders << head(rows[r]);
            if (rowsOf) rowsOf->append(QList<int>{});
        }
        // The row that opened the order also brings its first product line, so an order never
        // stays without lines.
        addLine(orders[*it], rows[r]);
        if (rowsOf) (*rowsOf)[*it] << r;
    }
    return orders;
}

QStringList Clashes(const QList<QStringList>& rows, int codeCol, bool (*valid)(const QStringList&),
                    int headerColumns, const QStringList& titles) {
    QStringList clashes;
    QHash<QString, int> firstRowOf;
    for (int r = 0; r < rows.size(); ++r) {
        if (!valid(rows[r])) continue;
        const QString code = Trimmed(rows[r], codeCol);
        const auto first = firstRowOf.constFind(code);
        // The first row of a code is the reference for all later ones, as Grouped takes the header
        // from that same row.
        if (first == firstRowOf.constEnd()) {
            firstRowOf.insert(code, r);
            continue;
        }
        // Each differing column adds its own message, with rows counted from 1: rows 0 and 2 are
        // reported as 1 and 3. Cells that differ only in outer blanks agree.
        for (int col = 0; col < headerColumns; ++col)
            if (Trimmed(rows[*first], col) != Trimmed(rows[r], col))
                clashes << QStringLiteral("单号 %1：第 %2 行与第 %3 行的“%4”不同")
                               .arg(code)
                               .arg(*first + 1)
                               .arg(r + 1)
                               .arg(titles.value(col));
    }
    return clashes;
}

}  // namespace

QStringList SellHeaderClashes(const QList<QStringList>& rows) {
    // Columns 0 to 19 are the header; the product line starts with the model in column 20 and may
    // differ from row to row.
    return Clashes(rows, 0, IsSellRowValid, 20, SellTitles());
}

QStringList InstockHeaderClashes(const QList<QStringList>& rows) {
    // The code is in column 1 here and the header covers columns 0 to 14. Column 12 is compared
    // too, although InstockOrders does not read it.
    return Clashes(rows, 1, IsInstockRowValid, 15, InstockTitles());
}

QStringList SellTitles() {
    // A title moved or inserted here shifts the column numbers in the row check, the clash check
    // and SellOrders, which must change with it. The starred titles are the cells that
    // IsSellRowValid requires: 0, 20 and 24.
    return {"销售单号*", "客户编码", "客户名称", "单据日期", "出库状态", "出库日期", "交货方式", "交货日期",
            "交货员",    "销售员",   "定金",     "支付货币", "支付方式", "已收金额", "总金额",   "税率",
            "运费",      "其他费用", "收款人",   "收款期限", "型号*",    "品牌",     "封装",     "年份",
            "数量*",     "售价",     "金额",     "含税金额", "编码",     "替换型号", "备注"};
}

QStringList InstockTitles() {
    // The same title stands twice: column 13 is the remark of the order, column 25 the memo of the
    // product line. The starred columns 1, 15 and 19 are those tested by IsInstockRowValid.
    return {"入库日期", "入库单号*", "编码",  "供应商", "支付币种", "支付方式", "总金额", "税率",   "运费", "其他费用",
            "采购",     "收货员",    "操作员", "备注",   "建立时间", "型号*",    "品牌",   "封装",   "年份", "数量*",
            "进价",     "定价",      "位置",  "金额",   "含税金额", "备注",     "包装",   "Mark"};
}

bool IsSellRowValid(const QStringList& cells) {
    // A row that fails is left out of both the orders and the clash check, so a half-filled row
    // does not block the others.
    return !Trimmed(cells, 0).isEmpty() && !Trimmed(cells, 20).isEmpty() &&
           IsFloatText(Trimmed(cells, 24).toStdString());
}

bool IsInstockRowValid(const QStringList& cells) {
    return !Trimmed(cells, 1).isEmpty() && !Trimmed(cells, 15).isEmpty() &&
           IsFloatText(Trimmed(cells, 19).toStdString());
}

QList<TModelSellOrderEx> SellOrders(const QList<QStringList>& rows, const QDateTime& now, const Creator& creator,
                                    QList<QList<int>>* rowsOf) {
    auto head = [&](const QStringList& c) {
        TModelSellOrderEx o;
        o.SalesOrderGUID = baseform::NewGuidText();
        o.OrderCode = Trimmed(c, 0);
        o.CompanyCode = Cell(c, 1);
        o.CompanyName = Cell(c, 2);
        // The creation time follows the order date, so an order entered with an earlier date is
        // also recorded as created then.
        o.OrderDate = DateOf(c, 3).value_or(now);
        o.CreateTime = o.OrderDate;
        o.SalesStatus = Integer(c, 4);
        // Without a readable date the member keeps its default; the current time is not put in.
        if (auto d = DateOf(c, 5)) o.SalesDate = *d;
        o.ReleaseMethod = Cell(c, 6);
        if (auto d = DateOf(c, 7)) o.Deliverdate = *d;
        o.Deliveryman = Cell(c, 8);
        o.SalesUserName = Cell(c, 9);
        o.DepositAmount = Number(c, 10);
        o.PayCurrency = Cell(c, 11);
        o.PayMethod = Cell(c, 12);
        o.PayAmount = Number(c, 13);
        o.NeedPay = Number(c, 14);
        o.TaxRate = Number(c, 15);
        o.CarriageAmount = Number(c, 16);
        o.OthersAmount = Number(c, 17);
        o.ReceMoneyman = Cell(c, 18);
        // Without a due date in the cell, payment is due 7 days after the order date: an order of
        // 2024-03-28 gets 2024-04-04.
        o.moneydate = DateOf(c, 19).value_or(o.OrderDate.addDays(7)).date();
        o.AddUserID = creator.userId;
        o.AddUserName = creator.userName;
        return o;
    };
    auto line = [](TModelSellOrderEx& o, const QStringList& c) {
        TModelSellOrderDetail d;
        d.SalesOrderDetailGUID = baseform::NewGuidText();
        // Works because Grouped runs head, which makes the order's GUID, before it adds the first
        // line.
        d.SalesOrderGuid = o.SalesOrderGUID;
        d.PModel = Cell(c, 20);
        d.PProductor = Cell(c, 21);
        d.PPackage = Cell(c, 22);
        d.PProductDate = Cell(c, 23);
        d.PQuantity = Number(c, 24);
        d.Psellprice = Number(c, 25);
        d.PaymentAmount = Number(c, 26);
        d.PaymentTaxAmount = Number(c, 27);
        d.CompanyCode = Cell(c, 28);
        d.ReplaceModel = Cell(c, 29);
        d.PMemo = Cell(c, 30);
        o.Stocks << d;
    };
    // The order type has to be named, as it cannot be deduced from lambdas passed for
    // std::function parameters.
    return Grouped<TModelSellOrderEx>(rows, 0, IsSellRowValid, head, line, rowsOf);
}

QList<TModelInstockEx> InstockOrders(const QList<QStringList>& rows, const QDateTime& now, const Creator& creator,
                                     QList<QList<int>>* rowsOf) {
    auto head = [&](const QStringList& c) {
        TModelInstockEx o;
        o.InStockGUID = baseform::NewGuidText();
        // The stock date and the creation time below come from separate columns, and each falls
        // back on now by itself.
        o.InStockDate = DateOf(c, 0).value_or(now);
        o.OrderCode = Trimmed(c, 1);
        o.CompanyCode = Cell(c, 2);
        o.CompanyName = Cell(c, 3);
        o.PayCurrency = Cell(c, 4);
        o.PayMethod = Cell(c, 5);
        o.TotalAmount = Number(c, 6);
        o.TaxRate = Number(c, 7);
        o.CarriageAmount = Number(c, 8);
        o.OthersAmount = Number(c, 9);
        o.BuyerUserName = Cell(c, 10);
        o.ReceiveMan = Cell(c, 11);
        o.Remark = Cell(c, 13);
        o.CreateTime = DateOf(c, 14).value_or(now);
        // The creator is the user who stores the rows, whatever the column says.
        o.AddUserID = creator.userId;
        o.AddUserName = creator.userName;
        return o;
    };
    auto line = [](TModelInstockEx& o, const QStringList& c) {
        TModelInstockOrderDetail d;
        d.InStockDetailGUID = baseform::NewGuidText();
        d.InstockGuid = o.InStockGUID;
        d.PModel = Cell(c, 15);
        d.PProductor = Cell(c, 16);
        d.PPackage = Cell(c, 17);
        d.PProductDate = Cell(c, 18);
        d.PQuantity = Number(c, 19);
        d.PCostPrice = Number(c, 20);
        d.PPrice = Number(c, 21);
        d.StoreLocation = Cell(c, 22);
        d.PayAmount = Number(c, 23);
        d.PayTaxAmount = Number(c, 24);
        d.PMemo = Cell(c, 25);
        d.Packaging = Cell(c, 26);
        d.Marking = Cell(c, 27);
        // The line takes the company code from the order's header, whereas a sales line has a
        // column of its own for it.
        d.CompanyCode = o.CompanyCode;
        o.Stocks << d;
    };
    return Grouped<TModelInstockEx>(rows, 1, IsInstockRowValid, head, line, rowsOf);
}

}  // namespace paste
