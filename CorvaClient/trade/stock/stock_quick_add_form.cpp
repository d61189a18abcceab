/*
 * Lets the user type or paste stock lines into a grid and stores them in one go. On saving, the
 * grid's rows are read as text, QuickRowsFrom turns the valid ones into stock lines and remembers
 * their grid rows, and records::StoreStockLines writes them. If that fails part way, the
 * remembered rows let the form remove just the stored lines and keep the rest for another try.
 * After full success it writes a log entry, clears the grid and closes.
 */
#include "CorvaClient/trade/stock/stock_quick_add_form.h"

#include "CorvaClient/foundation/grid/excel_grid.h"
#include "CorvaClient/foundation/baseform/login_state.h"
#include "CorvaClient/foundation/modules/module_registry.h"
#include "CorvaClient/foundation/modules/shell_dialogs.h"
#include "CorvaClient/foundation/baseform/sql_forms.h"
#include "CorvaClient/trade/stock/stock_common.h"
#include "CorvaClient/foundation/records/stock_lines.h"
#include "remotedata/text/value_text.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace stock {

// Works on plain text cells, without the form, and relies on the column order set up in the
// constructor. Rows without a model or with a non-numeric quantity are skipped without a message;
// they show only as the gap between total and the number of lines.
QuickRows QuickRowsFrom(const QList<QStringList>& rows, bool multiply) {
    QuickRows result;
    result.total = int(rows.size());
    for (int r = 0; r < rows.size(); ++r) {
        const QStringList& c = rows[r];
        // value() gives an empty string past the end, so a row with fewer cells than expected is
        // read as having blanks there.
        auto cell = [&](int i) { return c.value(i); };
        auto number = [&](int i) { return StrToFloatOrZero(cell(i).trimmed().toStdString()); };
        if (cell(0).trimmed().isEmpty() || !IsFloatText(cell(1).trimmed().toStdString())) continue;
        double quantity = number(1);
        // A quantity of 200 with packaging "3k" becomes 600. Packaging that gives no number above
        // zero leaves the quantity as typed instead of turning it into 0.
        if (multiply) {
            QString pack = cell(5).trimmed();
            pack.remove(QLatin1Char('k'), Qt::CaseInsensitive);
            const double perPack = StrToFloatOrZero(pack.toStdString());
            if (perPack > 0) quantity *= perPack;
        }
        TModelsimpleIC line;
        line.ICGUID = baseform::NewGuidText();
        line.PModel = cell(0);
        line.PQuantity = quantity;
        line.PProductor = cell(2);
        line.PPackage = cell(3);
        line.PProductDate = cell(4);
        line.Packaging = cell(5);
        line.PMemo = cell(6);
        line.Marking = cell(7);
        line.StoreLocation = cell(8);
        line.PCostPrice = number(9);
        line.PPrice = number(10);
        line.CompanyCode = cell(11);
        line.ReplaceModel = cell(12);
        line.Weight = StrToFloatOrZero(cell(13).toStdString());
        line.Punit = cell(14);
        line.Description = cell(15);
        line.Description2 = cell(16);
        line.Description3 = cell(17);
        line.AddUserID = line.UpdateUserID = CurrentUserId;
        // Tested before the line is appended, so exactly the first 20 valid rows are logged, each
        // with its first 13 cells and a closing semicolon. The logged quantity is the typed one,
        // not the multiplied one.
        if (result.lines.size() < 20) result.logText += c.mid(0, 13).join(QLatin1Char(',')) + QLatin1Char(';');
        result.lines << line;
        // Keeps gridRows parallel to lines: if rows 0 and 2 are valid and row 1 is not, it holds 0
        // and 2.
        result.gridRows << r;
    }
    return result;
}

}  // namespace stock

using namespace stock;

TStock_QuickAddForm::TStock_QuickAddForm(QWidget* parent) : Tbaseform(parent) {
    setObjectName(QStringLiteral("Stock_QuickAddForm"));
    setWindowTitle(QStringLiteral("快速入库"));
    resize(1000, 560);
    FormCreate();
    lblnote = new QLabel(this);
    lblnote->setObjectName(QStringLiteral("lblnote"));
    chkmultiply = new QCheckBox(QStringLiteral("实际数量=数量*包装（包装必须为数字）"), this);
    chkmultiply->setObjectName(QStringLiteral("chkmultiply"));
    chkmultiply->setChecked(true);
    chkcheckdump = new QCheckBox(QStringLiteral("数据查重"), this);
    chkcheckdump->setObjectName(QStringLiteral("chkcheckdump"));
    QuickaddGrid = new TExcelGrid(this);
    QuickaddGrid->setObjectName(QStringLiteral("QuickaddGrid"));
    // QuickRowsFrom reads these columns by position, so a title added, removed or moved here needs
    // the same change there. The indexes 1, 9 and 10 are the quantity, the cost price and the
    // price.
    SetupEntryGrid(QuickaddGrid,
                   {"型号*", "数量*", "品牌", "封装", "年份", "包装", "备注", "Mark", "位置", "成本价", "定价",
                    "供应商编码", "替换型号", "重量", "单位", "描述一", "描述二", "描述三"},
                   {1, 9, 10});
    QuickaddGrid->SetAutoAddRow(true);
    QuickaddGrid->SetRowCount(10);
    QuickaddGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(QuickaddGrid, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        QMenu menu(this);
        menu.addAction(QStringLiteral("添加行"), this, [this] {
            if (QuickaddGrid->RowCount() < kMaxRows) QuickaddGrid->AddRow();
        });
        menu.addAction(QStringLiteral("删除行"), this, [this] {
            if (QuickaddGrid->RowCount() > 0) QuickaddGrid->DeleteRow(QuickaddGrid->Row());
        });
        // Inserting is not refused at the limit as adding is; the grid is cut back to the limit
        // afterwards instead.
        menu.addAction(QStringLiteral("插入行"), this, [this] {
            QuickaddGrid->InsertRow(QuickaddGrid->Row());
            CutToLimit();
        });
        menu.addAction(QStringLiteral("复制"), this, [this] {
            if (QuickaddGrid->RowCount() > 0) QuickaddGrid->CopyToClipboard();
        });
        menu.addAction(QStringLiteral("粘贴"), this, &TStock_QuickAddForm::Paste);
        menu.exec(QuickaddGrid->mapToGlobal(pos));
    });
    btnsave = new QPushButton(QStringLiteral("保存"), this);
    btnsave->setObjectName(QStringLiteral("btnsave"));
    btncancel = new QPushButton(QStringLiteral("取消"), this);
    btncancel->setObjectName(QStringLiteral("btncancel"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(lblnote, 1);
    top->addWidget(chkmultiply);
    top->addWidget(chkcheckdump);
    layout->addLayout(top);
    layout->addWidget(QuickaddGrid, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnsave);
    buttons->addWidget(btncancel);
    layout->addLayout(buttons);
    connect(btnsave, &QPushButton::clicked, this, &TStock_QuickAddForm::btnsaveClick);
    connect(btncancel, &QPushButton::clicked, this, &QWidget::close);
}

// The note is set on every show, because saving overwrites the same label with counts and
// progress.
void TStock_QuickAddForm::showEvent(QShowEvent* event) {
    Tbaseform::showEvent(event);
    FormShow();
    lblnote->setText(QStringLiteral(
        "备注：最多一次新增5000条，右键点击表格可删除/新增数据行、复制/粘贴(支持从Excel表格直接粘贴多行数据)"));
}

// Goes through zero rows so that the typed text goes with its rows, then returns to the ten rows
// the constructor starts with.
void TStock_QuickAddForm::ClearQuickaddGrid() {
    QuickaddGrid->SetRowCount(0);
    QuickaddGrid->SetRowCount(10);
}

void TStock_QuickAddForm::Paste() {
    QuickaddGrid->PasteFromClipboard();
    CutToLimit();
}

// Has to follow every action that can grow the grid without checking the limit first, as pasting
// and inserting do.
void TStock_QuickAddForm::CutToLimit() {
    if (QuickaddGrid->RowCount() > kMaxRows) QuickaddGrid->SetRowCount(kMaxRows);
}

// The grid is changed only after the store call returns, so cancelling the question leaves
// everything as typed.
void TStock_QuickAddForm::btnsaveClick() {
    if (!modules::ShowMessage(this, QStringLiteral("请问您确定要保存吗?"), QStringLiteral("提示"),
                              modules::MsgIcon::Question, modules::MsgButtons::OkCancel))
        return;
    // Every row is collected, blank ones too, so that an index in this list is also the grid row
    // number that gridRows needs.
    QList<QStringList> rows;
    for (int r = 0; r < QuickaddGrid->RowCount(); ++r) rows << RowCells(*QuickaddGrid, r);
    const QuickRows quick = QuickRowsFrom(rows, chkmultiply->isChecked());
    const QString counts = QStringLiteral("记录总数：") + QString::number(quick.total) +
                           QStringLiteral(" 合规则的记录数：") + QString::number(quick.lines.size());
    lblnote->setText(QStringLiteral("数据检测完毕， ") + counts);
    const records::StoreResult stored = records::StoreStockLines(*this, quick.lines, chkcheckdump->isChecked(), [this](int done) {
        lblnote->setText(QStringLiteral("成功处理库存数：") + QString::number(done));
    });
    if (!stored.error.isEmpty()) {
        // The stored lines leave the grid; what was not stored stays typed
        // for another attempt.
        QuickaddGrid->BeginUpdate();
        // Deletes from the bottom up, since each deletion moves the rows below it. With gridRows
        // 0, 2, 5 and two lines stored, row 2 goes first and then row 0; the other way round, row
        // 2 would already have become row 1.
        for (int i = stored.stored - 1; i >= 0; --i) QuickaddGrid->DeleteRow(quick.gridRows[i]);
        QuickaddGrid->EndUpdate();
        modules::ShowMessage(this,
                             QStringLiteral("已保存 ") + QString::number(stored.stored) +
                                 QStringLiteral(" 条，其余保存失败：") + stored.error,
                             QStringLiteral("提示"), modules::MsgIcon::Warning);
        return;
    }
    modules::ShowMessage(this, counts, QStringLiteral("保存成功"), modules::MsgIcon::Information);
    // The stock is already stored here, so a log entry that fails with an exception does not stop
    // the form from clearing and closing.
    try {
        AddLog(QStringLiteral("快速入库"), QString(), quick.logText, 1);
    } catch (const std::exception&) {
    }
    // Cleared before closing, so that the same window shown again does not offer the stored lines
    // a second time.
    ClearQuickaddGrid();
    close();
}

// Runs during static initialisation and ties the class name to a function that creates the form
// for a given owner.
static modules::ModuleRegistration registration(QStringLiteral("TStock_QuickAddForm"),
                                                [](QWidget* owner) { return new TStock_QuickAddForm(owner); });
