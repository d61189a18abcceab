/*
 * Carries a window's requests to the process-wide data service and dataset pool, turning texts
 * into UTF-8 on the way down and back on the way up. ClientRmoHelper and ClientDBMrg start as null
 * and must be set before a window asks for data; an earlier request ends in std::logic_error.
 * QueryOneField builds on QuerySql, and AddLog on ExecAnSql.
 */
#include "CorvaClient/foundation/baseform/baseform.h"

#include "CorvaClient/foundation/baseform/sql_forms.h"
#include "CorvaClient/foundation/controls/kest_label_edit.h"
#include "CorvaClient/foundation/modules/shell_dialogs.h"
#include "remotedata/dataset/client_data_set.h"
#include "remotedata/dataset/db_mrg.h"
#include "remotedata/protocol/rmo_helper.h"

#include <QApplication>
#include <QLabel>

#include <memory>
#include <stdexcept>

using baseform::FromUtf8;
using baseform::Utf8;

TRmoHelper* ClientRmoHelper = nullptr;
TDBMrg* ClientDBMrg = nullptr;

namespace {

TRmoHelper& Helper() {
    if (!ClientRmoHelper) throw std::logic_error("the data service object has not been created");
    return *ClientRmoHelper;
}

}  // namespace

void ShowPostingMessages(TRmoHelper& helper) {
    // The active window is looked up when a message arrives, not when this handler is set.
    helper.Client().OnPostMessage = [](const std::string& text) {
        modules::ShowMessage(QApplication::activeWindow(), FromUtf8(text), QStringLiteral("提示"),
                             modules::MsgIcon::Information);
    };
}

Tbaseform::Tbaseform(QWidget* parent) : QWidget(parent) {}

Tbaseform::~Tbaseform() = default;

TClientDataSet* Tbaseform::GetAnQuery(const QString& qryname) {
    if (!ClientDBMrg) throw std::logic_error("the dataset pool has not been created");
    return ClientDBMrg->GetAnQuery(Utf8(qryname));
}

void Tbaseform::QuerySql(const QString& sql, TClientDataSet* CDS) {
    Helper().OpenDataset(CDS, Utf8(sql));
}

bool Tbaseform::ExecAnSql(const QString& sql) {
    return Helper().ExecAnSql(Utf8(sql)) >= 0;
}

bool Tbaseform::ExecBatchSql(const QStringList& sqls) {
    std::vector<std::string> lines;
    lines.reserve(sqls.size());
    for (const QString& sql : sqls) lines.push_back(Utf8(sql));
    return Helper().BathExecSqls(lines) >= 0;
}

// Uses a dataset of its own, so no pool dataset that a window holds open is disturbed. Without a
// row or a field the result is a null QString.
QString Tbaseform::QueryOneField(const QString& sql) {
    auto dataset = std::make_unique<TClientDataSet>();
    QuerySql(sql, dataset.get());
    if (dataset->Active() && dataset->RecordCount() > 0 && dataset->FieldCount() > 0) {
        dataset->First();
        return FromUtf8(dataset->Fields(0).AsString());
    }
    return QString();
}

void Tbaseform::AddLog(const QString& OPName, const QString& OldData, const QString& NewData, int OpType) {
    ExecAnSql(records::OperationLogSql(OPName, OldData, NewData, OpType));
}

QString Tbaseform::GetAllKestlabelEditString() const {
    QString text;
    for (QObject* child : children()) {
        auto* edit = qobject_cast<TKestLabelEdit*>(child);
        // qobject_cast accepts subclasses too; comparing the meta-object keeps their texts out.
        if (!edit || edit->metaObject() != &TKestLabelEdit::staticMetaObject) continue;
        if (edit->EditLabel()) text += edit->EditLabel()->text();
        text += edit->text();
    }
    return text;
}
