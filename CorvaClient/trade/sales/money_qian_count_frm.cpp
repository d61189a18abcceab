/*
 * Shows the open amounts per company in one grid with a total. Both the first show and the button
 * build their statement with ArrearsSql and pass it to Run, which refills the one dataset behind
 * the grid. moneytype goes into both statements, so a caller that wants another type has to set it
 * before the window is shown.
 */
#include "CorvaClient/trade/sales/money_qian_count_frm.h"

#include "CorvaClient/foundation/baseform/baseform_show.h"
#include "CorvaClient/foundation/controls/input_layout.h"
#include "CorvaClient/foundation/grid/list_grid.h"
#include "CorvaClient/foundation/modules/module_registry.h"
#include "CorvaClient/foundation/modules/shell_dialogs.h"
#include "CorvaClient/trade/posting/trade_grid.h"
#include "CorvaClient/trade/sales/sell_reports_sql.h"
#include "remotedata/dataset/client_data_set.h"

#include <QCloseEvent>
#include <QDateEdit>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

using posting::TradeColumn;

namespace {

// Used by the constructor and by Describe, so the grid and its description in the catalog have the
// same columns.
QList<TListGridColumn> Columns() {
    return {TradeColumn("companycode", "编码", {}, FooterKind::None, {}, 1), TradeColumn("Companyname", "单位名称"),
            TradeColumn("needcount", "欠款合计", {}, FooterKind::Sum)};
}

}  // namespace

TMoneyQianCountFrm::TMoneyQianCountFrm(QWidget* parent)
    : TQueryForm(QStringLiteral("MoneyQianCountFrm"), QStringLiteral("欠款统计"), parent) {
    resize(720, 520);
    qryqiancount = GetAnQuery(QStringLiteral("qryqiancount"));
    auto* bar = NewNamed<QWidget>("pnlfilter", this);
    auto* grid = new QGridLayout(bar);
    grid->setContentsMargins(0, 0, 0, 0);
    TInputLayout inputs(bar, grid);
    inputs.Add(
        {controls::Date("datetime1", "建立日期：").Into(&datetime1), controls::Date("datetime2", "至").Into(&datetime2),
         controls::Edit("edtbuyer", "客户名称：").Into(&edtbuyer), controls::Button("BtnFind", "统计").Into(&BtnFind)});
    datetime1->setDate(QDate::currentDate().addDays(-30));
    BtnFind->setProperty(kRightTagProperty, 1);
    // Enter in the filters starts the same search as the button.
    inputs.OnEnter([this] { BtnFindClick(); });
    connect(BtnFind, &QPushButton::clicked, this, &TMoneyQianCountFrm::BtnFindClick);
    griddetail = AddGrid("griddetail", Columns(), qryqiancount, QString());
    posting::ShowTradeCells(griddetail);
    griddetail->EnableFindDialog();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(bar);
    layout->addWidget(griddetail, 1);
}

modules::WindowDescription TMoneyQianCountFrm::Describe() {
    return {QStringLiteral("MoneyQianCountFrm"),
            QStringLiteral("欠款统计"),
            {},
            {querykit::DescribeGrid("griddetail", Columns())}};
}

TMoneyQianCountFrm::~TMoneyQianCountFrm() {
    // The grid lets go of the dataset before it is closed, so it does not react to the close while
    // the window is being destroyed.
    griddetail->SetDataSet(nullptr);
    qryqiancount->Close();
}

void TMoneyQianCountFrm::Run(const QString& sql) {
    // The old rows go first. If the query fails, the error is reported and the list does not go on
    // showing the result of an earlier filter.
    qryqiancount->Close();
    try {
        QuerySql(sql, qryqiancount);
    } catch (const std::exception& e) {
        modules::ReportFailure(this, e);
    }
}

void TMoneyQianCountFrm::BeforeFormShow() {
    // Passes the type alone: the dates already shown in the edits take no part until the button is
    // clicked.
    Run(sales::ArrearsSql(moneytype));
}

void TMoneyQianCountFrm::closeEvent(QCloseEvent* event) {
    FormClose();
    qryqiancount->Close();
    Tbaseform::closeEvent(event);
}

void TMoneyQianCountFrm::BtnFindClick() {
    Run(sales::ArrearsSql(moneytype, edtbuyer->text(), datetime1->date(), datetime2->date()));
}

static modules::CatalogRegistration catalog(QStringLiteral("TMoneyQianCountFrm"), &TMoneyQianCountFrm::Describe);
static modules::ModuleRegistration registration(QStringLiteral("TMoneyQianCountFrm"),
                                                [](QWidget* owner) { return new TMoneyQianCountFrm(owner); });
