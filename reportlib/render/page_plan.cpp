/*
 * Lays a report's bands out on pages, recording for each placed band its data row and its top in
 * design pixels. Run opens a page with its headers, adds one detail band per row, then the
 * summary, and closes the page with the footer. Fit must precede Place for detail and summary,
 * since Place itself never breaks a page.
 */
#include "reportlib/render/page_plan.h"

namespace kest {
namespace {

class Planner {
public:
    explicit Planner(const TReportfrm& form) : m_report(form.RepDesign()), m_ds(form.ds()) {
        const double sheetHeight = MmToDesign(m_report.SheetMm().height());
        m_top = MmToDesign(m_report.MarginMm(2));
        m_footer = m_report.Band(BandKind::PageFooter);
        m_bottom = sheetHeight - MmToDesign(m_report.MarginMm(3));
        // Footer space is reserved on every page, even on a last page that omits the footer.
        m_footerTop = m_bottom - (m_footer ? m_footer->Height : 0);
    }

    std::vector<PlannedPage> Run() {
        StartPage();
        // A closed data set counts as no rows; headers and summary are still planned.
        const int rows = m_ds.Active() ? m_ds.RowCount() : 0;
        if (const TQRBand* detail = m_report.Band(BandKind::Detail)) {
            for (int row = 0; row < rows; ++row) {
                Fit(detail->Height);
                Place(detail, row);
                m_pages.back().lastRow = row;
            }
        }
        if (const TQRBand* summary = m_report.Band(BandKind::Summary)) {
            Fit(summary->Height);
            Place(summary, rows - 1);
        }
        FinishPage(true);
        return std::move(m_pages);
    }

private:
    void StartPage() {
        const bool first = m_pages.empty();
        const int lastRow = first ? -1 : m_pages.back().lastRow;
        m_pages.emplace_back();
        // The last row carries over, so a new page's headers show the row that ended the previous
        // page; the first page uses row 0.
        m_pages.back().lastRow = lastRow;
        m_y = m_top;
        m_fresh = true;
        const int row = std::max(lastRow, 0);
        if (const TQRBand* header = m_report.Band(BandKind::PageHeader); header && (!first || m_report.XmlFirstHead))
            Place(header, row);
        if (const TQRBand* title = m_report.Band(BandKind::Title); title && first) Place(title, row);
        if (const TQRBand* column = m_report.Band(BandKind::ColumnHeader)) Place(column, row);
        // Placing the headers cleared the flag; setting it again lets Fit accept an overtall band
        // here instead of breaking once more.
        m_fresh = true;
    }

    void FinishPage(bool last) {
        if (m_footer && (!last || m_report.XmlLastFoot))
            m_pages.back().bands.push_back({m_footer, std::max(m_pages.back().lastRow, 0), m_footerTop});
    }

    // Starts a new page when height does not fit; a band taller than a
    // whole page still goes on a fresh one, so the plan always ends.
    void Fit(int height) {
        // With the stored layout the first page starts its details at about 117.8 and the footer
        // at 1044.7, so 26 rows of height 35 fit; later pages, without the title, take 27.
        if (m_y + height > m_footerTop && !m_fresh) {
            FinishPage(false);
            StartPage();
        }
    }

    void Place(const TQRBand* band, int row) {
        m_pages.back().bands.push_back({band, row, m_y});
        m_y += band->Height;
        m_fresh = false;
    }

    const TQuickRep& m_report;
    const TMemTableEh& m_ds;
    const TQRBand* m_footer = nullptr;
    std::vector<PlannedPage> m_pages;
    double m_top = 0;
    double m_bottom = 0;
    double m_footerTop = 0;
    double m_y = 0;
    bool m_fresh = true;
};

}  // namespace

std::vector<PlannedPage> PlanPages(const TReportfrm& form) {
    return Planner(form).Run();
}

}  // namespace kest
