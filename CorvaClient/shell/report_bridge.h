#pragma once
// The three calls the client makes into the report library. The library is
// bound when the program starts; until then (and in a client built without
// it) a call writes a line to the log and does nothing else.
#include <QString>

#include <functional>

namespace shell {

struct ReportCalls {
    std::function<void(const QString& definitionPath)> DesignReport;
    std::function<void(const QString& definitionPath, const QString& fields, const QString& contentPath)> ReportPreview;
    std::function<void(const QString& definitionPath, const QString& fields, const QString& contentPath)> ReportPrint;
};

ReportCalls& Reports();

void DesignReport(const QString& definitionPath);
void ReportPrint(const QString& definitionPath, const QString& fields, const QString& contentPath);

}  // namespace shell
