/*
 * Shows profit items as a bar chart in a dialog, with a legend that carries the values and an
 * optional shadow. The constructor builds the chart, its single value axis and an empty series;
 * DispItems then replaces the bars and refits the axis. The public ditems list is separate from
 * what is drawn: DispItems draws the list it is passed, and ClearItems empties ditems without
 * touching the bars. A title has to be set before the dialog is shown, because showEvent copies it
 * to the chart.
 */
#include "CorvaClient/trade/sales/tee_sellmoney_form.h"

#include <QBarLegendMarker>
#include <QBarSet>
#include <QBarSeries>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLegendMarker>
#include <QValueAxis>
#include <QVBoxLayout>

// Qt ownership frees everything made here: the chart owns series and axis, the view owns the
// chart, and the dialog owns its widgets.
TTee_SellMoneyForm::TTee_SellMoneyForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Tee_SellMoneyForm"));
    setWindowTitle(QStringLiteral("销售利润统计"));
    resize(900, 560);
    chart_ = new QChart;
    chart_->setTitle(QStringLiteral("销售利润统计图"));
    chart_->legend()->setAlignment(Qt::AlignRight);
    series_ = new QBarSeries;
    series_->setLabelsVisible(true);
    chart_->addSeries(series_);
    auto* values = new QValueAxis;
    values->setTitleText(QStringLiteral("数值"));
    chart_->addAxis(values, Qt::AlignLeft);
    // An axis can be attached only after both it and the series have been added to the chart.
    series_->attachAxis(values);
    Chart1 = new QChartView(chart_, this);
    Chart1->setObjectName(QStringLiteral("Chart1"));
    Chart1->setRenderHint(QPainter::Antialiasing);
    chk3dbox = new QCheckBox(QStringLiteral("三维立体显示"), this);
    chk3dbox->setObjectName(QStringLiteral("chk3dbox"));
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("备注：利润＝(销售价－进价)*销售数量"), this));
    bottom->addStretch();
    bottom->addWidget(chk3dbox);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Chart1, 1);
    layout->addLayout(bottom);
    connect(chk3dbox, &QCheckBox::toggled, this, &TTee_SellMoneyForm::chk3dboxClick);
}

TTee_SellMoneyForm::~TTee_SellMoneyForm() = default;

void TTee_SellMoneyForm::DispItems(const QList<TchartItem>& items) {
    // Clearing also deletes the old bar sets, so no pointer to one may be kept across calls.
    series_->clear();
    // Each item is a set of its own, so that the legend lists it with its
    // value and its own colour, as the bars of the statistic are told apart.
    for (const TchartItem& item : items) {
        auto* set = new QBarSet(item.DispTxt);
        set->append(item.DispValue);
        series_->append(set);
    }
    auto* axis = static_cast<QValueAxis*>(chart_->axes(Qt::Vertical).value(0));
    if (axis) {
        // Starting both bounds at 0 keeps the base line in view: 120 and -30 give -30 to 120,
        // while -50 and -20 give -50 to 0. With no items or only zeros the range becomes 0 to 1,
        // not an empty one.
        double low = 0, high = 0;
        for (const TchartItem& item : items) {
            low = std::min(low, item.DispValue);
            high = std::max(high, item.DispValue);
        }
        axis->setRange(low, high > low ? high : low + 1);
    }
    // The legend names each bar with its value on the right.
    for (QLegendMarker* marker : chart_->legend()->markers(series_))
        if (auto* bar = qobject_cast<QBarLegendMarker*>(marker))
            marker->setLabel(bar->barset()->label() + QStringLiteral("  ") +
                             QString::number(bar->barset()->at(0), 'f', 2));
}

// Labels come from the bar sets, not the legend, so they lack the value that DispItems adds there.
QList<TchartItem> TTee_SellMoneyForm::Bars() const {
    QList<TchartItem> bars;
    for (QBarSet* set : series_->barSets()) bars << TchartItem{set->label(), set->count() > 0 ? set->at(0) : 0};
    return bars;
}

void TTee_SellMoneyForm::ClearItems() {
    ditems.clear();
}

void TTee_SellMoneyForm::chk3dboxClick() {
    // A chart of this kind has no third dimension; a shadow gives the bars depth.
    if (chk3dbox->isChecked()) {
        auto* shadow = new QGraphicsDropShadowEffect;
        shadow->setOffset(6, -6);
        shadow->setBlurRadius(4);
        // The chart takes ownership of the effect and deletes the one it had, so switching off
        // needs only a null pointer.
        chart_->setGraphicsEffect(shadow);
    } else {
        chart_->setGraphicsEffect(nullptr);
    }
}

void TTee_SellMoneyForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!title.isEmpty()) chart_->setTitle(title);
}

void TTee_SellMoneyForm::closeEvent(QCloseEvent* event) {
    ClearItems();
    QDialog::closeEvent(event);
}
