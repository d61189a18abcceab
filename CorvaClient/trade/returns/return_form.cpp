/*
 * Takes in one return of goods, from a customer or to a supplier, saves it as one guarded batch
 * and prints it. PrepareUntied or PrepareForOrder comes before the form is shown, because
 * showEvent chooses labels and template by returntype. Rows come from the order, from typing or
 * from the stock search. btnsubmitClick checks the entry, cuts the grid down to the rows that
 * return something, sums up amount and closes the form without storing anything. Saving is a
 * separate call of SaveAndPrint, which reads the same grid, fields and amount.
 */
#include "CorvaClient/trade/returns/return_form.h"

#include "CorvaClient/foundation/baseform/login_state.h"
#include "CorvaClient/foundation/baseform/sql_forms.h"
#include "CorvaClient/foundation/controls/kest_label_edit.h"
#include "CorvaClient/foundation/documents/print_data.h"
#include "CorvaClient/foundation/grid/excel_grid.h"
#include "CorvaClient/foundation/grid/list_grid.h"
#include "CorvaClient/foundation/models/row_values.h"
#include "CorvaClient/foundation/records/document_numbers.h"
#include "CorvaClient/foundation/modules/main_services.h"
#include "CorvaClient/foundation/modules/module_registry.h"
#include "CorvaClient/foundation/modules/program_folder.h"
#include "CorvaClient/foundation/modules/report_bridge.h"
#include "CorvaClient/foundation/modules/shell_dialogs.h"
#include "CorvaClient/trade/posting/list_parts.h"
#include "CorvaClient/trade/posting/document_actions.h"
#include "CorvaClient/foundation/records/guarded_batch.h"
#include "remotedata/dataset/client_data_set.h"
#include "remotedata/files/daily_log.h"
#include "remotedata/text/value_text.h"

#include <QAction>
#include <QCloseEvent>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using baseform::SqlN;
using baseform::SqlT;
using posting::kSalesReturn;

namespace {

// Text that is no number reads as 0, just like a typed 0. Where the difference matters, as for
// quantity and price at submit, IsNumber has to be asked as well.
double Number(const QString& text) {
    return StrToFloatOrZero(text.trimmed().toStdString());
}

bool IsNumber(const QString& text) {
    return IsFloatText(text.trimmed().toStdString());
}

// Esc in the found rows closes the search.
class EscapeFilter : public QObject {
public:
    // The parent owns the filter, since installEventFilter doesn't take it over.
    EscapeFilter(QObject* parent, std::function<void()> onEscape) : QObject(parent), onEscape_(std::move(onEscape)) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            onEscape_();
            // True keeps Esc from reaching the view, so closing the search is all it does.
            return true;
        }
        return false;
    }

private:
    std::function<void()> onEscape_;
};

}  // namespace

// Builds the form as an order's return needs it, with the company code locked and the picker
// hidden; PrepareUntied opens both. The grid and the search panel must exist before the layout
// below takes them in.
TReturnForm::TReturnForm(QWidget* parent) : Tbaseform(parent) {
    setObjectName(QStringLiteral("ReturnForm"));
    setWindowTitle(QStringLiteral("退货"));
    resize(960, 560);
    FormCreate();
    // The labels of the code and the name follow the kind on show.
    auto* headerGrid = new QGridLayout;
    header_ = std::make_unique<TEntryHeader>(this, headerGrid, [this] { ReturnGrid->setFocus(Qt::TabFocusReason); });
    edtordernum = header_->AddEdit("edtordernum", QStringLiteral("退货单号："), false, true);
    const auto [code, picker] = header_->AddPickEdit("edtcode", QStringLiteral("供应商编码："), "btnchost");
    edtcode = code;
    edtcode->setReadOnly(true);
    btnchost = picker;
    btnchost->setText(QStringLiteral("..."));
    btnchost->hide();
    edtname = header_->AddEdit("edtname", QStringLiteral("供应商名称："), false, true);
    edtmemo = header_->AddMemo("edtmemo", QStringLiteral("退货原因："));
    lblcode = header_->LabelOf(edtcode);
    lblname = header_->LabelOf(edtname);

    BuildGrid();
    BuildSearch();

    btnreturntemplate = new QPushButton(QStringLiteral("退货模板"), this);
    btnreturntemplate->setObjectName(QStringLiteral("btnreturntemplate"));
    btnsubmit = new QPushButton(QStringLiteral("提交退货"), this);
    btnsubmit->setObjectName(QStringLiteral("btnsubmit"));
    btncancel = new QPushButton(QStringLiteral("取消"), this);
    btncancel->setObjectName(QStringLiteral("btncancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnreturntemplate);
    buttons->addStretch();
    buttons->addWidget(btnsubmit);
    buttons->addWidget(btncancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(headerGrid);
    layout->addWidget(ReturnGrid, 1);
    layout->addWidget(pnlsearch);
    layout->addLayout(buttons);

    // A single shot of 10 ms lets showEvent return before the database is asked for a number.
    tmrnumber = new QTimer(this);
    tmrnumber->setObjectName(QStringLiteral("tmrnumber"));
    tmrnumber->setSingleShot(true);
    tmrnumber->setInterval(10);
    connect(tmrnumber, &QTimer::timeout, this, &TReturnForm::ProposeNumber);
    connect(btnsubmit, &QPushButton::clicked, this, &TReturnForm::btnsubmitClick);
    connect(btncancel, &QPushButton::clicked, this, [this] { Close(QDialog::Rejected); });
    connect(btnchost, &QToolButton::clicked, this, &TReturnForm::btnchostClick);
    connect(btnreturntemplate, &QPushButton::clicked, this, [this] {
        if (MainServices())
            MainServices()->RunAction(returntype == kSalesReturn ? QStringLiteral("acttemplatereturn")
                                                                 : QStringLiteral("acttemplatebuyreturn"));
    });
}

// found_ has no Qt parent, so it is deleted here. The grid is destroyed later, with the child
// widgets, and must let go of the data set before that.
TReturnForm::~TReturnForm() {
    gridsearch->SetDataSet(nullptr);
    delete found_;
}

// Sets up the twelve columns and the rules of typing. The titles stand in the order of the column
// constants Model to Weight, by which the other methods address cells, so a new column has to be
// added in both places, and in the rows that PrepareForOrder gets.
void TReturnForm::BuildGrid() {
    ReturnGrid = new TExcelGrid(this);
    ReturnGrid->setObjectName(QStringLiteral("ReturnGrid"));
    const QStringList titles = {"型号", "品牌", "封装", "年份", "包装",     "位置",
                                "编码", "进价", "单价", "数量", "退货数量", "退货重量"};
    ReturnGrid->SetColCount(titles.size());
    for (int i = 0; i < titles.size(); ++i) ReturnGrid->Columns()[i].SetTitle(titles[i]);
    // The cost is hidden but still kept in each row, since Entry hands it to the save.
    ReturnGrid->Columns()[Cost].SetVisible(false);
    ReturnGrid->SetAutoAddRow(true);
    ReturnGrid->SetRowCount(1);
    // Refuses a character that can't lead to a number, from the cost column on. The 0 put behind
    // it lets unfinished text pass: "1" and "." are tested as "1.0" and allowed, a second point
    // gives "1..0" and is refused. A point as first character is refused outright.
    ReturnGrid->OnFilterChar = [this](QObject*, int col, int row, QChar chr, bool& allowed) {
        if (col < Cost) return;
        const QString text = ReturnGrid->GetCellText(col, row);
        if (text.isEmpty() && chr == QLatin1Char('.'))
            allowed = false;
        else
            allowed = IsPartialFloatText((text + chr + QLatin1Char('0')).toStdString());
    };
    // The user can't see the cost column, so a typed row gets its cost of 0 here; a cost already
    // there, as from an order, stays.
    ReturnGrid->OnCellChange = [this](QObject*, int col, int row, QString& text) {
        if (col == Model && !text.trimmed().isEmpty() && ReturnGrid->GetCellText(Cost, row).isEmpty())
            ReturnGrid->SetCellText(Cost, row, QStringLiteral("0"));
    };
    ReturnGrid->OnInsertRow = [this](QObject*, int row) { ReturnGrid->SetCellText(Weight, row, QStringLiteral("0")); };
    ReturnGrid->OnKeyDown = [this](QObject*, int& key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Alt) {
            pnlsearch->show();
            edtsearch->setFocus();
        }
    };
}

// Builds the stock search, hidden until Alt in the grid shows it. It has its own data set, found_,
// which FindStock fills and TakeFoundStock reads by row number.
void TReturnForm::BuildSearch() {
    pnlsearch = new QWidget(this);
    pnlsearch->setObjectName(QStringLiteral("pnlsearch"));
    edtsearch = new QLineEdit(pnlsearch);
    edtsearch->setObjectName(QStringLiteral("edtsearch"));
    btnfind = new QPushButton(QStringLiteral("查找"), pnlsearch);
    btnfind->setObjectName(QStringLiteral("btnfind"));
    btnclosesearch = new QPushButton(QStringLiteral("X"), pnlsearch);
    btnclosesearch->setObjectName(QStringLiteral("btnclosesearch"));
    gridsearch = new TListGrid(QStringLiteral("gridsearch"), pnlsearch);
    const std::pair<const char*, const char*> columns[] = {
        {"Pmodel", "型号"},    {"Pproductor", "品牌"},    {"PPackage", "封装"},          {"Pproductdate", "年份"},
        {"Packaging", "包装"}, {"storelocation", "位置"}, {"CompanyCode", "供应商编码"}, {"Pprice", "单价"},
        {"pquantity", "数量"}, {"Weight", "重量"}};
    QList<TListGridColumn> list;
    for (const auto& [field, title] : columns) list << TListGridColumn{QLatin1String(field), QString::fromUtf8(title)};
    gridsearch->SetColumns(list);
    found_ = new TClientDataSet;
    gridsearch->SetDataSet(found_);
    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("型号："), pnlsearch));
    bar->addWidget(edtsearch, 1);
    bar->addWidget(btnfind);
    bar->addWidget(btnclosesearch);
    auto* layout = new QVBoxLayout(pnlsearch);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(bar);
    layout->addWidget(gridsearch);
    pnlsearch->setFixedHeight(200);
    pnlsearch->hide();
    connect(edtsearch, &QLineEdit::returnPressed, this, &TReturnForm::FindStock);
    connect(btnfind, &QPushButton::clicked, this, &TReturnForm::FindStock);
    connect(btnclosesearch, &QPushButton::clicked, pnlsearch, &QWidget::hide);
    connect(gridsearch, &TListGrid::rowDoubleClicked, this, &TReturnForm::TakeFoundStock);
    gridsearch->View()->installEventFilter(new EscapeFilter(this, [this] { pnlsearch->hide(); }));
}

void TReturnForm::showEvent(QShowEvent* event) {
    Tbaseform::showEvent(event);
    // A spontaneous show comes from the window system, for example after minimising; the form is
    // already set up then and must not start over.
    if (event->spontaneous()) return;
    FormShow();
    const bool sales = returntype == kSalesReturn;
    lblcode->setText(sales ? QStringLiteral("客户编码：") : QStringLiteral("供应商编码："));
    lblname->setText(sales ? QStringLiteral("客户名称：") : QStringLiteral("供应商名称："));
    if (MainServices())
        if (QAction* design = MainServices()->Action(sales ? QStringLiteral("acttemplatereturn")
                                                           : QStringLiteral("acttemplatebuyreturn"))) {
            btnreturntemplate->setText(design->text());
            btnreturntemplate->setEnabled(design->isEnabled());
        }
    if (edtordernum->text().isEmpty()) tmrnumber->start();
}

void TReturnForm::closeEvent(QCloseEvent* event) {
    FormClose();
    Tbaseform::closeEvent(event);
}

// The result is set before close(), so it is there for the caller as soon as the window is gone.
void TReturnForm::Close(int result) {
    modalResult = result;
    close();
}

// ---- openers -----------------------------------------------------------------------------------

void TReturnForm::PrepareUntied(int returnType) {
    // Opens a return that belongs to no order: the empty order code and GUID go into Entry as they
    // are, and code, name and number become editable.
    returntype = returnType;
    orderCode_.clear();
    orderGuid_.clear();
    for (QLineEdit* e : {edtcode, edtname, edtordernum}) {
        e->clear();
        e->setReadOnly(false);
    }
    edtmemo->clear();
    // Going through 0 rows throws away old cells; AddRow then gives one empty row to type in.
    ReturnGrid->SetRowCount(0);
    ReturnGrid->AddRow();
    btnchost->show();
}

// Fills the form from an order. Each element of rows is itself a list whose cells follow the
// grid's columns, cost included; short lists leave the rest empty and cells beyond Weight are
// ignored.
void TReturnForm::PrepareForOrder(int returnType, const QString& companyCode, const QString& companyName,
                                  const QString& orderCode, const QString& orderGuid, const QVariantList& rows) {
    returntype = returnType;
    orderCode_ = orderCode;
    orderGuid_ = orderGuid;
    edtcode->setText(companyCode);
    edtname->setText(companyName);
    ReturnGrid->SetRowCount(0);
    ReturnGrid->SetRowCount(rows.size());
    for (int r = 0; r < rows.size(); ++r) {
        const QVariantList cells = rows[r].toList();
        for (int c = 0; c < cells.size() && c <= Weight; ++c) ReturnGrid->SetCellText(c, r, cells[c].toString());
    }
}

// Asks for the newest number of this kind and day and derives the next one from it. It is just a
// proposal: nothing reserves the number, so btnsubmitClick and the save batch test it again.
void TReturnForm::ProposeNumber() {
    try {
        const QDate today = QDate::currentDate();
        const auto next =
            posting::NextReturnCode(QueryOneField(posting::NewestReturnCodeSql(returntype, today)), today);
        if (next) edtordernum->setText(*next);
    } catch (const std::exception& e) {
        // The user types the number then.
        WriteDailyLog(std::string("退货单号: ") + e.what());
    }
}

// ---- picking ----------------------------------------------------------------------------------

void TReturnForm::btnchostClick() {
    QWidget* picker = modules::ModuleRegistry::Create(QStringLiteral("TChoseCustomerForm"));
    if (!picker) {
        modules::ShowMessage(this, QStringLiteral("选择客户供应商窗口不可用"), QStringLiteral("错误"),
                             modules::MsgIcon::Error);
        return;
    }
    const bool sales = returntype == kSalesReturn;
    // 1 asks for customers, 2 for suppliers, the same 2 that GetCustomerByCode gets below; it has
    // to be set before the picker runs.
    picker->setProperty("CustomType", sales ? 1 : 2);
    const bool accepted = modules::RunModal(picker) == QDialog::Accepted;
    const QString code = picker->property("currentcode").toString();
    delete picker;
    if (!accepted || code.isEmpty()) return;
    edtcode->setText(code);
    if (sales) {
        if (const TModelcustomer* c = CustomerList.Find(code)) edtname->setText(c->CompanyName);
    } else {
        const TModelcustomer supplier = GetCustomerByCode(code.trimmed(), 2);
        if (!supplier.CompanyName.isEmpty()) edtname->setText(supplier.CompanyName);
    }
}

void TReturnForm::FindStock() {
    // Closed first, so that after a failed query TakeFoundStock finds the set inactive instead of
    // taking rows of the previous search.
    found_->Close();
    try {
        // A prefix search: LM358 finds LM358A, and an empty field matches any model, of which ten
        // are shown.
        QuerySql(QStringLiteral("select top 10 * from Stock where pmodel like ") +
                     SqlT(edtsearch->text() + QLatin1Char('%')),
                 found_);
    } catch (const std::exception& e) {
        modules::ReportFailure(this, e);
    }
}

// Copies a double-clicked stock row into the current grid row, or into row 0 if no row is current.
void TReturnForm::TakeFoundStock(int row) {
    if (!found_->Active() || row < 0 || row >= found_->RecordCount()) return;
    // Grid rows count from 0, records from 1.
    found_->SetRecNo(row + 1);
    const int target = std::max(0, ReturnGrid->Row());
    if (target >= ReturnGrid->RowCount()) ReturnGrid->SetRowCount(target + 1);
    // In the order of the columns Model to Supplier, since the column number is the index.
    const char* fields[] = {"Pmodel",    "Pproductor",    "ppackage",   "pproductdate",
                            "packaging", "StoreLocation", "CompanyCode"};
    for (int c = Model; c <= Supplier; ++c) ReturnGrid->SetCellText(c, target, models::TextOf(*found_, fields[c]));
    ReturnGrid->SetCellText(Cost, target, SqlN(models::FloatOf(*found_, "Pcostprice")));
    ReturnGrid->SetCellText(Price, target, SqlN(models::FloatOf(*found_, "Pprice")));
    ReturnGrid->SetCellText(Quantity, target, SqlN(models::FloatOf(*found_, "pquantity")));
    // The whole stock quantity is proposed for the return, and Quantity holds the same value as
    // the upper limit that submit enforces.
    ReturnGrid->SetCellText(Returned, target, SqlN(models::FloatOf(*found_, "pquantity")));
    ReturnGrid->SetCellText(Weight, target, SqlN(models::FloatOf(*found_, "Weight")));
}

// ---- submit -----------------------------------------------------------------------------------

void TReturnForm::btnsubmitClick() {
    const std::pair<QLineEdit*, QString> required[] = {{edtordernum, QStringLiteral("退货单号不能为空")},
                                                       {edtcode, QStringLiteral("编码不能为空")},
                                                       {edtname, QStringLiteral("名称不能为空")}};
    for (const auto& [edit, message] : required)
        if (edit->text().trimmed().isEmpty()) {
            modules::ShowMessage(this, message, QStringLiteral("提示"), modules::MsgIcon::Warning);
            edit->setFocus();
            return;
        }
    // A number another return of the kind holds is refused while the user
    // can still change it; the save batch refuses it again should another
    // user take it meanwhile.
    try {
        if (!QueryOneField(posting::ReturnCodeTakenSql(returntype, edtordernum->text().trimmed())).isEmpty()) {
            modules::ShowMessage(this, QString::fromUtf8(records::kCodeTakenReason), QStringLiteral("提示"),
                                 modules::MsgIcon::Warning);
            edtordernum->setFocus();
            return;
        }
    } catch (const std::exception& e) {
        modules::ReportFailure(this, e);
        return;
    }
    if (!modules::ShowMessage(this, QStringLiteral("确定要提交退货吗？"), QStringLiteral("请问"),
                              modules::MsgIcon::Question, modules::MsgButtons::OkCancel))
        return;
    // Nothing is taken out of the grid before every kept row reads right.
    for (int r = 0; r < ReturnGrid->RowCount(); ++r) {
        if (ReturnGrid->GetCellText(Model, r).trimmed().isEmpty()) continue;
        // Text that is no number counts as 0 here, that is as not returned. With 2 returned, an
        // unreadable quantity would read as 0 too, cut the 2 down to 0 and drop the row without a
        // word, so it is refused with its row number.
        const double returned = Number(ReturnGrid->GetCellText(Returned, r));
        QString refusal;
        if (returned < 0)
            refusal = QStringLiteral("退货数量不能为负数");
        else if (returned != 0 &&
                 (!IsNumber(ReturnGrid->GetCellText(Quantity, r)) || !IsNumber(ReturnGrid->GetCellText(Price, r))))
            refusal = QStringLiteral("第%1行的数量或单价不是数字").arg(r + 1);
        if (!refusal.isEmpty()) {
            modules::ShowMessage(this, refusal, QStringLiteral("提示"), modules::MsgIcon::Warning);
            ReturnGrid->setFocus();
            return;
        }
    }
    // Starts from 0 because a second submit of the same form must not add to the first sum.
    amount = 0;
    int kept = 0;
    // Runs from the last row up, because DeleteRow moves the rows below it and a forward loop
    // would skip one.
    for (int r = ReturnGrid->RowCount() - 1; r >= 0; --r) {
        double returned = Number(ReturnGrid->GetCellText(Returned, r));
        const double allowed = Number(ReturnGrid->GetCellText(Quantity, r));
        // More than the quantity can't be returned: 12 of 10 becomes 10, and at a price of 1.5 the
        // row adds 15 to the amount.
        if (returned > allowed) returned = allowed;
        ReturnGrid->SetCellText(Returned, r, SqlN(returned));
        if (returned <= 0 || ReturnGrid->GetCellText(Model, r).trimmed().isEmpty()) {
            ReturnGrid->DeleteRow(r);
            continue;
        }
        amount += returned * Number(ReturnGrid->GetCellText(Price, r));
        ++kept;
    }
    if (kept == 0) {
        modules::ShowMessage(this, QStringLiteral("请正确输入需要退货的数量"), QStringLiteral("警告"),
                             modules::MsgIcon::Warning);
        ReturnGrid->setFocus();
        return;
    }
    // Nothing is stored yet; the form closes as accepted and leaves the entry in its fields for
    // SaveAndPrint.
    Close(QDialog::Accepted);
}

// Reads the form into the record that the save batch is built from. It relies on btnsubmitClick
// having run: amount is the sum from there, and the rows are already capped and thinned out.
posting::ReturnEntry TReturnForm::Entry() const {
    posting::ReturnEntry e;
    e.returnType = returntype;
    e.code = edtordernum->text().trimmed();
    e.companyCode = edtcode->text().trimmed();
    e.companyName = edtname->text().trimmed();
    e.memo = edtmemo->toPlainText();
    e.amount = amount;
    e.orderCode = orderCode_;
    e.orderGuid = orderGuid_;
    for (int r = 0; r < ReturnGrid->RowCount(); ++r) {
        auto cell = [&](int c) { return ReturnGrid->GetCellText(c, r).trimmed(); };
        if (cell(Model).isEmpty()) continue;
        // The values go in by position, so their order is that of ReturnRow's members; the
        // quantity saved is Returned, not Quantity.
        e.rows << posting::ReturnRow{
            cell(Model),         cell(Brand),    cell(Package),      cell(DateCode),      cell(Packaging),
            cell(Location),      cell(Supplier), Number(cell(Cost)), Number(cell(Price)), Number(cell(Returned)),
            Number(cell(Weight))};
    }
    return e;
}

// Sends the whole return as one batch and prints only when it was stored. A false result means
// that nothing was printed; a failed print still gives true.
bool TReturnForm::SaveAndPrint() {
    const bool sales = returntype == kSalesReturn;
    if (!records::GuardedBatch(posting::ReturnSaveBatch(Entry(), posting::SessionPoster()))
             .Send(*this, sales ? QStringLiteral("销售退货失败") : QStringLiteral("采购退货失败")))
        return false;
    modules::ShowMessage(this, sales ? QStringLiteral("销售退货成功") : QStringLiteral("采购退货成功"),
                         QStringLiteral("提示"), modules::MsgIcon::Information);
    PrintOrder(sales ? QStringLiteral("ReturnOrder") : QStringLiteral("BuyReturnOrder"));
    return true;
}

// ---- print ------------------------------------------------------------------------------------

void TReturnForm::PrintOrder(const QString& item) {
    try {
        const QString folder = modules::ProgramFolder();
        // A missing template ends the print without a message, one that can't be read with a
        // warning.
        const documents::TemplateState state = documents::SyncTemplate(*this, folder, item);
        if (state == documents::TemplateState::Missing) return;
        if (state == documents::TemplateState::ReadFailed) {
            modules::ShowMessage(this, QStringLiteral("读取打印模板失败"), QStringLiteral("警告"),
                                 modules::MsgIcon::Warning);
            return;
        }
        const bool sales = returntype == kSalesReturn;
        int times = 1;
        if (sales) {
            TClientDataSet customer;
            // A code can belong to several rows of customer; the one with the lowest CustomerType
            // is used, and the update goes by its CustomerID so that the others keep their count.
            QuerySql(QStringLiteral(
                         "select ReturnTimes,CustomerID from customer  where CompanyCode=%1  order by CustomerType ")
                         .arg(SqlT(edtcode->text())),
                     &customer);
            if (customer.RecordCount() > 0) {
                customer.First();
                // The count numbers the sales return slips of one customer: a stored 4 becomes 5,
                // is written back and printed as 000005.
                times = models::IntOf(customer, "ReturnTimes") + 1;
                ExecAnSql(QStringLiteral("update customer set ReturnTimes=%1 where CustomerID=%2")
                              .arg(QString::number(times), QString::number(models::IntOf(customer, "CustomerID"))));
            }
        }
        const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        documents::PrintDocument doc;
        doc.head = {{"MycompanyName", CompanyProfile.CompanyName},
                    {"MycompanyEngName", CompanyProfile.CompanyEngName},
                    {"MyAddress", CompanyProfile.Address},
                    {"MyTel", CompanyProfile.Telephone},
                    {"MyFax", CompanyProfile.Fax},
                    {"MyWebSite", CompanyProfile.Homepage},
                    {"CurrentDate", today},
                    {"Customer", edtname->text()},
                    {"OrderDate", today},
                    {"OrderCode", (sales ? QStringLiteral("销售退货单号：") : QStringLiteral("采购退货单号：")) +
                                      edtordernum->text()},
                    {"Remark", edtmemo->toPlainText()},
                    {"AddUserName", CurrentUserName},
                    {"NumAmount", SqlN(amount)}};
        if (sales)
            doc.head << qMakePair(QStringLiteral("OrderTimes"),
                                  QStringLiteral("%1").arg(times, 6, 10, QLatin1Char('0')));
        for (int r = 0; r < ReturnGrid->RowCount(); ++r) {
            auto cell = [&](int c) { return ReturnGrid->GetCellText(c, r); };
            if (cell(Model).trimmed().isEmpty() || Number(cell(Returned)) == 0) continue;
            doc.records << documents::PrintValues{
                {"Pmodel", cell(Model)},
                {"Pproductor", cell(Brand)},
                {"ppackage", cell(Package)},
                {"pproductdate", cell(DateCode)},
                {"packaging", cell(Packaging)},
                {"storelocation", cell(Location)},
                {"PsellPrice", cell(Price)},
                {"pquantity", cell(Returned)},
                {"PaymentTaxAmount", SqlN(Number(cell(Price)) * Number(cell(Returned)))}};
        }
        // Short lists are filled up to eight lines: 3 rows give a padding of 5, 8 or more give 0.
        doc.padding = std::max(0, 8 - ReturnGrid->RowCount());
        // The folder is joined without a separator, so it has to end with one. The data goes into
        // its own file beside the template, such as ReturnOrderpro.xml for ReturnOrder.xml.
        const QString data = folder + item + QStringLiteral("pro.xml");
        QString error;
        if (!documents::WritePrintData(data, doc, &error)) {
            modules::ReportFailure(this, error);
            return;
        }
        modules::ReportPreview(folder + item + QStringLiteral(".xml"),
                               QStringLiteral("pmodel;Pproductor;ppackage;pproductdate;packaging;StoreLocation;Marking;"
                                              "pquantity;PSellPrice;PayMentTaxamount;Pmemo"),
                               data);
    } catch (const std::exception& e) {
        // A print that fails never takes back the saved return.
        WriteDailyLog(std::string("打印退货单: ") + e.what());
    }
}

// Registered while the program starts, so that other modules can create the form by name without
// including its header.
static modules::ModuleRegistration registration(QStringLiteral("TReturnForm"),
                                                [](QWidget* owner) { return new TReturnForm(owner); });
