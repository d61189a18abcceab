/*
 * Lists a customer's follow-ups in a grid over one query and starts the dialogs that change them.
 * CustomerID must be set before the window is shown, because the first load happens right after
 * showing. Adding and changing go through TCustomerTraceFrm, while deleting is sent from here.
 * After each stored change the list is read again, so the grid shows what the database holds.
 */
#include "CorvaClient/office/customers/customer_trace_manage_frm.h"

#include "CorvaClient/foundation/controls/input_layout.h"
#include "CorvaClient/foundation/grid/list_grid.h"
#include "CorvaClient/foundation/modules/shell_dialogs.h"
#include "CorvaClient/foundation/modules/window_parts.h"
#include "CorvaClient/foundation/records/operation_log.h"
#include "CorvaClient/office/customers/customer_trace_frm.h"
#include "CorvaClient/office/customers/trace_sql.h"
#include "CorvaClient/foundation/records/guarded_batch.h"
#include "remotedata/dataset/client_data_set.h"

#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace customers;

TCustomerTraceManageFrm::TCustomerTraceManageFrm(QWidget* parent)
    : TQueryForm(QStringLiteral("CustomerTraceManageFrm"), QStringLiteral("客户跟进记录管理"), parent) {
    qrytracemanage = GetAnQuery(QStringLiteral("qrytracemanage"));
    auto* layout = new QVBoxLayout(this);
    lblcustomer = NewNamed<QLabel>("lblcustomer", this);
    layout->addWidget(lblcustomer);
    // TraceID is not among the shown columns; CurrentTraceId() reads it from the dataset behind
    // the grid.
    gridtrace = AddGrid("gridtrace",
                        {{QStringLiteral("Title"), QStringLiteral("标题")},
                         {QStringLiteral("AddUsername"), QStringLiteral("跟进人")},
                         {QStringLiteral("TraceTime"), QStringLiteral("跟进时间")},
                         {QStringLiteral("CreateTime"), QStringLiteral("记录时间")}},
                        qrytracemanage, QString());
    layout->addWidget(gridtrace, 1);
    // 关闭 stands apart, at the far end of the row.
    auto* buttons = new QHBoxLayout;
    buttons->addLayout(
        AddButtons(Qt::Horizontal,
                   {controls::Button("btnadd", "添加记录").Into(&btnadd).OnClick([this] { btnaddClick(); }),
                    controls::Button("btnmodi", "修改").Into(&btnmodi).OnClick([this] { btnmodiClick(); }),
                    controls::Button("btndel", "删除").Into(&btndel).OnClick([this] { btndelClick(); })}),
        1);
    buttons->addLayout(AddButtons(Qt::Horizontal,
                                  {controls::Button("btnclose", "关闭").Into(&btnclose).OnClick([this] { close(); })}));
    layout->addLayout(buttons);
    // A double click has the same effect as 修改, including the check for a current row.
    connect(gridtrace, &TListGrid::rowDoubleClicked, this, &TCustomerTraceManageFrm::btnmodiClick);
}

TCustomerTraceManageFrm::~TCustomerTraceManageFrm() {
    // The grid is a child widget and is destroyed only after this body, so it is detached before
    // its dataset closes.
    gridtrace->SetDataSet(nullptr);
    qrytracemanage->Close();
}

void TCustomerTraceManageFrm::AfterFormShow() {
    LoadTraces();
}

void TCustomerTraceManageFrm::LoadTraces() {
    Search(qrytracemanage, TraceListSql(CustomerID), QString());
}

// Active() is tested first, so the record count is asked only of an open query. A filled list
// without a current row also counts as nothing to act on.
bool TCustomerTraceManageFrm::HasRows() const {
    return qrytracemanage->Active() && qrytracemanage->RecordCount() > 0 && gridtrace->CurrentRow() >= 0;
}

// Call only after HasRows() returned true, as the current row may otherwise be negative. Text that
// is not a number gives 0, which the dialog treats as no stored follow-up.
int TCustomerTraceManageFrm::CurrentTraceId() const {
    return modules::CellText(*qrytracemanage, gridtrace->CurrentRow(), "TraceID").toInt();
}

QString TCustomerTraceManageFrm::CurrentTitle() const {
    return modules::CellText(*qrytracemanage, gridtrace->CurrentRow(), "Title");
}

// Needs no current row, so it works on an empty list too. TraceID keeps its default 0, which makes
// the dialog open empty.
void TCustomerTraceManageFrm::btnaddClick() {
    TCustomerTraceFrm dialog;
    dialog.setWindowTitle(QStringLiteral("添加跟进记录"));
    dialog.CustomerID = CustomerID;
    dialog.ismodified = 0;
    modules::RunModal(&dialog);
    if (dialog.modalResult == QDialog::Accepted) LoadTraces();
}

void TCustomerTraceManageFrm::btnmodiClick() {
    if (!HasRows()) return;
    // Read before the dialog runs and the list is reloaded, because the log row needs the title
    // from before the change.
    const QString oldTitle = CurrentTitle();
    TCustomerTraceFrm dialog;
    dialog.setWindowTitle(QStringLiteral("修改跟进记录"));
    dialog.CustomerID = CustomerID;
    dialog.ismodified = 1;
    // Without a positive id the dialog would not load the stored values, and the update would have
    // no row to aim at.
    dialog.TraceID = CurrentTraceId();
    modules::RunModal(&dialog);
    // Cancelling or closing the dialog ends here, with no log row and no reload.
    if (dialog.modalResult != QDialog::Accepted) return;
    // The change is stored; a log row the service refuses does not undo it.
    records::LogQuietly(*this, QStringLiteral("修改客户跟进记录"), oldTitle, TraceLogText(dialog.saved),
                        records::LogModify);
    LoadTraces();
}

// Without a current row nothing happens, not even the question. The title goes into the log as the
// old data, with empty new data. If the batch fails, the list is left as it is.
void TCustomerTraceManageFrm::btndelClick() {
    if (!HasRows()) return;
    if (!modules::ShowMessage(this, QStringLiteral("确定要删除当前记录吗？"), QStringLiteral("请问"),
                              modules::MsgIcon::Question, modules::MsgButtons::OkCancel))
        return;
    // The row and its log row go together: no log row for a delete that failed.
    if (!records::GuardedBatch({TraceDeleteSql(CurrentTraceId())})
             .Log(QStringLiteral("删除跟进记录"), CurrentTitle(), QString(), records::LogDelete)
             .Send(*this, QStringLiteral("删除失败")))
        return;
    LoadTraces();
}
