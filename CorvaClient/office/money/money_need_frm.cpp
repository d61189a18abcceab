/*
 * Lists the amounts still to be received or paid, and settles or deletes them, with MoneyType
 * choosing the texts, the colour, the dialog and the SQL. A search fills qrymoneyNeed, and the
 * handlers read their rows back from that dataset through HasRows and NeedAt. After the user
 * confirms, a change goes out through a modal dialog or a guarded batch, and the list is queried
 * again so that it shows what is stored. MoneyType has to be set before the window is shown,
 * because the constructor builds for the default kind and BeforeFormShow adapts captions, columns
 * and rights.
 */
#include "CorvaClient/office/money/money_need_frm.h"

#include "CorvaClient/foundation/records/operation_log.h"
#include "CorvaClient/foundation/baseform/login_state.h"
#include "CorvaClient/foundation/controls/input_layout.h"
#include "CorvaClient/foundation/grid/list_grid.h"
#include "CorvaClient/foundation/modules/module_registry.h"
#include "CorvaClient/foundation/modules/shell_dialogs.h"
#include "CorvaClient/foundation/query/sale_detail_columns.h"
#include "CorvaClient/office/money/batch_money_form.h"
#include "CorvaClient/foundation/modules/window_parts.h"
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
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

using namespace money;
using namespace modules;

namespace {

// What differs between the receivables and the payables.
struct KindTerms {
    const char* caption;
    const char* operate;
    const char* batch;
    const char* person;
    const char* payed;
    const char* notPayed;
    int notPayedColor;
    const char* deleteRight;
    const char* ask;
    const char* askBatch;
    const char* settlement;  // the dialog's caption
    const char* deleted;     // the log row's title
};

// Only Receivable gets the receivable terms; another value, even one that is neither kind, falls
// to the payables. The two tables are initialised by position, so a new field must be added at the
// same place in both. They are static, so the returned reference stays valid.
const KindTerms& Kind(int moneyType) {
    static const KindTerms pay{"应付款",         "付款",
                               "批量付款",       "采购员",
                               "已付",           "未付",
                               10933247,         "actdeleteneedmoneypay",
                               "确定要付款吗？", "确定要执行批量付款吗？",
                               "采购付款",       "删除应付款"};
    static const KindTerms recv{"应收款",         "收款",
                                "批量收款",       "销售员",
                                "已收",           "未收",
                                12962558,         "actdeleteneedmoneyrecv",
                                "确定要收款吗？", "确定要执行批量收款吗？",
                                "销售收款",       "删除应收款"};
    return moneyType == Receivable ? recv : pay;
}

QString U(const char* text) {
    return QString::fromUtf8(text);
}

// Both kinds share field names, order and formats and differ only in three titles and one
// background colour. That lets AdaptToMoneyType swap the columns under the same dataset.
QList<TListGridColumn> NeedColumns(const KindTerms& k) {
    auto col = [](const char* field, const QString& title, const char* format = "",
                  FooterKind footer = FooterKind::None) {
        TListGridColumn c{QLatin1String(field), title, QLatin1String(format)};
        c.footer = footer;
        return c;
    };
    QList<TListGridColumn> columns = {
        col("OrderCode", U("单据号")),
        col("CompanyCode", U("来往单位编码")),
        col("CompanyName", U("来往单位名称")),
        col("MoneyDate", U("收付款期限"), "yyyy-mm-dd"),
        col("Overdays", U("超期天数"), "0"),
        col("SalesUserName", U(k.person)),
        col("NeedPay", U("总金额"), "", FooterKind::Sum),
        col("Payed", U(k.payed), "", FooterKind::Sum),
        col("Notpay", U(k.notPayed), "", FooterKind::Sum),
        col("AddUserName", U("建立者")),
        col("CreateTime", U("建立时间"), "yyyy-mm-dd"),
        col("Remark", U("备注")),
    };
    // Index 8 is Notpay, counted from OrderCode at 0. A column inserted before it would move the
    // colour to the wrong field unless the index moves too.
    columns[8].background = ColorFromValue(k.notPayedColor);
    return columns;
}

}  // namespace

// The names here are the keys that Action() and AddToolBar() use in the constructor, so a rename
// must be made in both places. The captions of actOperate and actBatchmoney are those of the
// receivables until AdaptToMoneyType replaces them.
const querykit::ActionTable<TMoneyNeedFrm>& TMoneyNeedFrm::Actions() {
    using F = TMoneyNeedFrm;
    // No action is a right of its own: the main window's actions open the
    // window, and "删除" follows the main window's right-only actions.
    static const querykit::ActionTable<F> table = {
        {.name = "actMoneyNeed", .caption = "查询", .run = &F::actMoneyNeedExecute},
        {.name = "actOperate", .caption = "收款", .run = &F::actOperateExecute},
        {.name = "actBatchmoney", .caption = "批量收款", .run = &F::actBatchmoneyExecute},
        {.name = "actdelete", .caption = "删除", .run = &F::actdeleteExecute},
    };
    return table;
}

// Static, so the description can be had without building a window. It uses the receivable columns;
// the payables have the same fields, though the titles that name the person and the paid and
// unpaid amounts differ.
modules::WindowDescription TMoneyNeedFrm::Describe() {
    return {QStringLiteral("MoneyNeedFrm"),
            QStringLiteral("应收/应付款"),
            querykit::DescribeActions(Actions()),
            {querykit::DescribeGrid("gridMoney", NeedColumns(Kind(Receivable))),
             querykit::DescribeGrid("saledetail", querykit::SaleDetailColumns())}};
}

// The order matters: the datasets must exist before BuildGrids binds them, and the layout before
// BuildFilterBar and BuildGrids, which fetch it through layout(). AddActions precedes the lookups
// by name and the toolbar. The calls also set the order from top to bottom: filter, toolbar, grid.
TMoneyNeedFrm::TMoneyNeedFrm(QWidget* parent)
    : TQueryForm(QStringLiteral("MoneyNeedFrm"), QStringLiteral("应收/应付款"), parent) {
    qrymoneyNeed = GetAnQuery(QStringLiteral("qrymoneyNeed"));
    qrydetailsellformoney = GetAnQuery(QStringLiteral("qrydetailsellformoney"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    BuildFilterBar();
    AddActions(Actions());
    actMoneyNeed = Action(QStringLiteral("actMoneyNeed"));
    actOperate = Action(QStringLiteral("actOperate"));
    actBatchmoney = Action(QStringLiteral("actBatchmoney"));
    actdelete = Action(QStringLiteral("actdelete"));
    layout->addWidget(AddToolBar({"actMoneyNeed", "|", "actOperate", "actBatchmoney", "|", "actdelete"}));
    BuildGrids();
}

TMoneyNeedFrm::~TMoneyNeedFrm() {
    // The grids let go of their datasets before these are closed, so that closing does not reach a
    // grid during destruction.
    gridMoney->SetDataSet(nullptr);
    saledetail->SetDataSet(nullptr);
    qrymoneyNeed->Close();
    qrydetailsellformoney->Close();
}

void TMoneyNeedFrm::BuildFilterBar() {
    auto* bar = NewNamed<QWidget>("pnlfilter", this);
    auto* grid = new QGridLayout(bar);
    grid->setContentsMargins(0, 0, 0, 0);
    TInputLayout inputs(bar, grid);
    inputs.Add({
        controls::Choice("Keybox", {U("单位编码"), U("单位名称"), U("单据号"), U("采购/销售")}, 1).Into(&Keybox),
        controls::Edit("KeyEdit").Into(&KeyEdit),
        controls::Choice("cbbuser", {}, 0, U("建立者")).Into(&cbbuser),
        controls::Date("datetime1", U("建立时间")).Into(&datetime1),
        controls::Date("datetime2", U("至")).Into(&datetime2),
    });
    // The search starts with the last seven days; on the 15th the first date is the 8th. The
    // second date keeps what the date control starts with.
    datetime1->setDate(QDate::currentDate().addDays(-7));
    inputs.OnEnter([this] { actMoneyNeedExecute(); });
    static_cast<QVBoxLayout*>(layout())->addWidget(bar);
}

void TMoneyNeedFrm::BuildGrids() {
    gridMoney = AddGrid("gridMoney", NeedColumns(Kind(MoneyType)), qrymoneyNeed, QStringLiteral("qrymoneyNeed"));
    // The detail grid is created with gridMoney as its parent and then handed over as its panel,
    // so it is not added to the window's layout.
    saledetail = AddGrid("saledetail", querykit::SaleDetailColumns(), qrydetailsellformoney,
                         QStringLiteral("qrydetailsellformoney"), gridMoney);
    gridMoney->SetDetailPanel(saledetail);
    // Each change of the detail row runs LoadDetail, which replaces the sale lines of the former
    // row.
    connect(gridMoney, &TListGrid::detailRowChanged, this, &TMoneyNeedFrm::LoadDetail);
    connect(gridMoney, &TListGrid::rowDoubleClicked, this, [this] {
        // A double click toggles the sale lines, for receivables only. Payables have no detail
        // here: LoadDetail leaves it empty for them as well.
        if (MoneyType == Receivable) gridMoney->IsDetailOpen() ? gridMoney->CloseDetail() : gridMoney->OpenDetail();
    });
    static_cast<QVBoxLayout*>(layout())->addWidget(gridMoney, 1);
}

void TMoneyNeedFrm::BeforeFormShow() {
    FillUserChoice(*this, cbbuser);
    AdaptToMoneyType();
}

// A key that was filled in before the window opens starts the search at once. With an empty key
// the list waits for the user.
void TMoneyNeedFrm::showEvent(QShowEvent* event) {
    TQueryForm::showEvent(event);
    if (!KeyEdit->text().isEmpty()) actMoneyNeedExecute();
}

// Setting MoneyType writes just the member, so the visible parts are brought in line here. Without
// this call a payables window would keep the titles and captions of the receivables.
void TMoneyNeedFrm::AdaptToMoneyType() {
    const KindTerms& k = Kind(MoneyType);
    setWindowTitle(U(k.caption));
    actOperate->setText(U(k.operate));
    actBatchmoney->setText(U(k.batch));
    gridMoney->SetColumns(NeedColumns(k));
    // The delete right is a different one for each kind, so the button can be enabled for
    // receivables and disabled for payables.
    actdelete->setEnabled(MainActionEnabled(k.deleteRight));
    if (MoneyType != Receivable) gridMoney->CloseDetail();
}

NeedSearch TMoneyNeedFrm::Search() const {
    NeedSearch s;
    s.moneyType = MoneyType;
    // Index 0 and the -1 of an empty box both leave the user out of the search.
    if (cbbuser->currentIndex() > 0) s.user = cbbuser->currentText();
    // The position in Keybox selects the field to search: 0 company code, 1 company name, 2
    // document number, 3 the buyer or seller. Reordering the choices changes what the SQL builder
    // is asked for.
    s.keyKind = Keybox->currentIndex();
    s.key = KeyEdit->text();
    s.date1 = datetime1->date();
    s.date2 = datetime2->date();
    return s;
}

void TMoneyNeedFrm::actMoneyNeedExecute() {
    // The old rows go first. If the query then fails, HasRows is false and the handlers do
    // nothing, instead of acting on rows of an earlier search.
    qrymoneyNeed->Close();
    try {
        QuerySql(NeedQuerySql(Search()), qrymoneyNeed);
    } catch (const std::exception& e) {
        modules::ReportFailure(this, QStringLiteral("查询失败"), e);
    }
}

bool TMoneyNeedFrm::HasRows() const {
    return qrymoneyNeed->Active() && qrymoneyNeed->RecordCount() > 0;
}

// Copies the row into a value of its own, so it stays usable after the list is queried again. A
// Notpay that cannot be parsed becomes the default Amount.
OpenNeed TMoneyNeedFrm::NeedAt(int row) const {
    OpenNeed need;
    need.needGuid = CellText(*qrymoneyNeed, row, "NeedGuid");
    need.orderCode = CellText(*qrymoneyNeed, row, "Ordercode");
    need.companyCode = CellText(*qrymoneyNeed, row, "CompanyCode");
    need.companyName = CellText(*qrymoneyNeed, row, "CompanyName");
    need.rest = Amount::Parse(CellText(*qrymoneyNeed, row, "Notpay")).value_or(Amount());
    return need;
}

void TMoneyNeedFrm::LoadDetail() {
    // Closed before the checks, so that an early return leaves an empty panel and not the lines of
    // another document.
    qrydetailsellformoney->Close();
    const int row = gridMoney->CurrentRow();
    if (MoneyType != Receivable || !HasRows() || row < 0) return;
    const Amount due = Amount::Parse(CellText(*qrymoneyNeed, row, "NeedPay")).value_or(Amount());
    try {
        // The second argument tells the SQL builder whether the amount due is zero or negative: a
        // NeedPay of -50 passes true, one of 80 passes false.
        QuerySql(NeedDetailSql(CellText(*qrymoneyNeed, row, "Ordercode"), due.Sign() <= 0), qrydetailsellformoney);
    } catch (const std::exception& e) {
        modules::ReportFailure(this, e);
    }
}

void TMoneyNeedFrm::actOperateExecute() {
    if (!HasRows()) return;
    // MoneyType is a plain int property and can hold other values. Kind would treat those as
    // payables, so they are turned away before a dialog opens.
    if (MoneyType != Receivable && MoneyType != Payable) return actMoneyNeedExecute();
    const KindTerms& k = Kind(MoneyType);
    if (!modules::ShowMessage(this, U(k.ask), QStringLiteral("请问"), modules::MsgIcon::Question,
                              modules::MsgButtons::OkCancel))
        return;
    const int row = gridMoney->CurrentRow();
    const OpenNeed need = NeedAt(row);
    // The dialogs share the base TPreMoneyForm, so the kind decides the class once and the filling
    // below serves both.
    std::unique_ptr<TPreMoneyForm> dialog;
    if (MoneyType == Receivable)
        dialog = std::make_unique<TPreRecvForm>();
    else
        dialog = std::make_unique<TPrePayForm>();
    dialog->NeedGUID = need.needGuid;
    dialog->edtName->setText(need.companyName);
    dialog->EdtCode->setText(need.companyCode);
    dialog->edtordernum->setText(need.orderCode);
    // The rest is proposed, not the total: a row whose Notpay is 70 opens with 70, whatever its
    // NeedPay.
    dialog->edtTotalCount->setText(need.rest.Text());
    dialog->mmoDescription->setPlainText(CellText(*qrymoneyNeed, row, "Remark"));
    dialog->mycaption = U(k.settlement);
    // The result is not looked at. The list is queried again after a cancel too.
    modules::RunModal(dialog.get());
    dialog.reset();
    actMoneyNeedExecute();
}

void TMoneyNeedFrm::actBatchmoneyExecute() {
    if (!HasRows()) return;
    if (MoneyType != Receivable && MoneyType != Payable) return actMoneyNeedExecute();
    const KindTerms& k = Kind(MoneyType);
    QList<OpenNeed> marked;
    // The marked rows are copied before the dialogs open, so the plan works with the figures the
    // user saw when he started.
    for (int row : gridMoney->SelectedRows()) marked << NeedAt(row);
    if (!modules::ShowMessage(this, U(k.askBatch), QStringLiteral("请问"), modules::MsgIcon::Question,
                              modules::MsgButtons::OkCancel))
        return;
    TBatchMoneyForm dialog;
    dialog.setWindowTitle(U(k.batch));
    // The sum of the marked rests is the proposed amount; for rests of 100 and 50 it is 150, and
    // the user may overwrite it.
    dialog.edtTotalCount->setText(TotalOf(marked).Text());
    modules::RunModal(&dialog);
    // From here on, leaving early also queries the list again; up to this point nothing has been
    // written.
    if (dialog.modalResult != QDialog::Accepted) return actMoneyNeedExecute();
    const std::optional<Amount> entered = Amount::Parse(dialog.edtTotalCount->text());
    if (!entered) {
        modules::ShowMessage(this, QStringLiteral("金额必须是数字"), QStringLiteral("警告"), modules::MsgIcon::Warning);
        return actMoneyNeedExecute();
    }
    // The plan divides the entered amount over the marked rows or gives a reason to refuse. With
    // 150 marked and 180 entered the excess is 30, and the question below names both 150 and 30.
    const BatchPlan plan = PlanBatch(marked, *entered);
    if (!plan.refusal.isEmpty()) {
        modules::ShowMessage(this, plan.refusal, QStringLiteral("警告"), modules::MsgIcon::Warning);
        return actMoneyNeedExecute();
    }
    // The excess would be settled nowhere: the user decides with the figure
    // in front of him.
    if (!plan.excess.IsZero() &&
        !modules::ShowMessage(this,
                              QStringLiteral("输入的金额比所选款项的合计%1多出%2，多出的金额不会入账。继续吗？")
                                  .arg(TotalOf(marked).Text(), plan.excess.Text()),
                              QStringLiteral("请问"), modules::MsgIcon::Question, modules::MsgButtons::OkCancel))
        return actMoneyNeedExecute();
    const QString reason =
        records::GuardedBatch(
            BatchSettlementStatements(MoneyType, plan, dialog.mmoDescription->toPlainText(), CurrentUserName))
            .Try(*this)
            .reason;
    // An empty reason means success. Both outcomes end in a new query, so the marks are not reused
    // for a second batch.
    if (reason.isEmpty())
        modules::ShowMessage(this, QStringLiteral("保存成功"), QStringLiteral("提示"), modules::MsgIcon::Information);
    else
        modules::ReportFailure(this, QStringLiteral("保存失败：") + reason);
    actMoneyNeedExecute();
}

void TMoneyNeedFrm::actdeleteExecute() {
    // The action's state is checked here as well, because this method is public and a direct call
    // does not pass through the button.
    if (!HasRows() || !actdelete->isEnabled()) return;
    if (!modules::ShowMessage(this, QStringLiteral("确定要删除当前记录吗？"), QStringLiteral("提示"),
                              modules::MsgIcon::Question, modules::MsgButtons::OkCancel))
        return;
    const int row = gridMoney->CurrentRow();
    auto cell = [&](const char* field) { return CellText(*qrymoneyNeed, row, field); };
    auto amount = [&](const char* field) { return Amount::Parse(cell(field)).value_or(Amount()).Text(); };
    // The description is put together while the row is still in the list, as the log row must tell
    // what was removed.
    const QString gone =
        QStringLiteral("单据号:%1 往来单位:%2 %3 总金额:%4 已结:%5")
            .arg(cell("Ordercode"), cell("CompanyCode"), cell("CompanyName"), amount("NeedPay"), amount("Payed"));
    // The deletion and its log row travel in one batch, so the log entry is not sent separately
    // from the deletion it describes.
    const QString reason =
        records::GuardedBatch(DeleteNeedStatements(cell("NeedID").toInt())
                              << records::OperationLogSql(U(Kind(MoneyType).deleted), gone, QString(), 3))
            .Try(*this)
            .reason;
    if (!reason.isEmpty()) modules::ReportFailure(this, QStringLiteral("删除失败：") + reason);
    actMoneyNeedExecute();
}

// Registered under the class name, by which other modules create the window without including its
// header.
static modules::ModuleRegistration registration(QStringLiteral("TMoneyNeedFrm"),
                                                [](QWidget* owner) { return new TMoneyNeedFrm(owner); });
static modules::CatalogRegistration catalog(QStringLiteral("TMoneyNeedFrm"), &TMoneyNeedFrm::Describe);
