#pragma once
// TFrmICQryHistory: the stock searches of a period, of one operator or of
// all, as the stock query recorded them.
#include "CorvaClient/foundation/baseform/baseform.h"

class QComboBox;
class QDateEdit;
class QPushButton;
class TExcelGrid;

class TFrmICQryHistory : public Tbaseform {
    Q_OBJECT
    Q_PROPERTY(QString defaultusername MEMBER defaultusername)
public:
    explicit TFrmICQryHistory(QWidget* parent = nullptr);

    QString defaultusername;  // the operator chosen when the window opens

    Q_INVOKABLE void btnQueryClick();

    QComboBox* cbbuses;
    QDateEdit* Startdate;
    QDateEdit* endDate;
    QPushButton* btnQuery;
    TExcelGrid* HistoryGrid;

protected:
    void showEvent(QShowEvent* event) override;
};
