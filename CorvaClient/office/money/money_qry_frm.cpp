/*
 * Searches the ledger of income and expense and audits, deletes or changes the rows found. A
 * search fills qrymoeny; the handlers check HasRows, read their rows through Cell, Audited and
 * DetailId, and query again after a successful change. Audits and deletions are collected as SQL
 * statements with their log rows and sent as one guarded batch, while a change is left to a modal
 * entry dialog. Row numbers hold only until the next query, so whatever must survive it is carried
 * as a DetailID.
 */
#include "CorvaClient/office/money/money_qry_frm.h"

#include "CorvaClient/foundation/records/operation_log.h"
#include "CorvaClient/foundation/controls/input_layout.h"
#include "CorvaClient/foundation/baseform/login_state.h"
#include "CorvaClient/foundation/grid/list_grid.h"
#include "CorvaClient/foundation/modules/module_registry.h"
#include "CorvaClient/foundation/modules/shell_dialogs.h"
#include "CorvaClient/office/money/category_sql.h"
#include "CorvaClient/office/money/chose_bank_frm.h"
#include "CorvaClient/foundation/modules/window_parts.h"
#include "CorvaClient/office/money/other_money_form.h"
#include "CorvaClient/office/money/pre_money_form.h"
#include "CorvaClient/foundation/records/guarded_batch.h"
#include "remotedata/dataset/client_data_set.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolBar>
#include <QVBoxLayout>

using namespace money;
using namespace modules;

namespace {

QString U(const char* text) {
    return QString::fromUtf8(text);
}

// The order of this table is also the order of the indexes used below it. Inserting a field means
// renumbering the footers, the drawing and the formats that follow it.
QList<TListGridColumn> LedgerColumns() {
    QList<TListGridColumn> columns;
    const std::pair<const char*, const char*> fields[] = {{"CompanyCode", "来往单位编码"},
                                                          {"CompanyName", "来往单位名称"},
                                                          {"OrderCode", "单据号"},
                                                          {"Pitem", "收支类目"},
                                                          {"Description", "描述摘要"},
                                                          {"TotalCount", "金额"},
                                                          {"CagorIcm", "收支"},
                                                          {"bank", "往来银行"},
                                                          {"AddUserName", "录入者"},
                                                          {"AddTime", "录入时间"},
                                                          {"Audited", "审核"},
                                                          {"AuditName", "审核员"},
                                                          {"AuditTime", "审核时间"}};
    for (const auto& [field, title] : fields) columns << TListGridColumn{QLatin1String(field), U(title)};
    // Columns 1 and 2 count different values instead of adding them up: three rows of the same
    // company count as one customer. Column 5 is the amount and is summed.
    columns[1].footer = FooterKind::Distinct;
    columns[1].footerPrefix = U("客户数：");
    columns[2].footer = FooterKind::Distinct;
    columns[2].footerPrefix = U("单据数：");
    columns[5].footer = FooterKind::Sum;
    // Column 6 holds the kind of the entry, which KindText draws in place of the raw value.
    columns[6].draw = money::KindText;
    // Columns 9 and 12 are the entry and audit times, shown as dates without the time of day.
    columns[9].format = columns[12].format = QStringLiteral("yyyy-mm-dd");
    return columns;
}

}  // namespace

// The constructor finds the actions and fills the toolbar by these names, so a changed name must
// be changed there as well. The table is built on the first call and shared by all windows of the
// class.
const querykit::ActionTable<TMoneyQryfrm>& TMoneyQryfrm::Actions() {
    using F = TMoneyQryfrm;
    static const querykit::ActionTable<F> table = {
        {.name = "actMoneyQry", .caption = "查询", .tag = 0, .run = &F::actMoneyQryExecute},
        {.name = "actMoneyAudit", .caption = "审核通过", .tag = 1, .run = &F::actMoneyAuditExecute},
        {.name = "actBatchAudit", .caption = "批量审核", .tag = 1, .run = &F::actBatchAuditExecute},
        {.name = "actMoneydelete", .caption = "删除收支", .tag = 1, .run = &F::actMoneydeleteExecute},
        {.name = "actMoneyModify", .caption = "修改收支", .tag = 1, .run = &F::actMoneyModifyExecute},
    };
    return table;
}

modules::WindowDescription TMoneyQryfrm::Describe() {
    return {QStringLiteral("MoneyQryfrm"),
            QStringLiteral("收支查询统计"),
            querykit::DescribeActions(Actions()),
            {querykit::DescribeGrid("gridMoney", LedgerColumns())}};
}

// The layout comes first because BuildFilterBar fetches it through layout(), and AddActions comes
// before the lookups that keep the action pointers. The pointers must be set before a double click
// can ask whether changing is allowed.
TMoneyQryfrm::TMoneyQryfrm(QWidget* parent)
    : TQueryForm(QStringLiteral("MoneyQryfrm"), QStringLiteral("收支查询统计"), parent) {
    qrymoeny = GetAnQuery(QStringLiteral("qrymoeny"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    BuildFilterBar();
    AddActions(Actions());
    actMoneyQry = Action(QStringLiteral("actMoneyQry"));
    actMoneyAudit = Action(QStringLiteral("actMoneyAudit"));
    actBatchAudit = Action(QStringLiteral("actBatchAudit"));
    actMoneydelete = Action(QStringLiteral("actMoneydelete"));
    actMoneyModify = Action(QStringLiteral("actMoneyModify"));
    layout->addWidget(
        AddToolBar({"actMoneyQry", "|", "actMoneyAudit", "actBatchAudit", "|", "actMoneyModify", "actMoneydelete"}));
    gridMoney = AddGrid("gridMoney", LedgerColumns(), qrymoeny, QStringLiteral("qrymoney"));
    connect(gridMoney, &TListGrid::rowDoubleClicked, this, [this] {
        // The double click calls the handler directly and not through the action, so a disabled
        // action has to be respected here.
        if (actMoneyModify->isEnabled()) actMoneyModifyExecute();
    });
    layout->addWidget(gridMoney, 1);
}

TMoneyQryfrm::~TMoneyQryfrm() {
    // The grid is detached before the dataset closes, so that it is not told of the closing while
    // the window is being torn down.
    gridMoney->SetDataSet(nullptr);
    qrymoeny->Close();
}

void TMoneyQryfrm::BuildFilterBar() {
    auto* bar = NewNamed<QWidget>("pnlfilter", this);
    auto* grid = new QGridLayout(bar);
    grid->setContentsMargins(0, 0, 0, 0);
    TInputLayout inputs(bar, grid);
    inputs.Add({
        controls::Choice("cbbuser", {}, 0, U("录入者")).Into(&cbbuser),
        controls::Choice("Keybox", {U("单位编码"), U("单位名称"), U("单据号"), U("收支类目"), U("描述摘要")}, 1)
            .Into(&Keybox),
        controls::Edit("KeyEdit").Into(&KeyEdit),
        controls::Date("datetime1", U("录入时间")).Into(&datetime1),
        controls::Date("datetime2", U("至")).Into(&datetime2),
        controls::Choice("cbbtype", {U("全部收支"), U("收入"), U("支出")}).Into(&cbbtype),
        controls::Choice("cbbaudited", {U("全部"), U("已审"), U("未审")}).Into(&cbbaudited),
    });
    // Without a change by the user a search covers entries from seven days ago on.
    datetime1->setDate(QDate::currentDate().addDays(-7));
    inputs.OnEnter([this] { actMoneyQryExecute(); });
    static_cast<QVBoxLayout*>(layout())->addWidget(bar);
}

void TMoneyQryfrm::BeforeFormShow() {
    // The user list is filled before the window shows and not in the constructor, where the box is
    // created empty.
    FillUserChoice(*this, cbbuser);
}

// The combo boxes hand over positions, not texts, so the order of their choices is part of the
// agreement with LedgerQuerySql. For cbbtype 0 is everything, 1 income and 2 expense; for
// cbbaudited 0 is everything, 1 audited and 2 not audited.
LedgerSearch TMoneyQryfrm::Search() const {
    LedgerSearch s;
    // The first entry, like an empty box with index -1, sets no user.
    if (cbbuser->currentIndex() > 0) s.user = cbbuser->currentText();
    s.keyKind = Keybox->currentIndex();
    s.key = KeyEdit->text();
    s.date1 = datetime1->date();
    s.date2 = datetime2->date();
    s.kind = cbbtype->currentIndex();
    s.audited = cbbaudited->currentIndex();
    return s;
}

void TMoneyQryfrm::actMoneyQryExecute() {
    // Closing first means that a failed query leaves no rows, and HasRows then stops the other
    // handlers.
    qrymoeny->Close();
    try {
        QuerySql(LedgerQuerySql(Search()), qrymoeny);
    } catch (const std::exception& e) {
        modules::ReportFailure(this, QStringLiteral("查询失败"), e);
    }
}

bool TMoneyQryfrm::HasRows() const {
    return qrymoeny->Active() && qrymoeny->RecordCount() > 0;
}

QString TMoneyQryfrm::Cell(int row, const char* field) const {
    return CellText(*qrymoeny, row, field);
}

// A missing field or a row outside the list, such as -1, counts as not audited. The range check
// comes before CellValue, which is then not asked for a row that does not exist.
bool TMoneyQryfrm::Audited(int row) const {
    const TField* f = qrymoeny->FindField("Audited");
    return f && row >= 0 && row < qrymoeny->RecordCount() && qrymoeny->CellValue(row, f->Index()).ToBool();
}

// The key of the ledger row, used in the statements and to find the row again. Text that is not a
// number gives 0.
int TMoneyQryfrm::DetailId(int row) const {
    return Cell(row, "DetailID").toInt();
}

// The optional keeps a cancel apart from an accepted choice, whatever text that choice has. The
// text is taken while the chooser still exists.
std::optional<QString> TMoneyQryfrm::ChooseBank() {
    Tchosebankfrm chooser;
    modules::RunModal(&chooser);
    if (chooser.modalResult != QDialog::Accepted) return std::nullopt;
    return chooser.ChosenBank();
}

// A new query can put the row at another position, so it is sought by its id from the top. If the
// filter no longer covers it, for instance when only unaudited rows are listed and it was just
// audited, the focus stays as the query left it.
void TMoneyQryfrm::FocusDetail(int detailId) {
    for (int row = 0; row < qrymoeny->RecordCount(); ++row)
        if (DetailId(row) == detailId) {
            // The marking and the current index are set separately: the batch handlers read the
            // marked rows, the single ones the current row.
            gridMoney->SelectRows({row});
            gridMoney->View()->setCurrentIndex(gridMoney->Model()->index(row, 0));
            return;
        }
}

void TMoneyQryfrm::actMoneyAuditExecute() {
    if (!HasRows()) return;
    const int row = gridMoney->CurrentRow();
    // Tested before the questions, so the user does not choose an account for a row that is
    // already audited.
    if (Audited(row)) {
        modules::ShowMessage(this, QStringLiteral("记录已审核"), QStringLiteral("提示"), modules::MsgIcon::Warning,
                             modules::MsgButtons::OkCancel);
        return;
    }
    if (!modules::ShowMessage(this, QStringLiteral("确定审核通过吗？"), QStringLiteral("请问"),
                              modules::MsgIcon::Question, modules::MsgButtons::OkCancel))
        return;
    const std::optional<QString> bank = ChooseBank();
    if (!bank) return;
    // Taken before the new query, after which row may stand for another entry.
    const int id = DetailId(row);
    const QString reason =
        records::GuardedBatch(AuditStatements(id, CurrentUserName, *bank) << records::OperationLogSql(
                                  QStringLiteral("审核收支记录"), QString(),
                                  Cell(row, "CompanyCode") + Cell(row, "CompanyName") + Cell(row, "OrderCode") +
                                      Cell(row, "Pitem") + Cell(row, "Description"),
                                  0))
            .Try(*this)
            .reason;
    // A failure keeps the list as it is; just a success queries again and returns to the audited
    // row.
    if (!reason.isEmpty()) return modules::ReportFailure(this, QStringLiteral("审核失败：") + reason);
    actMoneyQryExecute();
    FocusDetail(id);
}

void TMoneyQryfrm::actBatchAuditExecute() {
    if (!HasRows()) return;
    if (!modules::ShowMessage(this, QStringLiteral("确定批量审核通过吗？"), QStringLiteral("请问"),
                              modules::MsgIcon::Question, modules::MsgButtons::OkCancel))
        return;
    // One account is chosen for the whole batch, so rows meant for different accounts need
    // separate runs.
    const std::optional<QString> bank = ChooseBank();
    if (!bank) return;
    QStringList batch;
    // Audited rows are skipped without a message. With four rows marked and one of them audited,
    // three sets of audit statements go out, followed by a single log row for the batch.
    for (int row : gridMoney->SelectedRows())
        if (!Audited(row)) batch << AuditStatements(DetailId(row), CurrentUserName, *bank);
    batch << records::OperationLogSql(QStringLiteral("批量审核收支记录"), QString(), QString(), 0);
    const QString reason = records::GuardedBatch(batch).Try(*this).reason;
    if (reason.isEmpty())
        modules::ShowMessage(this, QStringLiteral("批量审核成功"), QStringLiteral("提示"),
                             modules::MsgIcon::Information);
    else
        modules::ReportFailure(this, QStringLiteral("批量审核失败：") + reason);
    actMoneyQryExecute();
}

void TMoneyQryfrm::actMoneydeleteExecute() {
    if (!HasRows()) return;
    // The marked rows are read once, so the rows checked below are the same ones that are deleted.
    const QList<int> rows = gridMoney->SelectedRows();
    const bool administrator = CurrentUserType == 1;
    // One audited row stops the whole deletion for a user who is not an administrator; the
    // unaudited rows beside it stay too.
    for (int row : rows)
        if (Audited(row) && !administrator) {
            modules::ShowMessage(this, QStringLiteral("已审核的收支记录只能由管理员删除"), QStringLiteral("提示"),
                                 modules::MsgIcon::Warning, modules::MsgButtons::OkCancel);
            return;
        }
    if (!modules::ShowMessage(this, QStringLiteral("确定要删除当前选中的收支记录吗？"), QStringLiteral("请问"),
                              modules::MsgIcon::Warning, modules::MsgButtons::OkCancel))
        return;
    // All marked rows go together, each with what it had moved.
    QStringList batch;
    // Each row adds its own deletion and its own log row, so three marked rows give three log
    // entries. The administrator flag goes along to the statement builder.
    for (int row : rows)
        batch << DeleteLedgerStatements(DetailId(row), administrator)
              << records::OperationLogSql(
                     QStringLiteral("删除收支记录"), QString(),
                     Cell(row, "Companycode") + Cell(row, "CompanyName") + Cell(row, "OrderCode") + Cell(row, "Pitem") +
                         Amount::Parse(Cell(row, "TotalCount")).value_or(Amount()).Text() + Cell(row, "Description"),
                     0);
    // All cells have been read into the batch by now. The list is queried again only after
    // success, so after a failure the rows are still there.
    const QString reason = records::GuardedBatch(batch).Try(*this).reason;
    if (!reason.isEmpty()) return modules::ReportFailure(this, QStringLiteral("删除失败：") + reason);
    actMoneyQryExecute();
}

void TMoneyQryfrm::actMoneyModifyExecute() {
    if (!HasRows()) return;
    const int row = gridMoney->CurrentRow();
    // The same rule as for deleting: a user type other than 1 may change a row only while it is
    // not audited.
    if (Audited(row) && CurrentUserType != 1) {
        modules::ShowMessage(this, QStringLiteral("不能修改已审核的收支记录"), QStringLiteral("提示"),
                             modules::MsgIcon::Warning, modules::MsgButtons::OkCancel);
        return;
    }
    const int itemId = Cell(row, "ItemID").toInt();
    const Amount amount = Amount::Parse(Cell(row, "TotalCount")).value_or(Amount());
    int saved = 0;
    // The item id decides the dialog: -1 opens the receipt and -2 the payment, both tied to an
    // open amount through NeedGUID. Other ids belong to the entries with a category of their own.
    if (itemId == -1 || itemId == -2) {
        std::unique_ptr<TPreMoneyForm> dialog;
        if (itemId == -1)
            dialog = std::make_unique<TPreRecvForm>();
        else
            dialog = std::make_unique<TPrePayForm>();
        dialog->ModiType = 1;
        dialog->NeedGUID = Cell(row, "NeedGUID");
        // The stored amount is handed over beside the editable text, so the dialog has both the
        // old figure and the new one. For a row of 100 changed to 120, TotalCount holds 100 and
        // the edit 120.
        dialog->TotalCount = amount;
        dialog->DetailID = DetailId(row);
        dialog->mycaption = Cell(row, "Pitem");
        dialog->edtName->setText(Cell(row, "CompanyName"));
        dialog->EdtCode->setText(Cell(row, "Companycode"));
        dialog->edtordernum->setText(Cell(row, "orderCode"));
        dialog->edtTotalCount->setText(amount.Text());
        dialog->mmoDescription->setPlainText(Cell(row, "Description"));
        modules::RunModal(dialog.get());
        // Copied out because the dialog is destroyed at the end of this block.
        saved = dialog->modalResult;
    } else {
        std::unique_ptr<TOtherMoneyForm> dialog;
        // Here the kind of the entry chooses the class: 1 is income, and any other value opens the
        // expense dialog.
        if (Cell(row, "CagOrIcm").toInt() == 1)
            dialog = std::make_unique<TOtherRecvForm>();
        else
            dialog = std::make_unique<TOtherPayForm>();
        dialog->ModiType = 1;
        dialog->DetailID = DetailId(row);
        dialog->TotalCount = amount;
        dialog->edtName->setText(Cell(row, "CompanyName"));
        dialog->EdtCode->setText(Cell(row, "Companycode"));
        dialog->SetCategoryText(Cell(row, "Pitem"));
        dialog->edtTotalCount->setText(amount.Text());
        dialog->mmoDescription->setPlainText(Cell(row, "Description"));
        modules::RunModal(dialog.get());
        saved = dialog->modalResult;
    }
    // A second change must start from what is stored now.
    if (saved == QDialog::Accepted) actMoneyQryExecute();
}

static modules::ModuleRegistration registration(QStringLiteral("TMoneyQryfrm"),
                                                [](QWidget* owner) { return new TMoneyQryfrm(owner); });
static modules::CatalogRegistration catalog(QStringLiteral("TMoneyQryfrm"), &TMoneyQryfrm::Describe);
