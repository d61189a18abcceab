#pragma once
// The report as the designer shows it: the page, its bands stacked as they
// print, and a widget for every printable control. Moving or sizing a
// widget writes the position and size back into the model.
#include "reportlib/model/reportfrm.h"
#include "reportlib/render/report_renderer.h"

#include <QWidget>

#include <memory>

namespace kest {

class TQRPrintable;

// One printable control on the design surface.
class TDesignControl : public QWidget {
    Q_OBJECT
public:
    TDesignControl(TQRPrintable& control, const ReportRenderer& renderer, QWidget* parent);
    TQRPrintable& Control() const { return m_control; }
    // Takes position and size from the model again.
    void SyncFromModel();

protected:
    void paintEvent(QPaintEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    TQRPrintable& m_control;
    const ReportRenderer& m_renderer;
    bool m_syncing = false;
};

// One band: its height follows the widget; its place is the surface's.
class TDesignBand : public QWidget {
    Q_OBJECT
public:
    TDesignBand(TQRBand& band, QWidget* parent);
    TQRBand& Band() const { return m_band; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    TQRBand& m_band;
};

class TDesignSurface : public QWidget {
    Q_OBJECT
public:
    explicit TDesignSurface(TReportfrm& form, QWidget* parent = nullptr);
    ~TDesignSurface() override;

    TQuickRep& Report() const { return m_form.RepDesign(); }
    // Builds every band and control widget anew from the model.
    void Rebuild();
    // Places the bands one below the other, as they print.
    void Relayout();
    // The widget showing a model object (the report, a band or a control).
    QWidget* WidgetOf(const QObject* object) const;
    // The model object a widget of the surface shows.
    static QObject* ModelOf(QWidget* widget);
    // Adds the widget of a band just switched on, in its place.
    TDesignBand* AddBandWidget(TQRBand& band);
    // Adds the widget of a control just created in container.
    TDesignControl* AddControlWidget(TQRPrintable& control, QWidget* container);
    // The models' positions and sizes changed elsewhere (the inspector).
    void SyncFromModel();

signals:
    void WidgetAdded(QWidget* widget);
    // A control or band changed its place or size.
    void GeometryChanged();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TDesignBand* BandWidget(TQRBand& band);

    TReportfrm& m_form;
    std::unique_ptr<ReportRenderer> m_renderer;
};

// Whether the hook may start a rubber band on it: the report and bands.
bool IsDesignContainer(const QWidget* widget);
// Bands keep their place; only their height changes.
bool IsFixedInPlace(const QWidget* widget);

}  // namespace kest
