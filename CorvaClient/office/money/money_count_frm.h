#pragma once
// TMoneyCountFrm: the business analysis of a period as lines of text.
#include "CorvaClient/foundation/baseform/baseform.h"
#include "CorvaClient/office/money/analysis_sql.h"

class QCheckBox;
class QDateEdit;
class QPlainTextEdit;
class QPushButton;

class TMoneyCountFrm : public Tbaseform {
    Q_OBJECT
public:
    explicit TMoneyCountFrm(QWidget* parent = nullptr);
    ~TMoneyCountFrm() override;

    // "分析": the report into the memo; false when a query failed.
    bool btnCountClick();
    money::AnalysisPeriod Period() const;

    QDateEdit* datetime1;
    QDateEdit* datetime2;
    QCheckBox* chkaudited;
    QPushButton* btnCount;
    QPlainTextEdit* resultedit;
};
