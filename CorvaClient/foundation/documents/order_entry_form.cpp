/*
 * Runs an order entry window: header inputs, a grid of text cells for the lines, and a pick list
 * below it. A typed cell reaches OnCellChange, which writes the row's amounts at once and queues
 * RefreshTotals; SetLineText sends values set by code through the same handler. Keys arrive
 * through the grid's callback and a KeyWatcher, and go to GridKeyDown or PickListKey. The grid's
 * columns and columns_ share one index, so BuildLineGrid must run before lines are filled. For a
 * save, CheckSave validates and numbers the document, and KeptRows yields the counts that
 * ConfirmSave asks about.
 */
#include "CorvaClient/foundation/documents/order_entry_form.h"

#include "remotedata/dataset/client_data_set.h"
#include "remotedata/files/daily_log.h"
#include "CorvaClient/foundation/models/dataset_model.h"
#include "CorvaClient/foundation/modules/main_services.h"
#include "CorvaClient/foundation/modules/module_registry.h"
#include "CorvaClient/foundation/modules/program_folder.h"
#include "CorvaClient/foundation/modules/report_bridge.h"
#include "CorvaClient/foundation/modules/shell_dialogs.h"
#include "CorvaClient/foundation/documents/order_rules.h"
#include "CorvaClient/foundation/grid/excel_grid.h"
#include "CorvaClient/foundation/grid/excel_grid_column.h"
#include "CorvaClient/foundation/grid/excel_title.h"
#include "CorvaClient/foundation/grid/granted_cell_delegate.h"
#include "CorvaClient/foundation/grid/grid_layout.h"
#include "CorvaClient/foundation/controls/kest_label_edit.h"
#include "CorvaClient/foundation/controls/ui_style.h"
#include "CorvaClient/foundation/baseform/login_state.h"
#include "CorvaClient/foundation/baseform/stock_cache.h"
#include "CorvaClient/foundation/baseform/sql_forms.h"
#include "remotedata/text/value_text.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDialog>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace baseform;
using namespace documents;

namespace {

// Hands the key presses, key releases and focus losses of the watched
// widgets to the window; a handler that returns true takes the event.
class KeyWatcher : public QObject {
public:
    using Handler = std::function<bool(QObject* watched, QEvent* event)>;
    KeyWatcher(QObject* parent, Handler handler) : QObject(parent), handler_(std::move(handler)) {}
    // Returning true stops the event before the watched widget sees it. Events of other types, and
    // those the handler declines, go on as usual.
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type t = event->type();
        if ((t == QEvent::KeyPress || t == QEvent::KeyRelease || t == QEvent::FocusOut) && handler_(watched, event))
            return true;
        return QObject::eventFilter(watched, event);
    }

private:
    Handler handler_;
};

bool IsEnter(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// Keys that only move or delete: in the replacement column (and in the
// model column of windows that say so) they hide the pick list.
bool IsNavigationKey(int key) {
    return key == Qt::Key_Backspace || key == Qt::Key_Left || key == Qt::Key_Up || key == Qt::Key_Right ||
           key == Qt::Key_Down || key == Qt::Key_Delete;
}

// Releasing one of these types nothing. Without the test, letting go of Shift after a capital
// letter would fill the pick list a second time for the same text.
bool IsModifierKey(int key) {
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta;
}

// Every line field's title; the amounts are computed and read-only.
struct ColumnTitle {
    const char* field;
    const char* title;
    bool readOnly = false;
};
// LineColumns searches this table without regard to case. A field that is missing here shows its
// own name as the title and can be edited.
constexpr ColumnTitle kColumnTitles[] = {
    {"chk", "不打", true},
    {"pmodel", "型号*"},
    {"pproductor", "品牌"},
    {"ppackage", "封装"},
    {"pproductdate", "年份"},
    {"packaging", "包装"},
    {"storelocation", "位置"},
    {"marking", "Mark"},
    {"pquantity", "数量*"},
    {"punit", "单位"},
    {"weight", "重量"},
    {"pprice", "定价"},
    {"psellprice", "售价"},
    {"pcostprice", "成本价"},
    {"paymentamount", "不含税金额", true},
    {"paymenttaxamount", "含税金额", true},
    {"companycode", "供应商编码"},
    {"replacemodel", "替代型号"},
    {"pmemo", "备注"},
    {"description", "描述一"},
    {"description2", "描述二"},
    {"description3", "描述三"},
    {"yunfei", "运费"},
    {"huikou", "回扣"},
    {"qitafei", "其他费"},
    {"stockid", "库存号"},
};

// The cells whose text does not make a row a line.
bool IsComputedField(const QString& field) {
    // LineCount passes over these cells, so a row that holds only a tick or an amount does not
    // count as a line.
    const QString f = field.toLower();
    return f == QLatin1String("chk") || f == QLatin1String("paymentamount") || f == QLatin1String("paymenttaxamount");
}

}  // namespace

// The layouts are read here because the grid and the pick list are children and still exist; the
// base destructor deletes them afterwards.
TOrderEntryForm::~TOrderEntryForm() {
    SaveLayouts();
}

TOrderEntryForm::TOrderEntryForm(records::DocumentKind kind, QWidget* parent) : Tbaseform(parent), kind_(kind) {
    mainLayout = new QVBoxLayout(this);
    headerPanel_ = new QWidget(this);
    headerPanel_->setObjectName(QStringLiteral("HeaderPanel"));
    headerLayout = new QGridLayout(headerPanel_);
    headerLayout->setContentsMargins(0, 0, 0, 0);
    // The column is looked up when the walk leaves the header, not now: columns_ is still empty
    // here, and a stored layout may place the model anywhere.
    header_ = std::make_unique<TEntryHeader>(this, headerLayout,
                                             [this] { FocusGridColumn(ColumnOf(QStringLiteral("pmodel"))); });
    mainLayout->addWidget(headerPanel_);
    pmodelgrid = new TExcelGrid(this);
    pmodelgrid->setObjectName(QStringLiteral("pmodelgrid"));
    pmodelgrid->SetAutoAddRow(true);
    pmodelgrid->SetAlternateColor(QColor(0xC8, 0xEC, 0xFF));  // 16772552 as BGR
    pmodelgrid->setMinimumHeight(220);
    mainLayout->addWidget(pmodelgrid, 1);
    pickList_ = new TOrderPickList(this, *this);
    DBGridEh1 = pickList_->View();
    // Taking a row writes it into the line first, then gives the keyboard back to the grid, and
    // refreshes the totals last so that they read the new cells.
    pickList_->onTake = [this](int line, const LineValues& stock, bool replaceColumn) {
        FillFromPick(line, stock, replaceColumn);
        pmodelgrid->setFocus();
        RefreshTotals();
    };
    pickList_->onEscape = [this] { pmodelgrid->setFocus(); };
    mainLayout->addWidget(DBGridEh1);
    buttonLayout = new QHBoxLayout();
    buttonLayout->addStretch(1);
    mainLayout->addLayout(buttonLayout);

    pmodelgrid->OnCellChange = [this](QObject*, int col, int row, QString& text) { OnCellChange(col, row, text); };
    // Space in the check column ticks the row; other keys go to GridKeyDown. A key that was used
    // is set to 0, one that was not keeps its value, and a key pressed with a modifier is not
    // looked at.
    pmodelgrid->OnKeyDown = [this](QObject*, int& key, Qt::KeyboardModifiers mods) {
        if (mods != Qt::NoModifier) return;
        if (key == Qt::Key_Space && IsCheckColumn(pmodelgrid->Col())) {
            ToggleCheck(pmodelgrid->Row());
            key = 0;
        } else if (GridKeyDown(key)) {
            key = 0;
        }
    };
    // A click on a cell of another column than the model's puts the list
    // away; one on the "不打" box ticks or clears it.
    pmodelgrid->OnMouseDown = [this](QObject*, Qt::MouseButton button, Qt::KeyboardModifiers, int x, int y) {
        if (QString::fromLatin1(columns_.value(pmodelgrid->Col()).field)
                .compare(QLatin1String("pmodel"), Qt::CaseInsensitive) != 0)
            DBGridEh1->hide();
        // The press has made the cell under it the current one.
        if (button == Qt::LeftButton && pmodelgrid->CellBox().contains(x, y) && IsCheckColumn(pmodelgrid->Col()))
            ToggleCheck(pmodelgrid->Row());
    };
    pmodelgrid->OnDrawCell = [this](QObject*, QPainter* p, int col, int row, const QRect& rect, bool& handled) {
        // Other columns return with `handled` untouched, so this callback paints nothing but the
        // tick box.
        if (!IsCheckColumn(col)) return;
        DrawCheckCell(*p, rect, IsChecked(pmodelgrid->GetCellText(col, row)));
        handled = true;
    };
    // Typing goes into the grid, or into its editor for text the grid cannot
    // take (an input method's); either way the keys end up here.
    auto* gridKeys = new KeyWatcher(this, [this](QObject* watched, QEvent* event) {
        // The list is filled on release because the typed text is complete by then; at the press
        // it would lack the new character.
        if (event->type() == QEvent::KeyRelease) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            PickListKey(key);
            LineKeyReleased(key);
        } else if (event->type() == QEvent::KeyPress && watched == pmodelgrid->Editor()) {
            // While the editor has the focus it receives the key presses, so Enter and Down are
            // passed from here to the same GridKeyDown that serves the grid.
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->modifiers() != Qt::NoModifier || !(IsEnter(key->key()) || key->key() == Qt::Key_Down))
                return false;
            // Not taken: the editor's own way back to the grid.
            if (!GridKeyDown(key->key())) return false;
            // The editor is hidden only after GridKeyDown, because TypedText reads the editor
            // while it is visible.
            pmodelgrid->Editor()->HideEdit();
            // If GridKeyDown moved the focus into the pick list, it stays there; otherwise the
            // grid takes it back from the hidden editor.
            if (!DBGridEh1->hasFocus()) pmodelgrid->setFocus();
            return true;
        }
        return false;
    });
    pmodelgrid->installEventFilter(gridKeys);
    if (pmodelgrid->Editor()) pmodelgrid->Editor()->installEventFilter(gridKeys);
}

void TOrderEntryForm::showEvent(QShowEvent* event) {
    Tbaseform::showEvent(event);
    // Qt sends a show event on every show, also after the window was hidden. Starting again would
    // prepare or load the document over what the user has entered.
    if (shown_) return;
    shown_ = true;
    FormShow();
    // A button whose action cannot be found is disabled, since bound() then returns null.
    for (const auto& [button, bound] : templateButtons_) button->setEnabled(bound() && bound()->isEnabled());
    // Both starts run from the event loop after this handler has returned, and Qt drops them if
    // the window is destroyed first. A window that is not for adding and has no lastguid loads
    // nothing.
    if (opertype == OTAdd)
        QTimer::singleShot(prepareDelay_, this, &TOrderEntryForm::PrepareNew);
    else if (!lastguid.isEmpty())
        QTimer::singleShot(loadDelay_, this, &TOrderEntryForm::LoadStored);
}

// ---- building -------------------------------------------------------------------------------------

QList<TOrderEntryForm::LineColumn> TOrderEntryForm::LineColumns(const QList<const char*>& fields,
                                                                const QStringList& hidden) {
    QList<LineColumn> columns;
    for (const char* field : fields) {
        // The field name stands in as the title until the table supplies a better one. The
        // comparison ignores case, so "PSellPrice" finds the entry "psellprice" and is titled 售价.
        LineColumn column{field, field};
        for (const ColumnTitle& t : kColumnTitles)
            if (QString::fromLatin1(field).compare(QLatin1String(t.field), Qt::CaseInsensitive) == 0) {
                column.title = t.title;
                column.readOnly = t.readOnly;
            }
        column.visible = !hidden.contains(QString::fromLatin1(field), Qt::CaseInsensitive);
        columns << column;
    }
    return columns;
}

void TOrderEntryForm::BuildLineGrid(const QList<LineColumn>& columns, const QString& section,
                                    const QString& pickSection) {
    // The path is kept for SaveLayouts. That runs from the destructor, where a virtual call no
    // longer reaches a derived window's ProgramFolder.
    layoutFile_ = ProgramFolder() + QStringLiteral("gridfile.ini");
    gridSection_ = section;
    pickSection_ = pickSection;
    // Without a stored layout an empty one is used, so the code below needs no second path for the
    // first run.
    const TGridLayout layout = TGridLayout::Load(layoutFile_, section).value_or(TGridLayout{});
    QStringList fields;
    for (const LineColumn& c : columns) fields << QString::fromLatin1(c.field);
    columns_.clear();
    for (const QString& field : layout.Order(fields)) {
        // Each name from Order must be one of `fields`: indexOf gives -1 for a stranger, which is
        // no valid index into `columns`.
        columns_ << columns[fields.indexOf(field)];
        // Worked out once here, because LineCount asks it for many cells on each change.
        columns_.last().computed = IsComputedField(field);
    }
    pmodelgrid->SetColCount(columns_.size());
    for (int i = 0; i < columns_.size(); ++i) {
        TColumn& c = pmodelgrid->Columns()[i];
        c.SetTitle(QString::fromUtf8(columns_[i].title));
        c.SetReadOnly(columns_[i].readOnly);
        c.SetVisible(columns_[i].visible);
        // A width of 0 or less counts as not stored, and the column keeps the width it has.
        if (const int width = layout.WidthOf(QString::fromLatin1(columns_[i].field)); width > 0) c.SetWidth(width);
    }
    // One empty row is there from the start for the first line.
    pmodelgrid->SetRowCount(1);
    if (!pickSection_.isEmpty()) RestoreGridLayout(DBGridEh1, pickSection_, layoutFile_);
}

void TOrderEntryForm::SetFooterSums(const QStringList& fields) {
    footerSums_ = fields;
    pmodelgrid->SetShowFooter(true);
    RefreshFooters();
}

void TOrderEntryForm::SetPickColumns(const QList<TOrderPickList::Column>& columns) {
    pickList_->SetColumns(columns);
}

void TOrderEntryForm::SaveLayouts() {
    // No section means that BuildLineGrid has not run, so there is neither a file path nor a
    // column to store.
    if (gridSection_.isEmpty()) return;
    TGridLayout layout;
    for (int i = 0; i < columns_.size(); ++i)
        layout.columns.append({QString::fromLatin1(columns_[i].field), pmodelgrid->Columns()[i].Width()});
    bool saved = layout.Save(layoutFile_, gridSection_);
    // The call stands before `&& saved`, so the pick list's layout is written even when the grid's
    // could not be.
    if (!pickSection_.isEmpty()) saved = SaveGridLayout(DBGridEh1, pickSection_, layoutFile_) && saved;
    // A failure goes to the log and not to a message box, as the window is being destroyed at this
    // point.
    if (!saved) WriteDailyLog((QStringLiteral("表格布局无法保存：") + layoutFile_).toStdString());
}

void TOrderEntryForm::PlaceInput(const QString& label, QWidget* input) {
    header_->PlaceInput(label, input);
}

void TOrderEntryForm::WatchEnter(QWidget* input) {
    header_->WatchEnter(input);
}

void TOrderEntryForm::FocusGridColumn(int col) {
    pmodelgrid->setFocus(Qt::TabFocusReason);
    // A field without a column arrives as -1; the grid then gets the focus and stays on its
    // current column.
    if (col >= 0) pmodelgrid->SetCol(col);
}

void TOrderEntryForm::CodeEnter() {
    header_->FocusNext(EdtCode);
}

void TOrderEntryForm::FocusAfterCode(bool codeIsNew) {
    // The name is the next thing to type when the code is blank or new, or brought no name. A
    // known company has its data filled in, so the focus can go straight to the lines.
    if (EdtCode->text().trimmed().isEmpty() || codeIsNew || edtName->text().isEmpty())
        edtName->setFocus(Qt::TabFocusReason);
    else
        FocusGridColumn(ColumnOf(QStringLiteral("pmodel")));
}

int TOrderEntryForm::FirstLineColumn() const {
    // Looks for a visible column among the first three. With column 0 hidden and column 1 shown it
    // returns 1; with all three hidden it falls back to 0.
    for (int col = 0; col < 3 && col < columns_.size(); ++col)
        if (pmodelgrid->Columns()[col].Visible()) return col;
    return 0;
}

TKestLabelEdit* TOrderEntryForm::AddEdit(const char* name, const QString& label, bool digits, bool readOnly) {
    return header_->AddEdit(name, label, digits, readOnly);
}

TKestLabelEdit* TOrderEntryForm::AddNumberEdit(const char* name, const QString& label) {
    TKestLabelEdit* edit = AddEdit(name, label);
    controls::FitWholeText(edit, QStringLiteral("CK202612180001"));
    return edit;
}

TKestLabelEdit* TOrderEntryForm::AddCodeEdit(const QString& label, int customType) {
    // The code's Enter goes its own way (CodeEnter).
    const auto [edit, ellipsis] = header_->AddPickEdit("EdtCode", label, "EdtCodeButton");
    EdtCode = edit;
    // Enter in the code runs CodeEnter in place of the plain walk. The edit was made a step by
    // AddPickEdit, so FocusNext can still go on from it.
    header_->OnEnterIn(edit, [this] { CodeEnter(); });
    connect(ellipsis, &QToolButton::clicked, this, [this, edit, customType] { PickCompany(edit, customType); });
    return edit;
}

QComboBox* TOrderEntryForm::AddCombo(const char* name, const QString& label, const QStringList& items, bool editable) {
    return header_->AddCombo(name, label, items, editable);
}

QDateEdit* TOrderEntryForm::AddDate(const char* name, const QString& label) {
    return header_->AddDate(name, label);
}

QPlainTextEdit* TOrderEntryForm::AddMemo(const char* name, const QString& label) {
    return header_->AddMemo(name, label);
}

QPushButton* TOrderEntryForm::AddButton(const char* name, const QString& caption) {
    auto* button = new QPushButton(caption, this);
    button->setObjectName(QString::fromLatin1(name));
    // The layout begins with a stretch, so the buttons gather at the right in the order in which
    // they are added.
    buttonLayout->addWidget(button);
    return button;
}

void TOrderEntryForm::AddCompanyInputs(const QString& codeLabel, const QString& nameLabel, const QString& manLabel,
                                       int customType) {
    // The order of these calls sets both the places in the header and the way Enter walks. The
    // members assigned here are what CompanyFromHeader and CompanyPrintHead read, so those need
    // this method to have run.
    EdtCode = AddCodeEdit(codeLabel, customType);
    edtName = AddEdit("edtName", nameLabel);
    EdtMan = AddEdit("EdtMan", manLabel);
    EdtTel = AddEdit("EdtTel", QStringLiteral("联系电话："));
    EdtFax = AddEdit("EdtFax", QStringLiteral("传真："));
    edtaddress = AddEdit("edtaddress", QStringLiteral("地址："));
}

QPushButton* TOrderEntryForm::AddCloseButton(bool askWhenNew) {
    QPushButton* button = AddButton("BtnClose", QStringLiteral("关闭"));
    connect(button, &QPushButton::clicked, this, [this, askWhenNew] {
        // The question comes only for a new document that has at least one line. Cancel leaves the
        // window open; in the other cases it closes without asking.
        if (askWhenNew && LineCount() > 0 && opertype == OTAdd &&
            !modules::ShowMessage(this, QStringLiteral("确定要关闭吗？"), QStringLiteral("请问"),
                                  modules::MsgIcon::Question, modules::MsgButtons::OkCancel))
            return;
        close();
    });
    return button;
}

QPushButton* TOrderEntryForm::AddTemplateButton(const char* name, const char* actionName, const QString& caption) {
    QPushButton* button = AddButton(name, caption);
    const QString action = QString::fromLatin1(actionName);
    // The action is searched by name on each call, so the button holds no pointer to it. Null
    // means that there are no main services yet or that they do not know the name.
    const auto bound = [action]() -> QAction* { return MainServices() ? MainServices()->Action(action) : nullptr; };
    connect(button, &QPushButton::clicked, this, [bound, action] {
        // Tested again at the click, since the action may have been disabled after the button was
        // enabled.
        if (bound() && bound()->isEnabled()) MainServices()->RunAction(action);
    });
    // The right may change between two shows of the window.
    templateButtons_ << qMakePair(button, bound);
    return button;
}

void TOrderEntryForm::FillUserCombos(const QList<QComboBox*>& boxes) {
    const QStringList names = GetUserNameList();
    for (QComboBox* box : boxes) {
        box->clear();
        box->addItems(names);
        // No user is preselected, so an unset choice can be told from the first name in the list.
        box->setCurrentIndex(-1);
    }
}

void TOrderEntryForm::FillCurrencies(QComboBox* box) {
    // The list is fetched only while it is empty, so later combo boxes are filled from the same
    // copy.
    if (CurrencyList.IsEmpty()) GetCurrencyList();
    box->clear();
    if (CurrencyList.IsEmpty()) {
        // These names carry no rate as item data, and SelectedRate therefore returns 1.0 for them.
        box->addItems(
            {QStringLiteral("人民币"), QStringLiteral("美元"), QStringLiteral("港元"), QStringLiteral("其他")});
    } else {
        for (int i = 0; i < CurrencyList.Count(); ++i)
            box->addItem(CurrencyList.Item(i).Name, CurrencyList.Item(i).Rate);
    }
    box->setCurrentIndex(0);
}

double TOrderEntryForm::SelectedRate(QComboBox* box) const {
    // Item data is missing for the built-in names and when nothing is selected; both count as a
    // rate of 1.0, which leaves an amount unchanged.
    const QVariant rate = box->currentData();
    return rate.isValid() ? rate.toDouble() : 1.0;
}

// ---- lines -----------------------------------------------------------------------------------------

int TOrderEntryForm::ColumnOf(const QString& field) const {
    // A field that the window does not show as a column gives -1, and callers test for that before
    // they use the index.
    for (int i = 0; i < columns_.size(); ++i)
        if (field.compare(QString::fromLatin1(columns_[i].field), Qt::CaseInsensitive) == 0) return i;
    return -1;
}

QStringList TOrderEntryForm::ColumnFields() const {
    QStringList fields;
    for (const LineColumn& c : columns_) fields << QString::fromLatin1(c.field);
    return fields;
}

// The totals are refreshed last, so they read the emptied grid. One row remains for typing.
void TOrderEntryForm::ClearAllData() {
    pmodelgrid->HideEditor();
    pmodelgrid->Clear();
    pmodelgrid->SetRowCount(1);
    DBGridEh1->hide();
    RefreshTotals();
}

// Returns the index of the last filled row plus one, so gaps count: text in rows 0 and 2 gives 3.
// Callers that need real lines must test each row, as KeptRows does. A cell with nothing but
// spaces is empty.
int TOrderEntryForm::LineCount() const {
    // From the bottom: every total and every typed key asks, so the empty
    // rows under the lines are all it reads.
    for (int row = pmodelgrid->RowCount() - 1; row >= 0; --row)
        for (int col = 0; col < columns_.size(); ++col)
            if (!columns_[col].computed && !pmodelgrid->GetCellText(col, row).trimmed().isEmpty()) return row + 1;
    return 0;
}

QString TOrderEntryForm::LineText(int row, const QString& field) const {
    const int col = ColumnOf(field);
    // A column that is not in this window, or a row below the grid's last, reads as empty text.
    // That lets one piece of code serve windows with different columns.
    return col < 0 || row >= pmodelgrid->RowCount() ? QString() : pmodelgrid->GetCellText(col, row);
}

double TOrderEntryForm::LineNumber(int row, const QString& field) const {
    return StrToFloatOrZero(LineText(row, field).trimmed().toStdString());
}

documents::LineValues TOrderEntryForm::Line(int row) const {
    // The keys are in lower case, however the window spelled its fields, so a reader of the map
    // must ask in lower case. The row is not checked here, unlike in LineText.
    LineValues line;
    for (int col = 0; col < columns_.size(); ++col)
        line.insert(QString::fromLatin1(columns_[col].field).toLower(), pmodelgrid->GetCellText(col, row));
    return line;
}

void TOrderEntryForm::SetLineText(int row, const QString& field, const QString& text) {
    const int col = ColumnOf(field);
    // Writes to an unknown column or past the line limit are dropped without a message. A MaxLines
    // of 0 means no limit.
    if (col < 0 || (MaxLines() > 0 && row >= MaxLines())) return;
    while (pmodelgrid->RowCount() <= row) pmodelgrid->AddRow();
    QString value = text;
    // The handler is called by hand so that a value set by code updates the amounts as a typed one
    // does. It takes the text by reference, so `value` is stored as the handler leaves it.
    OnCellChange(col, row, value);
    pmodelgrid->SetCellText(col, row, value);
    // During AppendLine the totals wait; it refreshes them once, after its last cell.
    if (!appending_) RefreshTotals();
}

void TOrderEntryForm::AppendLine(const QVariantMap& values) {
    // The new line goes below the last filled row, so an empty row higher up is not filled.
    int row = LineCount();
    if (MaxLines() > 0 && row >= MaxLines()) return;
    // The flag returns to its old value on each way out, an exception included; left set, it would
    // keep SetLineText from refreshing the totals.
    const QScopedValueRollback<bool> appending(appending_, true);
    for (auto it = values.begin(); it != values.end(); ++it)
        if (ColumnOf(it.key()) >= 0 && it.key().compare(QLatin1String("pquantity"), Qt::CaseInsensitive) != 0)
            SetLineText(row, it.key(), it.value().toString());
    // The quantity last, so the amounts see the price.
    for (auto it = values.begin(); it != values.end(); ++it)
        if (it.key().compare(QLatin1String("pquantity"), Qt::CaseInsensitive) == 0)
            SetLineText(row, it.key(), it.value().toString());
    // Keeps an empty row below the new line as long as the limit allows one. With MaxLines 5 and
    // the line in row 4, the test 5 < 5 fails and no row is added.
    if (pmodelgrid->RowCount() <= row + 1 && (MaxLines() == 0 || row + 1 < MaxLines())) pmodelgrid->AddRow();
    RefreshTotals();
}

// Writes the cells without OnCellChange, so amounts come back as they were stored and are not
// computed anew. It does not refresh the totals either; the caller does that after the last line.
void TOrderEntryForm::AppendStoredLine(const QVariantMap& values) {
    const int row = LineCount();
    if (MaxLines() > 0 && row >= MaxLines()) return;
    while (pmodelgrid->RowCount() <= row + 1) pmodelgrid->AddRow();
    for (auto it = values.begin(); it != values.end(); ++it)
        if (const int col = ColumnOf(it.key()); col >= 0) pmodelgrid->SetCellText(col, row, it.value().toString());
}

void TOrderEntryForm::AddStockLine(const QVariantMap& stock) {
    QVariantMap line = stock;
    // In a window with a selling price column, the stock's price is proposed as the selling price
    // too: a PPrice of 12.5 fills both cells. The keys are compared one by one because QVariantMap
    // distinguishes case.
    if (ColumnOf(QStringLiteral("PsellPrice")) >= 0)
        for (auto it = stock.begin(); it != stock.end(); ++it)
            if (it.key().compare(QLatin1String("PPrice"), Qt::CaseInsensitive) == 0)
                line.insert(QStringLiteral("PsellPrice"), it.value());
    AppendLine(line);
    // The hook receives the stock record as it came, without the selling price added to the line.
    StockLineAdded(stock);
}

void TOrderEntryForm::SetHeaderText(const QString& controlName, const QString& text) {
    // The input is found by its object name. If none has that name, the casts below all yield null
    // and nothing happens.
    QWidget* w = findChild<QWidget*>(controlName);
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        edit->setText(text);
    else if (auto* box = qobject_cast<QComboBox*>(w)) {
        // A fixed list keeps its present choice when the text is not among its items; an editable
        // one takes the text as typed.
        const int i = box->findText(text);
        if (i >= 0)
            box->setCurrentIndex(i);
        else if (box->isEditable())
            box->setEditText(text);
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(w))
        memo->setPlainText(text);
}

// ---- the "不打" box ----------------------------------------------------------------------------

bool TOrderEntryForm::IsCheckColumn(int col) const {
    return col >= 0 && QString::fromLatin1(columns_.value(col).field).compare(QLatin1String("chk"), Qt::CaseInsensitive) == 0;
}

bool TOrderEntryForm::IsChecked(const QString& text) {
    // Accepts what ToggleCheck writes ("True") as well as "1". Other text, an empty cell included,
    // is not ticked.
    const QString t = text.trimmed().toLower();
    return t == QLatin1String("true") || t == QLatin1String("1");
}

void TOrderEntryForm::ToggleCheck(int row) {
    const int col = ColumnOf(QStringLiteral("chk"));
    // A window without the check column, or a row outside the grid, leaves the grid unchanged.
    if (col < 0 || row < 0 || row >= pmodelgrid->RowCount()) return;
    pmodelgrid->SetCellText(col, row, IsChecked(pmodelgrid->GetCellText(col, row)) ? QStringLiteral("False")
                                                                                    : QStringLiteral("True"));
    pmodelgrid->update();
}

void TOrderEntryForm::DrawCheckCell(QPainter& p, const QRect& rect, bool checked) const {
    p.save();
    p.setPen(pmodelgrid->GridColor());
    p.drawRect(rect);
    QStyleOptionButton box;
    // The box is at most 13 pixels and leaves 2 pixels of the cell's height free: a cell of 22
    // gives 13, one of 12 gives 10.
    const int side = std::min(13, rect.height() - 2);
    box.rect = QRect(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side);
    box.state = QStyle::State_Enabled | (checked ? QStyle::State_On : QStyle::State_Off);
    pmodelgrid->style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, &p, pmodelgrid);
    p.restore();
}

// ---- amounts ---------------------------------------------------------------------------------------

double TOrderEntryForm::HeaderNumber(QLineEdit* edit) const {
    // A window without the edit passes null and gets 0. TaxRate relies on this where EdtRate was
    // not created.
    return edit ? StrToFloatOrZero(edit->text().trimmed().toStdString()) : 0;
}

double TOrderEntryForm::TaxRate() const {
    return HeaderNumber(EdtRate);
}

void TOrderEntryForm::RecomputeLine(int row) {
    const LineAmounts a =
        AmountsOf(LineNumber(row, QStringLiteral("pquantity")), LineNumber(row, PriceField()), TaxRate());
    const int amountCol = ColumnOf(QStringLiteral("PayMentAmount"));
    const int taxCol = ColumnOf(QStringLiteral("PayMentTaxamount"));
    // A row with neither quantity nor price shows blank amounts instead of zeros. If just one of
    // them is filled, the amounts are written as numbers.
    const bool empty = LineText(row, QStringLiteral("pquantity")).trimmed().isEmpty() &&
                       LineText(row, PriceField()).trimmed().isEmpty();
    pmodelgrid->SetCellText(amountCol, row, empty ? QString() : NumberText(a.amount));
    pmodelgrid->SetCellText(taxCol, row, empty ? QString() : NumberText(a.taxAmount));
}

// Takes the numbers from the caller because, during an edit, the grid still holds the old text of
// the changed cell. RecomputeLine reads both from the grid and so suits rows at rest.
void TOrderEntryForm::SetLineAmounts(int row, double quantity, double price) {
    const LineAmounts a = AmountsOf(quantity, price, TaxRate());
    pmodelgrid->SetCellText(ColumnOf(QStringLiteral("PayMentAmount")), row, NumberText(a.amount));
    pmodelgrid->SetCellText(ColumnOf(QStringLiteral("PayMentTaxamount")), row, NumberText(a.taxAmount));
}

void TOrderEntryForm::RecomputeAllLines() {
    if (LineCount() == 0) return;
    // While this is set, OnCellChange queues no refresh for model cells; the single RefreshTotals
    // at the end covers all rows.
    recomputing_ = true;
    for (int row = 0; row < LineCount(); ++row) RecomputeLine(row);
    recomputing_ = false;
    RefreshTotals();
}

void TOrderEntryForm::RefreshTotals() {
    // The window's own total is worked out first, then the sums under the columns.
    CalcTotal();
    RefreshFooters();
}

void TOrderEntryForm::RefreshFooters() {
    if (footerSums_.isEmpty()) return;
    // The fields are matched to columns on each refresh, and one without a column is passed over.
    // With no lines the footer is blank rather than 0.
    for (const QString& field : std::as_const(footerSums_))
        if (const int col = ColumnOf(field); col >= 0)
            pmodelgrid->Columns()[col].SetFooter(LineCount() > 0 ? NumberText(SumOfLines(field)) : QString());
}

double TOrderEntryForm::SumOfLines(const QString& field) const {
    double sum = 0;
    const int lines = LineCount();
    // A row without a model adds nothing: quantities 10, 5 and 20, where the second row has no
    // model, sum to 30.
    for (int row = 0; row < lines; ++row)
        if (!LineText(row, QStringLiteral("pmodel")).trimmed().isEmpty()) sum += LineNumber(row, field);
    return sum;
}

void TOrderEntryForm::OnCellChange(int col, int row, QString& text) {
    const QString field = QString::fromLatin1(columns_.value(col).field);
    const bool quantity = field.compare(QLatin1String("pquantity"), Qt::CaseInsensitive) == 0;
    const bool price = field.compare(PriceField(), Qt::CaseInsensitive) == 0;
    if (!quantity && !price) {
        // The model takes part in no amount, but SumOfLines counts only rows that have one. Typing
        // or clearing it can therefore change the totals.
        if (!recomputing_ && field.compare(QLatin1String("pmodel"), Qt::CaseInsensitive) == 0)
            QMetaObject::invokeMethod(
                this, [this] { RefreshTotals(); }, Qt::QueuedConnection);
        return;
    }
    // The changed value comes from `text` and the other from the grid. If the grid holds quantity
    // 10 and price 2 and the user types 12 as the quantity, q is 12 and p is 2; reading both from
    // the grid would still give 10.
    const double q =
        quantity ? StrToFloatOrZero(text.trimmed().toStdString()) : LineNumber(row, QStringLiteral("pquantity"));
    const double p = price ? StrToFloatOrZero(text.trimmed().toStdString()) : LineNumber(row, PriceField());
    SetLineAmounts(row, q, p);
    // The total reads the grid, which takes the typed text only after this handler.
    QMetaObject::invokeMethod(
        this, [this] { RefreshTotals(); }, Qt::QueuedConnection);
}

// ---- pick list ---------------------------------------------------------------------------------------

bool TOrderEntryForm::GridKeyDown(int key) {
    const QString field = QString::fromLatin1(columns_.value(pmodelgrid->Col()).field);
    const bool model = field.compare(QLatin1String("pmodel"), Qt::CaseInsensitive) == 0;
    // With the list open below the model cell, Down and Enter both go into the list, and this
    // comes before Enter's move to the right.
    if ((key == Qt::Key_Down || IsEnter(key)) && model && DBGridEh1->isVisible()) {
        pickList_->Enter();
        return true;
    }
    // Returning false leaves the key to the caller's usual handling. Enter on a cell in which
    // nothing was typed ends here.
    if (!IsEnter(key) || !EnterMovesRight() || TypedText().trimmed().isEmpty()) return false;
    int next = pmodelgrid->Col();
    // Stops at the first visible column to the right: from column 1, with column 2 hidden, `next`
    // becomes 3. If it does not change, the current column was the last visible one.
    for (int col = next + 1; col < columns_.size() && next == pmodelgrid->Col(); ++col)
        if (pmodelgrid->Columns()[col].Visible()) next = col;
    if (next != pmodelgrid->Col()) {
        pmodelgrid->SetCol(next);
        return true;
    }
    // At the last column a new line follows.
    const int row = pmodelgrid->Row() + 1;
    // At the line limit the key still counts as used, though the cell stays where it is.
    if (MaxLines() > 0 && row >= MaxLines()) return true;
    if (pmodelgrid->RowCount() <= row) pmodelgrid->AddRow();
    pmodelgrid->SetRow(row);
    pmodelgrid->SetCol(FirstLineColumn());
    return true;
}

QString TOrderEntryForm::CurrentField() const {
    return QString::fromLatin1(columns_.value(pmodelgrid->Col()).field);
}

QString TOrderEntryForm::TypedText() const {
    TExcelTitle* editor = pmodelgrid->Editor();
    // Typed text is in the editor while that is visible and in the grid's own buffer otherwise.
    return editor && editor->isVisible() ? editor->text() : pmodelgrid->BuffString();
}

void TOrderEntryForm::PickListKey(int key) {
    if (IsModifierKey(key) || key == Qt::Key_Escape) return;
    const QString field = QString::fromLatin1(columns_.value(pmodelgrid->Col()).field);
    const bool model = field.compare(QLatin1String("pmodel"), Qt::CaseInsensitive) == 0;
    const bool replace = field.compare(QLatin1String("ReplaceModel"), Qt::CaseInsensitive) == 0;
    // A key in a column without a list hides the list. In the replacement column moving and
    // deleting keys hide it as well; in the model column they do so only if the window asks for
    // it, and otherwise fill the list anew.
    if ((!model && !replace) || (IsNavigationKey(key) && (replace || NavigationHidesPickList()))) {
        DBGridEh1->hide();
        return;
    }
    // These keys did their work on the press. Filling the list again on the release would disturb
    // the one just entered.
    if (IsEnter(key) || key == Qt::Key_Down) return;
    // This runs inside an event filter, and Qt does not support exceptions that leave an event
    // handler, so a failed query is reported here.
    try {
        FillPickList(pmodelgrid->Row(), TypedText().trimmed(), replace);
    } catch (const std::exception& e) {
        modules::ReportFailure(this, e);
    }
}

void TOrderEntryForm::FillPickList(int row, const QString& key, bool replaceColumn) {
    const QString sql = PickListSql(row, key, replaceColumn);
    // An empty statement means there is nothing to look up for this text, and the list stays as it
    // is.
    if (sql.isEmpty()) return;
    std::optional<StockCacheFilter> cached;
    // `cached` stays empty when the window does not read the stock cache or the cache is not
    // ready; the statement is passed in either case.
    if (ReadsStockCache() && StockCacheReady()) {
        cached = StockCacheFilter{key};
        // For the model column the package, brand and year already in the line narrow the search.
        // A replacement is searched by its typed text alone, since it may differ in all three.
        if (!replaceColumn)
            cached = StockCacheFilter{key, LineText(row, QStringLiteral("ppackage")),
                                      LineText(row, QStringLiteral("pproductor")),
                                      LineText(row, QStringLiteral("pproductdate"))};
    }
    pickList_->Fill(row, replaceColumn, sql, cached);
}

void TOrderEntryForm::TakePickRow(int row) {
    pickList_->Take(row);
}

// ---- header and lines shared by the documents -------------------------------------------------------------

bool TOrderEntryForm::CheckRequired(const QList<QPair<QLineEdit*, QString>>& required) {
    // Stops at the first blank input and puts the focus there, so the user sees one message at a
    // time, in the order of the list.
    for (const auto& [edit, message] : required) {
        if (edit->text().trimmed().isEmpty()) {
            edit->setFocus();
            modules::ShowMessage(this, message, QStringLiteral("提示"), modules::MsgIcon::None);
            return false;
        }
    }
    // The cell editor is closed and the totals are refreshed before the lines are counted, so no
    // edit is open while a save goes on.
    pmodelgrid->HideEditor();
    RefreshTotals();
    if (LineCount() == 0) {
        modules::ShowMessage(this, QStringLiteral("产品信息必须输入"), QStringLiteral("提示"), modules::MsgIcon::None);
        return false;
    }
    return true;
}

TModelSellOrderDetail TOrderEntryForm::SellDetailOf(int row, const QString& orderGuid) const {
    TModelSellOrderDetail d;
    // Each call makes a new GUID, so calling twice for one row gives two different details.
    // Columns the window lacks yield empty text or 0.
    d.SalesOrderDetailGUID = NewGuidText();
    d.SalesOrderGuid = orderGuid;
    d.PModel = LineText(row, "pmodel");
    d.PProductor = LineText(row, "pproductor");
    d.PPackage = LineText(row, "ppackage");
    d.PProductDate = LineText(row, "pproductdate");
    d.Packaging = LineText(row, "packaging");
    d.StoreLocation = LineText(row, "storelocation");
    d.Marking = LineText(row, "marking");
    d.CompanyCode = LineText(row, "companycode");
    d.ReplaceModel = LineText(row, "replacemodel");
    d.PMemo = LineText(row, "pmemo");
    d.Punit = LineText(row, "punit");
    d.Description = LineText(row, "description");
    d.Description2 = LineText(row, "description2");
    d.PQuantity = LineNumber(row, "pquantity");
    d.Weight = LineNumber(row, "weight");
    d.PCostPrice = LineNumber(row, "pcostprice");
    d.PPrice = LineNumber(row, "pprice");
    d.Psellprice = LineNumber(row, "psellprice");
    // Both amounts are taken from the cells as shown and not computed again, so the record agrees
    // with what the user saw.
    d.PaymentAmount = LineNumber(row, "paymentamount");
    d.PaymentTaxAmount = LineNumber(row, "paymenttaxamount");
    d.yunfei = LineNumber(row, "yunfei");
    d.Huikou = LineNumber(row, "huikou");
    d.Qitafei = LineNumber(row, "qitafei");
    return d;
}

void TOrderEntryForm::PickCompany(QLineEdit* codeEdit, int customType) {
    QWidget* picker = CreateWindow(QStringLiteral("TChoseCustomerForm"));
    if (!picker) {
        modules::ReportFailure(this, QStringLiteral("选择客户供应商窗口不可用"));
        return;
    }
    // The picker is known only by its class name, so the type goes in and the code comes out
    // through Qt properties. The type must be set before the window runs.
    picker->setProperty("CustomType", customType);
    // Cancelling, or accepting without a code, leaves the code edit as it was.
    if (RunModal(picker) == QDialog::Accepted && !picker->property("currentcode").toString().isEmpty())
        codeEdit->setText(picker->property("currentcode").toString());
    // This method owns the picker. Its result has to be read before this line, and RunModal must
    // leave the window alive.
    delete picker;
}

void TOrderEntryForm::ShowCompany(const TModelcustomer& company, const QList<QLineEdit*>& inputs) {
    // Values and inputs are matched by position, so the caller lists its edits as name, contact,
    // phone, fax, address. A shorter list fills just the leading ones.
    const QStringList values = {company.CompanyName, company.LinkMan, company.Phone, company.Fax, company.Address};
    for (int i = 0; i < inputs.size() && i < values.size(); ++i) inputs[i]->setText(values[i]);
}

// ---- header and order -------------------------------------------------------------------------------------

QList<int> TOrderEntryForm::KeptRows(int& skipped) const {
    QList<int> kept;
    skipped = 0;
    for (int row = 0; row < LineCount(); ++row) {
        // A line needs a model and a quantity other than zero; a negative quantity is kept. Of
        // four rows, one without a model and one with quantity 0, two are kept and `skipped` is 2.
        // Empty rows between lines count as skipped too.
        if (LineText(row, "pmodel").trimmed().isEmpty() || LineNumber(row, "pquantity") == 0)
            ++skipped;
        else
            kept << row;
    }
    return kept;
}

TModelcustomer TOrderEntryForm::CompanyFromHeader(int customType) const {
    TModelcustomer c;
    c.CustomerGuid = NewGuidText();
    c.CompanyName = edtName->text();
    c.CompanyCode = EdtCode->text().trimmed();
    c.LinkMan = EdtMan->text();
    c.Phone = EdtTel->text();
    c.Fax = EdtFax ? EdtFax->text() : QString();
    c.Address = edtaddress->text();
    c.CustomerType = customType;
    // The record is built as a new one, so creator and last editor are the same user, and both
    // times come from a single reading of the clock.
    c.AddUserID = c.UpdateUserid = CurrentUserId;
    c.AddUserName = CurrentUserName;
    c.CreateTime = c.UpdateTime = QDateTime::currentDateTime();
    return c;
}

int TOrderEntryForm::PrintCount(const QString& column, bool raise) {
    return documents::PrintCount(*this, EdtCode->text(), column, raise);
}

PrintValues TOrderEntryForm::CompanyPrintHead(const QString& nameKey) const {
    return {{nameKey, edtName->text()},
            {QStringLiteral("LinkMan"), EdtMan->text()},
            {QStringLiteral("Phone"), EdtTel->text()},
            {QStringLiteral("Fax"), EdtFax->text()},
            {QStringLiteral("Address"), edtaddress->text()}};
}

// Midnight stands for a date without a time.
QDateTime TOrderEntryForm::AtDate(const QDate& date) {
    return QDateTime(date, QTime(0, 0));
}

// ---- saving ---------------------------------------------------------------------------------------------

bool TOrderEntryForm::CheckSave(const QList<QPair<QLineEdit*, QString>>& required) {
    if (!CheckRequired(required)) return false;
    if (opertype == OTLook) {
        modules::ShowMessage(this, QStringLiteral("单据已审核不允许修改"), QStringLiteral("警告"),
                             modules::MsgIcon::Warning);
        return false;
    }
    // The number is made last, after the inputs have passed, and only for a new document; a stored
    // one keeps its number. If none can be made, the save ends here.
    return opertype != OTAdd || MakeCode(edtordernum);
}

bool TOrderEntryForm::ConfirmSave(int kept, int skipped) {
    if (kept == 0) {
        modules::ShowMessage(this, QStringLiteral("没有一条合规则的库存"), QStringLiteral("提示"),
                             modules::MsgIcon::Error);
        return false;
    }
    // The number of lines is named only when some were left out: 3 kept and 2 skipped asks about
    // 3, while 5 kept and none skipped asks the plain question.
    const QString question = skipped > 0 ? QStringLiteral("合规则的库存条数为：") + QString::number(kept) +
                                               QStringLiteral("，确定要保存吗？")
                                         : QStringLiteral("确定要保存吗？");
    return modules::ShowMessage(this, question, QStringLiteral("请问"), modules::MsgIcon::Question,
                                modules::MsgButtons::OkCancel);
}

bool TOrderEntryForm::MakeCode(QLineEdit* codeEdit) {
    try {
        const auto code = records::MakeDocumentCode(*this, kind_);
        // No code means that the last stored one could not be continued. The message shows what
        // the edit holds, which stays unchanged.
        if (!code) {
            modules::ReportFailure(this, QStringLiteral("单据号无法生成：") + codeEdit->text());
            return false;
        }
        // The number is proposed, not reserved; another user may store it before this document is
        // saved.
        codeEdit->setText(*code);
        return true;
    } catch (const std::exception& e) {
        modules::ReportFailure(this, e);
        return false;
    }
}

// ---- printing ---------------------------------------------------------------------------------------------

QList<PrintValues> TOrderEntryForm::MergedRecords(const QList<LineValues>& lines, int& rows) const {
    return documents::MergedRecords(lines, VisibleFields(), PriceField(), rows);
}

QStringList TOrderEntryForm::VisibleFields() const {
    QStringList fields;
    // Goes by the visibility declared in LineColumns and lists the fields in the grid's present
    // order.
    for (const LineColumn& c : columns_)
        if (c.visible) fields << QString::fromLatin1(c.field);
    return fields;
}

bool TOrderEntryForm::PrintDocument(const QString& item, const QString& templatePath, const QString& fields,
                                    const documents::PrintDocument& document) {
    try {
        const documents::PrintOutcome outcome =
            documents::PreviewDocument(*this, ProgramFolder(), item, templatePath, fields, document);
        // A warning takes precedence over a failure, so at most one message appears for each
        // outcome.
        if (!outcome.warning.isEmpty())
            modules::ShowMessage(this, outcome.warning, QStringLiteral("警告"), modules::MsgIcon::Warning);
        else if (!outcome.failure.isEmpty())
            modules::ReportFailure(this, outcome.failure);
        // True only when the preview was made; an exception is reported and gives false.
        return outcome.previewed;
    } catch (const std::exception& e) {
        modules::ReportFailure(this, e);
        return false;
    }
}

// ---- user interface ---------------------------------------------------------------------------------------

QString TOrderEntryForm::AskText(const QString& caption, const QString& prompt) {
    // Cancel returns a null string, which isEmpty cannot tell from a confirmed blank answer; a
    // caller that cares must use isNull.
    return QInputDialog::getText(this, caption, prompt);
}

QWidget* TOrderEntryForm::CreateWindow(const QString& className) {
    return modules::ModuleRegistry::Create(className);
}

int TOrderEntryForm::RunModal(QWidget* window) {
    return modules::RunModal(window);
}

// A derived window may supply another folder, as ShellOrderEntryForm does; layouts and print
// previews both use the result.
QString TOrderEntryForm::ProgramFolder() const {
    return modules::ProgramFolder();
}
