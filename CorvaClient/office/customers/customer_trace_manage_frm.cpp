#include "CorvaClient/office/customers/customer_trace_manage_frm.h"

#include "CorvaClient/foundation/controls/input_layout.h"
#include "CorvaClient/foundation/grid/list_grid.h"
#include "CorvaClient/foundation/modules/shell_dialogs.h"
#include "CorvaClient/foundation/records/operation_log.h"
#include "CorvaClient/office/customers/customer_trace_frm.h"
#include "CorvaClient/office/customers/trace_sql.h"
#include "CorvaClient/foundation/records/guarded_batch.h"
#include "remotedata/dataset/client_data_set.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include <stdexcept>
#include <QVBoxLayout>

using namespace customers;

TCustomerTraceManageFrm::TCustomerTraceManageFrm(QWidget* parent) : Tbaseform(parent) {
    setObjectName(QStringLiteral("CustomerTraceManageFrm"));
    setWindowTitle(QStringLiteral("客户跟进记录管理"));
    FormCreate();
    qrytracemanage = GetAnQuery(QStringLiteral("qrytracemanage"));
    auto* layout = new QVBoxLayout(this);
    lblcustomer = NewNamed<QLabel>("lblcustomer", this);
    layout->addWidget(lblcustomer);
    gridtrace = new TListGrid(QStringLiteral("gridtrace"), this);
    gridtrace->SetColumns({{QStringLiteral("Title"), QStringLiteral("标题")},
                           {QStringLiteral("AddUsername"), QStringLiteral("跟进人")},
                           {QStringLiteral("TraceTime"), QStringLiteral("跟进时间")},
                           {QStringLiteral("CreateTime"), QStringLiteral("记录时间")}});
    gridtrace->SetDataSet(qrytracemanage);
    layout->addWidget(gridtrace, 1);
    auto* buttons = new QHBoxLayout;
    const auto button = [&](const char* name, const QString& caption) {
        auto* b = NewNamed<QPushButton>(name, caption, this);
        buttons->addWidget(b);
        return b;
    };
    btnadd = button("btnadd", QStringLiteral("添加记录"));
    btnmodi = button("btnmodi", QStringLiteral("修改"));
    btndel = button("btndel", QStringLiteral("删除"));
    buttons->addStretch(1);
    btnclose = button("btnclose", QStringLiteral("关闭"));
    layout->addLayout(buttons);
    connect(btnadd, &QPushButton::clicked, this, &TCustomerTraceManageFrm::btnaddClick);
    connect(btnmodi, &QPushButton::clicked, this, &TCustomerTraceManageFrm::btnmodiClick);
    connect(btndel, &QPushButton::clicked, this, &TCustomerTraceManageFrm::btndelClick);
    connect(btnclose, &QPushButton::clicked, this, &QWidget::close);
    connect(gridtrace, &TListGrid::rowDoubleClicked, this, &TCustomerTraceManageFrm::btnmodiClick);
}

TCustomerTraceManageFrm::~TCustomerTraceManageFrm() {
    gridtrace->SetDataSet(nullptr);
    qrytracemanage->Close();
}

void TCustomerTraceManageFrm::showEvent(QShowEvent* event) {
    Tbaseform::showEvent(event);
    FormShow();
    LoadTraces();
}

void TCustomerTraceManageFrm::LoadTraces() {
    qrytracemanage->Close();
    try {
        QuerySql(TraceListSql(CustomerID), qrytracemanage);
    } catch (const std::exception& e) {
        shell::ReportFailure(this, e);
    }
}

bool TCustomerTraceManageFrm::HasRows() const {
    return qrytracemanage->Active() && qrytracemanage->RecordCount() > 0 && gridtrace->CurrentRow() >= 0;
}

int TCustomerTraceManageFrm::CurrentTraceId() const {
    const TField* field = qrytracemanage->FindField("TraceID");
    return field ? std::stoi("0" + qrytracemanage->CellText(gridtrace->CurrentRow(), field->Index())) : 0;
}

QString TCustomerTraceManageFrm::CurrentTitle() const {
    const TField* field = qrytracemanage->FindField("Title");
    return field ? QString::fromStdString(qrytracemanage->CellText(gridtrace->CurrentRow(), field->Index())) : QString();
}

void TCustomerTraceManageFrm::btnaddClick() {
    TCustomerTraceFrm dialog;
    dialog.setWindowTitle(QStringLiteral("添加跟进记录"));
    dialog.CustomerID = CustomerID;
    dialog.ismodified = 0;
    shell::RunModal(&dialog);
    if (dialog.modalResult == QDialog::Accepted) LoadTraces();
}

void TCustomerTraceManageFrm::btnmodiClick() {
    if (!HasRows()) return;
    const QString oldTitle = CurrentTitle();
    TCustomerTraceFrm dialog;
    dialog.setWindowTitle(QStringLiteral("修改跟进记录"));
    dialog.CustomerID = CustomerID;
    dialog.ismodified = 1;
    dialog.TraceID = CurrentTraceId();
    shell::RunModal(&dialog);
    if (dialog.modalResult != QDialog::Accepted) return;
    try {
        AddLog(QStringLiteral("修改客户跟进记录"), oldTitle, TraceLogText(dialog.saved), records::LogModify);
    } catch (const std::exception&) {
        // The change is stored; a log row the service refuses does not undo it.
    }
    LoadTraces();
}

void TCustomerTraceManageFrm::btndelClick() {
    if (!HasRows()) return;
    if (!shell::ShowMessage(this, QStringLiteral("确定要删除当前记录吗？"), QStringLiteral("请问"),
                            shell::MsgIcon::Question, shell::MsgButtons::OkCancel))
        return;
    // The row and its log row go together: no log row for a delete that failed.
    if (!records::GuardedBatch({TraceDeleteSql(CurrentTraceId())})
             .Log(QStringLiteral("删除跟进记录"), CurrentTitle(), QString(), records::LogDelete)
             .Send(*this, QStringLiteral("删除失败")))
        return;
    LoadTraces();
}
