#pragma once
// TStockEditForm: every field of one stock row in a labelled edit. It only
// gathers the texts; the stock query writes what changed.
#include "CorvaClient/trade/stock/stock_change_sql.h"

#include <QDialog>
#include <QHash>

class QPushButton;
class TKestLabelEdit;

class TStockEditForm : public QDialog {
    Q_OBJECT
public:
    // `before`: the row's values by stock column (never display texts).
    explicit TStockEditForm(const stock::StockTexts& before, QWidget* parent = nullptr);
    stock::StockTexts Texts() const;
    TKestLabelEdit* Edit(const QString& name) const { return edits_.value(name); }
    void btnsaveClick();

    QPushButton* btnsave;
    QPushButton* btncancel;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QHash<QString, TKestLabelEdit*> edits_;  // by object name
};
