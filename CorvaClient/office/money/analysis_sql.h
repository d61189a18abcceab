#pragma once
// The business analysis of a period: purchases, sales, gross profit and the
// ledger. Orders are summed in the company's own currency (each amount
// times its order's rate, a missing rate counting as 1) and returns are
// deducted; the report's last line says so.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace money {

struct AnalysisPeriod {
    QDate from, to;
    bool auditedOnly = false;  // only audited documents, by their audit time
};

// The queries of the report in the order they run; each gives one row.
QStringList AnalysisQueries(const AnalysisPeriod& period);
// The report's lines from the rows of those queries (each value as text,
// empty for a NULL sum).
QStringList AnalysisLines(const QList<QStringList>& rows);

}  // namespace money
