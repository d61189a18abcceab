/*
 * Shows the categories in one grid beside a column of buttons and passes each add, rename and
 * delete to a dialog or a batch. The grid and the click handlers share one data set: a handler
 * takes the current grid row and looks its cells up there. A handler that gets as far as its
 * dialog or batch ends in Query(), which reads the list again. The first read comes when the form
 * is shown, not from the constructor.
 */
#include "CorvaClient/office/money/charge_item_qry_frm.h"

#include "CorvaClient/foundation/modules/module_registry.h"
#include "CorvaClient/foundation/records/operation_log.h"
#include "CorvaClient/foundation/modules/shell_dialogs.h"
#include "CorvaClient/office/money/category_sql.h"
#include "CorvaClient/office/money/charge_item_frm.h"
#include "CorvaClient/foundation/modules/window_parts.h"
#include "CorvaClient/foundation/records/guarded_batch.h"
#include "remotedata/dataset/client_data_set.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

using namespace money;
using namespace modules;

TChargeItemQryfrm::TChargeItemQryfrm(QWidget* parent)
    : TQueryForm(QStringLiteral("ChargeItemQryfrm"), QStringLiteral("收支类目"), parent) {
    qryChargeItem = GetAnQuery(QStringLiteral("qryChargeItem"));
    auto* layout = new QHBoxLayout(this);
    QList<TListGridColumn> columns = {{QStringLiteral("Pitem"), QStringLiteral("收支名称")},
                                      {QStringLiteral("CagOrIcm"), QStringLiteral("类别")}};
    // The position counts in the list above: 1 is CagOrIcm, a number in the data that is drawn
    // through KindText.
    columns[1].draw = money::KindText;
    gridItem = AddGrid("gridItem", columns, qryChargeItem, QString());
    layout->addWidget(gridItem, 1);
    layout->addLayout(AddButtons(
        Qt::Vertical,
        {controls::Button("btn_addchargeitem", QStringLiteral("添加")).Into(&btn_addchargeitem).OnClick([this] {
             AddClick();
         }),
         controls::Button("btn_editchargeitem", QStringLiteral("修改")).Into(&btn_editchargeitem).OnClick([this] {
             EditClick();
         }),
         controls::Button("btn_deletechargeitem", QStringLiteral("删除")).Into(&btn_deletechargeitem).OnClick([this] {
             DeleteClick();
         }),
         controls::Button("btnclose", QStringLiteral("关闭")).Into(&btnclose).OnClick([this] { close(); })}));
}

TChargeItemQryfrm::~TChargeItemQryfrm() {
    // The grid lets go of the data set before it is closed, so it never shows a closed one.
    gridItem->SetDataSet(nullptr);
    qryChargeItem->Close();
}

void TChargeItemQryfrm::Query() {
    // wherestr is joined on as it stands, so it must be SQL that can follow the list statement.
    Search(qryChargeItem, CategoryListSql() + wherestr);
}

bool TChargeItemQryfrm::HasRows() const {
    return qryChargeItem->Active() && qryChargeItem->RecordCount() > 0;
}

void TChargeItemQryfrm::AddClick() {
    TChargeItemfrm dialog;
    dialog.Isadd = true;
    modules::RunModal(&dialog);
    // Read again whatever the dialog did: it can store several names before it closes, and its
    // result is not asked for.
    Query();
}

void TChargeItemQryfrm::EditClick() {
    if (!HasRows()) return;
    const int row = gridItem->CurrentRow();
    TChargeItemfrm dialog;
    dialog.Isadd = false;
    dialog.tmpid = CellText(*qryChargeItem, row, "ItemID").toInt();
    dialog.lbledtItem->setText(CellText(*qryChargeItem, row, "Pitem"));
    // Zero selects the first entry and any other number the second; a cell that is no number
    // counts as zero.
    dialog.cbbType->setCurrentIndex(CellText(*qryChargeItem, row, "CagOrIcm").toInt() == 0 ? 0 : 1);
    modules::RunModal(&dialog);
    Query();
}

void TChargeItemQryfrm::DeleteClick() {
    if (!HasRows()) return;
    if (!modules::ShowMessage(this, QStringLiteral("确定要删除吗？"), QStringLiteral("提示"),
                              modules::MsgIcon::Question, modules::MsgButtons::OkCancel))
        return;
    const int row = gridItem->CurrentRow();
    // Taken before the batch is sent, because the log entry needs the name of the row that goes.
    const QString name = CellText(*qryChargeItem, row, "Pitem");
    records::GuardedBatch()
        .Add(DeleteCategorySql(CellText(*qryChargeItem, row, "ItemID").toInt()))
        .Log(QStringLiteral("删除收支类目"), name, QString(), records::LogDelete)
        .Send(*this, QStringLiteral("删除失败"));
    // The result of the send is not looked at, so the list is refreshed after a refused delete
    // too.
    Query();
}

static modules::ModuleRegistration registration(QStringLiteral("TChargeItemQryfrm"),
                                                [](QWidget* owner) { return new TChargeItemQryfrm(owner); });
