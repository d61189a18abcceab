/*
 * Takes down a goods movement: customer data at the top, one grid row per part below. The
 * constructor fills the grid from the given lines and keeps them in origins_, which runs parallel
 * to the grid rows so that a row can be traced to its stock record. On OK, Statements turns the
 * filled rows into one list of SQL statements, and btnokClick passes that list to send in a single
 * call. The caller sets send and loadCustomers before the dialog runs.
 */
#include "CorvaClient/trade/stock/liuadd_form.h"

#include "CorvaClient/foundation/baseform/baseform.h"
#include "CorvaClient/foundation/controls/input_layout.h"
#include "CorvaClient/foundation/modules/company_picker.h"
#include "CorvaClient/foundation/grid/excel_grid.h"
#include "CorvaClient/foundation/baseform/login_state.h"
#include "CorvaClient/foundation/modules/shell_dialogs.h"
#include "CorvaClient/trade/stock/stock_common.h"
#include "remotedata/text/value_text.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace stock;

namespace {

// Grid column numbers. The titles, the field list for HideUnseenColumns and the cells array in the
// constructor follow the same order, so a new column must be put at the same place in all of them.
enum Col { Model, Brand, Package, DateCode, Code, Quantity, Price, From, Target, Remark };

}  // namespace

TLiuaddform::TLiuaddform(const QList<MovementLine>& lines, QWidget* parent) : QDialog(parent), origins_(lines) {
    setObjectName(QStringLiteral("Liuaddform"));
    setWindowTitle(QStringLiteral("货物流动登记"));
    resize(900, 460);
    auto* form = new QGridLayout;
    TInputLayout inputs(this, form, 1);
    auto* codeBox = new QWidget(this);
    auto* codeRow = new QHBoxLayout(codeBox);
    codeRow->setContentsMargins(0, 0, 0, 0);
    EdtCode = NewNamed<QLineEdit>("EdtCode", codeBox);
    auto* picker = NewNamed<QToolButton>("EdtCodeButton", codeBox);
    picker->setText(QStringLiteral("…"));
    codeRow->addWidget(EdtCode, 1);
    codeRow->addWidget(picker);
    inputs.Place(QStringLiteral("客户编码："), codeBox);
    inputs.Add({controls::Date("deliverdate", QStringLiteral("发货日期：")).Into(&deliverdate),
                controls::Edit("edtName", QStringLiteral("客户名称：")).Into(&edtName),
                controls::Edit("EdtMan", QStringLiteral("联系人：")).Into(&EdtMan),
                controls::Edit("EdtTel", QStringLiteral("联系电话：")).Into(&EdtTel),
                controls::Edit("EdtFax", QStringLiteral("传真：")).Into(&EdtFax),
                controls::Edit("edtaddress", QStringLiteral("地址：")).Into(&edtaddress)});
    connect(picker, &QToolButton::clicked, this, &TLiuaddform::EdtCodeRightButtonClick);
    ExcelGrid1 = NewNamed<TExcelGrid>("ExcelGrid1", this);
    SetupEntryGrid(ExcelGrid1,
                   {"型号*", "品牌", "封装", "年份", "供应商编码", "数量*", "单价", "原位置", "目标位置", "备注"},
                   {Quantity, Price});
    // A user without the right to a column does not see it; its values
    // still go with the movement.
    HideUnseenColumns(ExcelGrid1, {"PModel", "PProductor", "PPackage", "PProductDate", "CompanyCode", "PQuantity",
                                   "PPrice", "StoreLocation", "", "Description"});
    ExcelGrid1->SetAutoAddRow(true);
    ExcelGrid1->SetRowCount(0);
    for (const MovementLine& line : lines) {
        const int r = ExcelGrid1->AddRow();
        // Target is left blank on purpose of entry: the line's targetLocation is not copied, and
        // the user fills the column in.
        const QString cells[] = {line.model,
                                 line.brand,
                                 line.package,
                                 line.dateCode,
                                 line.companyCode,
                                 QString::fromStdString(rd::FloatToText(line.quantity)),
                                 QString::fromStdString(rd::FloatToText(line.unitPrice)),
                                 line.fromLocation,
                                 QString(),
                                 line.remark};
        for (int c = 0; c < 10; ++c) ExcelGrid1->SetCellText(c, r, cells[c]);
    }
    // With no lines the grid would have no row to type in. This row has no entry in origins_, so
    // StockIdOfRow gives 0 for it.
    if (lines.isEmpty()) ExcelGrid1->AddRow();
    // Rows inserted or deleted by the user keep the others on their rows.
    ExcelGrid1->OnInsertRow = [this](QObject*, int row) {
        // With two origins, a row inserted at 1 gets a blank entry there and the old second one
        // moves to 2. Rows added past the end of origins_ need no entry, since StockIdOfRow treats
        // them as having no origin.
        if (row <= origins_.size()) origins_.insert(row, MovementLine{});
    };
    ExcelGrid1->OnDeleteRow = [this](QObject*, int row) {
        // Rows past the end of origins_ have nothing to remove.
        if (row < origins_.size()) origins_.removeAt(row);
    };
    btnok = NewNamed<QPushButton>("btnok", QStringLiteral("确定"), this);
    btnok->setDefault(true);
    btnClose = NewNamed<QPushButton>("btnClose", QStringLiteral("关闭 &C"), this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(ExcelGrid1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnok);
    buttons->addWidget(btnClose);
    layout->addLayout(buttons);
    connect(btnok, &QPushButton::clicked, this, &TLiuaddform::btnokClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(EdtCode, &QLineEdit::textChanged, this, &TLiuaddform::EdtCodeChange);
}

// Fills the customer fields from the code on each change of the text. A code that is not found
// leaves them as they are, so details typed by hand for an unlisted customer survive.
void TLiuaddform::EdtCodeChange() {
    const QString code = EdtCode->text();
    if (code.trimmed().isEmpty()) return;
    // The list is loaded at the first non-blank code and not when the dialog opens. If it is still
    // empty afterwards, the next change tries again.
    if (CustomerList.IsEmpty() && loadCustomers) loadCustomers();
    if (const TModelcustomer* c = CustomerList.Find(code)) {
        edtName->setText(c->CompanyName);
        EdtMan->setText(c->LinkMan);
        EdtTel->setText(c->Phone);
        EdtFax->setText(c->Fax);
        edtaddress->setText(c->Address);
    }
}

void TLiuaddform::EdtCodeRightButtonClick() {
    const std::optional<QString> code = modules::PickCompanyCode(1);
    // No value means that the picker could not be opened, which the user is told. An empty string
    // means that nothing was picked, and EdtCode then keeps its text.
    if (!code) {
        modules::ShowMessage(this, QStringLiteral("选择客户供应商窗口不可用"), QStringLiteral("提示"),
                             modules::MsgIcon::Warning);
        return;
    }
    // Setting the text fires textChanged, so EdtCodeChange fills in the customer fields as if the
    // code had been typed.
    if (!code->isEmpty()) EdtCode->setText(*code);
}

// Returns 0 when the row has no origin or no longer names the same part. The row must not be
// negative, as only the upper end is checked.
int TLiuaddform::StockIdOfRow(int row) const {
    if (row >= origins_.size()) return 0;
    const MovementLine& o = origins_[row];
    // These six texts identify the part and its place. Quantity, price, target and remark are left
    // out: lowering a quantity from 100 to 40 keeps the stock id, while a changed brand gives 0.
    const QString now[] = {ExcelGrid1->GetCellText(Model, row),   ExcelGrid1->GetCellText(Brand, row),
                           ExcelGrid1->GetCellText(Package, row), ExcelGrid1->GetCellText(DateCode, row),
                           ExcelGrid1->GetCellText(Code, row),    ExcelGrid1->GetCellText(From, row)};
    const QString was[] = {o.model, o.brand, o.package, o.dateCode, o.companyCode, o.fromLocation};
    for (int i = 0; i < 6; ++i)
        if (now[i] != was[i]) return 0;
    return o.stockId;
}

// Builds the statements from what the grid and the fields hold at the moment and changes nothing,
// so it can be called again after a failed send.
QStringList TLiuaddform::Statements() const {
    // Read once, as the customer, the delivery date and the acting user are the same for every
    // row.
    MovementParty party{edtName->text(),    EdtMan->text(),      EdtTel->text(), EdtFax->text(),
                        edtaddress->text(), deliverdate->date(), CurrentUserId,  CurrentUserName};
    QStringList batch;
    for (int r = 0; r < ExcelGrid1->RowCount(); ++r) {
        auto cell = [&](int c) { return ExcelGrid1->GetCellText(c, r); };
        const double q = StrToFloatOrZero(cell(Quantity).trimmed().toStdString());
        // A row counts only with a model and a quantity other than 0. This also drops the blank
        // rows that the grid keeps for further entry.
        if (cell(Model).trimmed().isEmpty() || q == 0) continue;
        MovementLine line;
        // Must be asked with the grid row number r, not with a count of the accepted rows, because
        // origins_ also has entries for skipped ones.
        line.stockId = StockIdOfRow(r);
        line.model = cell(Model);
        line.brand = cell(Brand);
        line.package = cell(Package);
        line.dateCode = cell(DateCode);
        line.companyCode = cell(Code);
        line.quantity = q;
        line.unitPrice = StrToFloatOrZero(cell(Price).trimmed().toStdString());
        line.fromLocation = cell(From);
        line.targetLocation = cell(Target);
        line.remark = cell(Remark);
        // One line may give several statements; they are appended flat, in row order.
        batch << MovementStatements(line, party);
    }
    return batch;
}

void TLiuaddform::btnokClick() {
    if (!modules::ShowMessage(this, QStringLiteral("确定要执行货物流动吗？"), QStringLiteral("提示"),
                              modules::MsgIcon::Question, modules::MsgButtons::OkCancel))
        return;
    const QStringList batch = Statements();
    // No row qualified. The dialog stays open and nothing is sent.
    if (batch.isEmpty()) return;
    QString error;
    // One call carries the statements of all rows. When it fails, the dialog stays open with the
    // entries, and OK can be pressed again.
    if (send && !send(batch, &error)) {
        modules::ShowMessage(this, QStringLiteral("保存失败\n") + error, QString(), modules::MsgIcon::Warning);
        return;
    }
    modules::ShowMessage(this, QStringLiteral("保存成功"), QStringLiteral("提示"), modules::MsgIcon::Information);
    accept();
}
