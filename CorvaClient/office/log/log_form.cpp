/*
 * Lists the operation log for a range of days and an optional operator, and keeps the grid bound
 * to the dataset qrylog. BeforeFormShow gets the dataset and resets the filters; the query action
 * then fills it. Detail and deletion work on the records listed, with grid row n standing for
 * record n+1. A deletion is followed by a new query, so the list reflects what the table then
 * holds.
 */
#include "CorvaClient/office/log/log_form.h"

#include "CorvaClient/foundation/records/operation_log.h"
#include "CorvaClient/foundation/controls/input_layout.h"
#include "CorvaClient/foundation/models/row_values.h"
#include "CorvaClient/foundation/modules/module_registry.h"
#include "CorvaClient/foundation/modules/shell_dialogs.h"
#include "CorvaClient/office/log/log_sql.h"
#include "CorvaClient/foundation/records/guarded_batch.h"
#include "CorvaClient/foundation/modules/window_parts.h"
#include "remotedata/dataset/client_data_set.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// The first entry of the operator list. The query recognises it by its index 0, not by its text.
const QString kEveryone = QStringLiteral("所有");

// The field names must be those LogQuerySql selects. Detail is the sixth column, index 5, and the
// one with a button.
QList<TListGridColumn> LogColumns() {
    TListGridColumn detail{QStringLiteral("Detail"), QStringLiteral("详细")};
    detail.color = Qt::blue;
    detail.buttons = QStringList{QStringLiteral("…")};
    return {{QStringLiteral("UserName"), QStringLiteral("操作员")},
            {QStringLiteral("CreateTime"), QStringLiteral("记录时间")},
            {QStringLiteral("OperateName"), QStringLiteral("标题")},
            {QStringLiteral("OperateType"), QStringLiteral("操作类型")},
            {QStringLiteral("RequestIP"), QStringLiteral("自来计算机")},
            detail};
}

}  // namespace

const querykit::ActionTable<TLogForm>& TLogForm::Actions() {
    using F = TLogForm;
    // Built once and shared by all windows of this class. The constructor picks its tool bar
    // buttons by these names.
    static const querykit::ActionTable<F> table = {
        {.name = "actquerylog", .caption = "查询", .run = &F::actquerylogExecute},
        {.name = "actdeletelog", .caption = "删除日志", .run = &F::actdeletelogExecute},
    };
    return table;
}

TLogForm::TLogForm(QWidget* parent) : TQueryForm(QStringLiteral("LogForm"), QStringLiteral("操作日志"), parent) {
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QGridLayout;
    TInputLayout inputs(this, bar);
    inputs.Add({controls::Date("datetime1", QStringLiteral("起始日期：")).Into(&datetime1),
                controls::Date("datetime2", QStringLiteral("结束日期：")).Into(&datetime2),
                controls::Choice("cbbuser", {kEveryone}, 0, QStringLiteral("操作员：")).Into(&cbbuser)});
    AddActions(Actions());
    QToolBar* tools = AddToolBar({"actquerylog", "actdeletelog"});
    // The column count is taken after the inputs were added, so the tool bar lands to the right of
    // the last one.
    bar->addWidget(tools, 0, bar->columnCount());
    layout->addLayout(bar);
    gridlog = new TListGrid(QStringLiteral("gridlog"), this);
    gridlog->SetColumns(LogColumns());
    grids_ << gridlog;
    layout->addWidget(gridlog, 1);
    connect(gridlog, &TListGrid::cellButtonClicked, this,
            [this](const QString&, int row, int) { gridlogColumns5EditButtons0Click(row); });
    resize(900, 560);
}

TLogForm::~TLogForm() {
    // The grid lets go of the dataset before it is closed, so that it does not keep showing
    // records that are gone.
    gridlog->SetDataSet(nullptr);
    if (qrylog) qrylog->Close();
}

// The dataset is fetched only the first time, but the filters start afresh at each run: on 15 May
// the range becomes 8 to 15 May, for all operators.
void TLogForm::BeforeFormShow() {
    if (!qrylog) {
        qrylog = GetAnQuery(QStringLiteral("qrylog"));
        qrylog->Close();
        gridlog->SetDataSet(qrylog);
    }
    datetime1->setDate(QDate::currentDate().addDays(-7));
    datetime2->setDate(QDate::currentDate());
    modules::FillUserChoice(*this, cbbuser, kEveryone);
    cbbuser->setCurrentIndex(0);
}

void TLogForm::actquerylogExecute() {
    if (!qrylog) qrylog = GetAnQuery(QStringLiteral("qrylog"));
    // Index 0 gives an empty name, for which LogQuerySql adds no condition on the operator.
    const QString user = cbbuser->currentIndex() > 0 ? cbbuser->currentText() : QString();
    // The grid is detached while the dataset is closed and filled, and attached again below even
    // when the query failed.
    gridlog->SetDataSet(nullptr);
    qrylog->Close();
    try {
        QuerySql(oplog::LogQuerySql(datetime1->date(), datetime2->date(), user), qrylog);
    } catch (const std::exception& e) {
        modules::ReportFailure(this, e);
    }
    gridlog->SetDataSet(qrylog);
}

void TLogForm::actdeletelogExecute() {
    if (!qrylog || !qrylog->Active() || qrylog->RecordCount() == 0) return;
    if (!modules::ShowMessage(this, QStringLiteral("确定要删除吗？"), QStringLiteral("提示"),
                              modules::MsgIcon::Question, modules::MsgButtons::OkCancel))
        return;
    // Id and time of each selected row are collected before anything is deleted, as the log text
    // needs both.
    QList<oplog::ListedLog> rows;
    for (int row : gridlog->SelectedRows()) {
        qrylog->SetRecNo(row + 1);
        rows << oplog::ListedLog{models::IntOf(*qrylog, "LogID"), models::DateTimeOf(*qrylog, "CreateTime")};
    }
    // The deletion and the log row that describes it travel in one batch, with the deletion first.
    // Try hands back a reason instead of a yes or no; an empty one means success.
    const QString error = records::GuardedBatch(oplog::LogDeleteStatements(rows) +
                                                QStringList{records::OperationLogSql(
                                                    QStringLiteral("删除日志"), oplog::LogDeleteText(rows), {}, 3)})
                              .Try(*this)
                              .reason;
    if (error.isEmpty())
        actquerylogExecute();
    else
        modules::ReportFailure(this, QStringLiteral("删除失败：") + error);
    gridlog->View()->setFocus();
}

void TLogForm::gridlogColumns5EditButtons0Click(int row) {
    if (!qrylog || !qrylog->Active() || row < 0 || row >= qrylog->RecordCount()) return;
    qrylog->SetRecNo(row + 1);
    // A dataset of its own, so that reading one row's detail leaves the list and its records
    // alone.
    TClientDataSet ds;
    try {
        // The list does not select olddata and newdata, so they are read only for the row whose
        // button was clicked.
        QuerySql(oplog::LogDetailSql(models::IntOf(*qrylog, "LogID")), &ds);
    } catch (const std::exception& e) {
        modules::ReportFailure(this, e);
        return;
    }
    // Another user may have deleted the row since it was listed; then no box appears.
    if (ds.RecordCount() == 0) return;
    ds.First();
    modules::ShowMessage(this, oplog::LogDetailText(models::TextOf(ds, "olddata"), models::TextOf(ds, "newdata")),
                         QStringLiteral("日志详细"), modules::MsgIcon::Information);
}

static modules::ModuleRegistration registration(QStringLiteral("TLogForm"),
                                                [](QWidget* owner) { return new TLogForm(owner); });
