/*
 * Builds and edits the report's page: its paper size in millimetres, its bands and the controls
 * placed directly on it. m_items holds bands and page controls together in their order, while the
 * container's own list holds the page controls alone, so adding, removing and moving a page
 * control must change both. Sizes are stored in millimetres and converted from Units on entry.
 */
#include "reportlib/model/quick_rep.h"

#include "reportlib/model/qr_controls.h"

#include <QPageSize>
#include <QPrinterInfo>

#include <algorithm>

namespace kest {
namespace {

// Millimetres per unit of Units: mm, inch, screen pixel at 96 dpi,
// character (ten to the inch) and native tenths of a millimetre.
constexpr double kMmPerUnit[] = {1.0, 25.4, 25.4 / 96.0, 2.54, 0.1};

// A static inside the function exists from the first call on, whatever the order in which other
// statics are initialised.
std::function<QSizeF()>& PrinterPaperSource() {
    static std::function<QSizeF()> source;
    return source;
}

}  // namespace

QSizeF PrinterDefaultPaperMm() {
    // A source that has been set takes the place of the printer query; setting an empty function
    // brings the query back.
    if (PrinterPaperSource()) return PrinterPaperSource()();
    const QPrinterInfo printer = QPrinterInfo::defaultPrinter();
    const QPageSize paper = printer.isNull() ? QPageSize() : printer.defaultPageSize();
    // Without a default printer, or with no valid size from it, the paper is A4, 210 x 297 mm.
    return (paper.isValid() ? paper : QPageSize(QPageSize::A4)).size(QPageSize::Millimeter);
}

void SetPrinterDefaultPaper(std::function<QSizeF()> source) {
    PrinterPaperSource() = std::move(source);
}

TQuickRep::TQuickRep(QObject* parent) : TQRStyledBase(parent) {}

std::vector<TQRBand*> TQuickRep::Bands() const {
    std::vector<TQRBand*> bands;
    for (QObject* item : m_items)
        if (auto* band = qobject_cast<TQRBand*>(item)) bands.push_back(band);
    return bands;
}

TQRBand* TQuickRep::Band(BandKind kind) const {
    for (TQRBand* band : Bands())
        if (band->BandType() == kind) return band;
    return nullptr;
}

TQRBand* TQuickRep::EnableBand(BandKind kind, const QString& name) {
    // Keeps one band per kind: a second call returns the existing band and ignores the name.
    if (TQRBand* existing = Band(kind)) return existing;
    auto* band = new TQRBand(kind, this);
    band->setObjectName(name);
    band->CopyFontFrom(*this);
    // The width is worked out once, from the sheet and margins at this moment, so these should be
    // set beforehand.
    band->Width = qRound(MmToDesign(SheetMm().width() - MarginMm(0) - MarginMm(1)));
    m_items.push_back(band);
    return band;
}

void TQuickRep::DisableBand(BandKind kind) {
    if (TQRBand* band = Band(kind)) {
        m_items.erase(std::remove(m_items.begin(), m_items.end(), band), m_items.end());
        delete band;
    }
}

TQRPrintable* TQuickRep::AddPageControl(ControlKind kind) {
    TQRPrintable* control = AddControl(kind);
    // AddControl has already put the control into the container's list; this gives it its place
    // among the bands.
    m_items.push_back(&control->Object());
    return control;
}

void TQuickRep::RemovePageControl(TQRPrintable* control) {
    // Must come before RemoveControl, which deletes the control whose address is needed here.
    m_items.erase(std::remove(m_items.begin(), m_items.end(), &control->Object()), m_items.end());
    RemoveControl(control);
}

bool TQuickRep::MoveControl(TQRPrintable* control, bool toFront) {
    const bool moved = TQRContainer::MoveControl(control, toFront);
    QObject* item = &control->Object();
    // Both lists are moved before the answers are joined. A control can be last among the controls
    // and still have a band after it in m_items, so a change in either list counts.
    return MoveToEnd(m_items, item, toFront) || moved;
}

void TQuickRep::CopyFrom(const TQuickRep& other) {
    for (const BandKindInfo& info : kBandKinds) DisableBand(info.kind);
    // Walks a copy of the list, because each removal shrinks the original.
    for (TQRPrintable* control : std::vector<TQRPrintable*>(Controls())) RemovePageControl(control);
    CopyProperties(other, *this);
    // Set directly and not through SetPageSize, which for paper 0 would ask the printer again
    // instead of taking the other report's size.
    m_paper = other.m_paper;
    m_pageMm = other.m_pageMm;
    std::copy(std::begin(other.m_marginsMm), std::end(other.m_marginsMm), std::begin(m_marginsMm));
    // Going through m_items keeps the mixed order of bands and page controls.
    for (QObject* item : other.m_items) {
        if (const auto* band = qobject_cast<const TQRBand*>(item)) {
            TQRBand* copy = EnableBand(band->BandType(), band->objectName());
            // Comes after EnableBand, so the copied font and width replace those the new band took
            // from this report.
            CopyProperties(*band, *copy);
            for (const TQRPrintable* control : band->Controls())
                CopyProperties(control->Object(), copy->AddControl(control->Kind())->Object());
        } else if (const auto* control = dynamic_cast<const TQRPrintable*>(item)) {
            CopyProperties(control->Object(), AddPageControl(control->Kind())->Object());
        }
    }
}

void TQuickRep::SetPageSize(int paper) {
    m_paper = paper;
    if (paper == 0) m_pageMm = PrinterDefaultPaperMm();
    // Zero has been dealt with above; negative numbers and those from kCustomPaper on keep the
    // current size.
    if (paper <= 0 || paper >= kCustomPaper) return;
    // QPageSize::id takes a Windows paper number; one it does not know leaves the size as it was.
    const QPageSize size(QPageSize::id(paper));
    if (size.isValid()) m_pageMm = size.size(QPageSize::Millimeter);
}

void TQuickRep::SetPageHeight(double value) {
    // Ignored for named papers. The value is read in the current Units, so Units must be set
    // first: 5.5 with Units 1 is stored as 139.7 mm.
    if (m_paper == kCustomPaper) m_pageMm.setHeight(ToMm(value));
}

void TQuickRep::SetPageWidth(double value) {
    if (m_paper == kCustomPaper) m_pageMm.setWidth(ToMm(value));
}

QSizeF TQuickRep::SheetMm() const {
    // m_pageMm is stored unturned and swapped just on reading: 210 x 297 becomes 297 x 210 when
    // Orientation is 1.
    return Orientation == 1 ? m_pageMm.transposed() : m_pageMm;
}

double TQuickRep::ToMm(double value) const {
    // Clamping keeps the index inside the table: Units 7 is treated as 4, tenths of a millimetre.
    return value * kMmPerUnit[std::clamp(Units, 0, 4)];
}

double TQuickRep::FromMm(double mm) const {
    return mm / kMmPerUnit[std::clamp(Units, 0, 4)];
}

}  // namespace kest
