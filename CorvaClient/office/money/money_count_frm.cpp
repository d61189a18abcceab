/*
 * Runs the analysis statements for a period one after another through a single named data set and
 * turns the results into a text report. From each result only the first row is kept, as strings in
 * column order. AnalysisLines() builds the report once all queries have succeeded, and the text is
 * then shown and logged.
 */
#include "CorvaClient/office/money/money_count_frm.h"

#include "CorvaClient/foundation/modules/module_registry.h"
#include "CorvaClient/foundation/modules/shell_dialogs.h"
#include "CorvaClient/foundation/controls/input_layout.h"
#include "CorvaClient/foundation/modules/window_parts.h"
#include "remotedata/dataset/client_data_set.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace money;
using namespace modules;

TMoneyCountFrm::TMoneyCountFrm(QWidget* parent) : Tbaseform(parent) {
    setObjectName(QStringLiteral("MoneyCountFrm"));
    setWindowTitle(QStringLiteral("经营分析"));
    FormCreate();
    GetAnQuery(QStringLiteral("qrymoneyCount"))->Close();
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    datetime1 = NewDateEdit(this, "datetime1", QDate::currentDate());
    datetime2 = NewDateEdit(this, "datetime2", QDate::currentDate());
    // Proposes the time from 30 days ago until today: on 31 March the range starts on 1 March.
    datetime1->setDate(QDate::currentDate().addDays(-30));
    datetime2->setDate(QDate::currentDate());
    chkaudited = new QCheckBox(QStringLiteral("只分析通过审核的"), this);
    chkaudited->setObjectName(QStringLiteral("chkaudited"));
    btnCount = NewNamed<QPushButton>("btnCount", QStringLiteral("分析"), this);
    bar->addWidget(datetime1);
    bar->addWidget(new QLabel(QStringLiteral("至"), this));
    bar->addWidget(datetime2);
    bar->addWidget(chkaudited);
    bar->addWidget(btnCount);
    bar->addStretch();
    layout->addLayout(bar);
    resultedit = new QPlainTextEdit(this);
    resultedit->setObjectName(QStringLiteral("resultedit"));
    resultedit->setReadOnly(true);
    layout->addWidget(resultedit, 1);
    connect(btnCount, &QPushButton::clicked, this, &TMoneyCountFrm::btnCountClick);
}

TMoneyCountFrm::~TMoneyCountFrm() {
    GetAnQuery(QStringLiteral("qrymoneyCount"))->Close();
}

AnalysisPeriod TMoneyCountFrm::Period() const {
    // The values fill AnalysisPeriod by position, so their order has to match its fields.
    return {datetime1->date(), datetime2->date(), chkaudited->isChecked()};
}

bool TMoneyCountFrm::btnCountClick() {
    // Cleared first, so that a failed run leaves an empty memo and not the report of an earlier
    // period.
    resultedit->clear();
    TClientDataSet* qry = GetAnQuery(QStringLiteral("qrymoneyCount"));
    QList<QStringList> rows;
    try {
        // The period is read once, before the first query. A date changed while the loop handles
        // events has no effect on the running analysis.
        for (const QString& sql : AnalysisQueries(Period())) {
            // The data set is used again for each statement, so the previous result is closed
            // first.
            qry->Close();
            QuerySql(sql, qry);
            QStringList values;
            // A statement without a result row leaves the list of values empty.
            if (qry->Active() && !qry->IsEmpty()) {
                qry->First();
                for (int i = 0; i < qry->FieldCount(); ++i)
                    values << (qry->Fields(i).IsNull() ? QString() : QString::fromStdString(qry->Fields(i).AsString()));
            }
            // Added even when empty, so that the position in rows stays that of the statement: the
            // third entry belongs to the third query.
            rows << values;
            // The window keeps painting while the period is summed.
            QCoreApplication::processEvents();
        }
    } catch (const std::exception& e) {
        // One failed query ends the whole run. The rows gathered so far are dropped, and no
        // partial report is shown or logged.
        qry->Close();
        modules::ReportFailure(this, QStringLiteral("分析失败"), e);
        return false;
    }
    // The values have been copied into rows, so the report no longer needs the data set.
    qry->Close();
    resultedit->setPlainText(AnalysisLines(rows).join(QLatin1Char('\n')));
    try {
        AddLog(QStringLiteral("经营分析"), QString(), resultedit->toPlainText(), 0);
    } catch (const std::exception&) {
        // The report stands; a log row the service refuses takes nothing from it.
    }
    return true;
}

// Registers the form under its class name during static initialisation, with a function that
// creates it for the given owner.
static modules::ModuleRegistration registration(QStringLiteral("TMoneyCountFrm"),
                                                [](QWidget* owner) { return new TMoneyCountFrm(owner); });
