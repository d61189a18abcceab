/*
 * Builds the sales part of an order header, moves it into the order record and the print data, and
 * fills lines from picked stock rows. AddSellHead, AddReceMoneyman and AddTotal create most of the
 * inputs that the later functions read without a null check, so they must run first. Remark and
 * RecvMoneyDate are not created here and have to be set before SellHeaderInto is called. CalcTotal
 * writes the sum into the total input, and SellHeaderInto later reads it back from there.
 */
#include "CorvaClient/foundation/documents/sell_entry_form.h"

#include "CorvaClient/foundation/controls/kest_label_edit.h"
#include "CorvaClient/foundation/grid/excel_grid.h"

#include <QDateEdit>
#include <QPlainTextEdit>

using namespace documents;

// The memo is tested for null because it is not among the inputs built here.
void TSellEntryForm::ClearAllData() {
    if (Remark) Remark->clear();
    TOrderEntryForm::ClearAllData();
}

// The release types are passed in, while the status entries are fixed because their positions are
// stored.
void TSellEntryForm::AddSellHead(const QStringList& releaseTypes) {
    edtordernum = AddNumberEdit("edtordernum", QStringLiteral("销售单号："));
    edtSellDate = AddDate("edtSellDate", QStringLiteral("出库日期："));
    // Keep the order of these two entries: SellHeaderInto stores the position, not the text.
    Edtstatus =
        AddCombo("Edtstatus", QStringLiteral("状态："), {QStringLiteral("已出库"), QStringLiteral("未出库")}, false);
    edtreleaseType = AddCombo("edtreleaseType", QStringLiteral("交货方式："), releaseTypes, true);
    edtSendman = AddCombo("edtSendman", QStringLiteral("交货员："), {}, true);
    edtSeller = AddCombo("edtSeller", QStringLiteral("销售人员："), {}, false);
    edtOrderdate = AddDate("edtOrderdate", QStringLiteral("单据日期："));
    EdtDeliverdate = AddDate("EdtDeliverdate", QStringLiteral("交货日期："));
    edtDeposit = AddEdit("edtDeposit", QStringLiteral("客户定金："));
    AddCompanyInputs(QStringLiteral("客户编码：*"), QStringLiteral("客户名称：*"), QStringLiteral("联系人："), 1);
}

QComboBox* TSellEntryForm::AddReceMoneyman() {
    edtReceMoneyman = AddCombo("edtReceMoneyman", QStringLiteral("收款人："), {}, true);
    return edtReceMoneyman;
}

QLineEdit* TSellEntryForm::AddTotal() {
    edtneed = AddEdit("edtneed", QStringLiteral("总金额："), false, true);
    // The input is disabled because CalcTotal fills it; a typed total would be replaced at the
    // next calculation.
    edtneed->setEnabled(false);
    return edtneed;
}

// The pairs hold the input pointers as they are at the call, so the header must be built by then.
QList<QPair<QLineEdit*, QString>> TSellEntryForm::RequiredInputs() const {
    return {{EdtCode, QStringLiteral("客户编码必须输入")},
            {edtName, QStringLiteral("客户名称必须输入")},
            {edtordernum, QStringLiteral("销售单号必须输入")}};
}

// The fields common to all orders come from HeaderInto first, then the sales fields are set on
// top.
void TSellEntryForm::SellHeaderInto(TModelSellOrderEx& o) const {
    HeaderInto(o);
    o.OrderDate = AtDate(edtOrderdate->date());
    o.SalesDate = AtDate(edtSellDate->date());
    o.Deliverdate = AtDate(EdtDeliverdate->date());
    o.moneydate = RecvMoneyDate->date();
    // The position counts from 0 and the stored status from 1: 已出库 becomes 1 and 未出库 becomes 2.
    // With nothing selected the position is -1 and the status 0.
    o.SalesStatus = Edtstatus->currentIndex() + 1;
    o.ReleaseMethod = edtreleaseType->currentText();
    o.Deliveryman = edtSendman->currentText();
    o.SalesUserName = edtSeller->currentText();
    o.ReceMoneyman = edtReceMoneyman->currentText();
    o.DepositAmount = HeaderNumber(edtDeposit);
    o.NeedPay = HeaderNumber(edtneed);
    o.Remark = Remark->toPlainText();
}

// The order's GUID must be set before this call, because every detail is built with it. Lines are
// appended, so an order that already holds lines keeps them.
void TSellEntryForm::SellLinesInto(TModelSellOrderEx& o, int& skipped) const {
    for (int row : KeptRows(skipped)) o.Stocks.append(SellDetailOf(row, o.SalesOrderGUID));
}

// The list is loaded only while it is empty, so later calls search the loaded one. An unknown code
// leaves the shown company inputs untouched.
const TModelcustomer* TSellEntryForm::ShowKnownCustomer(const QString& code) {
    if (CustomerList.IsEmpty()) GetAllCustomer();
    const TModelcustomer* c = CustomerList.Find(code);
    if (c) ShowCompany(*c, {edtName, EdtMan, EdtTel, EdtFax, edtaddress});
    return c;
}

// The customer's values come first and the order's follow, which is also their order in the
// written XML.
PrintValues TSellEntryForm::SellPrintHead() const {
    PrintValues head = CompanyPrintHead(QStringLiteral("Customer"));
    head << PrintValues{{"OrderDate", edtOrderdate->date().toString(QStringLiteral("yyyy-MM-dd"))},
                        {"OrderCode", edtordernum->text()},
                        {"ReleaseType", edtreleaseType->currentText()},
                        {"Remark", documents::RemarkText(Remark->toPlainText())}};
    return head;
}

// With replaceColumn the picked model goes into ReplaceModel and pmodel stays, but all the other
// fields of the row are still overwritten by the stock row's values.
void TSellEntryForm::FillFromPick(int row, const LineValues& stock, bool replaceColumn) {
    SetLineText(row, replaceColumn ? QStringLiteral("ReplaceModel") : QStringLiteral("pmodel"), stock.value("pmodel"));
    // Fields without a column in this window are passed over.
    for (const char* f : {"pproductor", "ppackage", "pproductdate", "packaging", "storelocation", "marking", "punit",
                          "weight", "pcostprice", "pprice", "companycode", "pmemo", "description", "description2"})
        SetLineText(row, QString::fromLatin1(f), stock.value(QString::fromLatin1(f)));
    // The list price fills pprice above and serves here as the starting sale price too.
    SetLineText(row, QStringLiteral("psellprice"), stock.value("pprice"));
    // The stock row's own quantity is what lies in stock, so the line starts at 1 instead.
    SetLineText(row, QStringLiteral("pquantity"), QStringLiteral("1"));
}

// Freight 10, lines of 117 with tax and other costs of 5 give 132. The deposit is not subtracted.
void TSellEntryForm::CalcTotal() {
    edtneed->setText(NumberText(HeaderNumber(EdtFreight) + SumOfLines(QStringLiteral("PayMentTaxamount")) +
                                HeaderNumber(EdtOthermoney)));
}
