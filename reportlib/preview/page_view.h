#pragma once
// One page of a report at a zoom, drawn when it is shown.
#include <QImage>
#include <QWidget>

namespace kest {

class ReportRenderer;

class TPageView : public QWidget {
    Q_OBJECT
public:
    TPageView(const ReportRenderer& renderer, QWidget* parent = nullptr);
    int Page() const { return m_page; }
    void SetPage(int page);
    double Zoom() const { return m_zoom; }  // 1.0 is the page at 96 dpi
    void SetZoom(double zoom);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const ReportRenderer& m_renderer;
    int m_page = 0;
    double m_zoom = 1.0;
    QImage m_cache;
    int m_cachePage = -1;
    double m_cacheZoom = 0;
};

}  // namespace kest
