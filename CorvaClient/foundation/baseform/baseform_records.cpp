// The base window's business methods by their old names, each handing over
// to the records of its table group.
#include "CorvaClient/foundation/baseform/baseform.h"

#include "CorvaClient/foundation/records/customers.h"
#include "CorvaClient/foundation/records/document_numbers.h"
#include "CorvaClient/foundation/records/guarded_batch.h"
#include "CorvaClient/foundation/records/inquiries.h"
#include "CorvaClient/foundation/records/order_records.h"
#include "CorvaClient/foundation/records/stock_lines.h"

#include <QLabel>

using namespace records;

// Thin forwarding layer between the module windows and the record functions for customers, stock,
// inquiries, orders and document numbers. Calls take one of two shapes: either the window passes
// itself as *this and the record function does the work, or the record function only builds SQL
// and the window or a quiet helper runs it. The three order groups share the same builders and
// readers, and a descriptor such as kInStockOrders selects the group. Apart from the user dataset
// pointer, the methods here set no member themselves.
QStringList Tbaseform::GetUserNameList() {
    // The pointer is kept in the member because FormClose closes that dataset when it is not null;
    // FormCreate starts it as null.
    tmpusercds = GetAnQuery(QStringLiteral("tmpusercds"));
    return UserNames(*this);
}
void Tbaseform::Getbanklist() {
    FillBankList(*this);
}
void Tbaseform::GetCurrencyList() {
    FillCurrencyList(*this);
}
void Tbaseform::GetAllCustomer() {
    FillCustomerList(*this);
}
void Tbaseform::GetAllProvider() {
    FillProviderList(*this);
}
QStringList Tbaseform::GetAllCompanyCode() {
    return StockCompanyCodes(*this);
}
bool Tbaseform::AddQryhistory(const QString& keyword) {
    return ExecAnSql(QueryHistorySql(keyword));
}
QStringList Tbaseform::Getqryhistory() {
    return QueryHistory(*this);
}

TModelcustomer Tbaseform::GetCustomer(const QString& gid) {
    return ReadCustomer(*this, gid);
}
bool Tbaseform::CustomerExists(const QString& Companycode, int Customertype) {
    // The records:: prefix is required: inside the member, the plain name finds this method first
    // and hides the three-argument function, so the call would not compile.
    return records::CustomerExists(*this, Companycode, Customertype);
}
TModelcustomer Tbaseform::GetCustomerByCode(const QString& code, int CustomerType) {
    return ReadCustomerByCode(*this, code, CustomerType);
}
// The customer is taken by non-const reference and handed on that way, so pass an object that may
// be changed, not a temporary.
bool Tbaseform::addCustomer(TModelcustomer& value) {
    return AddCustomer(*this, value);
}
QList<TModelCustomerMan> Tbaseform::GetLinkManlist(const QString& guid) {
    return ReadContacts(*this, guid);
}
bool Tbaseform::AddLinkManList(QList<TModelCustomerMan>& value) {
    return AddContacts(*this, value);
}

bool Tbaseform::SaveStocks(const QList<TModelsimpleIC>& stocks, bool checkdump, QLabel* note) {
    // Success is judged only by the error text of the result being empty; the stored count serves
    // the label alone.
    return StoreStockLines(*this, stocks, checkdump, [note](int stored) {
               // The label is optional, and a null note just skips the progress text. With stored
               // = 200 the label reads "成功处理库存数：200".
               if (note) note->setText(QStringLiteral("成功处理库存数：") + QString::number(stored));
           }).error.isEmpty();
}
bool Tbaseform::CleanStock(const QString& wherestr) {
    return ExecAnSql(StockCleanSql(wherestr));
}

bool Tbaseform::AddQuotePrice(TModelQuotePrice& quoteprice) {
    return SendQuietly(*this, NewInquiryStatements(quoteprice));
}
bool Tbaseform::UpdateQuotePrice(TModelQuotePrice& Quoteprice) {
    return ExecAnSql(InquiryUpdate(Quoteprice));
}
bool Tbaseform::AddQuoteBao(const QString& quotepriceguid, const QString& baocmpcode, const QString& baolinkman,
                            const QString& baophone, const QString& quoteprice, const QString& remark,
                            const QString& addusername, int adduserid) {
    // Seven QString arguments stand in a row, so two swapped ones still compile; keep the order in
    // step with OfferStatements. Here quoteprice is plain text, not the inquiry model.
    return ExecBatchSql(OfferStatements(quotepriceguid, baocmpcode, baolinkman, baophone, quoteprice, remark,
                                        addusername, adduserid));
}

bool Tbaseform::AddBuyOrder(const TModelInstockEx& order) {
    // The whole order goes out in one call, whereas AddBuyMainOrder and AddBuydetailOrder each
    // send their own statement and report their own result.
    return SendQuietly(*this, OrderInserts(kInStockOrders, order));
}
bool Tbaseform::AddBuyMainOrder(const TModelInstockOrder& order) {
    return ExecQuietly(*this, HeadInsert(kInStockOrders, order));
}
bool Tbaseform::UpdateBuyMainOrder(const TModelInstockOrder& order) {
    return ExecAnSql(HeadUpdate(kInStockOrders, order));
}
bool Tbaseform::AddBuydetailOrder(const TModelInstockOrderDetail& detail) {
    return ExecQuietly(*this, LineInsert(kInStockOrders, detail));
}
bool Tbaseform::DelBuyMainOrder(const QString& Guid) {
    // Head and lines have separate delete statements, and neither method calls the other.
    return ExecAnSql(HeadDelete(kInStockOrders, Guid));
}
bool Tbaseform::DelBuyDetailOrder(const QString& Guid) {
    return ExecAnSql(LinesDelete(kInStockOrders, Guid));
}
TModelInstockEx Tbaseform::GetBuyOrder(const QString& OrderGuid) {
    return ReadOrder(kInStockOrders, *this, OrderGuid);
}
QList<TModelInstockOrderDetail> Tbaseform::GetBuyDetailOrders(const QString& OrderGuid) {
    return ReadOrderLines(kInStockOrders, *this, OrderGuid);
}

bool Tbaseform::AddSellOrder(const TModelSellOrderEx& order) {
    return SendQuietly(*this, OrderInserts(kSalesOrders, order));
}
bool Tbaseform::AddMainSellOrder(const TModelSellOrder& order) {
    return ExecQuietly(*this, HeadInsert(kSalesOrders, order));
}
bool Tbaseform::UpdateMainSellOrder(const TModelSellOrder& order) {
    // Runs through ExecQuietly, while the purchase counterpart UpdateBuyMainOrder uses ExecAnSql;
    // keep this difference in mind before merging the two.
    return ExecQuietly(*this, HeadUpdate(kSalesOrders, order));
}
bool Tbaseform::AddDetailSellOrder(const TModelSellOrderDetail& detail) {
    return ExecQuietly(*this, LineInsert(kSalesOrders, detail));
}
bool Tbaseform::DelMainsellOrder(const QString& Guid) {
    return ExecAnSql(HeadDelete(kSalesOrders, Guid));
}
bool Tbaseform::DelDetailSellOrder(const QString& Guid) {
    return ExecAnSql(LinesDelete(kSalesOrders, Guid));
}
TModelSellOrderEx Tbaseform::GetSellOrder(const QString& guid) {
    return ReadOrder(kSalesOrders, *this, guid);
}
QList<TModelSellOrderDetail> Tbaseform::GetSellOrderDetail(const QString& guid) {
    return ReadOrderLines(kSalesOrders, *this, guid);
}

// Processing orders reuse the sales order models, and only kProcessingOrders sets them apart, so a
// change to those models affects both groups.
bool Tbaseform::AddjiagongOrder(const TModelSellOrderEx& order) {
    return SendQuietly(*this, OrderInserts(kProcessingOrders, order));
}
bool Tbaseform::AddMainjiagongOrder(const TModelSellOrder& order) {
    return ExecQuietly(*this, HeadInsert(kProcessingOrders, order));
}
bool Tbaseform::AddDetailjiagongOrder(const TModelSellOrderDetail& detail) {
    return ExecQuietly(*this, LineInsert(kProcessingOrders, detail));
}

QString Tbaseform::GetMaxSellOrderNum() {
    // The three number getters differ only in the DocumentKind, so a wrong kind compiles and asks
    // for another document's code.
    return LastCode(*this, DocumentKind::SellOrder);
}
QString Tbaseform::GetMaxBuyOrderNum() {
    return LastCode(*this, DocumentKind::BuyOrder);
}
QString Tbaseform::Getmaxjiagongordernum() {
    return LastCode(*this, DocumentKind::JiagongOrder);
}
