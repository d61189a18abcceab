#pragma once
// Draws the pages of a filled report with QPainter. The same drawing serves
// the preview, the printer, PDF files and images; a page is drawn only when
// asked for.
#include "reportlib/render/page_plan.h"

#include <QDateTime>
#include <QImage>

class QPainter;
class QPrinter;

namespace kest {

class ReportRenderer {
public:
    // The form must outlive the renderer. now is what system values show.
    explicit ReportRenderer(const TReportfrm& form, QDateTime now = QDateTime::currentDateTime());

    int PageCount() const { return static_cast<int>(m_pages.size()); }
    // The sheet as it lies, in millimetres.
    QSizeF SheetMm() const;
    // Draws page (0-based) with the painter's origin at the sheet's top left
    // corner and scale device pixels per design pixel.
    void PaintPage(QPainter& painter, int page, double scale) const;
    // The page as a white image at dpi dots per inch.
    QImage RenderPage(int page, double dpi) const;
    // All pages, one sheet each; throws std::runtime_error when the printer
    // cannot be started.
    void Print(QPrinter& printer) const;
    // One control at its place in its container, showing data row row of
    // page; the designer draws its controls with it.
    void PaintControl(QPainter& painter, const class TQRPrintable& control, int row, int page) const;

private:
    void PaintBand(QPainter& painter, const PlacedBand& placed, int page) const;
    QString SysDataText(int kind, int row, int page) const;

    const TReportfrm& m_form;
    QDateTime m_now;
    std::vector<PlannedPage> m_pages;
};

// The pen and brush a style number of the model is drawn with.
Qt::PenStyle QtPenStyle(int style);
Qt::BrushStyle QtBrushStyle(int style);

// The page size and orientation a printer or PDF writer is set to.
void SetPrinterPage(QPrinter& printer, const TQuickRep& report);
// Maps the family names of the templates ("新宋体", "宋体" and their Latin
// names) onto a CJK font installed here.
void InstallReportFonts();

}  // namespace kest
