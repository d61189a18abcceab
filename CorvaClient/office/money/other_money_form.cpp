/*
 * Builds one dialog for income and for expense and saves its content as a single ledger entry. The
 * number given to the constructor picks the wording, the category list and which partner name wins
 * a lookup. A partner chosen in PickCompany lands in EdtCode, whose change signal fills edtName;
 * btnsaveClick then checks the fields, fills a LedgerEntry and sends its statements with a log
 * line. An opener that changes a row must set ModiType, DetailID and TotalCount before the save
 * reads them.
 */
#include "CorvaClient/office/money/other_money_form.h"

#include "CorvaClient/foundation/records/operation_log.h"
#include "CorvaClient/foundation/baseform/login_state.h"
#include "CorvaClient/foundation/baseform/sql_forms.h"
#include "CorvaClient/foundation/modules/module_registry.h"
#include "CorvaClient/foundation/modules/shell_dialogs.h"
#include "CorvaClient/office/money/category_sql.h"
#include "CorvaClient/office/money/ledger_sql.h"
#include "CorvaClient/foundation/modules/window_parts.h"
#include "CorvaClient/foundation/records/guarded_batch.h"
#include "remotedata/dataset/client_data_set.h"

#include <QComboBox>
#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

using namespace money;
using namespace modules;

namespace {

// The income dialog's words; the expense dialog says "支出" for "收入".
QString Word(int cagOrIcm, const char* text) {
    QString t = QString::fromUtf8(text);
    // Any number but 1 gives the expense wording: 0 turns 收入金额 into 支出金额, and text without 收入
    // stays as it is.
    return cagOrIcm == 1 ? t : t.replace(QStringLiteral("收入"), QStringLiteral("支出"));
}

}  // namespace

TOtherMoneyForm::TOtherMoneyForm(int cagOrIcm, QWidget* parent) : Tbaseform(parent), cagOrIcm_(cagOrIcm) {
    setWindowFlags(Qt::Dialog);
    setWindowTitle(Word(cagOrIcm, "其它收入"));
    FormCreate();
    auto* form = new QFormLayout(this);
    EdtCode = new QLineEdit(this);
    EdtCode->setObjectName(QStringLiteral("EdtCode"));
    // The code is not typed here but set by PickCompany or an opener. setText emits textChanged on
    // a read-only edit too, so the name lookup still runs.
    EdtCode->setReadOnly(true);
    EdtCodeButton = new QToolButton(this);
    EdtCodeButton->setObjectName(QStringLiteral("EdtCodeButton"));
    EdtCodeButton->setText(QStringLiteral("..."));
    auto* codeRow = new QHBoxLayout;
    codeRow->addWidget(EdtCode, 1);
    codeRow->addWidget(EdtCodeButton);
    edtName = new QLineEdit(this);
    edtName->setObjectName(QStringLiteral("edtName"));
    edtName->setReadOnly(true);
    edtTotalCount = NewAmountEdit(this, "edtTotalCount");
    cbbitem = new QComboBox(this);
    cbbitem->setObjectName(QStringLiteral("cbbitem"));
    mmoDescription = NewMemo(this, "mmoDescription", 200);
    form->addRow(QStringLiteral("往来单位编码："), codeRow);
    form->addRow(QStringLiteral("往来单名名称："), edtName);
    form->addRow(Word(cagOrIcm, "收入金额："), edtTotalCount);
    form->addRow(Word(cagOrIcm, "收入类目："), cbbitem);
    form->addRow(QStringLiteral("描述摘要："), mmoDescription);
    form->addRow(SaveCancelRow(this, btnsave, btncancel, [this] { return btnsaveClick(); }));
    connect(EdtCode, &QLineEdit::textChanged, this, &TOtherMoneyForm::EdtCodeChange);
    connect(EdtCodeButton, &QToolButton::clicked, this, &TOtherMoneyForm::PickCompany);
    LoadCategories();
}

TOtherRecvForm::TOtherRecvForm(QWidget* parent) : TOtherMoneyForm(1, parent) {
    setObjectName(QStringLiteral("OtherRecvForm"));
}

TOtherPayForm::TOtherPayForm(QWidget* parent) : TOtherMoneyForm(0, parent) {
    setObjectName(QStringLiteral("OtherPayForm"));
}

// Each item shows the category's name and carries its number as item data, which the save stores
// as itemId. A failed read is reported without closing the dialog.
void TOtherMoneyForm::LoadCategories() {
    cbbitem->clear();
    TClientDataSet* qry = GetAnQuery(QStringLiteral("tmpqry"));
    qry->Close();
    try {
        QuerySql(CategoriesOfKindSql(cagOrIcm_), qry);
        for (qry->First(); qry->Active() && !qry->Eof(); qry->Next())
            cbbitem->addItem(QString::fromStdString(qry->Fields(1).AsString()), qry->Fields(0).AsInteger());
    } catch (const std::exception& e) {
        modules::ReportFailure(this, QStringLiteral("读取收支类目失败"), e);
    }
    qry->Close();
    // A combo box selects its first item as soon as it gets one. Clearing that makes the user
    // choose, since btnsaveClick refuses an index below 0.
    cbbitem->setCurrentIndex(-1);
}

void TOtherMoneyForm::SetCategoryText(const QString& text) {
    // findText compares the whole text, case included, and gives -1 when nothing matches, which
    // clears the choice.
    cbbitem->setCurrentIndex(cbbitem->findText(text));
}

void TOtherMoneyForm::EdtCodeChange() {
    const QString code = EdtCode->text().trimmed();
    if (code == lastcode || code.isEmpty()) return;
    // One code may stand for partners of several types. Income takes the lowest Customertype and
    // expense the highest, so with types 1 and 2 under one code income shows the name of type 1
    // and expense that of type 2.
    const QString name = QueryOneField(
        QStringLiteral("select top 1 CompanyName from Customer where Companycode=") + baseform::SqlT(code) +
        (cagOrIcm_ == 1 ? QStringLiteral(" order by Customertype") : QStringLiteral(" order by Customertype desc")));
    if (name.isEmpty()) return;
    edtName->setText(name);
    // Remembered only after a name was found, so a code without a match is looked up again at the
    // next change.
    lastcode = code;
}

void TOtherMoneyForm::PickCompany() {
    std::unique_ptr<QWidget> picker(modules::ModuleRegistry::Create(QStringLiteral("TChoseCustomerForm")));
    if (!picker) return;
    picker->setProperty("CustomType", 3);
    // Setting the code fires EdtCodeChange, which fetches the name; a cancelled or empty choice
    // leaves both fields alone.
    if (modules::RunModal(picker.get()) == QDialog::Accepted && !picker->property("currentcode").toString().isEmpty())
        EdtCode->setText(picker->property("currentcode").toString());
}

// The result is false in every case, so a check can return it directly and the dialog stays open.
bool TOtherMoneyForm::Refuse(const QString& text, QWidget* focus) {
    modules::ShowMessage(this, text, QStringLiteral("提示"), modules::MsgIcon::Information);
    if (focus) focus->setFocus();
    return false;
}

bool TOtherMoneyForm::btnsaveClick() {
    if (EdtCode->text().trimmed().isEmpty() || edtName->text().trimmed().isEmpty())
        return Refuse(QStringLiteral("往来单位必须输入"), EdtCode);
    const std::optional<Amount> amount = Amount::Parse(edtTotalCount->text());
    if (!amount) return Refuse(Word(cagOrIcm_, "收入金额必须是数字"), edtTotalCount);
    // With the next check this lets through positive amounts alone: -5 and 0 are refused, 12.5
    // passes.
    if (amount->IsNegative()) return Refuse(Word(cagOrIcm_, "收入金额不能小于0"), edtTotalCount);
    if (amount->IsZero()) return Refuse(Word(cagOrIcm_, "收入金额不能为0"), edtTotalCount);
    if (cbbitem->currentIndex() < 0) return Refuse(Word(cagOrIcm_, "收入类目必须输入"), cbbitem);

    LedgerEntry entry;
    entry.row.companyCode = EdtCode->text();
    entry.row.companyName = edtName->text();
    entry.row.itemId = cbbitem->currentData().toInt();
    entry.row.pitem = cbbitem->currentText();
    entry.row.description = mmoDescription->toPlainText();
    entry.row.amount = *amount;
    entry.row.cagOrIcm = cagOrIcm_;
    entry.row.addUser = CurrentUserName;
    entry.detailId = ModiType == 1 ? DetailID : 0;
    entry.oldAmount = TotalCount;
    entry.administrator = CurrentUserType == 1;
    const QString log =
        records::OperationLogSql(Word(cagOrIcm_, ModiType == 1 ? "修改其它收入" : "新增其它收入"), QString(),
                     QStringLiteral("往来单位:") + edtName->text() + Word(cagOrIcm_, " 收入类目:") +
                         cbbitem->currentText() + Word(cagOrIcm_, " 收入金额:") + edtTotalCount->text() +
                         QStringLiteral(" 描述:") + mmoDescription->toPlainText(),
                     ModiType == 1 ? 2 : 1);
    // The log line travels in the same batch as the entry's statements. On failure the dialog
    // keeps its input for another try.
    if (!records::GuardedBatch(EntryStatements(entry) << log).Send(*this, QStringLiteral("保存失败"))) return false;
    modules::ShowMessage(this, QStringLiteral("保存成功"), QStringLiteral("提示"), modules::MsgIcon::Information);
    modalResult = QDialog::Accepted;
    return true;
}

// Registered during static initialization, so other windows can create the dialog by its class
// name without including its header.
static modules::ModuleRegistration income(QStringLiteral("TOtherRecvForm"),
                                          [](QWidget* owner) { return new TOtherRecvForm(owner); });
static modules::ModuleRegistration expense(QStringLiteral("TOtherPayForm"),
                                           [](QWidget* owner) { return new TOtherPayForm(owner); });
