#pragma once
// Where a rendered report goes: the default printer, a PDF file.
#include "reportlib/render/report_renderer.h"

#include <QString>

namespace kest {

// The environment setting that sends every print to this PDF file instead
// of the printer, for machines without one and for tests.
inline constexpr char kPrintFileSetting[] = "KESTREPORT_PRINT_FILE";

// One copy of all pages on the system's default printer, no dialog.
// Throws std::runtime_error with the reason when it cannot print, among
// them a machine without any printer.
void PrintOnDefaultPrinter(const ReportRenderer& renderer);
// Writes all pages to a PDF file through the printer path.
void SavePdf(const ReportRenderer& renderer, const QString& path);

}  // namespace kest
