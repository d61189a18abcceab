#include "CorvaClient/office/money/money_qry_frm.h"

#include "CorvaClient/foundation/baseform/baseform_show.h"
#include "CorvaClient/foundation/baseform/login_state.h"
#include "CorvaClient/foundation/grid/list_grid.h"
#include "CorvaClient/foundation/modules/module_registry.h"
#include "CorvaClient/foundation/modules/shell_dialogs.h"
#include "CorvaClient/office/money/category_sql.h"
#include "CorvaClient/office/money/chose_bank_frm.h"
#include "CorvaClient/foundation/modules/window_parts.h"
#include "CorvaClient/office/money/other_money_form.h"
#include "CorvaClient/office/money/pre_money_form.h"
#include "remotedata/dataset/client_data_set.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolBar>
#include <QVBoxLayout>

using namespace money;
using namespace corva;

namespace {

QString U(const char* text) {
    return QString::fromUtf8(text);
}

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
    columns[1].footer = FooterKind::Distinct;
    columns[1].footerPrefix = U("客户数：");
    columns[2].footer = FooterKind::Distinct;
    columns[2].footerPrefix = U("单据数：");
    columns[5].footer = FooterKind::Sum;
    columns[6].draw = money::KindText;
    columns[9].format = columns[12].format = QStringLiteral("yyyy-mm-dd");
    return columns;
}

}  // namespace

TMoneyQryfrm::TMoneyQryfrm(QWidget* parent) : Tbaseform(parent) {
    setObjectName(QStringLiteral("MoneyQryfrm"));
    setWindowTitle(QStringLiteral("收支查询统计"));
    FormCreate();
    qrymoeny = GetAnQuery(QStringLiteral("qrymoeny"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    BuildFilterBar();
    BuildActions();
    gridMoney = new TListGrid(QStringLiteral("gridMoney"), this);
    gridMoney->SetColumns(LedgerColumns());
    gridMoney->SetDataSet(qrymoeny);
    connect(gridMoney, &TListGrid::rowDoubleClicked, this, [this] {
        if (actMoneyModify->isEnabled()) actMoneyModifyExecute();
    });
    layout->addWidget(gridMoney, 1);
    datetime1->setDate(QDate::currentDate().addDays(-7));
    datetime2->setDate(QDate::currentDate());
    Keybox->setCurrentIndex(1);
    gridMoney->RestoreLayout(QStringLiteral("qrymoney"));
}

TMoneyQryfrm::~TMoneyQryfrm() {
    gridMoney->SaveLayout(QStringLiteral("qrymoney"));
    gridMoney->SetDataSet(nullptr);
    qrymoeny->Close();
}

void TMoneyQryfrm::BuildFilterBar() {
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("pnlfilter"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    cbbuser = NewChoice(bar, "cbbuser", {});
    Keybox = NewChoice(bar, "Keybox", {U("单位编码"), U("单位名称"), U("单据号"), U("收支类目"), U("描述摘要")});
    KeyEdit = new QLineEdit(bar);
    KeyEdit->setObjectName(QStringLiteral("KeyEdit"));
    datetime1 = NewDateEdit(bar, "datetime1", QDate::currentDate());
    datetime2 = NewDateEdit(bar, "datetime2", QDate::currentDate());
    cbbtype = NewChoice(bar, "cbbtype", {U("全部收支"), U("收入"), U("支出")});
    cbbaudited = NewChoice(bar, "cbbaudited", {U("全部"), U("已审"), U("未审")});
    row->addWidget(new QLabel(QStringLiteral("录入者"), bar));
    row->addWidget(cbbuser);
    row->addWidget(Keybox);
    row->addWidget(KeyEdit, 1);
    row->addWidget(new QLabel(QStringLiteral("录入时间"), bar));
    row->addWidget(datetime1);
    row->addWidget(new QLabel(QStringLiteral("至"), bar));
    row->addWidget(datetime2);
    row->addWidget(cbbtype);
    row->addWidget(cbbaudited);
    for (QWidget* input : std::initializer_list<QWidget*>{KeyEdit, Keybox, cbbuser, datetime1, datetime2})
        RunOnEnter(input, [this] { actMoneyQryExecute(); });
    static_cast<QVBoxLayout*>(layout())->addWidget(bar);
}

void TMoneyQryfrm::BuildActions() {
    auto* bar = new QToolBar(this);
    auto make = [&](const char* name, const char* caption, int tag, void (TMoneyQryfrm::*slot)()) {
        auto* action = new QAction(U(caption), this);
        action->setObjectName(QLatin1String(name));
        action->setProperty(kRightTagProperty, tag);
        connect(action, &QAction::triggered, this, slot);
        addAction(action);
        bar->addAction(action);
        return action;
    };
    actMoneyQry = make("actMoneyQry", "查询", 0, &TMoneyQryfrm::actMoneyQryExecute);
    actMoneyAudit = make("actMoneyAudit", "审核通过", 1, &TMoneyQryfrm::actMoneyAuditExecute);
    actBatchAudit = make("actBatchAudit", "批量审核", 1, &TMoneyQryfrm::actBatchAuditExecute);
    actMoneydelete = make("actMoneydelete", "删除收支", 1, &TMoneyQryfrm::actMoneydeleteExecute);
    actMoneyModify = make("actMoneyModify", "修改收支", 1, &TMoneyQryfrm::actMoneyModifyExecute);
    static_cast<QVBoxLayout*>(layout())->addWidget(bar);
}

void TMoneyQryfrm::showEvent(QShowEvent* event) {
    Tbaseform::showEvent(event);
    try {
        FormShow();
    } catch (const std::exception&) {
        // The window works with its own captions when the lists cannot be read.
    }
    FillUserChoice(*this, cbbuser);
}

LedgerSearch TMoneyQryfrm::Search() const {
    LedgerSearch s;
    if (cbbuser->currentIndex() > 0) s.user = cbbuser->currentText();
    s.keyKind = Keybox->currentIndex();
    s.key = KeyEdit->text();
    s.date1 = datetime1->date();
    s.date2 = datetime2->date();
    s.kind = cbbtype->currentIndex();
    s.audited = cbbaudited->currentIndex();
    return s;
}

void TMoneyQryfrm::Fail(const QString& what, const QString& reason) {
    shell::ShowMessage(this, what + QStringLiteral("：") + reason, QStringLiteral("错误"), shell::MsgIcon::Error);
}

void TMoneyQryfrm::actMoneyQryExecute() {
    qrymoeny->Close();
    try {
        QuerySql(LedgerQuerySql(Search()), qrymoeny);
    } catch (const std::exception& e) {
        Fail(QStringLiteral("查询失败"), QString::fromStdString(e.what()));
    }
}

bool TMoneyQryfrm::HasRows() const {
    return qrymoeny->Active() && qrymoeny->RecordCount() > 0;
}

QString TMoneyQryfrm::Cell(int row, const char* field) const {
    return CellText(*qrymoeny, row, field);
}

bool TMoneyQryfrm::Audited(int row) const {
    const TField* f = qrymoeny->FindField("Audited");
    return f && row >= 0 && row < qrymoeny->RecordCount() && qrymoeny->CellValue(row, f->Index()).ToBool();
}

int TMoneyQryfrm::DetailId(int row) const {
    return Cell(row, "DetailID").toInt();
}

std::optional<QString> TMoneyQryfrm::ChooseBank() {
    Tchosebankfrm chooser;
    shell::RunModal(&chooser);
    if (chooser.modalResult != QDialog::Accepted) return std::nullopt;
    return chooser.ChosenBank();
}

void TMoneyQryfrm::FocusDetail(int detailId) {
    for (int row = 0; row < qrymoeny->RecordCount(); ++row)
        if (DetailId(row) == detailId) {
            gridMoney->SelectRows({row});
            gridMoney->View()->setCurrentIndex(gridMoney->Model()->index(row, 0));
            return;
        }
}

void TMoneyQryfrm::actMoneyAuditExecute() {
    if (!HasRows()) return;
    const int row = gridMoney->CurrentRow();
    if (Audited(row)) {
        shell::ShowMessage(this, QStringLiteral("记录已审核"), QStringLiteral("提示"), shell::MsgIcon::Warning,
                           shell::MsgButtons::OkCancel);
        return;
    }
    if (!shell::ShowMessage(this, QStringLiteral("确定审核通过吗？"), QStringLiteral("请问"), shell::MsgIcon::Question,
                            shell::MsgButtons::OkCancel))
        return;
    const std::optional<QString> bank = ChooseBank();
    if (!bank) return;
    const int id = DetailId(row);
    const QString reason = SendBatch(*this, AuditStatements(id, CurrentUserName, *bank));
    if (!reason.isEmpty()) return Fail(QStringLiteral("审核失败"), reason);
    LogAfter(*this, QStringLiteral("审核收支记录"), QString(),
             Cell(row, "CompanyCode") + Cell(row, "CompanyName") + Cell(row, "OrderCode") + Cell(row, "Pitem") +
                 Cell(row, "Description"),
             0);
    actMoneyQryExecute();
    FocusDetail(id);
}

void TMoneyQryfrm::actBatchAuditExecute() {
    if (!HasRows()) return;
    if (!shell::ShowMessage(this, QStringLiteral("确定批量审核通过吗？"), QStringLiteral("请问"),
                            shell::MsgIcon::Question, shell::MsgButtons::OkCancel))
        return;
    const std::optional<QString> bank = ChooseBank();
    if (!bank) return;
    QStringList batch;
    for (int row : gridMoney->SelectedRows())
        if (!Audited(row)) batch << AuditStatements(DetailId(row), CurrentUserName, *bank);
    const QString reason = batch.isEmpty() ? QString() : SendBatch(*this, batch);
    if (!reason.isEmpty()) {
        shell::ShowMessage(this, QStringLiteral("批量审核失败：") + reason, QStringLiteral("错误"),
                           shell::MsgIcon::Error);
    } else {
        shell::ShowMessage(this, QStringLiteral("批量审核成功"), QStringLiteral("提示"), shell::MsgIcon::Information);
        LogAfter(*this, QStringLiteral("批量审核收支记录"), QString(), QString(), 0);
    }
    actMoneyQryExecute();
}

void TMoneyQryfrm::actMoneydeleteExecute() {
    if (!HasRows()) return;
    const QList<int> rows = gridMoney->SelectedRows();
    const bool administrator = CurrentUserType == 1;
    for (int row : rows)
        if (Audited(row) && !administrator) {
            shell::ShowMessage(this, QStringLiteral("已审核的收支记录只能由管理员删除"), QStringLiteral("提示"),
                               shell::MsgIcon::Warning, shell::MsgButtons::OkCancel);
            return;
        }
    if (!shell::ShowMessage(this, QStringLiteral("确定要删除当前选中的收支记录吗？"), QStringLiteral("请问"),
                            shell::MsgIcon::Warning, shell::MsgButtons::OkCancel))
        return;
    // All marked rows go together, each with what it had moved.
    QStringList batch;
    for (int row : rows) batch << DeleteLedgerStatements(DetailId(row), administrator);
    const QString reason = SendBatch(*this, batch);
    if (!reason.isEmpty()) return Fail(QStringLiteral("删除失败"), reason);
    for (int row : rows)
        LogAfter(*this, QStringLiteral("删除收支记录"), QString(),
                 Cell(row, "Companycode") + Cell(row, "CompanyName") + Cell(row, "OrderCode") + Cell(row, "Pitem") +
                     Amount::Parse(Cell(row, "TotalCount")).value_or(Amount()).Text() + Cell(row, "Description"),
                 0);
    actMoneyQryExecute();
}

void TMoneyQryfrm::actMoneyModifyExecute() {
    if (!HasRows()) return;
    const int row = gridMoney->CurrentRow();
    if (Audited(row) && CurrentUserType != 1) {
        shell::ShowMessage(this, QStringLiteral("不能修改已审核的收支记录"), QStringLiteral("提示"),
                           shell::MsgIcon::Warning, shell::MsgButtons::OkCancel);
        return;
    }
    const int itemId = Cell(row, "ItemID").toInt();
    const Amount amount = Amount::Parse(Cell(row, "TotalCount")).value_or(Amount());
    int saved = 0;
    if (itemId == -1 || itemId == -2) {
        std::unique_ptr<TPreMoneyForm> dialog;
        if (itemId == -1)
            dialog = std::make_unique<TPreRecvForm>();
        else
            dialog = std::make_unique<TPrePayForm>();
        dialog->ModiType = 1;
        dialog->NeedGUID = Cell(row, "NeedGUID");
        dialog->TotalCount = amount;
        dialog->DetailID = DetailId(row);
        dialog->mycaption = Cell(row, "Pitem");
        dialog->edtName->setText(Cell(row, "CompanyName"));
        dialog->EdtCode->setText(Cell(row, "Companycode"));
        dialog->edtordernum->setText(Cell(row, "orderCode"));
        dialog->edtTotalCount->setText(amount.Text());
        dialog->mmoDescription->setPlainText(Cell(row, "Description"));
        shell::RunModal(dialog.get());
        saved = dialog->modalResult;
    } else {
        std::unique_ptr<TOtherMoneyForm> dialog;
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
        shell::RunModal(dialog.get());
        saved = dialog->modalResult;
    }
    // A second change must start from what is stored now.
    if (saved == QDialog::Accepted) actMoneyQryExecute();
}

static shell::ModuleRegistration registration(QStringLiteral("TMoneyQryfrm"),
                                              [](QWidget* owner) { return new TMoneyQryfrm(owner); });
