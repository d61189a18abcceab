#include "CorvaClient/office/money/charge_item_qry_frm.h"

#include "CorvaClient/foundation/grid/list_grid.h"
#include "CorvaClient/foundation/modules/module_registry.h"
#include "CorvaClient/foundation/records/operation_log.h"
#include "CorvaClient/foundation/modules/shell_dialogs.h"
#include "CorvaClient/office/money/category_sql.h"
#include "CorvaClient/office/money/charge_item_frm.h"
#include "CorvaClient/foundation/controls/input_layout.h"
#include "CorvaClient/foundation/modules/window_parts.h"
#include "CorvaClient/foundation/records/guarded_batch.h"
#include "remotedata/dataset/client_data_set.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace money;
using namespace corva;

TChargeItemQryfrm::TChargeItemQryfrm(QWidget* parent) : Tbaseform(parent) {
    setObjectName(QStringLiteral("ChargeItemQryfrm"));
    setWindowTitle(QStringLiteral("收支类目"));
    FormCreate();
    qryChargeItem = GetAnQuery(QStringLiteral("qryChargeItem"));
    auto* layout = new QHBoxLayout(this);
    gridItem = new TListGrid(QStringLiteral("gridItem"), this);
    QList<TListGridColumn> columns = {{QStringLiteral("Pitem"), QStringLiteral("收支名称")},
                                      {QStringLiteral("CagOrIcm"), QStringLiteral("类别")}};
    columns[1].draw = money::KindText;
    gridItem->SetColumns(columns);
    gridItem->SetDataSet(qryChargeItem);
    layout->addWidget(gridItem, 1);
    auto* buttons = new QVBoxLayout;
    btn_addchargeitem = NewNamed<QPushButton>("btn_addchargeitem", QStringLiteral("添加"), this);
    btn_editchargeitem = NewNamed<QPushButton>("btn_editchargeitem", QStringLiteral("修改"), this);
    btn_deletechargeitem = NewNamed<QPushButton>("btn_deletechargeitem", QStringLiteral("删除"), this);
    btnclose = NewNamed<QPushButton>("btnclose", QStringLiteral("关闭"), this);
    for (QPushButton* b : {btn_addchargeitem, btn_editchargeitem, btn_deletechargeitem, btnclose})
        buttons->addWidget(b);
    buttons->addStretch();
    layout->addLayout(buttons);
    connect(btn_addchargeitem, &QPushButton::clicked, this, &TChargeItemQryfrm::AddClick);
    connect(btn_editchargeitem, &QPushButton::clicked, this, &TChargeItemQryfrm::EditClick);
    connect(btn_deletechargeitem, &QPushButton::clicked, this, &TChargeItemQryfrm::DeleteClick);
    connect(btnclose, &QPushButton::clicked, this, &QWidget::close);
}

TChargeItemQryfrm::~TChargeItemQryfrm() {
    gridItem->SetDataSet(nullptr);
    qryChargeItem->Close();
}

void TChargeItemQryfrm::showEvent(QShowEvent* event) {
    Tbaseform::showEvent(event);
    try {
        FormShow();
    } catch (const std::exception&) {
        // The window works with its own captions when the lists cannot be read.
    }
    Query();
}

void TChargeItemQryfrm::Query() {
    qryChargeItem->Close();
    try {
        QuerySql(CategoryListSql() + wherestr, qryChargeItem);
    } catch (const std::exception& e) {
        shell::ReportFailure(this, QStringLiteral("查询失败"), e);
    }
}

bool TChargeItemQryfrm::HasRows() const {
    return qryChargeItem->Active() && qryChargeItem->RecordCount() > 0;
}

void TChargeItemQryfrm::AddClick() {
    TChargeItemfrm dialog;
    dialog.Isadd = true;
    shell::RunModal(&dialog);
    Query();
}

void TChargeItemQryfrm::EditClick() {
    if (!HasRows()) return;
    const int row = gridItem->CurrentRow();
    TChargeItemfrm dialog;
    dialog.Isadd = false;
    dialog.tmpid = CellText(*qryChargeItem, row, "ItemID").toInt();
    dialog.lbledtItem->setText(CellText(*qryChargeItem, row, "Pitem"));
    dialog.cbbType->setCurrentIndex(CellText(*qryChargeItem, row, "CagOrIcm").toInt() == 0 ? 0 : 1);
    shell::RunModal(&dialog);
    Query();
}

void TChargeItemQryfrm::DeleteClick() {
    if (!HasRows()) return;
    if (!shell::ShowMessage(this, QStringLiteral("确定要删除吗？"), QStringLiteral("提示"), shell::MsgIcon::Question,
                            shell::MsgButtons::OkCancel))
        return;
    const int row = gridItem->CurrentRow();
    const QString name = CellText(*qryChargeItem, row, "Pitem");
    records::GuardedBatch()
        .Add(DeleteCategorySql(CellText(*qryChargeItem, row, "ItemID").toInt()))
        .Log(QStringLiteral("删除收支类目"), name, QString(), records::LogDelete)
        .Send(*this, QStringLiteral("删除失败"));
    Query();
}

static shell::ModuleRegistration registration(QStringLiteral("TChargeItemQryfrm"),
                                              [](QWidget* owner) { return new TChargeItemQryfrm(owner); });
