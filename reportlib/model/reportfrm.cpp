/*
 * Builds the report form with its stored bands, copies it whole and remakes its data set's fields.
 */
#include "reportlib/model/reportfrm.h"

namespace kest {

TReportfrm::TReportfrm(QObject* parent) : QObject(parent), m_report(new TQuickRep(this)) {
    m_report->setObjectName(QStringLiteral("RepDesign"));
    const std::pair<BandKind, int> stored[] = {
        {BandKind::Summary, 40}, {BandKind::Detail, 35},     {BandKind::ColumnHeader, 40},
        {BandKind::Title, 40},   {BandKind::PageFooter, 40},
    };
    // EnableBand appends, so the array's order becomes the child order; the names come out as
    // "SummaryBand1" and so on.
    for (const auto& [kind, height] : stored) {
        TQRBand* band = m_report->EnableBand(kind, QLatin1String(InfoOf(kind).baseName) + QStringLiteral("1"));
        band->Height = height;
    }
}

void TReportfrm::CopyFrom(const TReportfrm& other) {
    m_report->CopyFrom(other.RepDesign());
    m_ds = other.m_ds;
    Overprint = other.Overprint;
}

void TReportfrm::Createfields(const QStringList& names) {
    // The old table is closed first, so an empty list leaves the data set closed.
    m_ds.Close();
    if (!names.isEmpty()) m_ds.CreateTable(names, kCallerFieldWidth);
}

}  // namespace kest
