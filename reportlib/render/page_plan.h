#pragma once
// Where each band falls: the pages of a banded report and the bands on
// them, worked out from band heights alone so that any page can be drawn
// on its own.
#include "reportlib/model/reportfrm.h"

#include <vector>

namespace kest {

struct PlacedBand {
    const TQRBand* band;
    int row;     // data set row whose values the band shows, -1 for none
    double top;  // from the sheet's top edge, in design pixels
};

struct PlannedPage {
    std::vector<PlacedBand> bands;
    int lastRow = -1;  // last data row printed up to this page
};

// The title and (unless the first page header is off) the page header open
// the first page, then the column header; detail rows flow on until the
// page footer's place; the column header and page bands repeat on every
// page; the summary follows the last row; the last page's footer is left
// off when the report says so. A closed data set prints no detail row.
std::vector<PlannedPage> PlanPages(const TReportfrm& form);

}  // namespace kest
