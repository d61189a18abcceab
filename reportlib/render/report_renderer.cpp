/*
 * Turns planned pages into QPainter calls, working in design pixels and leaving the step to device
 * pixels to one scale set on the painter. A renderer plans its pages once when it is built; Print
 * and RenderPage then go through PaintPage, which draws the report's frame, the bands, and last
 * the controls lying directly on the report. Controls from either place pass through PaintControl,
 * which picks a paint helper by kind. Data values are read while painting, so the form has to keep
 * matching its plan.
 */
#include "reportlib/render/report_renderer.h"

#include "reportlib/model/qr_controls.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>

#include <stdexcept>

namespace kest {

// Alternate shares the dotted line, and a number outside the known styles falls to a solid one
// instead of failing.
Qt::PenStyle QtPenStyle(int style) {
    switch (static_cast<PenStyle>(style)) {
        case PenStyle::Dash:
            return Qt::DashLine;
        case PenStyle::Dot:
        case PenStyle::Alternate:
            return Qt::DotLine;
        case PenStyle::DashDot:
            return Qt::DashDotLine;
        case PenStyle::DashDotDot:
            return Qt::DashDotDotLine;
        case PenStyle::Clear:
            return Qt::NoPen;
        default:
            return Qt::SolidLine;
    }
}

// The two diagonals change names on the way: FDiagonal is drawn with BDiagPattern and BDiagonal
// with FDiagPattern, so pairing them by name would turn the slant around.
Qt::BrushStyle QtBrushStyle(int style) {
    switch (static_cast<BrushStyle>(style)) {
        case BrushStyle::Clear:
            return Qt::NoBrush;
        case BrushStyle::Horizontal:
            return Qt::HorPattern;
        case BrushStyle::Vertical:
            return Qt::VerPattern;
        case BrushStyle::FDiagonal:
            return Qt::BDiagPattern;
        case BrushStyle::BDiagonal:
            return Qt::FDiagPattern;
        case BrushStyle::Cross:
            return Qt::CrossPattern;
        case BrushStyle::DiagCross:
            return Qt::DiagCrossPattern;
        default:
            return Qt::SolidPattern;
    }
}

namespace {

// Sizes the font in pixels, not points, so that the device's resolution does not scale it again on
// top of the painter's scale. With a kDesignDpi of 96, 9 points become 9 * 96 / 72 = 12 pixels.
// The floor of 1 is there because Qt rejects a pixel size of zero.
QFont FontOf(const TQRStyledBase& styled) {
    QFont font(styled.Font);
    font.setPixelSize(qMax(1, qRound(styled.FontSize * kDesignDpi / 72.0)));
    font.setBold(styled.Bold);
    font.setItalic(styled.Italic);
    font.setUnderline(styled.UnderLine);
    font.setStrikeOut(styled.StrikeOut);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

Qt::Alignment QtAlignment(int alignment) {
    switch (static_cast<Alignment>(alignment)) {
        case Alignment::Right:
            return Qt::AlignRight | Qt::AlignTop;
        case Alignment::Centre:
            return Qt::AlignHCenter | Qt::AlignTop;
        default:
            return Qt::AlignLeft | Qt::AlignTop;
    }
}

void PaintFrame(QPainter& painter, const TQRFramedBase& framed, const QRectF& r) {
    // Qt draws a pen of width 0 as a one-pixel line, so a frame without width has to be left out
    // here.
    if (!framed.HasFrame() || framed.LineWidth <= 0) return;
    QPen pen(ToQColor(framed.LineColor), framed.LineWidth);
    // Square caps run half the line width past each end, which fills the corners where two sides
    // meet.
    pen.setCapStyle(Qt::SquareCap);
    painter.setPen(pen);
    if (framed.DrawTop) painter.drawLine(r.topLeft(), r.topRight());
    if (framed.DrawBottom) painter.drawLine(r.bottomLeft(), r.bottomRight());
    if (framed.DrawLeft) painter.drawLine(r.topLeft(), r.bottomLeft());
    if (framed.DrawRight) painter.drawLine(r.topRight(), r.bottomRight());
}

// A text control's rectangle: with automatic size the width follows the
// text, anchored at the side the alignment names.
QRectF TextRect(const TQRTextBase& control, const QRectF& r, const QString& text, const QFont& font) {
    // The width measured below is that of a single line, so text with line breaks keeps the
    // designed box even with automatic size.
    if (!control.AutoSize || text.contains(QLatin1Char('\n'))) return r;
    const double width = QFontMetricsF(font).horizontalAdvance(text);
    // For a designed box from 0 to 100 and a text 130 wide, right alignment gives -30 to 100,
    // centre -15 to 115 and left 0 to 130.
    switch (static_cast<Alignment>(control.Alignment)) {
        case Alignment::Right:
            return QRectF(r.right() - width, r.top(), width, r.height());
        case Alignment::Centre:
            return QRectF(r.center().x() - width / 2, r.top(), width, r.height());
        default:
            return QRectF(r.left(), r.top(), width, r.height());
    }
}

void PaintText(QPainter& painter, const TQRTextBase& control, const QRectF& r, const QString& text) {
    const QFont font = FontOf(control);
    const QRectF box = TextRect(control, r, text, font);
    if (!control.Transparent) painter.fillRect(box, ToQColor(control.Color));
    painter.setFont(font);
    painter.setPen(ToQColor(control.FontColor));
    // Only a text that does not fit needs wrapping and the clip, which
    // cost a good deal on PDF pages.
    const bool fits = control.AutoSize ||
                      (!text.contains(QLatin1Char('\n')) && QFontMetricsF(font).horizontalAdvance(text) <= box.width());
    if (fits) {
        painter.drawText(box, QtAlignment(control.Alignment), text);
    } else {
        // The restore ends the clip before the frame is drawn, since half the width of the frame's
        // lines lies outside the box. Intersecting keeps a clip the caller may have set.
        painter.save();
        painter.setClipRect(box, Qt::IntersectClip);
        painter.drawText(box, QtAlignment(control.Alignment) | Qt::TextWordWrap, text);
        painter.restore();
    }
    PaintFrame(painter, control, box);
}

void PaintShape(QPainter& painter, const TQRShape& shape, const QRectF& r) {
    QPen pen(ToQColor(shape.PenColor), shape.LineWidth, QtPenStyle(shape.PenStyle));
    if (shape.LineWidth <= 0) pen.setStyle(Qt::NoPen);
    painter.setPen(pen);
    painter.setBrush(QBrush(ToQColor(shape.BrushColor), QtBrushStyle(shape.BrushStyle)));
    switch (static_cast<ShapeType>(shape.Shape)) {
        case ShapeType::Circle:
            painter.drawEllipse(r);
            break;
        case ShapeType::VertLine:
            painter.drawLine(QPointF(r.center().x(), r.top()), QPointF(r.center().x(), r.bottom()));
            break;
        case ShapeType::HorLine:
            painter.drawLine(QPointF(r.left(), r.center().y()), QPointF(r.right(), r.center().y()));
            break;
        case ShapeType::TopAndBottom:
            painter.drawLine(r.topLeft(), r.topRight());
            painter.drawLine(r.bottomLeft(), r.bottomRight());
            break;
        case ShapeType::RightAndLeft:
            painter.drawLine(r.topLeft(), r.bottomLeft());
            painter.drawLine(r.topRight(), r.bottomRight());
            break;
        default:
            painter.drawRect(r);
            break;
    }
    // The painter is shared by the controls of a page, and a leftover brush would fill the next
    // outline drawn with it.
    painter.setBrush(Qt::NoBrush);
}

// Two rows and two columns: the first row, the first column and the cell
// where they meet carry their own colours.
void PaintGrid(QPainter& painter, const TQRPGrid& grid, const QRectF& r) {
    const double halfW = r.width() / 2;
    const double halfH = r.height() / 2;
    // The later fills lie over the earlier ones, so their order decides the colours. In a grid of
    // 100 by 40 the row takes 100 by 20, the column 50 by 40 and the cell 50 by 20; with opaque
    // colours the brush shows only in the lower right quarter.
    if (!grid.Transparent) {
        painter.fillRect(r, QBrush(ToQColor(grid.BrushColor), QtBrushStyle(grid.BrushStyle)));
        painter.fillRect(QRectF(r.left(), r.top(), r.width(), halfH), ToQColor(grid.RowColor));
        painter.fillRect(QRectF(r.left(), r.top(), halfW, r.height()), ToQColor(grid.ColumnColor));
        painter.fillRect(QRectF(r.left(), r.top(), halfW, halfH), ToQColor(grid.CellColor));
    }
    QPen pen(ToQColor(grid.PenColor), grid.PenWidth, QtPenStyle(grid.PenStyle));
    if (grid.PenWidth <= 0) pen.setStyle(Qt::NoPen);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(r);
    painter.drawLine(QPointF(r.left() + halfW, r.top()), QPointF(r.left() + halfW, r.bottom()));
    painter.drawLine(QPointF(r.left(), r.top() + halfH), QPointF(r.right(), r.top() + halfH));
    PaintFrame(painter, grid, r);
}

void PaintImage(QPainter& painter, const TQRImage& image, const QRectF& r) {
    if (!image.Image().isNull()) {
        if (image.Stretch) {
            painter.drawImage(r, image.Image());
        } else {
            painter.save();
            painter.setClipRect(r, Qt::IntersectClip);
            painter.drawImage(QRectF(r.topLeft(), QSizeF(image.Image().size())), image.Image());
            painter.restore();
        }
    }
    PaintFrame(painter, image, r);
}

}  // namespace

void InstallReportFonts() {
    // The initialiser runs once per process. Qt turns to the substitutes, in list order, when a
    // requested family is not installed.
    static const bool installed = [] {
        const QStringList cjk = {QStringLiteral("WenQuanYi Zen Hei"), QStringLiteral("Noto Sans CJK SC"),
                                 QStringLiteral("Noto Serif CJK SC"), QStringLiteral("AR PL UMing CN")};
        for (const QString& alias : {QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("新宋体"),
                                     QStringLiteral("NSimSun"), QStringLiteral("黑体"), QStringLiteral("SimHei")})
            QFont::insertSubstitutions(alias, cjk);
        return true;
    }();
    (void)installed;
}

// The plan keeps pointers to the form's bands and their fixed tops, so a form whose bands or row
// count change needs a new renderer. The time is stored once, which gives all pages the same date
// and time.
ReportRenderer::ReportRenderer(const TReportfrm& form, QDateTime now)
    : m_form(form), m_now(std::move(now)), m_pages(PlanPages(form)) {
    InstallReportFonts();
}

QSizeF ReportRenderer::SheetMm() const {
    return m_form.RepDesign().SheetMm();
}

void ReportRenderer::PaintPage(QPainter& painter, int page, double scale) const {
    if (page < 0 || page >= PageCount()) return;
    const TQuickRep& report = m_form.RepDesign();
    painter.save();
    painter.scale(scale, scale);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    const QSizeF sheet(MmToDesign(SheetMm().width()), MmToDesign(SheetMm().height()));
    const QRectF area(
        QPointF(MmToDesign(report.MarginMm(0)), MmToDesign(report.MarginMm(2))),
        QPointF(sheet.width() - MmToDesign(report.MarginMm(1)), sheet.height() - MmToDesign(report.MarginMm(3))));
    PaintFrame(painter, report, area);
    for (const PlacedBand& placed : m_pages[page].bands) PaintBand(painter, placed, page);
    // Controls on the report itself are placed from the sheet's corner, not from the margins, and
    // are drawn over the bands. lastRow is -1 until a row has been printed, and the max turns that
    // into row 0.
    for (const TQRPrintable* control : report.Controls())
        PaintControl(painter, *control, std::max(m_pages[page].lastRow, 0), page);
    painter.restore();
}

void ReportRenderer::PaintBand(QPainter& painter, const PlacedBand& placed, int page) const {
    const TQuickRep& report = m_form.RepDesign();
    // The width is what the sheet leaves between its side margins; the band's own Width plays no
    // part here.
    const double left = MmToDesign(report.MarginMm(0));
    const double width = MmToDesign(SheetMm().width() - report.MarginMm(0) - report.MarginMm(1));
    const QRectF r(left, placed.top, width, placed.band->Height);
    painter.save();
    // Control positions are relative to their band, so the origin moves to its corner. The frame
    // waits until after the restore because r is in sheet coordinates.
    painter.translate(r.topLeft());
    for (const TQRPrintable* control : placed.band->Controls()) PaintControl(painter, *control, placed.row, page);
    painter.restore();
    PaintFrame(painter, *placed.band, r);
}

void ReportRenderer::PaintControl(QPainter& painter, const TQRPrintable& control, int row, int page) const {
    const TQRBase& object = control.Object();
    const QRectF r(object.Left, object.Top, object.Width, object.Height);
    switch (control.Kind()) {
        case ControlKind::StaticText: {
            const auto& label = static_cast<const TQRLabel&>(object);
            PaintText(painter, label, r, label.Text);
            break;
        }
        case ControlKind::DynamicText: {
            const auto& text = static_cast<const TQRDBText&>(object);
            PaintText(painter, text, r, m_form.ds().Active() ? m_form.ds().Value(row, text.Field) : QString());
            break;
        }
        case ControlKind::MultiText: {
            const auto& memo = static_cast<const TQRMemo&>(object);
            PaintText(painter, memo, r, memo.Lines.join(QLatin1Char('\n')));
            break;
        }
        case ControlKind::SysData: {
            const auto& sys = static_cast<const TQRSysData&>(object);
            PaintText(painter, sys, r, SysDataText(sys.XmlSysData, row, page));
            break;
        }
        case ControlKind::Picture:
            PaintImage(painter, static_cast<const TQRImage&>(object), r);
            break;
        case ControlKind::Shape:
            PaintShape(painter, static_cast<const TQRShape&>(object), r);
            break;
        case ControlKind::QRPGrid:
            PaintGrid(painter, static_cast<const TQRPGrid&>(object), r);
            break;
        case ControlKind::FrameLine:
            PaintFrame(painter, static_cast<const TQRFramedBase&>(object), r);
            break;
    }
}

// Rows count from 0 and the printed number from 1, so row 4 shows 5; a band without a row passes
// -1 and shows 0, as does an empty or closed data set. A kind not listed gives an empty text.
QString ReportRenderer::SysDataText(int kind, int row, int page) const {
    const int rows = m_form.ds().Active() ? m_form.ds().RowCount() : 0;
    switch (static_cast<SysData>(kind)) {
        case SysData::Time:
            return m_now.toString(QStringLiteral("hh:mm:ss"));
        case SysData::Date:
            return m_now.toString(QStringLiteral("yyyy-MM-dd"));
        case SysData::DateTime:
            return m_now.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        case SysData::PageNumber:
            return QString::number(page + 1);
        case SysData::ReportTitle:
            return m_form.RepDesign().ReportTitle;
        case SysData::DetailCount:
            return QString::number(rows);
        case SysData::DetailNo:
            return QString::number(rows == 0 ? 0 : row + 1);
    }
    return {};
}

QImage ReportRenderer::RenderPage(int page, double dpi) const {
    const QSizeF mm = SheetMm();
    // An A4 sheet at 96 dpi gives 210 / 25.4 * 96 = 793.7, rounded to 794, by 1123 pixels.
    QImage image(qRound(mm.width() / 25.4 * dpi), qRound(mm.height() / 25.4 * dpi), QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    image.fill(Qt::white);
    QPainter painter(&image);
    PaintPage(painter, page, dpi / kDesignDpi);
    return image;
}

// The page size is passed upright and the orientation turns it, so a sheet of 230 by 127 mm goes
// in as 127 by 230 with Landscape. Full page and zero margins put the painter's origin at the
// paper's corner, where PaintPage expects it; the report's own margins are applied while drawing.
void SetPrinterPage(QPrinter& printer, const TQuickRep& report) {
    QSizeF sheet = report.SheetMm();
    const bool landscape = sheet.width() > sheet.height();
    if (landscape) sheet.transpose();
    printer.setFullPage(true);
    printer.setPageLayout(QPageLayout(QPageSize(sheet, QPageSize::Millimeter),
                                      landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF()));
}

void ReportRenderer::Print(QPrinter& printer) const {
    // The page has to be set before begin, which opens the first sheet with the layout in force.
    SetPrinterPage(printer, m_form.RepDesign());
    QPainter painter;
    if (!painter.begin(&printer)) throw std::runtime_error("the printer could not be started");
    const double scale = printer.resolution() / kDesignDpi;
    for (int page = 0; page < PageCount(); ++page) {
        // The first sheet is already open after begin, so newPage comes only between pages;
        // calling it for page 0 would put out a blank sheet.
        if (page > 0 && !printer.newPage()) throw std::runtime_error("the printer refused a new page");
        PaintPage(painter, page, scale);
    }
    if (!painter.end()) throw std::runtime_error("the print job could not be finished");
}

}  // namespace kest
