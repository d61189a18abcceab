// bench_report [pages]: fills the sales-order template with enough rows for
// the given number of pages (300 by default) and prints a table of timings:
// loading the content, the first preview page on screen, every page to
// images at 96 dpi, and the whole report to a PDF through the print path.
// Run it with QT_QPA_PLATFORM=offscreen on a machine without a display.
#include "reportlib/designer/design_form.h"
#include "reportlib/preview/page_view.h"
#include "reportlib/preview/preview_form.h"
#include "reportlib/render/report_output.h"
#include "reportlib/render/report_renderer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int kRowsPerPage = 41;  // detail rows on a full page of the template

QByteArray Content(int rows) {
    QFile file(QStringLiteral(KEST_PARTS));
    file.open(QIODevice::ReadOnly);
    const QStringList parts = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QByteArray xml =
        "<Root><MycompanyName>深圳市科斯特电子有限公司</MycompanyName><Customer>上海华联电子</Customer><Records>";
    for (int i = 0; i < rows; ++i)
        xml += QStringLiteral(
                   "<Record><pmodel>%1</pmodel><pproduct>TI</pproduct><pquantity>%2</pquantity>"
                   "<pprice>1.50</pprice><pamount>%3</pamount></Record>")
                   .arg(parts.value(i % qMax(1, int(parts.size())), QStringLiteral("LM358")))
                   .arg(i + 1)
                   .arg(QString::number((i + 1) * 1.5, 'f', 2))
                   .toUtf8();
    return xml + "</Records></Root>";
}

void Row(const char* what, double ms, const char* unit = "ms") {
    std::printf("%-44s %10.2f %s\n", what, ms, unit);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int wantedPages = argc > 1 ? std::atoi(argv[1]) : 300;
    QTemporaryDir dir;
    const QString contentPath = dir.filePath(QStringLiteral("content.xml"));
    QFile out(contentPath);
    out.open(QIODevice::WriteOnly);
    out.write(Content(wantedPages * kRowsPerPage));
    out.close();

    QElapsedTimer clock;
    clock.start();
    kest::TDesignForm form;
    form.LoadDesignFile(QStringLiteral(KEST_TEMPLATE));
    form.LoadDbFields({"pmodel", "pproduct", "pquantity", "pprice", "pamount"});
    form.LoadContentFile(contentPath);
    Row("load template and content", clock.nsecsElapsed() / 1e6);

    clock.restart();
    kest::TPreviewForm preview(form.Reportfrm());
    const kest::ReportRenderer& renderer = preview.Renderer();
    preview.show();
    preview.ZoomToFit();
    const QImage first = preview.findChild<kest::TPageView*>()->grab().toImage();
    Row("first preview page shown (plan + paint)", clock.nsecsElapsed() / 1e6);
    const int pages = renderer.PageCount();
    std::printf("%-44s %10d\n", "pages", pages);

    clock.restart();
    for (int page = 0; page < pages; ++page) renderer.RenderPage(page, 96);
    Row("to images at 96 dpi, per page", clock.nsecsElapsed() / 1e6 / pages);

    const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
    clock.restart();
    kest::SavePdf(renderer, pdf);
    const double pdfMs = clock.nsecsElapsed() / 1e6;
    Row("to PDF, per page", pdfMs / pages);
    Row("PDF size", QFileInfo(pdf).size() / 1024.0, "KiB");
    return first.isNull() ? 1 : 0;
}
