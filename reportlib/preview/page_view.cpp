/*
 * Shows one rendered page, keeping its image until the page or zoom changes.
 */
#include "reportlib/preview/page_view.h"

#include "reportlib/render/report_renderer.h"

#include <QPainter>

namespace kest {

TPageView::TPageView(const ReportRenderer& renderer, QWidget* parent) : QWidget(parent), m_renderer(renderer) {
    setObjectName(QStringLiteral("PageView"));
    resize(sizeHint());
}

void TPageView::SetPage(int page) {
    // With no pages the inner qMax keeps the upper bound at 0, not -1.
    m_page = qBound(0, page, qMax(0, m_renderer.PageCount() - 1));
    update();
}

void TPageView::SetZoom(double zoom) {
    m_zoom = qBound(0.1, zoom, 8.0);
    resize(sizeHint());
    update();
}

QSize TPageView::sizeHint() const {
    const QSizeF mm = m_renderer.SheetMm();
    // A4 at zoom 1.0 gives 794 by 1123 pixels.
    return QSize(qRound(mm.width() / 25.4 * 96 * m_zoom), qRound(mm.height() / 25.4 * 96 * m_zoom));
}

void TPageView::paintEvent(QPaintEvent*) {
    if (m_cachePage != m_page || m_cacheZoom != m_zoom) {
        // Rendered at the screen's physical resolution: ratio 2 at zoom 1.0 means 192 dpi, and the
        // ratio set on the image brings it back to widget size.
        m_cache = m_renderer.RenderPage(m_page, 96 * m_zoom * devicePixelRatioF());
        m_cache.setDevicePixelRatio(devicePixelRatioF());
        m_cachePage = m_page;
        m_cacheZoom = m_zoom;
    }
    QPainter painter(this);
    painter.drawImage(0, 0, m_cache);
}

}  // namespace kest
