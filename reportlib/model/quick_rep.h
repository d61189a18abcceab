#pragma once
// The banded report: page settings, its bands and the controls placed
// directly on the page, in the report's child order.
#include "reportlib/model/qr_band.h"

#include <QSizeF>
#include <QVariant>

#include <functional>

namespace kest {

class TQuickRep : public TQRStyledBase, public TQRContainer {
    Q_OBJECT
    Q_PROPERTY(int Units MEMBER Units)
    Q_PROPERTY(int PageSize READ PageSize WRITE SetPageSize)
    Q_PROPERTY(int Orientation MEMBER Orientation)
    Q_PROPERTY(double PageHeight READ PageHeight WRITE SetPageHeight)
    Q_PROPERTY(double PageWidth READ PageWidth WRITE SetPageWidth)
    Q_PROPERTY(double LeftMargin READ LeftMargin WRITE SetLeftMargin)
    Q_PROPERTY(double RightMargin READ RightMargin WRITE SetRightMargin)
    Q_PROPERTY(double TopMargin READ TopMargin WRITE SetTopMargin)
    Q_PROPERTY(double BottomMargin READ BottomMargin WRITE SetBottomMargin)
    Q_PROPERTY(bool XmlFirstHead MEMBER XmlFirstHead)
    Q_PROPERTY(bool XmlLastFoot MEMBER XmlLastFoot)
    Q_PROPERTY(QString ReportTitle MEMBER ReportTitle)
public:
    explicit TQuickRep(QObject* parent = nullptr);
    QObject& Owner() override { return *this; }

    // Bands and page controls in child order (a band or a TQRPrintable).
    const std::vector<QObject*>& Items() const { return m_items; }
    std::vector<TQRBand*> Bands() const;
    TQRBand* Band(BandKind kind) const;
    // Switches the band kind on (creating the band, appended to the child
    // order, named name) or off (freeing it).
    TQRBand* EnableBand(BandKind kind, const QString& name);
    void DisableBand(BandKind kind);
    TQRPrintable* AddPageControl(ControlKind kind);
    void RemovePageControl(TQRPrintable* control);
    // A page control goes to the front or back among the bands as well,
    // in the child order that the file keeps.
    bool MoveControl(TQRPrintable* control, bool toFront) override;
    // Becomes a copy of other: its settings, and bands and controls of the
    // same kinds, names and properties in the same order.
    void CopyFrom(const TQuickRep& other);

    // Page settings are kept in millimetres and shown in the report's unit.
    int PageSize() const { return m_paper; }
    void SetPageSize(int paper);
    double PageHeight() const { return FromMm(m_pageMm.height()); }
    void SetPageHeight(double value);
    double PageWidth() const { return FromMm(m_pageMm.width()); }
    void SetPageWidth(double value);
    double LeftMargin() const { return FromMm(m_marginsMm[0]); }
    void SetLeftMargin(double value) { m_marginsMm[0] = ToMm(value); }
    double RightMargin() const { return FromMm(m_marginsMm[1]); }
    void SetRightMargin(double value) { m_marginsMm[1] = ToMm(value); }
    double TopMargin() const { return FromMm(m_marginsMm[2]); }
    void SetTopMargin(double value) { m_marginsMm[2] = ToMm(value); }
    double BottomMargin() const { return FromMm(m_marginsMm[3]); }
    void SetBottomMargin(double value) { m_marginsMm[3] = ToMm(value); }

    // The sheet as it lies (orientation applied), and margins, in mm.
    QSizeF SheetMm() const;
    double MarginMm(int side) const { return m_marginsMm[side]; }  // left, right, top, bottom

    int Units = 0;
    int Orientation = 0;
    bool XmlFirstHead = true;
    bool XmlLastFoot = true;
    QString ReportTitle;

private:
    double ToMm(double value) const;
    double FromMm(double mm) const;

    std::vector<QObject*> m_items;
    int m_paper = 9;
    QSizeF m_pageMm{210, 297};
    double m_marginsMm[4] = {10, 10, 10, 10};
};

// The sheet of paper code 0 in millimetres: the paper the default printer
// is set to, A4 on a machine without a printer. Looked up when a report
// takes code 0; a test may put a printer's answer in its place.
QSizeF PrinterDefaultPaperMm();
void SetPrinterDefaultPaper(std::function<QSizeF()> source);

}  // namespace kest
