#pragma once
// The report form: the report RepDesign, its bands and its data set ds.
// One exists while a library call runs; each starts from the stored layout.
#include "reportlib/model/mem_table.h"
#include "reportlib/model/quick_rep.h"

#include <QObject>

namespace kest {

class TReportfrm : public QObject {
    Q_OBJECT
public:
    // Built with the stored layout: A4 portrait, 10 mm margins and five
    // bands (summary, detail, column header, title, page footer).
    explicit TReportfrm(QObject* parent = nullptr);

    TQuickRep& RepDesign() { return *m_report; }
    const TQuickRep& RepDesign() const { return *m_report; }
    TMemTableEh& ds() { return m_ds; }
    const TMemTableEh& ds() const { return m_ds; }

    // Becomes a copy of other, rows included, so that what is drawn from it
    // stays as it was whatever happens to other afterwards.
    void CopyFrom(const TReportfrm& other);

    // The field making behind LoadDbFields: text fields of width 1024.
    void Createfields(const QStringList& names);

    // True while the stationery is pre-printed: set by the content's
    // TaoPrint, holds until the form is freed.
    bool Overprint = false;

private:
    TQuickRep* m_report;
    TMemTableEh m_ds;
};

inline constexpr int kCallerFieldWidth = 1024;
inline constexpr int kDesignFieldWidth = 100;

}  // namespace kest
