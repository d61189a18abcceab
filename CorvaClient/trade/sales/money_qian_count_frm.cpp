#include "CorvaClient/trade/sales/money_qian_count_frm.h"

#include "CorvaClient/foundation/baseform/baseform_show.h"
#include "CorvaClient/foundation/grid/list_grid.h"
#include "CorvaClient/foundation/modules/module_registry.h"
#include "CorvaClient/foundation/modules/shell_dialogs.h"
#include "CorvaClient/trade/posting/list_parts.h"
#include "CorvaClient/trade/posting/trade_grid.h"
#include "CorvaClient/trade/sales/sell_reports_sql.h"
#include "remotedata/dataset/client_data_set.h"

#include <QCloseEvent>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

using posting::TradeColumn;

TMoneyQianCountFrm::TMoneyQianCountFrm(QWidget* parent) : Tbaseform(parent) {
    setObjectName(QStringLiteral("MoneyQianCountFrm"));
    setWindowTitle(QStringLiteral("欠款统计"));
    resize(720, 520);
    FormCreate();
    qryqiancount = GetAnQuery(QStringLiteral("qryqiancount"));
    datetime1 = new QDateEdit(QDate::currentDate().addDays(-30), this);
    datetime1->setObjectName(QStringLiteral("datetime1"));
    datetime2 = new QDateEdit(QDate::currentDate(), this);
    datetime2->setObjectName(QStringLiteral("datetime2"));
    for (QDateEdit* d : {datetime1, datetime2}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    edtbuyer = new QLineEdit(this);
    edtbuyer->setObjectName(QStringLiteral("edtbuyer"));
    BtnFind = new QPushButton(QStringLiteral("统计"), this);
    BtnFind->setObjectName(QStringLiteral("BtnFind"));
    BtnFind->setProperty(kRightTagProperty, 1);
    griddetail = new TListGrid(QStringLiteral("griddetail"), this);
    griddetail->SetColumns({TradeColumn("companycode", "编码", {}, FooterKind::None, {}, 1),
                            TradeColumn("Companyname", "单位名称"),
                            TradeColumn("needcount", "欠款合计", {}, FooterKind::Sum)});
    posting::ShowTradeCells(griddetail);
    griddetail->SetDataSet(qryqiancount);
    auto* filter = new QHBoxLayout;
    filter->addWidget(new QLabel(QStringLiteral("建立日期："), this));
    filter->addWidget(datetime1);
    filter->addWidget(new QLabel(QStringLiteral("至"), this));
    filter->addWidget(datetime2);
    filter->addWidget(new QLabel(QStringLiteral("客户名称："), this));
    filter->addWidget(edtbuyer, 1);
    filter->addWidget(BtnFind);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filter);
    layout->addWidget(griddetail, 1);
    connect(BtnFind, &QPushButton::clicked, this, &TMoneyQianCountFrm::BtnFindClick);
    connect(edtbuyer, &QLineEdit::returnPressed, this, &TMoneyQianCountFrm::BtnFindClick);
}

TMoneyQianCountFrm::~TMoneyQianCountFrm() {
    griddetail->SetDataSet(nullptr);
    qryqiancount->Close();
}

void TMoneyQianCountFrm::Run(const QString& sql) {
    qryqiancount->Close();
    try {
        QuerySql(sql, qryqiancount);
    } catch (const std::exception& e) {
        posting::ShowFailure(this, e);
    }
}

void TMoneyQianCountFrm::showEvent(QShowEvent* event) {
    Tbaseform::showEvent(event);
    if (event->spontaneous()) return;
    FormShow();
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

static shell::ModuleRegistration registration(QStringLiteral("TMoneyQianCountFrm"),
                                              [](QWidget* owner) { return new TMoneyQianCountFrm(owner); });
