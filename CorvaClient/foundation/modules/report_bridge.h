#pragma once
// The three calls the client makes into the report library KestReport.
// The library is loaded from the program's folder on first use; its calls
// take zero-terminated UTF-16 texts, and a null QString passes a null
// pointer ("no field list", "no content").
#include <QString>

#include <functional>

namespace modules {

struct ReportCalls {
    std::function<void(const QString& definitionPath)> DesignReport;
    std::function<void(const QString& definitionPath, const QString& fields, const QString& contentPath)> ReportPreview;
    std::function<void(const QString& definitionPath, const QString& fields, const QString& contentPath)> ReportPrint;
    // Why the library could not be loaded; empty once it is.
    QString loadError;
};

// The bound calls; tests may replace them.
ReportCalls& Reports();

// Each call tells the user when the library is missing instead of
// pretending to print.
void DesignReport(const QString& definitionPath);
void ReportPreview(const QString& definitionPath, const QString& fields, const QString& contentPath);
void ReportPrint(const QString& definitionPath, const QString& fields, const QString& contentPath);

}  // namespace modules
