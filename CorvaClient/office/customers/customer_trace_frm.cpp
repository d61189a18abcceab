/*
 * Edits one follow-up in a dialog driven by its public fields. The caller sets CustomerID,
 * ismodified and, for a change, TraceID before showing it; showing loads the stored row when
 * TraceID is positive. Saving asks first, sends the statements, then fills saved and modalResult
 * and closes. Closing empties the inputs, so the caller reads the result from those two fields.
 */
#include "CorvaClient/office/customers/customer_trace_frm.h"

#include "CorvaClient/foundation/baseform/login_state.h"
#include "CorvaClient/foundation/controls/input_layout.h"
#include "CorvaClient/foundation/controls/kest_label_edit.h"
#include "CorvaClient/foundation/models/row_values.h"
#include "CorvaClient/foundation/modules/shell_dialogs.h"
#include "CorvaClient/foundation/records/operation_log.h"
#include "CorvaClient/foundation/records/guarded_batch.h"
#include "remotedata/dataset/client_data_set.h"

#include <QDateEdit>
#include <QDialog>
#include <QGridLayout>
#include <QPlainTextEdit>
#include <QPushButton>

#include <stdexcept>

using namespace customers;

TCustomerTraceFrm::TCustomerTraceFrm(QWidget* parent) : Tbaseform(parent) {
    setObjectName(QStringLiteral("CustomerTraceFrm"));
    setWindowTitle(QStringLiteral("客户跟进记录"));
    FormCreate();
    auto* grid = new QGridLayout(this);
    TInputLayout inputs(this, grid);
    inputs.Add({controls::LabelEdit("lbltitle", QStringLiteral("标题：")).Into(&lbltitle),
                controls::Date("TraceTime", QStringLiteral("跟进时间：")).Into(&TraceTime), controls::Break(),
                controls::Memo("mmomessage", QStringLiteral("跟进描述：")).Into(&mmomessage),
                controls::Memo("mmoremark", QStringLiteral("备注：")).Into(&mmoremark),
                controls::Button("btnsave", QStringLiteral("保存")).Into(&btnsave),
                controls::Button("btnclose", QStringLiteral("关闭")).Into(&btnclose)});
    connect(btnsave, &QPushButton::clicked, this, &TCustomerTraceFrm::btnsaveClick);
    connect(btnclose, &QPushButton::clicked, this, &QWidget::close);
    // Comes after inputs.Add, which fills the control pointers that ClearInputs uses.
    ClearInputs();
}

void TCustomerTraceFrm::ClearInputs() {
    lbltitle->clear();
    mmomessage->clear();
    mmoremark->clear();
    TraceTime->setDate(QDate::currentDate());
}

void TCustomerTraceFrm::showEvent(QShowEvent* event) {
    Tbaseform::showEvent(event);
    FormShow();
    // A new follow-up keeps TraceID 0 and so starts with the emptied inputs and today's date.
    if (TraceID > 0) LoadTrace();
}

void TCustomerTraceFrm::closeEvent(QCloseEvent* event) {
    ClearInputs();
    Tbaseform::closeEvent(event);
}

// A failed query is reported and a missing row passes silently; either way the inputs stay as they
// were and the dialog remains open.
void TCustomerTraceFrm::LoadTrace() {
    TClientDataSet ds;
    try {
        QuerySql(TraceLoadSql(TraceID), &ds);
    } catch (const std::exception& e) {
        modules::ReportFailure(this, e);
        return;
    }
    if (ds.RecordCount() == 0) return;
    lbltitle->setText(models::TextOf(ds, "Title"));
    mmomessage->setPlainText(models::TextOf(ds, "Message"));
    mmoremark->setPlainText(models::TextOf(ds, "Remark"));
    TraceTime->setDate(models::DateTimeOf(ds, "TraceTime").date());
}

Trace TCustomerTraceFrm::Inputs() const {
    return Trace{TraceID, CustomerID, lbltitle->text(), mmomessage->toPlainText(), mmoremark->toPlainText(),
                 TraceTime->date()};
}

// Only ismodified == 1 updates; any other value inserts. The return value is for direct callers,
// as the button's signal ignores it.
bool TCustomerTraceFrm::btnsaveClick() {
    if (!modules::ShowMessage(this, QStringLiteral("确定要保存吗？"), QStringLiteral("请问"),
                              modules::MsgIcon::Question, modules::MsgButtons::OkCancel))
        return false;
    // Taken once, so the statements, the log text and saved all describe the same input.
    const Trace trace = Inputs();
    // The log row of an addition goes with it; the list writes the one of a
    // change, as it knows the title that was there before.
    const QStringList batch =
        ismodified == 1
            ? QStringList{TraceUpdateSql(trace, CurrentUserId, CurrentUserName)}
            : QStringList{TraceInsertSql(trace, CurrentUserId, CurrentUserName, QDateTime::currentDateTime()),
                          records::OperationLogSql(QStringLiteral("添加客户跟进记录"), QString(), TraceLogText(trace),
                                                   records::LogAdd)};
    // On failure the dialog stays open with the inputs intact, so the user can try again. Neither
    // saved nor modalResult is touched.
    if (!records::GuardedBatch(batch).Send(*this, QStringLiteral("保存失败"))) return false;
    // The result is set before close(), since the caller looks at it as soon as the modal run
    // ends. Cancelling leaves modalResult at 0.
    saved = trace;
    modalResult = QDialog::Accepted;
    close();
    return true;
}
