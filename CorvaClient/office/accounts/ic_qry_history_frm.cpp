/*
 * Shows the recorded stock searches between two dates, for one operator or for everyone. The
 * constructor builds the filter row and a read-only grid of three columns. Showing the window
 * refills the operator choice and resets both dates. btnQueryClick then turns the filters into one
 * statement, reads the answer into a named dataset and copies it to the grid as text.
 */
#include "CorvaClient/office/accounts/ic_qry_history_frm.h"

#include "CorvaClient/foundation/controls/input_layout.h"
#include "CorvaClient/foundation/grid/excel_grid.h"
#include "CorvaClient/foundation/grid/excel_grid_column.h"
#include "CorvaClient/foundation/modules/module_registry.h"
#include "CorvaClient/foundation/modules/shell_dialogs.h"
#include "CorvaClient/office/accounts/account_sql.h"
#include "CorvaClient/foundation/modules/window_parts.h"
#include "remotedata/dataset/client_data_set.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString kAll = QStringLiteral("全部");
}

TFrmICQryHistory::TFrmICQryHistory(QWidget* parent) : Tbaseform(parent) {
    setObjectName(QStringLiteral("FrmICQryHistory"));
    setWindowTitle(QStringLiteral("库存查询历史记录"));
    FormCreate();
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    TInputLayout inputs(this, grid);
    inputs.Add({controls::Choice("cbbuses", {}, 0, QStringLiteral("操作员：")).Into(&cbbuses),
                controls::Date("Startdate", QStringLiteral("从")).Into(&Startdate),
                controls::Date("endDate", QStringLiteral("到")).Into(&endDate),
                controls::Button("btnQuery", QStringLiteral("查询")).Into(&btnQuery)});
    layout->addLayout(grid);
    HistoryGrid = NewNamed<TExcelGrid>("HistoryGrid", this);
    HistoryGrid->SetColCount(3);
    const QStringList titles = {QStringLiteral("时间"), QStringLiteral("型号"), QStringLiteral("查询人")};
    for (int i = 0; i < titles.size(); ++i) HistoryGrid->Columns()[i].SetTitle(titles[i]);
    HistoryGrid->SetGutterKind(gkNumber);
    HistoryGrid->SetReadOnly(true);
    HistoryGrid->SetRowCount(1);
    layout->addWidget(HistoryGrid, 1);
    connect(btnQuery, &QPushButton::clicked, this, &TFrmICQryHistory::btnQueryClick);
    resize(640, 480);
}

void TFrmICQryHistory::showEvent(QShowEvent* event) {
    Tbaseform::showEvent(event);
    modules::FillUserChoice(*this, cbbuses, kAll);
    // findText also gives -1 for a name that is not in the list, so an unknown default leaves the
    // choice blank, just as an empty one does.
    cbbuses->setCurrentIndex(defaultusername.isEmpty() ? -1 : cbbuses->findText(defaultusername));
    // The end day counts in full, so the preset period covers 15 dates: opened on 15 May, it runs
    // from 1 May to 15 May.
    Startdate->setDate(QDate::currentDate().addDays(-14));
    endDate->setDate(QDate::currentDate());
    FormShow();
}

void TFrmICQryHistory::btnQueryClick() {
    // Index 0 and the blank choice (-1) both give an empty user, for which SearchHistorySql adds
    // no operator condition.
    const QString user = cbbuses->currentIndex() > 0 ? cbbuses->currentText() : QString();
    TClientDataSet* ds = GetAnQuery(QStringLiteral("historyqry"));
    ds->Close();
    try {
        QuerySql(accounts::SearchHistorySql(Startdate->date(), endDate->date(), user), ds);
    } catch (const std::exception& e) {
        modules::ReportFailure(this, e);
        // Leaving before Clear() keeps the previous result in the grid when the query fails.
        return;
    }
    HistoryGrid->Clear();
    // An empty result still leaves one blank row, as the constructor does; three records give
    // three rows.
    HistoryGrid->SetRowCount(std::max(ds->RecordCount(), 1));
    int row = 0;
    for (ds->First(); !ds->Eof(); ds->Next(), ++row) {
        HistoryGrid->SetCellText(0, row, QString::fromStdString(ds->FieldByName("CreateTime").AsString()));
        HistoryGrid->SetCellText(1, row, QString::fromStdString(ds->FieldByName("QryKeyWord").AsString()));
        HistoryGrid->SetCellText(2, row, QString::fromStdString(ds->FieldByName("AddUserName").AsString()));
    }
    ds->Close();
}

static modules::ModuleRegistration registration(QStringLiteral("TFrmICQryHistory"),
                                                [](QWidget* owner) { return new TFrmICQryHistory(owner); });
