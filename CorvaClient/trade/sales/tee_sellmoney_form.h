#pragma once
// TTee_SellMoneyForm: the profit sums as a bar chart, one bar per item.
#include "CorvaClient/trade/sales/sell_reports_sql.h"

#include <QDialog>
#include <QList>

class QCheckBox;
class QChart;
class QChartView;
class QBarSeries;

class TTee_SellMoneyForm : public QDialog {
    Q_OBJECT
public:
    explicit TTee_SellMoneyForm(QWidget* parent = nullptr);
    ~TTee_SellMoneyForm() override;

    QList<TchartItem> ditems;
    QString title;
    // One bar per item, in list order.
    void DispItems(const QList<TchartItem>& items);
    void ClearItems();
    void chk3dboxClick();

    QChartView* Chart1;
    QCheckBox* chk3dbox;
    // The bars as drawn: label and value.
    QList<TchartItem> Bars() const;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QChart* chart_;
    QBarSeries* series_;
};
