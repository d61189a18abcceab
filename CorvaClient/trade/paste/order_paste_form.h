#pragma once
// The paste entry dialogs: TOrderSellPasteForm (批量增销售单) makes sales
// orders and TOrderinstockpasteForm (批量增入库单) in-stock orders from rows
// typed or pasted into a spreadsheet-like grid. One order per order code,
// each stored as one batch; the rows of stored orders leave the grid, so a
// second press stores nothing twice.
#include "CorvaClient/foundation/baseform/baseform.h"

class QPushButton;
class TExcelGrid;

class TOrderPasteForm : public Tbaseform {
    Q_OBJECT
public:
    enum class Kind { Sell, Instock };
    TOrderPasteForm(Kind kind, QWidget* parent);

    // True when at least one order was stored.
    bool Save();
    // The grid's rows as cell texts.
    QList<QStringList> Rows() const;

    TExcelGrid* ExcelGrid1;
    QPushButton* BtnSubmit;
    QPushButton* BtnClose;
    int modalResult = 0;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Stores the orders; the grid rows of each stored one go to `stored`,
    // the codes refused because they exist to `refused`. Returns the rows stored.
    int StoreSell(QList<int>& stored, QStringList& refused);
    int StoreInstock(QList<int>& stored, QStringList& refused);
    void RemoveRows(QList<int> rows);

    Kind kind_;
};

class TOrderSellPasteForm : public TOrderPasteForm {
    Q_OBJECT
public:
    explicit TOrderSellPasteForm(QWidget* parent = nullptr);
};

class TOrderinstockpasteForm : public TOrderPasteForm {
    Q_OBJECT
public:
    explicit TOrderinstockpasteForm(QWidget* parent = nullptr);
};
