/*
 * Turns rows typed or pasted into a grid into sales or in-stock orders and stores them. Save
 * checks that rows of one order agree on the header, has the rows grouped into orders, and stores
 * each order as a batch of its own. Grid row numbers travel along with the orders, so that exactly
 * the rows of stored orders can be deleted afterwards. Refused orders and skipped rows stay in the
 * grid for the user to correct. Both dialogs share this code and differ by the kind passed to the
 * constructor.
 */
#include "CorvaClient/trade/paste/order_paste_form.h"

#include "CorvaClient/foundation/baseform/login_state.h"
#include "CorvaClient/foundation/records/document_numbers.h"
#include "CorvaClient/foundation/records/guarded_batch.h"
#include "CorvaClient/foundation/records/order_records.h"
#include "CorvaClient/foundation/grid/excel_grid.h"
#include "CorvaClient/foundation/grid/excel_grid_column.h"
#include "CorvaClient/foundation/controls/button_row.h"
#include "CorvaClient/foundation/modules/module_registry.h"
#include "CorvaClient/foundation/modules/shell_dialogs.h"
#include "CorvaClient/trade/paste/paste_orders.h"
#include "remotedata/files/daily_log.h"

#include <QCloseEvent>
#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

TOrderPasteForm::TOrderPasteForm(Kind kind, QWidget* parent) : Tbaseform(parent), kind_(kind) {
    const bool sell = kind == Kind::Sell;
    setObjectName(sell ? QStringLiteral("TOrderSellPasteForm") : QStringLiteral("TOrderinstockpasteForm"));
    setWindowTitle(sell ? QStringLiteral("批量增销售单") : QStringLiteral("批量增入库单"));
    FormCreate();
    auto* layout = new QVBoxLayout(this);
    ExcelGrid1 = new TExcelGrid(this);
    ExcelGrid1->setObjectName(QStringLiteral("ExcelGrid1"));
    ExcelGrid1->SetAutoAddRow(true);
    // The position of a title is the column number that the paste functions read, so the grid's
    // columns must keep the order of this list.
    const QStringList titles = sell ? paste::SellTitles() : paste::InstockTitles();
    ExcelGrid1->SetColCount(int(titles.size()));
    for (int i = 0; i < titles.size(); ++i) ExcelGrid1->Columns()[i].SetTitle(titles[i]);
    ExcelGrid1->SetRowCount(sell ? 200 : 100);
    layout->addWidget(ExcelGrid1, 1);
    const auto buttons = AddButtonRow(layout, this, {{"BtnSubmit", QStringLiteral("确定")}, {"BtnClose", QStringLiteral("关闭")}});
    BtnSubmit = buttons[0];
    BtnClose = buttons[1];
    resize(900, 520);
    connect(BtnSubmit, &QPushButton::clicked, this, [this] {
        // The in-stock dialog closes after a successful save, while the sales dialog stays open
        // for more rows.
        if (Save() && kind_ == Kind::Instock) {
            modalResult = QDialog::Accepted;
            close();
        }
    });
    connect(BtnClose, &QPushButton::clicked, this, &QWidget::close);
}

QList<QStringList> TOrderPasteForm::Rows() const {
    QList<QStringList> rows;
    for (int r = 0; r < ExcelGrid1->RowCount(); ++r) {
        QStringList cells;
        // Blank rows are kept and GetCellText takes the column first. The index in the result
        // therefore equals the grid row, which RemoveRows relies on.
        for (int c = 0; c < ExcelGrid1->ColCount(); ++c) cells << ExcelGrid1->GetCellText(c, r);
        rows << cells;
    }
    return rows;
}

namespace {

// Stores one order as one batch under its code, with its log row. An order
// code that exists already is the user's earlier order: the guard refuses it
// whole rather than store it a second time.
template <class Order>
int StoreAll(Tbaseform& form, records::DocumentKind kind, const QList<Order>& orders, const QList<QList<int>>& rowsOf,
             const records::OrderRecords<Order>& records, const QString& logName, QList<int>& stored,
             QStringList& refused) {
    int count = 0;
    for (int i = 0; i < orders.size(); ++i) {
        // A new batch for each order, so a refused one does not hold back the others.
        records::GuardedBatch batch;
        // The log entry is part of the batch, so it shares the fate of the order's rows. The cast
        // gives the null pointer the same type as the pointer to the order.
        batch.Guard(records::CodeFreeGuard(kind, orders[i].OrderCode))
            .Add(records::OrderInserts(records, orders[i]))
            .Log(logName, static_cast<const Order*>(nullptr), &orders[i], records::LogAdd);
        const records::GuardedBatch::Outcome outcome = batch.Try(form);
        if (!outcome.stored) {
            // The reason goes to the daily log only; the user is told just the order code.
            // Skipping the lines below keeps the order's rows out of stored and so in the grid.
            WriteDailyLog(outcome.reason.toStdString());
            refused << orders[i].OrderCode;
            continue;
        }
        // Counts grid rows, not orders: two orders with 3 and 2 rows add up to 5. rowsOf has one
        // entry per order at the same index.
        count += int(rowsOf[i].size());
        // Filled order by order, so if a later order throws, the caller still knows which rows are
        // already stored.
        stored << rowsOf[i];
    }
    return count;
}

}  // namespace

int TOrderPasteForm::StoreSell(QList<int>& stored, QStringList& refused) {
    QList<QList<int>> rowsOf;
    // One time is taken for the whole call, so all orders that fall back on the current time get
    // the same one.
    const auto orders = paste::SellOrders(Rows(), QDateTime::currentDateTime(), {CurrentUserId, CurrentUserName}, &rowsOf);
    return StoreAll<TModelSellOrderEx>(*this, records::DocumentKind::SellOrder, orders, rowsOf, records::kSalesOrders,
                                       QStringLiteral("批量增销售单"), stored, refused);
}

int TOrderPasteForm::StoreInstock(QList<int>& stored, QStringList& refused) {
    QList<QList<int>> rowsOf;
    const auto orders =
        paste::InstockOrders(Rows(), QDateTime::currentDateTime(), {CurrentUserId, CurrentUserName}, &rowsOf);
    return StoreAll<TModelInstockEx>(*this, records::DocumentKind::BuyOrder, orders, rowsOf, records::kInStockOrders,
                                     QStringLiteral("批量增入库单"), stored, refused);
}

void TOrderPasteForm::RemoveRows(QList<int> rows) {
    // Deleting from the bottom keeps the remaining numbers right. For rows 1 and 3, deleting 1
    // first would move row 3 up to 2, and the second deletion would hit the former row 4.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    for (int r : rows) ExcelGrid1->DeleteRow(r);
    // An emptied grid gets one row back, so there is somewhere to type.
    if (ExcelGrid1->RowCount() == 0) ExcelGrid1->AddRow();
}

bool TOrderPasteForm::Save() {
    // Editing must end before the cells are read and rows deleted.
    ExcelGrid1->HideEditor();
    if (!modules::ShowMessage(this, QStringLiteral("确定要保存吗？"), QStringLiteral("请问"),
                              modules::MsgIcon::Question, modules::MsgButtons::OkCancel))
        return false;
    // Rows of one order must agree on its header: which value is meant is
    // the user's to say, so nothing is stored until they agree.
    const QStringList clashes =
        kind_ == Kind::Sell ? paste::SellHeaderClashes(Rows()) : paste::InstockHeaderClashes(Rows());
    if (!clashes.isEmpty()) {
        modules::ShowMessage(this,
                             QStringLiteral("同一单号的各行单据头须一致，未保存：\n") + clashes.join(QLatin1Char('\n')),
                             QStringLiteral("警告"), modules::MsgIcon::Warning);
        return false;
    }
    // Declared outside the try block, because the rows gathered before an exception are still
    // needed after it.
    QList<int> stored;
    QStringList refused;
    int count = 0;
    try {
        count = kind_ == Kind::Sell ? StoreSell(stored, refused) : StoreInstock(stored, refused);
    } catch (const std::exception& e) {
        modules::ReportFailure(this, e);
    }
    // Runs after a failure as well, so orders stored before it cannot be sent again by the next
    // press. The numbers come from the Rows() call made while storing, so the grid must not change
    // in between.
    RemoveRows(stored);
    // Shown even when other orders were stored; the success message then follows it.
    if (!refused.isEmpty())
        modules::ShowMessage(this,
                             QStringLiteral("以下单号已存在或无法保存，未保存：") + refused.join(QStringLiteral("，")),
                             QStringLiteral("警告"), modules::MsgIcon::Warning);
    if (count == 0) {
        modules::ShowMessage(this, QStringLiteral("没有正确的记录"), QStringLiteral("提示"),
                             modules::MsgIcon::Information);
        return false;
    }
    modules::ShowMessage(this, QStringLiteral("成功保存了") + QString::number(count) + QStringLiteral("条记录"),
                         QStringLiteral("保存成功"), modules::MsgIcon::Information);
    return true;
}

void TOrderPasteForm::closeEvent(QCloseEvent* event) {
    FormClose();
    ExcelGrid1->HideEditor();
    ExcelGrid1->Clear();
    // If the same form is shown again it starts with 5 rows, not with the 200 or 100 of the
    // constructor.
    ExcelGrid1->SetRowCount(5);
    Tbaseform::closeEvent(event);
}

// The two classes add only the kind. Each is registered below under the same name that the shared
// constructor sets as its object name.
TOrderSellPasteForm::TOrderSellPasteForm(QWidget* parent) : TOrderPasteForm(Kind::Sell, parent) {}
TOrderinstockpasteForm::TOrderinstockpasteForm(QWidget* parent) : TOrderPasteForm(Kind::Instock, parent) {}

static modules::ModuleRegistration sellRegistration(QStringLiteral("TOrderSellPasteForm"),
                                                    [](QWidget* owner) { return new TOrderSellPasteForm(owner); });
static modules::ModuleRegistration instockRegistration(QStringLiteral("TOrderinstockpasteForm"), [](QWidget* owner) {
    return new TOrderinstockpasteForm(owner);
});
