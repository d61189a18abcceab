/*
 * Shows the report model as a tree of Qt widgets: the surface holds band widgets and loose
 * controls, a band holds its own controls, and each widget is tagged with the model object it
 * stands for. Rebuild creates the tree from the model, and Relayout then stacks the bands and
 * sizes the page. Geometry flows both ways: move and resize handlers write into the model,
 * SyncFromModel reads it back. The widgets keep references into the model and to the renderer, so
 * these must outlive any use the widgets make of them.
 */
#include "reportlib/designer/design_surface.h"

#include "reportlib/model/qr_controls.h"

#include <QPainter>

#include <algorithm>

namespace kest {
namespace {

const char* const kModelProperty = "designModel";

// Stores the model pointer as a dynamic property, which ModelOf reads back. StrongFocus lets the
// widget take the keyboard focus by Tab as well as by a click.
void Tag(QWidget* widget, QObject* model) {
    widget->setProperty(kModelProperty, QVariant::fromValue(model));
    widget->setFocusPolicy(Qt::StrongFocus);
}

}  // namespace

bool IsDesignContainer(const QWidget* widget) {
    return qobject_cast<const TDesignBand*>(widget) || qobject_cast<const TDesignSurface*>(widget);
}

// Answers true for whatever is not a TDesignControl, so the surface and a null pointer count as
// fixed too.
bool IsFixedInPlace(const QWidget* widget) {
    return !qobject_cast<const TDesignControl*>(widget);
}

TDesignControl::TDesignControl(TQRPrintable& control, const ReportRenderer& renderer, QWidget* parent)
    : QWidget(parent), m_control(control), m_renderer(renderer) {
    setObjectName(control.Object().objectName());
    Tag(this, &control.Object());
    SyncFromModel();
}

void TDesignControl::SyncFromModel() {
    // A visible widget gets its move and resize events inside setGeometry. The flag keeps the
    // handlers from writing back, which would put a size clamped by the widget into the model.
    m_syncing = true;
    const TQRBase& o = m_control.Object();
    setGeometry(o.Left, o.Top, o.Width, o.Height);
    m_syncing = false;
    update();
}

// x() and y() are relative to the parent widget, so Left and Top count from the band, or from the
// surface for a control outside the bands.
void TDesignControl::moveEvent(QMoveEvent*) {
    if (m_syncing) return;
    m_control.Object().Left = x();
    m_control.Object().Top = y();
}

void TDesignControl::resizeEvent(QResizeEvent*) {
    if (m_syncing) return;
    m_control.Object().Width = width();
    m_control.Object().Height = height();
}

void TDesignControl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const TQRBase& o = m_control.Object();
    if (m_control.Kind() == ControlKind::DynamicText) {
        const auto& text = static_cast<const TQRDBText&>(o);
        painter.setPen(ToQColor(text.FontColor));
        painter.drawText(
            rect(), Qt::AlignLeft | Qt::AlignVCenter,
            text.Field.isEmpty() ? QStringLiteral("动态内容") : QLatin1Char('[') + text.Field + QLatin1Char(']'));
    } else {
        painter.save();
        // PaintControl works in the model's coordinates while the painter starts at the widget's
        // corner. For a control at Left 40, Top 10 the shift is (-40, -10), which brings it to 0,
        // 0.
        painter.translate(-o.Left, -o.Top);
        m_renderer.PaintControl(painter, m_control, 0, 0);
        painter.restore();
    }
    painter.setPen(QPen(Qt::gray, 1, Qt::DotLine));
    // A one-pixel outline reaches one pixel past its rectangle on the right and bottom; without
    // the -1 those two edges would be cut off.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

TDesignBand::TDesignBand(TQRBand& band, QWidget* parent) : QWidget(parent), m_band(band) {
    setObjectName(band.objectName());
    Tag(this, &band);
}

void TDesignBand::resizeEvent(QResizeEvent*) {
    m_band.Height = height();
    m_band.Width = width();
}

void TDesignBand::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(QColor(160, 160, 160));
    painter.drawText(rect().adjusted(2, 0, -2, -2), Qt::AlignRight | Qt::AlignBottom,
                     QLatin1String(InfoOf(m_band.BandType()).baseName));
    painter.setPen(QPen(QColor(120, 120, 120), 1, Qt::DashLine));
    painter.drawLine(0, height() - 1, width(), height() - 1);
}

TDesignSurface::TDesignSurface(TReportfrm& form, QWidget* parent) : QWidget(parent), m_form(form) {
    setObjectName(QStringLiteral("RepDesign"));
    setAutoFillBackground(true);
    QPalette look = palette();
    look.setColor(QPalette::Window, Qt::white);
    setPalette(look);
    Tag(this, &form.RepDesign());
    Rebuild();
}

TDesignSurface::~TDesignSurface() = default;

QObject* TDesignSurface::ModelOf(QWidget* widget) {
    return widget ? widget->property(kModelProperty).value<QObject*>() : nullptr;
}

QWidget* TDesignSurface::WidgetOf(const QObject* object) const {
    if (object == &Report()) return const_cast<TDesignSurface*>(this);
    // Searches all descendants, so controls inside bands are found as well; the cost grows with
    // the number of widgets.
    for (QWidget* widget : findChildren<QWidget*>())
        if (ModelOf(widget) == object) return widget;
    return nullptr;
}

TDesignControl* TDesignSurface::AddControlWidget(TQRPrintable& control, QWidget* container) {
    auto* widget = new TDesignControl(control, *m_renderer, container);
    // A child added to a parent already on screen stays hidden until shown. The signal follows, so
    // listeners get a widget that is shown and tagged.
    widget->show();
    emit WidgetAdded(widget);
    return widget;
}

// Neither shows the widget nor emits WidgetAdded; AddBandWidget does both for a single band.
TDesignBand* TDesignSurface::BandWidget(TQRBand& band) {
    auto* bandWidget = new TDesignBand(band, this);
    for (TQRPrintable* control : band.Controls()) new TDesignControl(*control, *m_renderer, bandWidget);
    return bandWidget;
}

TDesignBand* TDesignSurface::AddBandWidget(TQRBand& band) {
    TDesignBand* widget = BandWidget(band);
    widget->show();
    Relayout();
    emit WidgetAdded(widget);
    return widget;
}

void TDesignSurface::Rebuild() {
    // Direct children only, since each deletes its own children. They go before the renderer is
    // replaced because the controls refer to it.
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) delete child;
    m_renderer = std::make_unique<ReportRenderer>(m_form);
    for (QObject* item : Report().Items())
        if (auto* band = qobject_cast<TQRBand*>(item)) BandWidget(*band);
    for (TQRPrintable* control : Report().Controls()) new TDesignControl(*control, *m_renderer, this);
    Relayout();
}

void TDesignSurface::Relayout() {
    QList<TDesignBand*> bands = findChildren<TDesignBand*>(Qt::FindDirectChildrenOnly);
    // The order of the band type's enumerators is the stacking order; bands of equal type keep the
    // order in which they were found.
    std::stable_sort(bands.begin(), bands.end(),
                     [](TDesignBand* a, TDesignBand* b) { return a->Band().BandType() < b->Band().BandType(); });
    // MarginMm is indexed 0 left, 1 right, 2 top, 3 bottom.
    const QSizeF sheet = Report().SheetMm();
    const int left = qRound(MmToDesign(Report().MarginMm(0)));
    int y = qRound(MmToDesign(Report().MarginMm(2)));
    for (TDesignBand* band : bands) {
        band->setGeometry(left, y, band->Band().Width, band->Band().Height);
        y += band->Band().Height;
    }
    // The page grows when the bands overrun the sheet: with a sheet of 1000, bands ending at 1100
    // and a bottom margin of 40, the height becomes 1140.
    const int height = std::max(qRound(MmToDesign(sheet.height())), y + qRound(MmToDesign(Report().MarginMm(3))));
    setFixedSize(qRound(MmToDesign(sheet.width())), height);
    update();
}

void TDesignSurface::SyncFromModel() {
    for (TDesignControl* control : findChildren<TDesignControl*>()) control->SyncFromModel();
    Relayout();
}

void TDesignSurface::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    const QRect page(qRound(MmToDesign(Report().MarginMm(0))), qRound(MmToDesign(Report().MarginMm(2))),
                     width() - qRound(MmToDesign(Report().MarginMm(0) + Report().MarginMm(1))),
                     height() - qRound(MmToDesign(Report().MarginMm(2) + Report().MarginMm(3))));
    painter.setPen(QPen(QColor(200, 200, 200), 1, Qt::DotLine));
    painter.drawRect(page);
}

}  // namespace kest
