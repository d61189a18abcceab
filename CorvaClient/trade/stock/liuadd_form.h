#pragma once
// TLiuaddform: goods leaving a location, to a customer; the stock is
// lowered, the goods may arrive at a target location, and the movement is
// recorded, all in one batch.
#include "CorvaClient/trade/stock/stock_change_sql.h"

#include <QDialog>

#include <functional>

class QDateEdit;
class QLineEdit;
class QPushButton;
class TExcelGrid;

class TLiuaddform : public QDialog {
    Q_OBJECT
public:
    // One grid row per line; with none, one empty row.
    explicit TLiuaddform(const QList<stock::MovementLine>& lines, QWidget* parent = nullptr);
    std::function<bool(const QStringList& batch, QString* error)> send;
    // The customer list is loaded by this, when set, before the first look-up.
    std::function<void()> loadCustomers;
    // The statements of the qualifying rows.
    QStringList Statements() const;
    void btnokClick();
    void EdtCodeChange();
    // The customer picker; its choice goes into EdtCode.
    void EdtCodeRightButtonClick();

    QLineEdit *EdtCode, *edtName, *EdtMan, *EdtTel, *EdtFax, *edtaddress;
    QDateEdit* deliverdate;
    TExcelGrid* ExcelGrid1;
    QPushButton *btnok, *btnClose;

private:
    // The stock row behind a grid row while the row still names its part.
    int StockIdOfRow(int row) const;
    QList<stock::MovementLine> origins_;
};
