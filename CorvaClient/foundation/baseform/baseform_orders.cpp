// Inquiries and offers, in-stock, sales and processing orders, document
// numbers. A document with lines (and its update or deletion) goes to the
// service as one batch, so it is stored whole or not at all.
#include "CorvaClient/foundation/baseform/baseform.h"

#include "remotedata/dataset/client_data_set.h"
#include "remotedata/files/daily_log.h"
#include "CorvaClient/foundation/baseform/login_state.h"
#include "CorvaClient/foundation/models/row_values.h"
#include "CorvaClient/foundation/baseform/sql_forms.h"

#include <limits>
#include <memory>

using namespace corva;

namespace {

// Puts the already formatted values into the %s, %d, %f and %.4f places of
// a statement pattern, in order.
QString Fill(const char* pattern, const QStringList& values) {
    // Only the places are read from the pattern; the type letter after the percent sign decides
    // nothing, because the values arrive as finished SQL text. A percent sign in a pattern is
    // always taken as a place, so a literal one cannot be written.
    const QString text = QString::fromUtf8(pattern);
    QString out;
    // Index of the next unused value; places are filled strictly from left to right.
    int next = 0;
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] != QLatin1Char('%')) {
            out += text[i];
            continue;
        }
        // Steps over the precision up to the type letter: for "%.4f" it passes ".4" and stops on
        // "f".
        int end = i + 1;
        while (end < text.size() && (text[end] == QLatin1Char('.') || text[end].isDigit())) ++end;
        Q_ASSERT(next < values.size());
        // Values go to out and are not scanned again, so a "%s" typed by a user stays plain text.
        // value() yields an empty string past the end, which is what a build without asserts would
        // insert.
        out += values.value(next++);
        // The loop's own step then moves past this letter.
        i = end;  // the conversion letter
    }
    // Catches a pattern with fewer places than values, where the surplus would otherwise be
    // dropped in silence. Like the assert above, it acts in debug builds only.
    Q_ASSERT(next == values.size());
    return out;
}

// ---- reading rows ------------------------------------------------------------------

// An order without an exchange rate reads as rate 0, as a null reads
// everywhere else; a made-up rate of 1 would be written back as real.
double RateOf(const TClientDataSet& ds) {
    return FloatOf(ds, "Rate");
}

// The header columns that in-stock and sales orders have in common.
template <class Order>
void ReadOrderHead(const TClientDataSet& ds, Order& order) {
    // ds must already stand on the order's row. Columns that just one kind of order has, such as
    // InStockDate or SalesStatus, are read by the caller from the same row.
    order.OrderCode = TextOf(ds, "OrderCode");
    order.CompanyCode = TextOf(ds, "CompanyCode");
    order.CompanyName = TextOf(ds, "CompanyName");
    order.Linkman = TextOf(ds, "Linkman");
    order.Phone = TextOf(ds, "Phone");
    order.Fax = TextOf(ds, "Fax");
    order.Address = TextOf(ds, "Address");
    order.PayCurrency = TextOf(ds, "PayCurrency");
    order.PayMethod = TextOf(ds, "PayMethod");
    order.PayAmount = FloatOf(ds, "PayAmount");
    order.TaxRate = FloatOf(ds, "TaxRate");
    order.CarriageAmount = FloatOf(ds, "CarriageAmount");
    order.OthersAmount = FloatOf(ds, "OthersAmount");
    order.Remark = TextOf(ds, "Remark");
    order.CreateTime = DateTimeOf(ds, "CreateTime");
    order.AddUserID = IntOf(ds, "AddUserID");
    order.AddUserName = TextOf(ds, "AddUserName");
    order.Audited = FlagOf(ds, "Audited");
    // Read back so that saving the order again keeps its rate.
    order.huirate = RateOf(ds);
}

// The part, quantity and price columns that in-stock and sales order lines
// have in common.
template <class Line>
void ReadOrderLine(const TClientDataSet& ds, Line& d) {
    // Called once per row inside the reading loops. The guids, the unit and the amounts differ in
    // name or place between the two kinds of line, so the callers read those.
    d.PModel = TextOf(ds, "PModel");
    d.PProductor = TextOf(ds, "PProductor");
    d.PProductDate = TextOf(ds, "PProductDate");
    d.PPackage = TextOf(ds, "PPackage");
    d.Packaging = TextOf(ds, "Packaging");
    d.PQuantity = FloatOf(ds, "PQuantity");
    d.Weight = FloatOf(ds, "Weight");
    d.PCostPrice = FloatOf(ds, "PCostPrice");
    d.PPrice = FloatOf(ds, "PPrice");
    d.StoreLocation = TextOf(ds, "StoreLocation");
    d.Marking = TextOf(ds, "Marking");
    d.CompanyCode = TextOf(ds, "CompanyCode");
    d.PMemo = TextOf(ds, "PMemo");
    d.Description = TextOf(ds, "Description");
    d.Description2 = TextOf(ds, "Description2");
}

// ---- inquiries -----------------------------------------------------------------------

void MarkFinished(TModelQuotePrice& q) {
    // The price is a text, and any text that is not blank counts as an answer: "  " gives 0, while
    // "0" gives 1.
    q.Finished = q.QuotePrice.trimmed().isEmpty() ? 0 : 1;
}

// The price text has no column in this insert; AddQuotePrice sends it as an offer row instead.
// UpdateTime is a fresh clock reading and UpdateUserID the current user, whatever the model holds
// in those fields.
QString QuotePriceInsert(const TModelQuotePrice& q) {
    return Fill(
        "insert into QuotePrice([QuotePriceGUID],[PModel],[PProductor],[PProductDate],[PPackage],[PQuantity],"
        "[CompanyCode],[Linkman],[Phone],[ExpectPrice],[Remark],[AddUserID],[AddUserName],[CreateTime],"
        "[Finished],[OrderLevel],huoqi,quotetype,UpdateTime,UpdateUserID)values(%s,%s,%s,%s, %s,%f,%s,%s,%s,"
        "%s,%s, %d,%s,%s,%d,%s,%s,%d,%s,%d)",
        {SqlT(q.QuotePriceGUID),
         SqlT(q.PModel),
         SqlT(q.PProductor),
         SqlT(q.PProductDate),
         SqlT(q.PPackage),
         SqlF2(q.PQuantity),
         SqlT(q.CompanyCode),
         SqlT(q.Linkman),
         SqlT(q.Phone),
         SqlT(q.ExpectPrice),
         SqlT(q.Remark),
         SqlI(q.AddUserID),
         SqlT(q.AddUserName),
         SqlDT(q.CreateTime),
         SqlI(q.Finished),
         SqlT(q.OrderLevel),
         SqlT(q.Huoqi),
         SqlI(q.Quotetype),
         SqlDT(QDateTime::currentDateTime()),
         SqlI(CurrentUserId)});
}

// The first offer of an inquiry that is entered with its price. It is tied to the inquiry by the
// same guid and takes over its CreateTime, so both rows carry one time.
QString OfferInsertOfInquiry(const TModelQuotePrice& q) {
    return Fill(
        "Insert into QuoteBao(QuotePriceGUID,BaoCmpCode,BaoLinkMan,BaoPhone,QuotePrice,AddTime,Remark,"
        "AddUserID,AddUserName)Values(%s,%s,%s,%s,%s,%s,%s,%d,%s)",
        {SqlT(q.QuotePriceGUID), SqlT(q.Baocmpcode), SqlT(q.BaoLinkman), SqlT(q.Baophone), SqlT(q.QuotePrice),
         SqlDT(q.CreateTime), SqlT(q.Remark), SqlI(q.AddUserID), SqlT(q.AddUserName)});
}

// ---- in-stock orders -----------------------------------------------------------------

QStringList BuyHeadValues(const TModelInstockOrder& o) {
    return {SqlT(o.OrderCode),       SqlT(o.CompanyCode),   SqlT(o.CompanyName), SqlT(o.Linkman),
            SqlT(o.Phone),           SqlT(o.Fax),           SqlT(o.Address),     SqlDT(o.InStockDate),
            SqlI(o.BuyerUserID),     SqlT(o.BuyerUserName), SqlT(o.PayCurrency), SqlT(o.PayMethod),
            SqlF4(o.PayAmount),      SqlF4(o.TotalAmount),  SqlF4(o.TaxRate),    SqlT(o.ReceiveMan),
            SqlF4(o.CarriageAmount), SqlF4(o.OthersAmount), SqlT(o.Remark),      SqlDT(o.CreateTime),
            SqlI(o.AddUserID),       SqlT(o.AddUserName),   SqlF4(o.huirate)};
}

// The guid goes in front, which makes 24 values for 24 columns.
QString BuyHeadInsert(const TModelInstockOrder& o) {
    return Fill(
        "INSERT INTO InStockOrder( [InStockGUID],[OrderCode],[CompanyCode],[CompanyName],[Linkman],[Phone],"
        "[Fax],[Address],[InStockDate],[BuyerUserID],[BuyerUserName],[PayCurrency],[PayMethod],[PayAmount],"
        "[TotalAmount],[TaxRate],[ReceiveMan],[CarriageAmount],[OthersAmount],[Remark],[CreateTime],"
        "[AddUserID],[AddUserName],Rate)values(%s,%s,%s,%s,%s,%s,%s,   %s,%s,%d,%s,%s,%s,  %.4f,%.4f,%.4f,%s,"
        "%.4f,%.4f,%s,%s,%d,%s,%.4f)",
        QStringList{SqlT(o.InStockGUID)} + BuyHeadValues(o));
}

// The guid is added after Fill has run, because in the update it belongs at the end, behind Where,
// and not among the 23 assigned values.
QString BuyHeadUpdate(const TModelInstockOrder& o) {
    return Fill(
               "Update InStockOrder set OrderCode=%s,CompanyCode=%s,CompanyName=%s,Linkman=%s,Phone=%s,Fax=%s,"
               "Address=%s,InStockDate=%s,BuyerUserID=%d,BuyerUserName=%s,PayCurrency=%s,PayMethod=%s,"
               "PayAmount=%.4f,TotalAmount=%.4f,TaxRate=%.4f,ReceiveMan=%s,CarriageAmount=%.4f,OthersAmount=%.4f,"
               "Remark=%s,CreateTime=%s,AddUserID=%d,AddUserName=%s,rate=%.4f Where InStockGUID=",
               BuyHeadValues(o)) +
           SqlT(o.InStockGUID);
}

// The order's guid comes from the line itself, not from a header. Each line must carry it before
// it gets here, or GetBuyDetailOrders will not find the line under its order. The 21 values follow
// the column list, where Packaging and Marking come after PMemo, away from PPackage.
QString BuyLineInsert(const TModelInstockOrderDetail& d) {
    return QStringLiteral(
               "Insert into InStockOrderDetail([InStockDetailGUID],[PModel],[PProductor],[PProductDate],"
               "[PPackage],[Punit],[PQuantity],[Weight],[PCostPrice],[PPrice],[StoreLocation],"
               "[CompanyCode],[PayAmount],[PayTaxAmount],[PMemo],[Packaging],[Marking],Description,"
               "Description2,Description3,[InStockGUID])values(") +
           QStringList{SqlT(d.InStockDetailGUID), SqlT(d.PModel),       SqlT(d.PProductor),    SqlT(d.PProductDate),
                       SqlT(d.PPackage),          SqlT(d.Punit),        SqlN(d.PQuantity),     SqlN(d.Weight),
                       SqlN(d.PCostPrice),        SqlN(d.PPrice),       SqlT(d.StoreLocation), SqlT(d.CompanyCode),
                       SqlN(d.PayAmount),         SqlN(d.PayTaxAmount), SqlT(d.PMemo),         SqlT(d.Packaging),
                       SqlT(d.Marking),           SqlT(d.Description),  SqlT(d.Description2),  SqlT(d.Description3),
                       SqlT(d.InstockGuid)}
               .join(QLatin1Char(',')) +
           QStringLiteral(")");
}

QString BuyHeadDelete(const QString& guid) {
    return QStringLiteral("Delete InStockOrder Where InStockGUID=") + SqlT(guid);
}
// Selects by the guid of the order, so this removes all its lines at once; no single line can be
// addressed here.
QString BuyLinesDelete(const QString& guid) {
    return QStringLiteral("Delete InStockOrderDetail Where InStockGUID=") + SqlT(guid);
}

// ---- sales and processing orders --------------------------------------------------------

QStringList SellHeadValues(const TModelSellOrder& o) {
    return {SqlT(o.OrderCode),     SqlT(o.CompanyCode), SqlT(o.CompanyName),     SqlT(o.Linkman),
            SqlT(o.Phone),         SqlT(o.Fax),         SqlT(o.Address),         SqlDT(o.OrderDate),
            SqlI(o.SalesStatus),   SqlDT(o.SalesDate),  SqlT(o.ReleaseMethod),   SqlI(o.SalesUserID),
            SqlT(o.SalesUserName), SqlT(o.SalePart),    SqlDT(o.Deliverdate),    SqlF4(o.DepositAmount),
            SqlT(o.PayCurrency),   SqlT(o.PayMethod),   SqlF4(o.PayAmount),      SqlF4(o.NeedPay),
            SqlF4(o.TaxRate),      SqlT(o.Deliveryman), SqlF4(o.CarriageAmount), SqlF4(o.OthersAmount),
            SqlT(o.ReceMoneyman),  SqlT(o.Remark),      SqlDT(o.CreateTime),     SqlI(o.AddUserID),
            SqlT(o.AddUserName),   SqlD(o.moneydate)};
}

// One guid, 30 shared values and the rate make the 32 values of the column list.
QString SellHeadInsert(const TModelSellOrder& o) {
    return Fill(
        "Insert into SalesOrder([SalesOrderGUID],[OrderCode],[CompanyCode],[CompanyName],[Linkman],[Phone],"
        "[Fax],[Address],[OrderDate],[SalesStatus],[SalesDate],[ReleaseMethod],[SalesUserID],[SalesUserName],"
        "[SalePart],[Deliverdate],[DepositAmount],[PayCurrency],[PayMethod],[PayAmount],[NeedPay],[TaxRate],"
        "[Deliveryman],[CarriageAmount],[OthersAmount],[ReceMoneyman],[Remark],[CreateTime],[AddUserID],"
        "[AddUserName],moneydate,Rate)Values(%s,%s,%s,%s,%s,%s,%s,%s,%s,  %d,%s,%s,%d,%s,%s,%s,%.4f,%s,  %s,"
        "%.4f,%.4f,%.4f,%s,%.4f,%.4f,%s,%s,%s,%d,%s,%s,%.4f)",
        QStringList{SqlT(o.SalesOrderGUID)} + SellHeadValues(o) + QStringList{SqlF4(o.huirate)});
}

// The 31 values in front of the condition are the shared ones plus the rate. An order read by
// GetSellOrder brings its stored rate along in huirate, so saving it again writes the same rate
// back.
QString SellHeadUpdate(const TModelSellOrder& o) {
    return Fill(
               "Update SalesOrder Set OrderCode=%s,CompanyCode=%s,CompanyName=%s,Linkman=%s,Phone=%s,Fax=%s,"
               "Address=%s,OrderDate=%s,SalesStatus=%d,SalesDate=%s,ReleaseMethod=%s,SalesUserID=%d,"
               "SalesUserName=%s,SalePart=%s,Deliverdate=%s,DepositAmount=%.4f,PayCurrency=%s,PayMethod=%s,"
               "PayAmount=%.4f,NeedPay=%.4f,TaxRate=%.4f,Deliveryman=%s,CarriageAmount=%.4f,OthersAmount=%.4f,"
               "ReceMoneyman=%s,Remark=%s,CreateTime=%s,AddUserID=%d,AddUserName=%s,moneydate=%s,Rate=%.4f "
               "where SalesOrderGUID=",
               SellHeadValues(o) + QStringList{SqlF4(o.huirate)}) +
           SqlT(o.SalesOrderGUID);
}

// As with in-stock lines, the order's guid is taken from the line, here in the nineteenth of 25
// places. The model's field names differ from the columns in letter case in places, so a new value
// has to be matched by position.
QString SellLineInsert(const TModelSellOrderDetail& d) {
    return QStringLiteral(
               "Insert into SalesOrderDetail([SalesOrderDetailGUID],[PModel],[PProductor],[PProductDate],"
               "[PPackage],packaging,[PQuantity],Weight,[PCostPrice],[PPrice],Psellprice,[StoreLocation],"
               "marking,[CompanyCode],[Replacemodel],[PaymentAmount],[PaymentTaxAmount],[Pmemo],"
               "[SalesOrderGUID],[Punit],yunfei,huikou,qitafei,Description,Description2)values(") +
           QStringList{SqlT(d.SalesOrderDetailGUID),
                       SqlT(d.PModel),
                       SqlT(d.PProductor),
                       SqlT(d.PProductDate),
                       SqlT(d.PPackage),
                       SqlT(d.Packaging),
                       SqlN(d.PQuantity),
                       SqlN(d.Weight),
                       SqlN(d.PCostPrice),
                       SqlN(d.PPrice),
                       SqlN(d.Psellprice),
                       SqlT(d.StoreLocation),
                       SqlT(d.Marking),
                       SqlT(d.CompanyCode),
                       SqlT(d.ReplaceModel),
                       SqlN(d.PaymentAmount),
                       SqlN(d.PaymentTaxAmount),
                       SqlT(d.PMemo),
                       SqlT(d.SalesOrderGuid),
                       SqlT(d.Punit),
                       SqlN(d.yunfei),
                       SqlN(d.Huikou),
                       SqlN(d.Qitafei),
                       SqlT(d.Description),
                       SqlT(d.Description2)}
               .join(QLatin1Char(',')) +
           QStringLiteral(")");
}

QString SellHeadDelete(const QString& guid) {
    return QStringLiteral("Delete SalesOrder Where SalesOrderGUID=") + SqlT(guid);
}
// Takes the order's guid and removes all its lines.
QString SellLinesDelete(const QString& guid) {
    return QStringLiteral("Delete SalesOrderDetail Where SalesOrderGuid=") + SqlT(guid);
}

// The sales header without the rate: guid plus 30 shared values, 31 in all. Appending a rate here
// would leave Fill with one value too many.
QString JiagongHeadInsert(const TModelSellOrder& o) {
    return Fill(
        "Insert into JiaGongOrder([SalesOrderGUID],[OrderCode],[CompanyCode],[CompanyName],[Linkman],[Phone],"
        "[Fax],[Address],[OrderDate],[SalesStatus],[SalesDate],[ReleaseMethod],[SalesUserID],[SalesUserName],"
        "[SalePart],[Deliverdate],[DepositAmount],[PayCurrency],[PayMethod],[PayAmount],[NeedPay],[TaxRate],"
        "[Deliveryman],[CarriageAmount],[OthersAmount],[ReceMoneyman],[Remark],[CreateTime],[AddUserID],"
        "[AddUserName],moneydate)Values(%s,%s,%s,%s,%s,%s,%s,%s,%s,  %d,%s,%s,%d,%s,%s,%s,%.4f,%s,  %s,%.4f,"
        "%.4f,%.4f,%s,%.4f,%.4f,%s,%s,%s,%d,  %s,%s)",
        QStringList{SqlT(o.SalesOrderGUID)} + SellHeadValues(o));
}

// Stores 19 of the line's values; the unit, yunfei, Huikou, Qitafei and the two descriptions of a
// sales line are not among them. Quantity and weight go through SqlF2 and the prices and amounts
// through SqlF4, where sales lines use SqlN.
QString JiagongLineInsert(const TModelSellOrderDetail& d) {
    return Fill(
        "Insert into JiaGongDetail([SalesOrderDetailGUID],[PModel],[PProductor],[PProductDate],[PPackage],"
        "packaging,[PQuantity],Weight,[PCostPrice],[PPrice],Psellprice,[StoreLocation],marking,[CompanyCode],"
        "[Replacemodel],[PaymentAmount],[PaymentTaxAmount],[Pmemo],[SalesOrderGUID])values(%s,%s,%s,%s,  "
        "%s,%s,%f,%f,%.4f,%.4f,%.4f,%s,%s,%s,%s,%.4f,%.4f,%s,%s)",
        {SqlT(d.SalesOrderDetailGUID), SqlT(d.PModel), SqlT(d.PProductor), SqlT(d.PProductDate), SqlT(d.PPackage),
         SqlT(d.Packaging), SqlF2(d.PQuantity), SqlF2(d.Weight), SqlF4(d.PCostPrice), SqlF4(d.PPrice),
         SqlF4(d.Psellprice), SqlT(d.StoreLocation), SqlT(d.Marking), SqlT(d.CompanyCode), SqlT(d.ReplaceModel),
         SqlF4(d.PaymentAmount), SqlF4(d.PaymentTaxAmount), SqlT(d.PMemo), SqlT(d.SalesOrderGuid)});
}

template <class Order, class HeadFn, class LineFn>
QStringList DocumentStatements(const Order& order, HeadFn head, LineFn line) {
    // The header comes first, then the lines in the order of Stocks: three lines give four
    // statements, an order without lines just the header. The header and line functions choose the
    // kind of order.
    QStringList statements{head(order)};
    for (const auto& detail : order.Stocks) statements << line(detail);
    return statements;
}

// A stored document replaced: its lines deleted, the new lines written, the
// header updated.
template <class Order, class LinesDeleteFn, class LineFn, class HeadFn>
QStringList ReplacementStatements(const Order& order, const QString& guid, LinesDeleteFn linesDelete, LineFn line,
                                  HeadFn headUpdate) {
    // The deletion must come first. It selects by the order's guid, which the new lines carry as
    // well, so after the inserts it would remove them too. An order with three lines gives five
    // statements; one without lines loses its stored lines and keeps its header.
    QStringList statements{linesDelete(guid)};
    for (const auto& detail : order.Stocks) statements << line(detail);
    statements << headUpdate(order);
    return statements;
}

}  // namespace

// ---- inquiries and offers -------------------------------------------------------------------

bool Tbaseform::AddQuotePrice(TModelQuotePrice& quoteprice) {
    // The object is the caller's own: the time set here, the shortened texts and the Finished mark
    // are visible to it afterwards.
    quoteprice.CreateTime = QDateTime::currentDateTime();
    // Longer texts are cut without notice to the lengths used here. Remark, ExpectPrice and
    // QuotePrice are passed on at full length.
    quoteprice.PModel = quoteprice.PModel.left(50);
    quoteprice.PProductor = quoteprice.PProductor.left(50);
    quoteprice.PProductDate = quoteprice.PProductDate.left(50);
    quoteprice.PPackage = quoteprice.PPackage.left(50);
    quoteprice.Linkman = quoteprice.Linkman.left(50);
    quoteprice.Phone = quoteprice.Phone.left(50);
    quoteprice.CompanyCode = quoteprice.CompanyCode.left(30);
    quoteprice.Huoqi = quoteprice.Huoqi.left(20);
    // Has to run before the insert is built, because Finished is one of its columns and also
    // decides whether an offer row follows.
    MarkFinished(quoteprice);
    QStringList statements{QuotePriceInsert(quoteprice)};
    // Inquiry and offer travel in one list. With a price of "1.25" there are two statements, with
    // a blank price just the inquiry.
    if (quoteprice.Finished == 1) statements << OfferInsertOfInquiry(quoteprice);
    return WriteOrFalse(statements, true, false);
}

bool Tbaseform::UpdateQuotePrice(TModelQuotePrice& Quoteprice) {
    Quoteprice.Updatetime = QDateTime::currentDateTime();
    Quoteprice.UpdateUserid = CurrentUserId;
    // Worked out again on each update, so clearing the price text puts the inquiry back to
    // unfinished.
    MarkFinished(Quoteprice);
    const TModelQuotePrice& q = Quoteprice;
    // Unlike the insert, this writes the price text into QuotePrice itself and adds no offer row.
    // CreateTime and the quote type are not assigned, so their stored values stay. Texts are not
    // shortened here.
    return ExecAnSql(
        Fill("Update QuotePrice Set PModel=%s,PProductor=%s,PProductDate=%s,PPackage=%s,PQuantity=%f,CompanyCode=%s,"
             "Linkman=%s,Phone=%s,ExpectPrice=%s,QuotePrice=%s,Remark=%s,AddUserID=%d,AddUserName=%s,UpdateTime=%s,"
             "UpdateUserID=%d,Finished=%d,OrderLevel=%s,Huoqi=%s,description=%s,description2=%s where QuotePriceGUID=",
             {SqlT(q.PModel),      SqlT(q.PProductor),  SqlT(q.PProductDate), SqlT(q.PPackage),
              SqlF2(q.PQuantity),  SqlT(q.CompanyCode), SqlT(q.Linkman),      SqlT(q.Phone),
              SqlT(q.ExpectPrice), SqlT(q.QuotePrice),  SqlT(q.Remark),       SqlI(q.AddUserID),
              SqlT(q.AddUserName), SqlDT(q.Updatetime), SqlI(q.UpdateUserid), SqlI(q.Finished),
              SqlT(q.OrderLevel),  SqlT(q.Huoqi),       SqlT(q.Description),  SqlT(q.Description2)}) +
        SqlT(q.QuotePriceGUID));
}

bool Tbaseform::AddQuoteBao(const QString& quotepriceguid, const QString& baocmpcode, const QString& baolinkman,
                            const QString& baophone, const QString& quoteprice, const QString& remark,
                            const QString& addusername, int adduserid) {
    // The offer and the mark on its inquiry belong in one transaction: an offer without the mark
    // would leave an answered inquiry open. Finished becomes 1 here whatever the price text is,
    // even a blank one.
    return ExecBatchSql(
        {Fill("insert into quotebao(quotepriceguid,baocmpcode,baolinkman,baophone,quoteprice,AddTime,remark,adduserid,"
              "addusername)values(%s,%s,%s,%s,%s,%s,%s,%d,%s)",
              {SqlT(quotepriceguid), SqlT(baocmpcode), SqlT(baolinkman), SqlT(baophone), SqlT(quoteprice),
               SqlDT(QDateTime::currentDateTime()), SqlT(remark), SqlI(adduserid), SqlT(addusername)}),
         QStringLiteral("Update Quoteprice set Finished=1 where Quotepriceguid=") + SqlT(quotepriceguid)});
}

// ---- in-stock orders -----------------------------------------------------------------------------

bool Tbaseform::AddBuyOrder(const TModelInstockEx& order, const QStringList& guards) {
    // The guards stand in front, so they run before the header is inserted.
    return WriteOrFalse(guards + DocumentStatements(order, BuyHeadInsert, BuyLineInsert), true, false);
}

// Stores the header alone. Lines in a TModelInstockEx passed here are not looked at; they go
// through AddBuydetailOrder or, together with the header, through AddBuyOrder.
bool Tbaseform::AddBuyMainOrder(const TModelInstockOrder& order) {
    return WriteOrFalse({BuyHeadInsert(order)}, false, false);
}

bool Tbaseform::UpdateBuyMainOrder(const TModelInstockOrder& order) {
    return ExecAnSql(BuyHeadUpdate(order));
}

bool Tbaseform::AddBuydetailOrder(const TModelInstockOrderDetail& detail) {
    return WriteOrFalse({BuyLineInsert(detail)}, false, false);
}

// Removes the header only and leaves the lines in their table; DelBuyOrder removes both together.
bool Tbaseform::DelBuyMainOrder(const QString& Guid) {
    return ExecAnSql(BuyHeadDelete(Guid));
}
// Guid is the order's, not a line's: all lines of the order go, while the header stays.
bool Tbaseform::DelBuyDetailOrder(const QString& Guid) {
    return ExecAnSql(BuyLinesDelete(Guid));
}

// Replaces the whole set of lines, so order.Stocks must be complete: a stored line missing from it
// is gone afterwards. Each line's InstockGuid must equal order.InStockGUID.
bool Tbaseform::UpdateBuyOrder(const TModelInstockEx& order) {
    return WriteOrFalse(ReplacementStatements(order, order.InStockGUID, BuyLinesDelete, BuyLineInsert, BuyHeadUpdate),
                        true, false);
}

bool Tbaseform::DelBuyOrder(const QString& Guid) {
    return WriteOrFalse({BuyHeadDelete(Guid), BuyLinesDelete(Guid)}, true, false);
}

TModelInstockEx Tbaseform::GetBuyOrder(const QString& OrderGuid) {
    TModelInstockEx order;
    TClientDataSet* ds = GetAnQuery(QStringLiteral("tmpqry"));
    ds->Close();
    QuerySql(QStringLiteral("Select top 1 * From InStockOrder Where InStockGUID=") + SqlT(OrderGuid), ds);
    if (ds->Active() && ds->RecordCount() > 0) {
        ds->First();
        // Set only once a row was found, so an empty InStockGUID tells the caller that there is no
        // such order.
        order.InStockGUID = OrderGuid;
        order.InStockID = IntOf(*ds, "InStockID");
        ReadOrderHead(*ds, order);
        order.InStockDate = DateTimeOf(*ds, "InStockDate");
        order.BuyerUserID = IntOf(*ds, "BuyerUserID");
        order.BuyerUserName = TextOf(*ds, "BuyerUserName");
        order.TotalAmount = FloatOf(*ds, "TotalAmount");
        order.ReceiveMan = TextOf(*ds, "ReceiveMan");
        // The header is finished with before the lines are read, which happens through another
        // pool dataset.
        ds->Close();
        order.Stocks = GetBuyDetailOrders(OrderGuid);
    }
    // Serves the path without a row, where the close above was not reached.
    ds->Close();
    return order;
}

// The query names no order, so the sequence of the lines is up to the server. An order without
// lines gives an empty list.
QList<TModelInstockOrderDetail> Tbaseform::GetBuyDetailOrders(const QString& OrderGuid) {
    QList<TModelInstockOrderDetail> lines;
    TClientDataSet* ds = GetAnQuery(QStringLiteral("qry"));
    ds->Close();
    QuerySql(QStringLiteral("select * from InStockOrderDetail where InstockGuid=") + SqlT(OrderGuid), ds);
    if (ds->Active()) {
        for (ds->First(); !ds->Eof(); ds->Next()) {
            TModelInstockOrderDetail d;
            d.InStockDetailID = IntOf(*ds, "InStockDetailID");
            d.InStockDetailGUID = TextOf(*ds, "InStockDetailGUID");
            ReadOrderLine(*ds, d);
            d.Punit = TextOf(*ds, "Punit");
            d.PayAmount = FloatOf(*ds, "PayAmount");
            d.PayTaxAmount = FloatOf(*ds, "PayTaxAmount");
            d.Description3 = TextOf(*ds, "Description3");
            // Taken from the row, so that a line read here can go back through BuyLineInsert and
            // keep its order.
            d.InstockGuid = TextOf(*ds, "InStockGUID");
            lines.append(d);
        }
    }
    ds->Close();
    return lines;
}

// ---- sales orders --------------------------------------------------------------------------------

bool Tbaseform::AddSellOrder(const TModelSellOrderEx& order, const QStringList& guards) {
    // Guards first, then header and lines, as with in-stock orders. The lines must already carry
    // the order's guid in SalesOrderGuid.
    return WriteOrFalse(guards + DocumentStatements(order, SellHeadInsert, SellLineInsert), true, true);
}

bool Tbaseform::AddMainSellOrder(const TModelSellOrder& order) {
    return WriteOrFalse({SellHeadInsert(order)}, false, true);
}

bool Tbaseform::UpdateMainSellOrder(const TModelSellOrder& order) {
    return WriteOrFalse({SellHeadUpdate(order)}, false, true);
}

bool Tbaseform::AddDetailSellOrder(const TModelSellOrderDetail& detail) {
    return WriteOrFalse({SellLineInsert(detail)}, false, true);
}

// The header only; the lines stay until DelDetailSellOrder or are removed together with it by
// DelSellOrder.
bool Tbaseform::DelMainsellOrder(const QString& Guid) {
    return ExecAnSql(SellHeadDelete(Guid));
}
bool Tbaseform::DelDetailSellOrder(const QString& Guid) {
    return ExecAnSql(SellLinesDelete(Guid));
}

// Works like UpdateBuyOrder: the lines in order.Stocks take the place of all stored ones, and the
// header's guid selects what is deleted and updated.
bool Tbaseform::UpdateSellOrder(const TModelSellOrderEx& order) {
    return WriteOrFalse(
        ReplacementStatements(order, order.SalesOrderGUID, SellLinesDelete, SellLineInsert, SellHeadUpdate), true,
        true);
}

bool Tbaseform::DelSellOrder(const QString& Guid) {
    return WriteOrFalse({SellHeadDelete(Guid), SellLinesDelete(Guid)}, true, true);
}

TModelSellOrderEx Tbaseform::GetSellOrder(const QString& guid) {
    TModelSellOrderEx order;
    // Set before the query, unlike in GetBuyOrder: an unknown order also comes back with its guid
    // filled, so the guid is no proof that a header was found.
    order.SalesOrderGUID = guid;
    TClientDataSet* ds = GetAnQuery(QStringLiteral("tmpqry"));
    ds->Close();
    // The columns are named one by one. A field newly read below or in ReadOrderHead must be added
    // to this list too, or the dataset will not contain it.
    QuerySql(QStringLiteral("Select SalesOrderID,OrderCode,CompanyCode,CompanyName,Linkman,Phone,Fax,Address,"
                            "OrderDate,SalesStatus,SalesDate,ReleaseMethod,Deliverdate,Deliveryman,SalesUserID,"
                            "SalesUserName,SalePart,DepositAmount,PayCurrency,PayMethod,PayAmount,NeedPay,TaxRate,"
                            "CarriageAmount,OthersAmount,ReceMoneyman,Moneydate,Remark,CreateTime,AddUserID,"
                            "AddUserName,Audited,Rate From SalesOrder Where SalesOrderguid=") +
                 SqlT(guid),
             ds);
    if (ds->Active() && ds->RecordCount() > 0) {
        ds->First();
        order.SalesOrderID = IntOf(*ds, "SalesOrderID");
        ReadOrderHead(*ds, order);
        order.OrderDate = DateTimeOf(*ds, "OrderDate");
        order.SalesStatus = IntOf(*ds, "SalesStatus");
        order.SalesDate = DateTimeOf(*ds, "SalesDate");
        order.ReleaseMethod = TextOf(*ds, "ReleaseMethod");
        order.Deliverdate = DateTimeOf(*ds, "Deliverdate");
        order.Deliveryman = TextOf(*ds, "Deliveryman");
        order.SalesUserID = IntOf(*ds, "SalesUserID");
        order.SalesUserName = TextOf(*ds, "SalesUserName");
        order.SalePart = TextOf(*ds, "SalePart");
        order.DepositAmount = FloatOf(*ds, "DepositAmount");
        order.NeedPay = FloatOf(*ds, "NeedPay");
        order.ReceMoneyman = TextOf(*ds, "ReceMoneyman");
        // The model keeps a date only, so a time of day in the column is dropped.
        order.moneydate = DateTimeOf(*ds, "Moneydate").date();
    }
    ds->Close();
    // Runs whether or not a header was found. "tmpqry" is closed by then, and the lines use a pool
    // dataset of their own.
    order.Stocks = GetSellOrderDetail(guid);
    return order;
}

QList<TModelSellOrderDetail> Tbaseform::GetSellOrderDetail(const QString& guid) {
    QList<TModelSellOrderDetail> lines;
    TClientDataSet* ds = GetAnQuery(QStringLiteral("tmpqrysellorder"));
    ds->Close();
    // Sorted by SalesOrderDetailID, which serves for the order alone and is not read into the
    // lines. As in GetSellOrder, a new field needs its column in this list.
    QuerySql(QStringLiteral("Select SalesOrderDetailGuid,PModel,PProductor,PPackage,PProductDate,Packaging,PQuantity,"
                            "Weight,PCostPrice,PPrice,PSellPrice,StoreLocation,Marking,CompanyCode,ReplaceModel,PMemo,"
                            "punit,yunfei,huikou,qitafei,Description,Description2,PaymentAmount,PaymentTaxAmount,"
                            "SalesOrderGUID  From SalesOrderDetail where SalesOrderguid=") +
                 SqlT(guid) + QStringLiteral(" order by SalesOrderDetailID"),
             ds);
    if (ds->Active()) {
        for (ds->First(); !ds->Eof(); ds->Next()) {
            TModelSellOrderDetail d;
            d.SalesOrderDetailGUID = TextOf(*ds, "SalesOrderDetailGuid");
            ReadOrderLine(*ds, d);
            d.Psellprice = FloatOf(*ds, "PSellPrice");
            d.ReplaceModel = TextOf(*ds, "ReplaceModel");
            d.Punit = TextOf(*ds, "punit");
            d.yunfei = FloatOf(*ds, "yunfei");
            d.Huikou = FloatOf(*ds, "huikou");
            d.Qitafei = FloatOf(*ds, "qitafei");
            d.PaymentAmount = FloatOf(*ds, "PaymentAmount");
            d.PaymentTaxAmount = FloatOf(*ds, "PaymentTaxAmount");
            // Lets a line that was read here be written again under the same order.
            d.SalesOrderGuid = TextOf(*ds, "SalesOrderGUID");
            lines.append(d);
        }
    }
    ds->Close();
    return lines;
}

// ---- processing orders -----------------------------------------------------------------------------

bool Tbaseform::AddjiagongOrder(const TModelSellOrderEx& order, const QStringList& guards) {
    // Uses the sales models, but its own two tables: the header and line functions passed here are
    // all that sets it apart from a sales order.
    return WriteOrFalse(guards + DocumentStatements(order, JiagongHeadInsert, JiagongLineInsert), true, false);
}

bool Tbaseform::AddMainjiagongOrder(const TModelSellOrder& order) {
    return WriteOrFalse({JiagongHeadInsert(order)}, false, false);
}

// The line must bring the guid of its order in SalesOrderGuid; no header is checked or written.
bool Tbaseform::AddDetailjiagongOrder(const TModelSellOrderDetail& detail) {
    return WriteOrFalse({JiagongLineInsert(detail)}, false, false);
}

// ---- document numbers ---------------------------------------------------------------------------------

namespace {

// Returns the first field of the first row, or an empty string if there is none. An empty code is
// what NextOrderCode takes as the start of a numbering. The dataset is closed again on both paths
// and stays the caller's.
QString FirstOrderCode(Tbaseform& form, TClientDataSet* ds, const QString& sql) {
    ds->Close();
    form.QuerySql(sql, ds);
    QString code;
    if (ds->Active() && ds->RecordCount() > 0 && ds->FieldCount() > 0) {
        ds->First();
        code = QString::fromStdString(ds->Fields(0).AsString());
    }
    ds->Close();
    return code;
}

}  // namespace

// Returns the code of the newest row by SalesOrderID, which need not be the highest code. In mode
// 0 only orders created today count: style 110 turns both times into month, day and year, so the
// time of day plays no part. On a day without orders the result is empty, which starts the daily
// numbering again.
QString Tbaseform::GetMaxSellOrderNum() {
    return FirstOrderCode(*this, GetAnQuery(QStringLiteral("qry")),
                          SellOrderCodeMode == 0
                              ? QStringLiteral("SELECT top  1 OrderCode FROM SalesOrder where CONVERT(VARCHAR(10),"
                                               "getdate(),110)=convert(varchar(10),createtime,110) order by "
                                               "SalesOrderID desc ")
                              : QStringLiteral("SELECT top  1 OrderCode FROM SalesOrder  order by SalesOrderID desc "));
}

// The same choice for in-stock orders, governed by its own mode setting, so the two kinds of order
// can be numbered in different ways.
QString Tbaseform::GetMaxBuyOrderNum() {
    return FirstOrderCode(*this, GetAnQuery(QStringLiteral("qry")),
                          BuyOrderCodeMode == 0
                              ? QStringLiteral("SELECT top  1 OrderCode FROM InStockOrder where CONVERT(VARCHAR(10),"
                                               "getdate(),110)=convert(varchar(10),createtime,110)  order by "
                                               "InStockID desc")
                              : QStringLiteral("SELECT top  1 OrderCode FROM InStockOrder order by InStockID desc"));
}

QString Tbaseform::Getmaxjiagongordernum() {
    // Today by this computer's clock; the sales and in-stock queries use the server's getdate()
    // instead.
    QDate today = QDate::currentDate();
    // A private dataset rather than one from the pool; it must outlive the call below and is freed
    // on return.
    auto ds = std::make_unique<TClientDataSet>();
    // There is no mode here: processing orders are always looked up by day, and the newest is
    // found by createtime instead of an id.
    return FirstOrderCode(
        *this, ds.get(),
        Fill("SELECT top  1 OrderCode FROM JiaGongOrder where convert(varchar,year(createtime))=%d and "
             "convert(smallint,month(createtime))=%d and convert(smallint,day(createtime))=%d order by createtime "
             "desc",
             {SqlI(today.year()), SqlI(today.month()), SqlI(today.day())}));
}

// Works out the code after lastCode without touching the database. std::nullopt means that
// lastCode could not be continued, and the caller must be ready for that.
std::optional<QString> Tbaseform::NextOrderCode(const QString& lastCode, const QString& prefix, int mode,
                                                const QDate& today) {
    const QString date = today.toString(QStringLiteral("yyyyMMdd"));
    // No earlier code starts the numbering. With the prefix "XS", mode 0 gives "XS", eight date
    // digits and "0001"; the other modes give "XS0001".
    if (lastCode.trimmed().isEmpty())
        return mode == 0 ? prefix + date + QStringLiteral("0001") : prefix + QStringLiteral("0001");
    if (mode == 0) {
        // In mode 0 the last four characters are the running number. The rest of lastCode is not
        // looked at: prefix and date are written anew from the arguments.
        QString tail = lastCode.right(4);
        bool ok = false;
        int sequence = tail.toInt(&ok);
        // toInt accepts a sign, so a tail such as "-012" would read as -12 and count on from
        // there. Such tails are refused like those that are not numbers.
        if (!ok || tail.startsWith(QLatin1Char('-')) || tail.startsWith(QLatin1Char('+'))) return std::nullopt;
        // A tail of "0041" reads as 41 and becomes "0042". arg() works on "%1" alone, before the
        // parts are joined, so a percent sign in the prefix does no harm.
        return prefix + date + QStringLiteral("%1").arg(sequence + 1, 4, 10, QLatin1Char('0'));
    }
    // The other modes collect the digits of the whole code, wherever they stand: "A12-034" gives
    // 12034, and the next number is 12035.
    QString digits;
    for (QChar c : lastCode)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digits += c;
    bool ok = false;
    qlonglong number = digits.toLongLong(&ok);
    // Refuses a code without digits, a number too long for 64 bits and the largest possible value,
    // for which number + 1 would overflow.
    if (digits.isEmpty() || !ok || number == std::numeric_limits<qlonglong>::max()) return std::nullopt;
    // Written without padding, so leading zeros are not carried on: with the prefix "XS", "XS0001"
    // is followed by "XS2".
    return prefix + QString::number(number + 1);
}
