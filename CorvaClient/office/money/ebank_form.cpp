/*
 * Lists the accounts in one grid and the movements of a single account in its detail panel, with
 * buttons to add, change and delete accounts. Opening the panel, or moving to another row while it
 * is open, sets currentBank_, and the filter button queries the movements of that account. Each
 * change goes out as one guarded batch together with its log entry. After a successful one the
 * shared BankList is cleared and the accounts are read again. The first read is started through a
 * timer when the form is shown.
 */
#include "CorvaClient/office/money/ebank_form.h"

#include "CorvaClient/foundation/records/guarded_batch.h"
#include "CorvaClient/foundation/baseform/sql_forms.h"
#include "CorvaClient/foundation/modules/module_registry.h"
#include "CorvaClient/foundation/modules/shell_dialogs.h"
#include "CorvaClient/office/money/add_bank_frm.h"
#include "CorvaClient/office/money/bank_sql.h"
#include "CorvaClient/foundation/modules/window_parts.h"
#include "remotedata/dataset/client_data_set.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using namespace money;
using namespace modules;

namespace {

// Builds columns from field and title pairs. The titles hold Chinese text and have to be decoded
// as UTF-8, while Latin-1 is enough for the field names.
QList<TListGridColumn> Columns(std::initializer_list<std::pair<const char*, const char*>> fields) {
    QList<TListGridColumn> columns;
    for (const auto& [field, title] : fields)
        columns << TListGridColumn{QLatin1String(field), QString::fromUtf8(title)};
    return columns;
}

// Gives the log text of an account, in the same layout for old and new values so that they can be
// compared. All values go into a single arg() call, so a remark that contains "%1" is not itself
// filled in.
QString AccountText(const BankAccount& a) {
    return QStringLiteral("开户行:%1 开户名:%2 账号:%3 账户余额:%4 备注:%5")
        .arg(a.bankName, a.accountName, a.passport, a.balance.Text(), a.remark);
}

}  // namespace

TEbankform::TEbankform(QWidget* parent) : TQueryForm(QStringLiteral("Ebankform"), QStringLiteral("现金银行"), parent) {
    ebankqry = GetAnQuery(QStringLiteral("ebankqry"));
    dsdetail = GetAnQuery(QStringLiteral("dsdetail"));
    auto* layout = new QHBoxLayout(this);
    bankGrid = AddGrid("bankGrid",
                       Columns({{"Bankname", "开户行"},
                                {"AccountName", "开户名"},
                                {"Passport", "账号"},
                                {"Balance", "账户余额"},
                                {"Remark", "备注"}}),
                       ebankqry, QString());

    auto* panel = new QWidget;
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    auto* filter = new QGridLayout;
    TInputLayout inputs(panel, filter);
    inputs.Add(
        {controls::Date("datetime1").Into(&datetime1),
         controls::Date("datetime2", QStringLiteral("至")).Into(&datetime2),
         controls::Choice("cbbtype", {QStringLiteral("全部收支"), QStringLiteral("收入"), QStringLiteral("支出")})
             .Into(&cbbtype),
         controls::Button("BtnFind", QStringLiteral("过滤")).Into(&BtnFind).OnClick([this] { BtnFindClick(); })});
    // The empty column behind the last input takes the spare width and keeps the inputs together
    // on the left.
    filter->setColumnStretch(filter->columnCount(), 1);
    QList<TListGridColumn> movements = Columns({{"companyname", "往来单位"},
                                                {"ordercode", "单据号"},
                                                {"pitem", "类目"},
                                                {"Description", "摘要"},
                                                {"totalcount", "金额"},
                                                {"addtime", "时间"},
                                                {"addusername", "操作员"}});
    // Positions count in the list above: 4 is totalcount and 5 is addtime. A column inserted
    // before them shifts both.
    movements[4].footer = FooterKind::Sum;
    movements[5].format = QStringLiteral("yyyy-mm-dd");
    moneydetail = AddGrid("moneydetail", movements, dsdetail, QString(), panel);
    panelLayout->addLayout(filter);
    panelLayout->addWidget(moneydetail, 1);
    bankGrid->SetDetailPanel(panel);
    bankGrid->SetDetailHeight(260);
    layout->addWidget(bankGrid, 1);
    layout->addLayout(AddButtons(
        Qt::Vertical,
        {controls::Button("cxButton1", QStringLiteral("添加")).Into(&cxButton1).OnClick([this] { cxButton1Click(); }),
         controls::Button("BtnModi", QStringLiteral("修改")).Into(&BtnModi).OnClick([this] { BtnModiClick(); }),
         controls::Button("BtnDelete", QStringLiteral("删除")).Into(&BtnDelete).OnClick([this] {
             BtnDeleteClick();
         })}));

    tmr1 = new QTimer(this);
    tmr1->setObjectName(QStringLiteral("tmr1"));
    // One start gives one read, and a start while the timer is still running only begins the 100
    // ms again.
    tmr1->setSingleShot(true);
    tmr1->setInterval(100);
    connect(tmr1, &QTimer::timeout, this, &TEbankform::tmr1Timer);
    connect(bankGrid, &TListGrid::rowDoubleClicked, this,
            [this] { bankGrid->IsDetailOpen() ? bankGrid->CloseDetail() : bankGrid->OpenDetail(); });
    // Two signals are needed to follow the account: this one for the row on which the panel opens,
    // the next for moves while it is open. With the panel closed, currentBank_ keeps its last
    // value.
    connect(bankGrid, &TListGrid::detailOpened, this, &TEbankform::DetailRowChanged);
    connect(bankGrid->View()->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        if (bankGrid->IsDetailOpen()) DetailRowChanged();
    });
    const QDate today = QDate::currentDate();
    // The proposed range runs from the first of the month until today, so on 17 March it is 1 to
    // 17 March.
    datetime1->setDate(QDate(today.year(), today.month(), 1));
    datetime2->setDate(today);
}

TEbankform::~TEbankform() {
    // Both grids are detached before their data sets are closed.
    bankGrid->SetDataSet(nullptr);
    moneydetail->SetDataSet(nullptr);
    ebankqry->Close();
    dsdetail->Close();
}

void TEbankform::AfterFormShow() {
    // The read runs from the event loop shortly afterwards, so the query does not hold up the
    // showing of the form.
    tmr1->start();
}

void TEbankform::tmr1Timer() {
    // Matters when modify or delete calls this directly: a start still pending from an add is
    // cancelled, and the list is not read twice.
    tmr1->stop();
    // The accounts are always the same query: a failed read leaves the
    // accounts last read in view.
    Search(ebankqry, BankListSql(), QStringLiteral("查询失败"), OnRefusal::KeepRows);
}

bool TEbankform::HasRows() const {
    return ebankqry->Active() && ebankqry->RecordCount() > 0;
}

QString TEbankform::Cell(const char* field) const {
    // Reads from the grid's current row, so the handlers check HasRows() before they use it.
    return CellText(*ebankqry, bankGrid->CurrentRow(), field);
}

void TEbankform::DetailRowChanged() {
    const QString bank = Cell("BankGuid");
    // Movements of the previous account must not stand under the new one, so they are closed until
    // the filter button is pressed again. Opening the panel again on the same account keeps them.
    if (bank != currentBank_) dsdetail->Close();
    currentBank_ = bank;
}

void TEbankform::BtnFindClick() {
    // Empty until the panel has been opened on an account.
    if (currentBank_.isEmpty()) return;
    // The type goes in as the position in cbbtype, 0 for all, 1 for income and 2 for expense, so
    // the order of its entries matters.
    Search(dsdetail, BankMovementsSql(currentBank_, datetime1->date(), datetime2->date(), cbbtype->currentIndex()));
}

void TEbankform::cxButton1Click() {
    TAddbankfrm dialog;
    dialog.setWindowTitle(QStringLiteral("添加银行账号"));
    modules::RunModal(&dialog);
    if (dialog.modalResult != QDialog::Accepted) return;
    const BankAccount account = dialog.Account();
    if (!records::GuardedBatch()
             .Add(AddBankSql(baseform::NewGuidText(), account))
             .Log(QStringLiteral("添加银行账号"), QString(), AccountText(account), records::LogAdd)
             .Send(*this, QStringLiteral("添加失败")))
        return;
    tmr1->start();
    // Makes Tchosebankfrm read the accounts again at its next show, so the new one can be chosen
    // there.
    BankList.Clear();
}

void TEbankform::BtnModiClick() {
    if (!HasRows()) return;
    // These are the values as last read into the grid, not a fresh read. A balance that cannot be
    // parsed becomes a default Amount.
    const BankAccount before{Cell("Bankname"), Cell("Accountname"), Cell("Passport"),
                             Amount::Parse(Cell("Balance")).value_or(Amount()), Cell("REMARK")};
    TAddbankfrm dialog;
    dialog.setWindowTitle(QStringLiteral("修改银行账号"));
    dialog.Fill(before);
    modules::RunModal(&dialog);
    if (dialog.modalResult != QDialog::Accepted) return;
    const BankAccount after = dialog.Account();
    const QStringList change = ModifyBankStatements(Cell("Bankid").toInt(), before, after);
    // With no statement to send there is nothing to log or to read again either.
    if (change.isEmpty()) return;
    if (!records::GuardedBatch()
             .Add(change)
             .Log(before.balance != after.balance ? QStringLiteral("修改账户余额") : QStringLiteral("修改银行账号"),
                  AccountText(before), AccountText(after), records::LogModify)
             .Send(*this, QStringLiteral("修改失败")))
        return;
    BankList.Clear();
    tmr1Timer();
}

void TEbankform::BtnDeleteClick() {
    if (!HasRows()) return;
    if (!modules::ShowMessage(this, QStringLiteral("确定要删除吗？"), QStringLiteral("提示"), modules::MsgIcon::None,
                              modules::MsgButtons::OkCancel))
        return;
    // Collected before the batch, since the log keeps the last values of an account that the next
    // read no longer shows.
    const BankAccount gone{Cell("Bankname"), Cell("Accountname"), Cell("Passport"),
                           Amount::Parse(Cell("Balance")).value_or(Amount()), Cell("REMARK")};
    if (!records::GuardedBatch()
             .Add(DeleteBankStatements(Cell("Bankid").toInt()))
             .Log(QStringLiteral("删除银行账号"), AccountText(gone), QString(), records::LogDelete)
             .Send(*this, QStringLiteral("删除失败")))
        return;
    // Reached only after a successful delete; a refused one leaves both BankList and the grid as
    // they were.
    BankList.Clear();
    tmr1Timer();
}

// Runs during static initialisation and ties the class name to a function that creates the form
// for a given owner.
static modules::ModuleRegistration registration(QStringLiteral("TEbankform"),
                                                [](QWidget* owner) { return new TEbankform(owner); });
