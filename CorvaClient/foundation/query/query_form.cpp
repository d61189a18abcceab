/*
 * Carries a query window from construction through each show to its searches, exports and state
 * changes. Derived constructors fill `actions_` and `grids_`; every show then applies the rights
 * to both, between the two hooks a window may override. Searches, exports and state changes report
 * failures to the user and return false, so callers need not catch what the service throws there.
 */
#include "CorvaClient/foundation/query/query_form.h"

#include "CorvaClient/foundation/records/operation_log.h"
#include "CorvaClient/foundation/modules/shell_dialogs.h"
#include "CorvaClient/foundation/records/guarded_batch.h"
#include "CorvaClient/foundation/grid/csv_file.h"
#include "remotedata/dataset/client_data_set.h"

#include <QGridLayout>
#include <QToolBar>

namespace querykit {

modules::CatalogGrid DescribeGrid(const char* name, const QList<TListGridColumn>& columns) {
    modules::CatalogGrid grid{QLatin1String(name), {}};
    // The right's name is passed on only for a column with a tag above 0; the others get an empty
    // one.
    for (const TListGridColumn& c : columns)
        grid.columns << modules::CatalogColumn{c.field, c.title, c.tag, c.tag > 0 ? c.RightName() : QString()};
    return grid;
}

}  // namespace querykit

TQueryForm::TQueryForm(const QString& objectName, const QString& caption, QWidget* parent) : Tbaseform(parent) {
    setObjectName(objectName);
    setWindowTitle(caption);
    // Runs before the derived constructor's body, so `actions_` and `grids_` are still empty here.
    FormCreate();
}

QToolBar* TQueryForm::AddToolBar(const QStringList& names) {
    auto* bar = new QToolBar(this);
    for (const QString& name : names) {
        if (name == QLatin1String("|"))
            bar->addSeparator();
        else if (QAction* action = Action(name))
            bar->addAction(action);
    }
    return bar;
}

TListGrid* TQueryForm::AddGrid(const char* name, const QList<TListGridColumn>& columns, TClientDataSet* dataSet,
                               const QString& layoutSection, QWidget* parent) {
    auto* grid = new TListGrid(QLatin1String(name), parent ? parent : this);
    grid->SetColumns(columns);
    grid->SetDataSet(dataSet);
    if (!layoutSection.isEmpty()) grid->KeepLayout(layoutSection);
    // Column rights reach only the grids in this list; a grid made without AddGrid would not be
    // covered.
    grids_ << grid;
    return grid;
}

QGridLayout* TQueryForm::AddButtons(Qt::Orientation orientation, const QList<InputSpec>& buttons) {
    auto* bar = new QGridLayout;
    TInputLayout inputs(this, bar);
    for (const InputSpec& button : buttons) {
        inputs.Add(button);
        if (orientation == Qt::Vertical) inputs.NextRow();
    }
    if (orientation == Qt::Vertical) {
        // The first row after those in use. It alone gets a stretch, so it takes up the spare
        // height and the buttons stay together at the top; the other branch does the same with
        // columns.
        const int rest = bar->rowCount();
        bar->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding), rest, 0);
        bar->setRowStretch(rest, 1);
    } else {
        const int rest = bar->columnCount();
        bar->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, rest);
        bar->setColumnStretch(rest, 1);
    }
    return bar;
}

void TQueryForm::showEvent(QShowEvent* event) {
    Tbaseform::showEvent(event);
    // Runs on every show, not just the first, so an override must bear being repeated.
    BeforeFormShow();
    try {
        FormShow();
    } catch (const std::exception&) {
        // The window opens with its designed look when the lists cannot be read.
    }
    // Stands after FormShow, which applies the rights, so that a right cannot leave an action
    // enabled when its window is not there. It stands outside the try, so it runs even when
    // FormShow failed.
    querykit::DisableUnlinkedWindows(actions_);
    ApplyColumnRights();
    AfterFormShow();
}

bool TQueryForm::Search(TClientDataSet* list, const QString& sql, const QString& what, OnRefusal onRefusal) {
    // An open list keeps its rows until the new ones have arrived whole.
    if (onRefusal == OnRefusal::CloseList) list->Close();
    try {
        QuerySql(sql, list);
        return true;
    } catch (const std::exception& e) {
        if (what.isEmpty())
            modules::ReportFailure(this, e);
        else
            modules::ReportFailure(this, what, e);
        return false;
    }
}

void TQueryForm::ApplyColumnRights() {
    for (TListGrid* grid : std::as_const(grids_)) grid->ApplyColumnRights();
}

bool TQueryForm::ExportGrid(TListGrid* grid, const QString& logTitle) {
    // An empty name means that the user cancelled: nothing is written, shown or logged.
    const QString chosen = askExportFile ? askExportFile() : grid::AskCsvFileName(this);
    if (chosen.isEmpty()) return false;
    const QString file = grid::CsvFileName(chosen);
    // Applied again just before writing, because the export takes the visible columns and the
    // rights may have changed since the last show.
    ApplyColumnRights();
    QString error;
    // The result is the lines themselves, which go into the log row below; no value means that the
    // export failed and `error` says why.
    const std::optional<QStringList> lines = grid->ExportCsv(file, &error);
    if (!lines) {
        modules::ShowMessage(this, QStringLiteral("导出失败：") + error, QStringLiteral("提示"),
                             modules::MsgIcon::Warning);
        return false;
    }
    // The file is written; a log row the service refuses does not undo it.
    records::LogQuietly(*this, logTitle, QString(), lines->join(QStringLiteral("\r\n")), records::LogOther);
    modules::ShowMessage(this, QStringLiteral("导出完毕"), QStringLiteral("提示"), modules::MsgIcon::Information);
    return true;
}

bool TQueryForm::ApplyStateChange(const querykit::StateChange& change, const QStringList& alsoStatements,
                                  const querykit::LogRow& log) {
    QStringList batch = querykit::StateChangeStatements(change);
    // The guarded update and its check must stay first: the check reads the row count of the
    // statement right before it. The accompanying statements and the log row follow, so they
    // belong to a change that was accepted.
    batch << alsoStatements << records::OperationLogSql(log.title, log.oldData, log.newData, log.type);
    QString error;
    if (records::GuardedBatch(batch).TrySend(*this, &error)) return true;
    modules::ShowMessage(this, error, QStringLiteral("提示"), modules::MsgIcon::Warning);
    return false;
}
