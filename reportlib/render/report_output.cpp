/*
 * Hands a renderer's pages to a QPrinter set up for its target, either a PDF file or the default
 * printer; both ways end in the renderer's Print.
 */
#include "reportlib/render/report_output.h"

#include <QPrinter>
#include <QPrinterInfo>

#include <stdexcept>

namespace kest {

void SavePdf(const ReportRenderer& renderer, const QString& path) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    renderer.Print(printer);
}

void PrintOnDefaultPrinter(const ReportRenderer& renderer) {
    // Read on each call and ahead of the printer lookup; an empty value counts as unset.
    const QString testFile = qEnvironmentVariable(kPrintFileSetting);
    if (!testFile.isEmpty()) {
        SavePdf(renderer, testFile);
        return;
    }
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) throw std::runtime_error("没有可用的打印机：本机未安装打印机或未设默认打印机");
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setCopyCount(1);
    printer.setPrintRange(QPrinter::AllPages);
    renderer.Print(printer);
}

}  // namespace kest
