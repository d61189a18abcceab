#include "CorvaClient/trade/processing/order_addjiagong_form.h"

#include "CorvaClient/foundation/modules/module_registry.h"
#include "CorvaClient/foundation/documents/order_rules.h"
#include "CorvaClient/foundation/grid/excel_grid.h"
#include "CorvaClient/foundation/controls/kest_label_edit.h"
#include "CorvaClient/foundation/baseform/login_state.h"
#include "remotedata/text/money_text.h"
#include "CorvaClient/foundation/baseform/sql_forms.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

using namespace corva;

namespace {

const QList<TOrderEntryForm::LineColumn> kJiagongColumns = {
    {"Pmodel", "型号*"},
    {"Pproductor", "品牌"},
    {"ppackage", "封装"},
    {"pproductdate", "年份"},
    {"packaging", "包装"},
    {"Storelocation", "位置"},
    {"Marking", "Mark"},
    {"pquantity", "数量*"},
    {"Weight", "重量"},
    {"pprice", "定价"},
    {"PsellPrice", "售价"},
    {"PayMentAmount", "不含税金额", true},
    {"PayMentTaxAmount", "含税金额", true},
    {"CompanyCode", "供应商编码"},
    {"ReplaceModel", "替代型号"},
    {"Pmemo", "备注"},
    // Kept with the line, never shown.
    {"stockID", "库存号", false, false},
    {"Pcostprice", "成本价", false, false},
};

const char* const kJiagongFields =
    "pmodel;Pproductor;ppackage;pproductdate;packaging;StoreLocation;Marking;pquantity;Weight;PSellPrice;"
    "PayMentTaxamount;Pmemo";

QDateTime AtDate(const QDate& date) {
    return QDateTime(date, QTime(0, 0));
}

}  // namespace

TOrder_AddJiagongForm::TOrder_AddJiagongForm(QWidget* parent)
    : ShellOrderEntryForm(DocumentKind::JiagongOrder, parent) {
    setObjectName(QStringLiteral("TOrder_AddJiagongForm"));
    setWindowTitle(QStringLiteral("加工单"));
    FormCreate();
    edtordernum = AddEdit("edtordernum", QStringLiteral("销售单号："));
    edtSellDate = AddDate("edtSellDate", QStringLiteral("出库日期："));
    Edtstatus =
        AddCombo("Edtstatus", QStringLiteral("状态："), {QStringLiteral("已出库"), QStringLiteral("未出库")}, false);
    edtreleaseType = AddCombo("edtreleaseType", QStringLiteral("交货方式："),
                              {QStringLiteral("销售送货"), QStringLiteral("客户自提"), QStringLiteral("货运")}, true);
    edtSendman = AddCombo("edtSendman", QStringLiteral("交货员："), {}, true);
    edtSeller = AddCombo("edtSeller", QStringLiteral("销售人员："), {}, false);
    edtOrderdate = AddDate("edtOrderdate", QStringLiteral("单据日期："));
    EdtDeliverdate = AddDate("EdtDeliverdate", QStringLiteral("交货日期："));
    edtDeposit = AddEdit("edtDeposit", QStringLiteral("客户定金："));
    EdtCode = AddCodeEdit(QStringLiteral("客户编码：*"), 1);
    edtName = AddEdit("edtName", QStringLiteral("客户名称：*"));
    EdtMan = AddEdit("EdtMan", QStringLiteral("联系人："));
    EdtTel = AddEdit("EdtTel", QStringLiteral("联系电话："));
    EdtFax = AddEdit("EdtFax", QStringLiteral("传真："));
    edtaddress = AddEdit("edtaddress", QStringLiteral("地址："));
    Boxpaytype = AddCombo(
        "Boxpaytype", QStringLiteral("收款方式："),
        {QStringLiteral("现金"), QStringLiteral("银行转帐"), QStringLiteral("支票"), QStringLiteral("其他")}, false);
    BoxMoneyType = AddCombo(
        "BoxMoneyType", QStringLiteral("收款币种："),
        {QStringLiteral("人民币"), QStringLiteral("美元"), QStringLiteral("港元"), QStringLiteral("其他")}, false);
    EdtPayed = AddEdit("EdtPayed", QStringLiteral("已收款："), true);
    EdtRate = AddEdit("EdtRate", QStringLiteral("税率："), true);
    EdtFreight = AddEdit("EdtFreight", QStringLiteral("客户承担运费："), true);
    EdtOthermoney = AddEdit("EdtOthermoney", QStringLiteral("客户承担其他费用："), true);
    edtReceMoneyman = AddCombo("edtReceMoneyman", QStringLiteral("收款人："), {}, true);
    edtneed = AddEdit("edtneed", QStringLiteral("总金额："), false, true);
    edtneed->setEnabled(false);
    RecvMoneyDate = AddDate("RecvMoneyDate", QStringLiteral("收款期限："));
    Remark = AddMemo("Remark", QStringLiteral("备注："));
    BuildLineGrid(kJiagongColumns);
    pmodelgrid->SetShowFooter(true);
    // A tenth line cannot be typed either.
    pmodelgrid->OnCellChanging = [](QObject*, int, int row, bool& canChange) { canChange = row < kMaxLines; };

    QPushButton* submit = AddButton("BtnSubmit", QStringLiteral("保存"));
    QPushButton* close = AddButton("BtnClose", QStringLiteral("关闭"));
    connect(submit, &QPushButton::clicked, this, &TOrder_AddJiagongForm::BtnSubmitClick);
    connect(close, &QPushButton::clicked, this, [this] {
        if (LineCount() > 0 && !Message(QStringLiteral("确定要关闭吗？"), QStringLiteral("请问"), Icon::Question, true))
            return;
        this->close();
    });
    try {
        FillUserCombos({edtSendman, edtSeller, edtReceMoneyman});
    } catch (const std::exception& e) {
        ReportFailure(QString::fromStdString(e.what()));
    }
    EdtRate->setText(QStringLiteral("0"));
    connect(EdtCode, &QLineEdit::textChanged, this, &TOrder_AddJiagongForm::CustomerLookup);
    for (QLineEdit* e : {EdtRate, EdtFreight, EdtOthermoney, EdtPayed})
        connect(e, &QLineEdit::textChanged, this, [this] { RecomputeAllLines(); });
}

void TOrder_AddJiagongForm::showEvent(QShowEvent* event) {
    ShellOrderEntryForm::showEvent(event);
    if (shown_) return;
    shown_ = true;
    FormShow();
    QTimer::singleShot(50, this, &TOrder_AddJiagongForm::PrepareNew);
}

void TOrder_AddJiagongForm::PrepareNew() {
    MakeCode(edtordernum);
    for (QDateEdit* d : {edtSellDate, edtOrderdate, EdtDeliverdate, RecvMoneyDate}) d->setDate(QDate::currentDate());
    edtSeller->setCurrentIndex(edtSeller->findText(CurrentUserName));
}

void TOrder_AddJiagongForm::CustomerLookup() {
    const QString code = EdtCode->text().trimmed();
    if (code.isEmpty()) return;
    try {
        if (CustomerList.IsEmpty()) GetAllCustomer();
        const TModelcustomer* c = CustomerList.Find(code);
        if (!c) return;
        ShowCompany(*c, {edtName, EdtMan, EdtTel, EdtFax, edtaddress});
    } catch (const std::exception& e) {
        ReportFailure(QString::fromStdString(e.what()));
    }
}

QString TOrder_AddJiagongForm::PickListSql(int, const QString& key, bool) const {
    return key.size() < 3 ? QString() : JiagongPickListSql(key);
}

void TOrder_AddJiagongForm::FillFromPick(int row, const LineValues& stock, bool replaceColumn) {
    SetLineText(row, replaceColumn ? QStringLiteral("ReplaceModel") : QStringLiteral("pmodel"), stock.value("pmodel"));
    for (const char* f : {"pproductor", "ppackage", "pproductdate", "packaging", "storelocation", "marking", "weight",
                          "pcostprice", "pprice", "companycode", "pmemo"})
        SetLineText(row, QString::fromLatin1(f), stock.value(QString::fromLatin1(f)));
    SetLineText(row, QStringLiteral("psellprice"), stock.value("pprice"));
    SetLineText(row, QStringLiteral("pquantity"), QStringLiteral("1"));
    if (pmodelgrid->RowCount() <= row + 1 && pmodelgrid->RowCount() < kMaxLines) pmodelgrid->AddRow();
}

void TOrder_AddJiagongForm::CalcTotal() {
    edtneed->setText(NumberText(SumOfLines(QStringLiteral("PayMentTaxamount")) + HeaderNumber(EdtFreight) +
                                HeaderNumber(EdtOthermoney)));
}

TModelSellOrderEx TOrder_AddJiagongForm::BuildOrder(int& skipped) const {
    TModelSellOrderEx o;
    o.SalesOrderGUID = NewGuidText();
    o.CreateTime = QDateTime::currentDateTime();
    o.AddUserID = CurrentUserId;
    o.AddUserName = CurrentUserName;
    o.OrderCode = edtordernum->text();
    o.SalesDate = AtDate(edtSellDate->date());
    o.SalesStatus = Edtstatus->currentIndex() + 1;
    o.ReleaseMethod = edtreleaseType->currentText();
    o.Deliveryman = edtSendman->currentText();
    o.SalesUserName = edtSeller->currentText();
    o.OrderDate = AtDate(edtOrderdate->date());
    o.Deliverdate = AtDate(EdtDeliverdate->date());
    o.DepositAmount = HeaderNumber(edtDeposit);
    o.CompanyCode = EdtCode->text().trimmed();
    o.CompanyName = edtName->text();
    o.Linkman = EdtMan->text();
    o.Phone = EdtTel->text();
    o.Fax = EdtFax->text();
    o.Address = edtaddress->text();
    o.PayMethod = Boxpaytype->currentText();
    o.PayCurrency = BoxMoneyType->currentText();
    o.PayAmount = HeaderNumber(EdtPayed);
    o.TaxRate = HeaderNumber(EdtRate);
    o.CarriageAmount = HeaderNumber(EdtFreight);
    o.OthersAmount = HeaderNumber(EdtOthermoney);
    o.ReceMoneyman = edtReceMoneyman->currentText();
    o.NeedPay = HeaderNumber(edtneed);
    o.moneydate = RecvMoneyDate->date();
    o.Remark = Remark->toPlainText();
    skipped = 0;
    for (int row = 0; row < LineCount(); ++row) {
        if (LineText(row, "pmodel").trimmed().isEmpty() || LineNumber(row, "pquantity") == 0) {
            ++skipped;
            continue;
        }
        o.Stocks.append(SellDetailOf(row, o.SalesOrderGUID));
    }
    return o;
}

bool TOrder_AddJiagongForm::Save() {
    if (!CheckRequired({{EdtCode, QStringLiteral("客户编码必须输入")},
                        {edtName, QStringLiteral("客户名称必须输入")},
                        {edtordernum, QStringLiteral("销售单号必须输入")}}))
        return false;
    try {
        if (!MakeCode(edtordernum)) return false;
        int skipped = 0;
        TModelSellOrderEx order = BuildOrder(skipped);
        if (!ConfirmSave(order.Stocks.size(), skipped)) return false;
        if (!StoreNewDocument(edtordernum, [&](const QStringList& guards) {
                order.OrderCode = edtordernum->text();
                return AddjiagongOrder(order, guards);
            })) {
            Message(QStringLiteral("加工单保存失败"), QStringLiteral("提示"), Icon::Error);
            return false;
        }
        Message(QStringLiteral("加工单保存成功"), QStringLiteral("提示"), Icon::Information);
        AddLog(QStringLiteral("新增加工单"), static_cast<const TModelSellOrder*>(nullptr),
               static_cast<const TModelSellOrder*>(&order), 1);
        return true;
    } catch (const std::exception& e) {
        ReportFailure(QStringLiteral("加工单保存失败：") + QString::fromStdString(e.what()));
        return false;
    }
}

void TOrder_AddJiagongForm::BtnSubmitClick() {
    if (!Save()) return;
    PrintJiagong();
    modalResult = QDialog::Accepted;
    close();
}

corva::PrintDocument TOrder_AddJiagongForm::JiagongPrintData(int times) const {
    corva::PrintDocument doc;
    doc.head = CompanyHead(QString(), QString());
    doc.head << PrintValues{{"Customer", edtName->text()},
                            {"LinkMan", EdtMan->text()},
                            {"Phone", EdtTel->text()},
                            {"Fax", EdtFax->text()},
                            {"Address", edtaddress->text()},
                            {"OrderDate", edtOrderdate->date().toString(QStringLiteral("yyyy-MM-dd"))},
                            {"OrderCode", edtordernum->text()},
                            {"ReleaseType", edtreleaseType->currentText()},
                            {"Remark", RemarkText(Remark->toPlainText())},
                            {"BigAmount", QString::fromStdString(MoneyToChineseCapital(HeaderNumber(edtneed)))},
                            {"NumAmount", edtneed->text()},
                            {"CurrentReceive", EdtPayed->text()},
                            {"Cost", NumberText(HeaderNumber(EdtOthermoney) + HeaderNumber(EdtFreight))},
                            {"AddUserName", CurrentUserName},
                            {"Sendman", edtSendman->currentText()},
                            {"OrderTimes", OrderTimesText(times)}};
    QList<LineValues> lines;
    for (int row = 0; row < LineCount(); ++row) lines << Line(row);
    int rows = 0;
    doc.records = MergedRecords(lines, rows);
    doc.padding = std::max(0, 8 - rows);
    return doc;
}

bool TOrder_AddJiagongForm::PrintJiagong() {
    if (LineCount() == 0) {
        Message(QStringLiteral("产品信息必须输入"), QStringLiteral("警告"), Icon::Warning);
        return false;
    }
    try {
        const QString id = QueryOneField(QStringLiteral("select top 1 CustomerID from customer where CompanyCode=") +
                                         SqlT(EdtCode->text().trimmed()) + QStringLiteral(" order by CustomerType"));
        // The count of a saved order is raised where it is stored.
        if (!id.isEmpty())
            ExecAnSql(QStringLiteral("update customer set JiagongTimes=isnull(JiagongTimes,0)+1 where CustomerID=") +
                      id);
        const int times =
            id.isEmpty()
                ? 1
                : std::max(1, QueryOneField(QStringLiteral("select JiagongTimes from customer where CustomerID=") + id)
                                  .toInt());
        return PrintDocument(QStringLiteral("JiagongOrder"), ProgramFolder() + QStringLiteral("JiagongOrder.xml"),
                             QString::fromLatin1(kJiagongFields), JiagongPrintData(times));
    } catch (const std::exception& e) {
        ReportFailure(QString::fromStdString(e.what()));
        return false;
    }
}

static shell::ModuleRegistration registration(QStringLiteral("TOrder_AddJiagongForm"),
                                              [](QWidget* owner) { return new TOrder_AddJiagongForm(owner); });
