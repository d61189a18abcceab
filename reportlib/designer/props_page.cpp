/*
 * Draws a two-column grid of captions and values from a tree of items and edits the current row's
 * value in one line editor laid over its cell. A change to the tree asks for a rebuild, which
 * flattens the unfolded items into a row list; the current and top rows are indexes into that
 * list. Typed text collects in the grid, is handed to the item when the row is left, Enter is
 * pressed or focus goes elsewhere, and is then read back into the editor. Changes made between
 * BeginUpdate and EndUpdate share one rebuild, so the two calls must be paired.
 */
#include "reportlib/designer/props_page.h"

#include "reportlib/format/report_messages.h"

#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QToolButton>

#include <algorithm>

namespace kest {

namespace {

constexpr int kSplitterZone = 4;
// Least width of the caption column, and of the value column as long as the grid is wide enough
// for both; see SetSplitter.
constexpr int kMinColumn = 40;
constexpr int kBoxSize = 9;
constexpr int kCaptionGap = 13;  // box and its margins before a caption
constexpr int kEmptyListHeight = 20;

// The grid's bevel colours, as the platform's 3-D look names them.
QColor BtnHighlight(const QWidget* w) { return w->palette().color(QPalette::Light); }
QColor Light3D(const QWidget* w) { return w->palette().color(QPalette::Midlight); }
QColor BtnShadow(const QWidget* w) { return w->palette().color(QPalette::Dark); }
QColor DkShadow3D(const QWidget* w) { return w->palette().color(QPalette::Shadow); }

// Leaves the painter's pen in the given colour, so text drawn afterwards needs its pen set again.
void DrawHLine(QPainter& painter, const QColor& color, int x1, int x2, int y) {
    painter.setPen(color);
    painter.drawLine(x1, y, x2, y);
}

void DrawVLine(QPainter& painter, const QColor& color, int x, int y1, int y2) {
    painter.setPen(color);
    painter.drawLine(x, y1, x, y2);
}

// The main Enter key and the one on the keypad count alike.
bool IsEnter(const QKeyEvent* event) {
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

}  // namespace

// ---------------------------------------------------------------- items

TPropsPageItem::TPropsPageItem(TCustomPropsPage* AOwner, TPropsPageItem* AParent)
    : FParent(AParent), FOwner(AOwner) {}

// The children are freed after this by the list, and clear their own rows.
TPropsPageItem::~TPropsPageItem() {
    // The slot is set to null rather than erased, so the other rows keep their numbers until the
    // next rebuild. Until then RowItem can return null for a row within range, and its callers
    // have to check.
    if (FRow >= 0 && FRow < FOwner->RowCount() && FOwner->FRows[FRow] == this) FOwner->FRows[FRow] = nullptr;
}

// Children are made by the grid's virtual CreateItem, so a derived page can supply its own item
// class at any depth.
TPropsPageItem* TPropsPageItem::CreateItem() {
    return FOwner->CreateItem(this);
}

void TPropsPageItem::Changed() {
    FOwner->RowsChanged();
}

// The base item keeps its value as plain text; a derived item overrides this and SetValue to reach
// the real one.
QString TPropsPageItem::GetValue() {
    return FDisplayValue;
}

void TPropsPageItem::SetValue(const QString& value) {
    SetDisplayValue(value);
}

// The base item offers no entries, and its list then opens at kEmptyListHeight.
void TPropsPageItem::GetPickList(QStringList&) {}

int TPropsPageItem::MeasurePickListItemHeight(const QString&, const QFontMetrics& metrics) {
    return metrics.height();
}

// This is width needed in addition to the text, which the callers measure themselves; zero means
// the text alone.
int TPropsPageItem::MeasurePickListItemWidth(const QString&, const QFontMetrics&) {
    return 0;
}

void TPropsPageItem::DrawPickListItem(QPainter&, const QString&, const QRect&, bool) {}

// A row marked mieYes may unfold while it has no children yet, which lets ExpandItem create them.
// The update bracket holds back the rebuilds asked for by new children until they are all in
// place, and FExpanded is already true by then, so the rebuild lists them.
void TPropsPageItem::Expand() {
    if (FExpanded || !CanExpand()) return;
    FOwner->BeginUpdate();
    FExpanded = true;
    FOwner->ExpandItem(this);
    Changed();
    FOwner->EndUpdate();
}

// CollapseItem runs with FExpanded already false and may drop the children; the rows are rebuilt
// after it returns.
void TPropsPageItem::Collapse() {
    if (!FExpanded) return;
    FOwner->BeginUpdate();
    FExpanded = false;
    FOwner->CollapseItem(this);
    Changed();
    FOwner->EndUpdate();
}

// A top-level row is at level 0, so "Font.Size" is at level 1.
int TPropsPageItem::Level() const {
    int level = 0;
    for (TPropsPageItem* up = FParent; up; up = up->FParent) ++level;
    return level;
}

// Built from the stored captions, not from the text DisplayCaption returns, so a localised caption
// does not change the path.
QString TPropsPageItem::FullCaption() const {
    return FParent ? FParent->FullCaption() + QLatin1Char('.') + FCaption : FCaption;
}

// With mieAuto the children decide; mieYes shows the box even over an empty row.
bool TPropsPageItem::CanExpand() const {
    return FExpandable == mieYes || (FExpandable == mieAuto && Count() > 0);
}

void TPropsPageItem::SetCaption(const QString& value) { Store(FCaption, value); }

void TPropsPageItem::SetExpandable(TPropsPageItemExpandable value) {
    if (value == FExpandable) return;
    FExpandable = value;
    // A row that can no longer unfold is folded here directly, without a call to CollapseItem.
    FExpanded = FExpanded && CanExpand();
    Changed();
}

void TPropsPageItem::SetDisplayValue(const QString& value) { Store(FDisplayValue, value); }

void TPropsPageItem::SetEditStyle(TEditStyle value) { Store(FEditStyle, value); }

void TPropsPageItem::SetReadOnly(bool value) { Store(FReadOnly, value); }

void TPropsPageItem::SetAutoUpdate(bool value) { Store(FAutoUpdate, value); }

void TPropsPageItem::SetOwnerDrawPickList(bool value) { Store(FOwnerDrawPickList, value); }

void TPropsPageItem::SetDropDownList(bool value) {
    // For such a row the editor drops typed text, and a value is chosen from the list.
    FDropDownList = value;
    Changed();
}

TPropsPageItem* TPropsPageItems::CreateItem() {
    return FOwner->CreateItem(nullptr);
}

void TPropsPageItems::Changed() {
    FOwner->RowsChanged();
}

// ---------------------------------------------------------------- in-place editor

namespace {

// Entries of an owner-drawn list, measured and drawn by the row's item.
class TOwnerDrawnEntries : public QStyledItemDelegate {
public:
    TOwnerDrawnEntries(TCustomPropsPage* grid, QObject* parent) : QStyledItemDelegate(parent), m_grid(grid) {}
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // The item is looked up at each call instead of being kept, because a rebuild can replace
        // the rows while this delegate lives on with the list.
        TPropsPageItem* item = m_grid->CurrentItem();
        if (!item) return QStyledItemDelegate::sizeHint(option, index);
        const QString text = index.data().toString();
        const QFontMetrics metrics(option.font);
        return {metrics.horizontalAdvance(text) + item->MeasurePickListItemWidth(text, metrics),
                item->MeasurePickListItemHeight(text, metrics)};
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        TPropsPageItem* item = m_grid->CurrentItem();
        const bool selected = option.state & QStyle::State_Selected;
        const QColor back = option.palette.color(selected ? QPalette::Highlight : QPalette::Base);
        // Background, pen and painter background are ready before the item draws, so it needs to
        // add just its own content. With no current item the entry stays blank.
        painter->fillRect(option.rect, back);
        painter->setBackground(back);
        painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        if (item) item->DrawPickListItem(*painter, index.data().toString(), option.rect, selected);
    }

private:
    TCustomPropsPage* m_grid;
};

}  // namespace

// The editor is a child of the viewport, so the rectangles CellRect returns can be used as its
// geometry unchanged.
TPropsPageInplaceEdit::TPropsPageInplaceEdit(TCustomPropsPage* AOwner)
    : QLineEdit(AOwner->viewport()), FGrid(AOwner) {
    setObjectName(QStringLiteral("InplaceEdit"));
    setFrame(false);
    FButton = new QToolButton(this);
    FButton->setObjectName(QStringLiteral("EditButton"));
    // Clicking the button must not take the keyboard focus from the text.
    FButton->setFocusPolicy(Qt::NoFocus);
    FButton->hide();
    // Both signals are connected once and each handler checks the style: the list opens on the
    // press, the dialog after the release.
    connect(FButton, &QToolButton::pressed, this, &TPropsPageInplaceEdit::ButtonPressed);
    connect(FButton, &QToolButton::clicked, this, &TPropsPageInplaceEdit::ButtonClicked);
    // A window of its own that is never activated (as a tip is not):
    // typing stays in the editor, which hands the list its keys.
    FPickList = new QListWidget(this);
    FPickList->setObjectName(QStringLiteral("PickList"));
    FPickList->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    FPickList->setAttribute(Qt::WA_ShowWithoutActivating);
    FPickList->setFocusPolicy(Qt::NoFocus);
    FPickList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Mouse events over the entries go to the list's viewport, not to the list widget itself.
    FPickList->viewport()->installEventFilter(this);
    FPickList->hide();
    // The signal textEdited comes from the user's typing and not from setText. Code that sets the
    // text as a user's choice therefore calls EditTextChanged itself, as CloseUp and RowKeys do.
    connect(this, &QLineEdit::textEdited, FGrid, &TCustomPropsPage::EditTextChanged);
    Restyle(esSimple, false);
}

TPropsPageInplaceEdit::~TPropsPageInplaceEdit() {
    // The list may still be open here, with the application-wide filter from DropDown installed.
    qApp->removeEventFilter(this);
}

bool TPropsPageInplaceEdit::ListVisible() const {
    return FPickList->isVisible();
}

// An open list is closed without taking its choice, since it belonged to the former style or row.
// The look is then set from scratch: a read-only row takes the grid's own colours, others the
// application's standard ones.
void TPropsPageInplaceEdit::Restyle(TEditStyle style, bool readOnlyLook) {
    if (ListVisible()) CloseUp(false);
    FEditStyle = style;
    FReadOnlyStyle = readOnlyLook;
    FButton->setVisible(style != esSimple);
    FButton->setArrowType(style == esPickList ? Qt::DownArrow : Qt::NoArrow);
    FButton->setText(style == esEllipsis ? QStringLiteral("...") : QString());
    // The right margin keeps the text from running under the button.
    setTextMargins(0, 0, style == esSimple ? 2 : ButtonWidth + 2, 0);
    QPalette look = palette();
    const QPalette standard = QApplication::palette(this);
    look.setColor(QPalette::Base, readOnlyLook ? FGrid->Color() : standard.color(QPalette::Base));
    look.setColor(QPalette::Text, readOnlyLook ? FGrid->ValuesColor() : standard.color(QPalette::Text));
    setPalette(look);
    setReadOnly(readOnlyLook);
    // A null event places the button for the current size without passing a resize to the base
    // class.
    resizeEvent(nullptr);
}

// Two pixels shorter than the cell, so that the row's bottom edge shows.
void TPropsPageInplaceEdit::UpdateLoc(const QRect& cell) {
    // Setting the geometry can lead back here through resize handling; the flag stops the nested
    // call.
    if (FChangingBounds) return;
    FChangingBounds = true;
    setGeometry(cell.x(), cell.y(), cell.width(), std::max(0, cell.height() - 2));
    FChangingBounds = false;
}

void TPropsPageInplaceEdit::resizeEvent(QResizeEvent* event) {
    if (event) QLineEdit::resizeEvent(event);
    FButton->setGeometry(width() - ButtonWidth, 0, ButtonWidth, height());
}

// Does nothing when the list is already open or there is no current row. The entries are fetched
// afresh at each opening, so the item can answer by its present state.
void TPropsPageInplaceEdit::DropDown() {
    TPropsPageItem* item = FGrid->CurrentItem();
    if (ListVisible() || !item) return;
    FPickList->clear();
    const bool ownerDrawn = item->OwnerDrawPickList();
    FPickList->setItemDelegate(ownerDrawn ? new TOwnerDrawnEntries(FGrid, FPickList)
                                          : new QStyledItemDelegate(FPickList));
    // Owner-drawn entries may differ in height, so the list has to ask for each one's size.
    FPickList->setUniformItemSizes(!ownerDrawn);
    FPickList->setPalette(palette());
    FPickList->setFont(font());
    QStringList values;
    item->GetPickList(values);
    FPickList->addItems(values);
    // An empty text selects no entry, even when the list holds an empty one.
    const int at = text().isEmpty() ? -1 : static_cast<int>(values.indexOf(text()));
    FPickList->setCurrentRow(at);
    if (at < 0) FPickList->clearSelection();
    // The size depends on the entries and the font, so it is worked out after both are set and
    // before the list is placed.
    SizePickList();
    QPoint below = mapToGlobal(QPoint(0, height()));
    const QScreen* screen = this->screen();
    // A list that would pass the bottom of the screen opens above the editor instead. With the
    // editor at y 1000, 15 high, and a list of 120 on a screen ending at 1079, 1135 is too low, so
    // the list goes to 880.
    if (screen && below.y() + FPickList->height() > screen->geometry().bottom())
        below = mapToGlobal(QPoint(0, -FPickList->height()));
    FPickList->move(below);
    FPickList->show();
    if (at >= 0) FPickList->scrollToItem(FPickList->item(at));
    // While the list is open the whole application is watched, so that a press on another widget
    // can close it. CloseUp removes the filter again.
    qApp->installEventFilter(this);
}

// Needs a current item, which DropDown has checked. Owner-drawn entries are measured and summed
// one by one; plain ones share the height of the first and are limited by DropDownRows.
void TPropsPageInplaceEdit::SizePickList() {
    TPropsPageItem* item = FGrid->CurrentItem();
    const QFontMetrics metrics(FPickList->font());
    const int count = FPickList->count();
    int height = kEmptyListHeight;
    int widest = 0;
    if (count > 0 && item->OwnerDrawPickList()) {
        height = 4;
        for (int i = 0; i < count; ++i) {
            const QString entry = FPickList->item(i)->text();
            height += item->MeasurePickListItemHeight(entry, metrics);
            widest = std::max(widest, metrics.horizontalAdvance(entry) + item->MeasurePickListItemWidth(entry, metrics));
        }
    } else if (count > 0) {
        // A limit of zero or less shows all the entries. With a limit of 8, 20 entries of 16
        // pixels give 8 * 16 + 4 = 132.
        const int rows = DropDownRows > 0 ? std::min(count, DropDownRows) : count;
        height = rows * FPickList->sizeHintForRow(0) + 4;
        for (int i = 0; i < count; ++i) widest = std::max(widest, metrics.horizontalAdvance(FPickList->item(i)->text()));
    }
    const int frame = 2 * FPickList->frameWidth();
    const int scrollBar = count > DropDownRows && !item->OwnerDrawPickList()
                              ? FPickList->verticalScrollBar()->sizeHint().width()
                              : 0;
    // A long owner-drawn list keeps to the screen and scrolls.
    if (const QScreen* screen = this->screen()) height = std::min(height, screen->availableGeometry().height());
    // The list is at least as wide as the editor and grows for a longer entry.
    FPickList->resize(std::max(width(), widest + frame + scrollBar), height);
}

// The filter goes and the list is hidden before the value is applied. Applying can rebuild the
// rows and restyle the editor, and Restyle must then find the list closed, or it would call back
// in here.
void TPropsPageInplaceEdit::CloseUp(bool accept) {
    if (!ListVisible()) return;
    qApp->removeEventFilter(this);
    FPickList->hide();
    QListWidgetItem* chosen = FPickList->currentItem();
    TPropsPageItem* item = FGrid->CurrentItem();
    if (!accept || !item) return;
    // Without a usable entry, or on a read-only row, the text stays as it is, and accepting
    // applies what the editor already held.
    if (chosen && !chosen->text().isEmpty() && !item->ReadOnly()) {
        setText(chosen->text());
        FGrid->EditTextChanged(text());
    }
    FGrid->Guarded([this] { FGrid->ApplyEdit(FGrid->Row()); });
    selectAll();
}

// The scroll bar and viewport of the list count as the list too, so the parents are climbed until
// the list or the top is reached.
bool TPropsPageInplaceEdit::OnPickList(QObject* watched) const {
    for (auto* w = qobject_cast<QWidget*>(watched); w; w = w->parentWidget())
        if (w == FPickList) return true;
    return false;
}

bool TPropsPageInplaceEdit::eventFilter(QObject* watched, QEvent* event) {
    // The filter on the list's viewport stays installed for good, so events also arrive here while
    // the list is closed.
    if (!ListVisible()) return false;
    const auto type = event->type();
    if (type == QEvent::MouseButtonRelease && watched == FPickList->viewport()) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            // A release over the entries accepts the current one. When the button was pressed
            // there but let go outside, the list closes without a choice.
            CloseUp(FPickList->viewport()->rect().contains(mouse->position().toPoint()));
            return true;
        }
    }
    // A press anywhere but on the list or the button only closes the list.
    if ((type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) && watched->isWidgetType() &&
        !OnPickList(watched) && watched != FButton) {
        // The press is swallowed, so closing the list does not also select a row or push another
        // control. The editor's button is exempt because ButtonPressed closes the list itself; if
        // it were closed here first, the same press would open it again.
        CloseUp(false);
        FGrid->ShowEditor();
        return true;
    }
    return false;
}

// Closing the list by its button drops the choice, whereas Alt+Down and Alt+Up accept it.
void TPropsPageInplaceEdit::ButtonPressed() {
    if (FEditStyle != esPickList) return;
    if (ListVisible())
        CloseUp(false);
    else
        DropDown();
}

// The dialog may have changed the value, so the whole text is selected afterwards, ready to be
// typed over.
void TPropsPageInplaceEdit::ButtonClicked() {
    if (FEditStyle != esEllipsis) return;
    if (TPropsPageItem* item = FGrid->CurrentItem()) FGrid->Guarded([item] { item->Edit(); });
    selectAll();
}

// Alt+Down or Alt+Up opens and closes the list; while it is open it takes
// the keys, Enter accepting and Escape dropping its choice.
bool TPropsPageInplaceEdit::DropDownKeys(QKeyEvent* event) {
    if (FEditStyle != esPickList) return false;
    const bool alt = event->modifiers() & Qt::AltModifier;
    if (alt && (event->key() == Qt::Key_Down || event->key() == Qt::Key_Up)) {
        if (ListVisible())
            CloseUp(true);
        else
            DropDown();
        return true;
    }
    // With the list closed the key goes on to RowKeys.
    if (!ListVisible()) return false;
    if (!alt && (IsEnter(event) || event->key() == Qt::Key_Escape)) {
        CloseUp(IsEnter(event));
        return true;
    }
    // The list never has the focus, so the key is sent to it directly. Returning true keeps it
    // from the editor as well: with the list open, arrows and letters move within the entries and
    // leave the text alone.
    QKeyEvent copy(event->type(), event->key(), event->modifiers(), event->text());
    QApplication::sendEvent(FPickList, &copy);
    return true;
}

// The row's own keys: Enter applies, Ctrl+Enter takes the next value,
// Escape restores the value.
bool TPropsPageInplaceEdit::RowKeys(QKeyEvent* event) {
    TPropsPageItem* item = FGrid->CurrentItem();
    if (IsEnter(event)) {
        FGrid->Guarded([this] { FGrid->ApplyEdit(FGrid->Row()); });
        if ((event->modifiers() & Qt::ControlModifier) && FGrid->CurrentItem()) {
            // The item is fetched again, because applying the edit can rebuild the rows and
            // replace the one read at the start.
            TPropsPageItem* current = FGrid->CurrentItem();
            FGrid->Guarded([current] { current->DblClick(); });
        }
        selectAll();
        return true;
    }
    if (event->key() == Qt::Key_Escape) {
        if (!item) return false;
        setText(item->GetValue());
        // FEditText has to follow the restored text; otherwise leaving the row would still apply
        // what Escape threw away.
        FGrid->EditTextChanged(text());
        CloseUp(false);
        selectAll();
        return true;
    }
    // A selection that already reaches the end is dropped before the key is handled further. With
    // all of "Arial" selected, start 0 plus length 5 equals the text's length. Home does the same
    // for a selection starting at 0. Returning false leaves the cursor move to the caller.
    if (event->key() == Qt::Key_End && hasSelectedText() &&
        selectionStart() + selectedText().size() == text().size())
        deselect();
    if (event->key() == Qt::Key_Home && hasSelectedText() && selectionStart() == 0) deselect();
    return false;
}

// The open list has first claim on a key, then the row's own keys, then a list-only row discards
// what is left.
void TPropsPageInplaceEdit::keyPressEvent(QKeyEvent* event) {
    if (DropDownKeys(event) || RowKeys(event)) return;
    TPropsPageItem* item = FGrid->CurrentItem();
    if (item && item->DropDownList()) return;
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        // The grid moves the current row, and SelectRow applies this row's text on the way.
        QApplication::sendEvent(FGrid, event);
        return;
    default:
        QLineEdit::keyPressEvent(event);
    }
}

// Typed Chinese comes through the input method: a list-only row drops it
// as it drops keys.
void TPropsPageInplaceEdit::inputMethodEvent(QInputMethodEvent* event) {
    TPropsPageItem* item = FGrid->CurrentItem();
    if (item && item->DropDownList()) return;
    QLineEdit::inputMethodEvent(event);
}

void TPropsPageInplaceEdit::mouseDoubleClickEvent(QMouseEvent* event) {
    // The base class selects the word under the pointer first; selectAll then replaces that
    // selection once the item has reacted.
    QLineEdit::mouseDoubleClickEvent(event);
    if (TPropsPageItem* item = FGrid->CurrentItem()) FGrid->Guarded([item] { item->DblClick(); });
    selectAll();
}

// Focus leaving for another control of the window applies the edit; a
// dialog or message taking the window away does not.
void TPropsPageInplaceEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason) return;
    // The items may already be freed when the grid is being destroyed.
    if (FGrid->FState & TCustomPropsPage::Destroying) return;
    QWidget* next = QApplication::focusWidget();
    // Focus staying within the grid applies nothing here; SelectRow does so when the row really
    // changes.
    if (next && (next == FGrid || FGrid->isAncestorOf(next))) return;
    // The list is closed without its choice, so what gets applied is the text in the editor.
    CloseUp(false);
    FGrid->Guarded([this] { FGrid->ApplyEdit(FGrid->Row()); });
}

// ---------------------------------------------------------------- grid

TCustomPropsPage::TCustomPropsPage(QWidget* parent)
    : QAbstractScrollArea(parent), FItems(new TPropsPageItems(this)) {
    setObjectName(QStringLiteral("PropsPage"));
    FValuesColor = QColor(0, 0, 128);
    FColor = palette().color(QPalette::Button);
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Without tracking, moves would arrive only with a button held, and the cursor could not
    // change over the splitter.
    viewport()->setMouseTracking(true);
    // Filling is left to paintEvent, which covers the exposed area itself.
    viewport()->setAutoFillBackground(false);
    FInplaceEdit = new TPropsPageInplaceEdit(this);
    FInplaceEdit->hide();
    // A null event sets the row height and the editor's font at once. RowAt and VisibleRowCount
    // divide by that height, and the editor must exist before this call.
    changeEvent(nullptr);
    resize(188, 193);
    MakeDottedPattern();
}

TCustomPropsPage::~TCustomPropsPage() {
    // The flag comes first, so a change reported while the items are deleted does not rebuild.
    // FRows is cleared last because the item destructors still write to it.
    FState |= Destroying;
    delete FItems;
    FItems = nullptr;
    FRows.clear();
}

// Null for a row out of range, -1 included, and for a row whose item has been freed.
TPropsPageItem* TCustomPropsPage::RowItem(int row) const {
    return row >= 0 && row < RowCount() ? FRows[row] : nullptr;
}

TPropsPageItem* TCustomPropsPage::CreateItem(TPropsPageItem* parent) {
    return new TPropsPageItem(this, parent);
}

// Brackets may nest; the rows are rebuilt when the outermost one ends.
void TCustomPropsPage::BeginUpdate() {
    ++FUpdateCount;
}

void TCustomPropsPage::EndUpdate() {
    --FUpdateCount;
    if (FUpdateCount <= 0) {
        // A surplus EndUpdate must not leave a negative count, or the next BeginUpdate would not
        // hold rebuilds back.
        FUpdateCount = 0;
        if (FState & RebuildPending) RebuildRows();
    }
}

void TCustomPropsPage::RowsChanged() {
    RebuildRows();
}

// Lists an item before its children, and children of a folded item not at all. An unfolded "Font"
// with "Name" and "Size", followed by "Width", gives rows 0 to 3; folded, "Width" becomes row 1.
// The recursion sets each row number from the list's length just before the push.
void TCustomPropsPage::AddRows(TPropsPageItem* item) {
    item->FRow = RowCount();
    FRows.push_back(item);
    if (!item->FExpanded) return;
    for (int i = 0; i < item->Count(); ++i) AddRows(item->Item(i));
}

// Flattens the tree anew and brings the current row, scroll position and editor into line with it.
// During an update or destruction the request is just noted, and EndUpdate carries it out.
void TCustomPropsPage::RebuildRows() {
    if (FUpdateCount > 0 || (FState & Destroying)) {
        FState |= RebuildPending;
        return;
    }
    FState &= ~RebuildPending;
    ++FRebuilds;
    // Items that end up under a folded parent keep -1 and so have no row. Slots emptied by freed
    // items are skipped.
    for (TPropsPageItem* item : FRows)
        if (item) item->FRow = -1;
    FRows.clear();
    for (int i = 0; i < FItems->Count(); ++i) AddRows(FItems->Item(i));
    // The current row keeps its number where it can: row 7 becomes 3 when four rows remain, and -1
    // becomes 0 when the first rows appear.
    FRow = RowCount() == 0 ? -1 : std::clamp(FRow, 0, RowCount() - 1);
    // The editor's text must belong to the row now current before anyone
    // may select another row and so apply it.
    RefreshEditor();
    RowsRebuilt();
    // RowsRebuilt is a hook that may select or change rows, so the range is checked once more and
    // the editor refreshed again below.
    FRow = RowCount() == 0 ? -1 : std::clamp(FRow, 0, RowCount() - 1);
    UpdateScrollBar();
    SetTopRow(FTopRow);
    viewport()->update();
    RefreshEditor();
    ShowEditor();
}

// Loads the editor from the current item and discards whatever was typed. The flag makes
// EditTextChanged ignore the changes made here, so that loading a value never counts as editing
// it.
void TCustomPropsPage::RefreshEditor() {
    FState |= RefreshingEditor;
    if (TPropsPageItem* item = CurrentItem()) {
        // Restyling closes an open list, so it is done only when the look really differs.
        if (FInplaceEdit->ReadOnlyStyle() != item->ReadOnly() || FInplaceEdit->EditStyle() != item->EditStyle())
            FInplaceEdit->Restyle(item->EditStyle(), item->ReadOnly());
        const QString value = item->GetValue();
        // An equal text is left alone, which keeps the cursor and selection in place.
        if (FInplaceEdit->text() != value) FInplaceEdit->setText(value);
    } else {
        if (FInplaceEdit->ReadOnlyStyle() || FInplaceEdit->EditStyle() != esSimple) FInplaceEdit->Restyle(esSimple, false);
        FInplaceEdit->clear();
    }
    FEditText = FInplaceEdit->text();
    FState &= ~RefreshingEditor;
}

void TCustomPropsPage::ShowEditor() {
    // The extra row is the one cut off at the bottom edge: with top row 3 and 10 whole rows, rows
    // 3 to 13 can hold the editor.
    if (FRow < 0 || FRow < FTopRow || FRow >= FTopRow + VisibleRowCount() + 1) {
        // The grid takes the focus before the editor is hidden; otherwise Qt would pass it to some
        // other widget.
        if (FInplaceEdit->hasFocus()) setFocus();
        FInplaceEdit->hide();
        return;
    }
    FInplaceEdit->UpdateLoc(CellRect(1, FRow));
    const bool focused = hasFocus();
    FInplaceEdit->show();
    if (focused) FInplaceEdit->setFocus();
}

// Keeps the text for a later ApplyEdit. An AutoUpdate row also gets it at once; if its SetValue
// throws, FEditText keeps the former text.
void TCustomPropsPage::EditTextChanged(const QString& text) {
    if (FState & RefreshingEditor) return;
    TPropsPageItem* item = CurrentItem();
    Guarded([&] {
        if (item && item->AutoUpdate()) item->SetValue(text);
        FEditText = text;
    });
}

// Hands the text over even when nobody edited it, so an item's SetValue has to accept its own
// value back. The value is read again because the item may store it in another form.
void TCustomPropsPage::ApplyEdit(int row) {
    TPropsPageItem* item = RowItem(row);
    try {
        if (item) {
            item->SetValue(FEditText);
            FEditText = item->GetValue();
        }
    } catch (...) {
        // The refused text is replaced by the item's present value, and the exception goes on to
        // the caller, which thereby does not leave the row.
        RefreshEditor();
        throw;
    }
    RefreshEditor();
}

// A derived page can refuse a row by returning false; the edit of the old row has been applied by
// then.
bool TCustomPropsPage::SelectCell(int) {
    return true;
}

void TCustomPropsPage::SelectRow(int row) {
    if (row < 0 || row >= RowCount()) return;
    // Applied before anything moves: if the item refuses the text, the exception leaves the old
    // row current.
    if (row != FRow) ApplyEdit(FRow);
    if (!SelectCell(row)) return;
    // Read after ApplyEdit, which can rebuild the rows and move FRow.
    const int old = FRow;
    FRow = row;
    if (FRow < FTopRow)
        SetTopRow(FRow);
    else if (FRow >= FTopRow + VisibleRowCount())
        SetTopRow(FRow - VisibleRowCount() + 1);
    InvalidateRowsAround(old);
    InvalidateRowsAround(FRow);
    FOldRow = FRow;
    RefreshEditor();
    ShowEditor();
}

void TCustomPropsPage::InvalidateRowsAround(int row) {
    if (row < 0) return;
    // The rows above and below are included because the current row's bevel is partly drawn in the
    // row above it.
    const QRect around = CellRect(0, row - 1).united(CellRect(1, row + 1));
    viewport()->update(around);
}

void TCustomPropsPage::ReportError(const std::exception& error) {
    ShowReportMessage(this, QString::fromUtf8(error.what()), window()->windowTitle(), MessageIcon::Warning);
}

QString TCustomPropsPage::DisplayCaption(TPropsPageItem* item) {
    QString text = item->Caption();
    DoGetCaption(item, text);
    return text;
}

QColor TCustomPropsPage::GetItemCaptionColor(TPropsPageItem*) {
    return palette().color(QPalette::WindowText);
}

void TCustomPropsPage::SetSplitter(int value) {
    // The lower bound is applied last and so wins in a narrow grid. At width 188 a value of 170
    // becomes 148; at width 60 the upper limit would be 20, and the result is 40.
    FSplitter = std::max(std::min(value, width() - kMinColumn), kMinColumn);
    viewport()->update();
    ShowEditor();
}

void TCustomPropsPage::SetValuesColor(const QColor& value) {
    FValuesColor = value;
    // A read-only editor copies this colour into its palette, so it has to be restyled to show the
    // new one.
    if (CurrentItem() && CurrentItem()->ReadOnly()) FInplaceEdit->Restyle(FInplaceEdit->EditStyle(), true);
    viewport()->update();
}

void TCustomPropsPage::SetColor(const QColor& value) {
    FColor = value;
    if (FInplaceEdit->ReadOnlyStyle()) FInplaceEdit->Restyle(FInplaceEdit->EditStyle(), true);
    viewport()->update();
}

int TCustomPropsPage::VisibleRowCount() const {
    // Counts whole rows: 193 pixels at 17 each give 11. The minimum of 1 keeps Page Up and Page
    // Down moving in a very low grid.
    return std::max(1, viewport()->height() / FDefaultRowHeight);
}

// Also valid for rows outside the view, which lie above or below it; InvalidateRowsAround relies
// on that for row -1.
QRect TCustomPropsPage::CellRect(int column, int row) const {
    const int y = (row - FTopRow) * FDefaultRowHeight;
    const int x = column == 0 ? 0 : FSplitter;
    const int w = column == 0 ? FSplitter : std::max(0, viewport()->width() - FSplitter);
    return {x, y, w, FDefaultRowHeight};
}

int TCustomPropsPage::RowAt(int y) const {
    if (y < 0) return -1;
    // With top row 5 and a height of 17, y 40 is in row 5 + 2 = 7. Space below the last row gives
    // -1.
    const int row = FTopRow + y / FDefaultRowHeight;
    return row < RowCount() ? row : -1;
}

void TCustomPropsPage::SetTopRow(int row) {
    // When all rows fit, the difference is zero or negative and the top row stays 0.
    const int top = std::max(0, std::min(row, RowCount() - VisibleRowCount()));
    if (top != FTopRow) {
        FTopRow = top;
        viewport()->update();
    }
    if (verticalScrollBar()->value() != FTopRow) {
        // An unblocked setValue would come back here through scrollContentsBy.
        const QSignalBlocker quiet(verticalScrollBar());
        verticalScrollBar()->setValue(FTopRow);
    }
    ShowEditor();
}

void TCustomPropsPage::UpdateScrollBar() {
    const QSignalBlocker quiet(verticalScrollBar());
    verticalScrollBar()->setPageStep(VisibleRowCount());
    verticalScrollBar()->setSingleStep(1);
    // The same limit as in SetTopRow: 30 rows with 11 visible scroll from 0 to 19.
    verticalScrollBar()->setRange(0, std::max(0, RowCount() - VisibleRowCount()));
    verticalScrollBar()->setValue(FTopRow);
}

// The scroll bar moves rows, never pixels.
void TCustomPropsPage::scrollContentsBy(int, int) {
    SetTopRow(verticalScrollBar()->value());
}

// A strip of eight pixels with a dot on each even one, used as a brush for the line under ordinary
// rows. The background colour is remembered so that DrawRowEdges can tell when the strip is out of
// date.
void TCustomPropsPage::MakeDottedPattern() {
    FBitmap = QPixmap(8, 1);
    FBitmap.fill(FColor);
    QPainter painter(&FBitmap);
    painter.setPen(BtnShadow(this));
    for (int x = 0; x < 8; x += 2) painter.drawPoint(x, 0);
    FBitmapBkColor = FColor;
}

void TCustomPropsPage::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    painter.fillRect(event->rect(), FColor);
    // Includes the row cut off at the bottom edge.
    const int last = std::min(RowCount() - 1, FTopRow + VisibleRowCount());
    for (int row = FTopRow; row <= last; ++row)
        for (int column = 0; column < 2; ++column)
            if (CellRect(column, row).intersects(event->rect())) DrawCell(painter, column, row);
    if (FRow >= FTopRow && FRow <= last) DrawCell(painter, 1, FRow);
}

// Each cell is drawn off-screen and copied in one step, so rows never
// flicker while they are redrawn.
void TCustomPropsPage::DrawCell(QPainter& target, int column, int row) {
    const QRect cell = CellRect(column, row);
    if (column == 1 && row == FRow && FInplaceEdit->isVisible()) {
        DrawHLine(target, BtnHighlight(this), cell.left(), cell.right(), cell.bottom() - 1);
        DrawHLine(target, Light3D(this), cell.left(), cell.right(), cell.bottom());
        return;
    }
    const QSize size = cell.size();
    // The bitmap is shared by all cells and only grows, so it may be larger than this cell and
    // still hold the last one. Hence the fill below and the copy limited to rect.
    if (FCellBitmap.width() < size.width() || FCellBitmap.height() < size.height())
        FCellBitmap = QPixmap(std::max(FCellBitmap.width(), size.width()), std::max(FCellBitmap.height(), size.height()));
    QPainter painter(&FCellBitmap);
    const QRect rect(QPoint(0, 0), size);
    painter.fillRect(rect, FColor);
    painter.setFont(font());
    TPropsPageItem* item = RowItem(row);
    if (column == 0) {
        painter.setPen(item ? GetItemCaptionColor(item) : palette().color(QPalette::WindowText));
        DrawCaption(item, painter, item ? DisplayCaption(item) : QString(), rect);
        if (item && item->CanExpand()) {
            const int x = item->Indent() + 2;
            const int y = 3;
            painter.fillRect(x, y, kBoxSize, kBoxSize, Qt::white);
            painter.setPen(Qt::black);
            // A one-pixel pen draws an outline one larger than the size given, hence the minus 1
            // for a box of 9.
            painter.drawRect(x, y, kBoxSize - 1, kBoxSize - 1);
            painter.drawLine(x + 2, y + 4, x + 6, y + 4);
            // The second stroke turns the minus into a plus on a folded row.
            if (!item->Expanded()) painter.drawLine(x + 4, y + 2, x + 4, y + 6);
        }
        DrawVLine(painter, BtnShadow(this), size.width() - 2, 0, size.height() - 1);
        DrawVLine(painter, BtnHighlight(this), size.width() - 1, 0, size.height() - 1);
    } else {
        painter.setPen(FValuesColor);
        DrawValue(item, painter, item ? item->GetValue() : QString(), rect);
    }
    DrawRowEdges(painter, column, row, size);
    painter.end();
    target.drawPixmap(cell.topLeft(), FCellBitmap, rect);
}

// The current row looks sunken: the dark lines above it are drawn at the bottom of the previous
// row, the light ones at its own bottom. Other rows get the dotted line.
void TCustomPropsPage::DrawRowEdges(QPainter& painter, int column, int row, const QSize& size) {
    const int right = size.width() - 1;
    const int bottom = size.height() - 1;
    if (row == FRow - 1) {
        DrawHLine(painter, DkShadow3D(this), 0, right, bottom - 1);
        DrawHLine(painter, BtnShadow(this), 0, right, bottom);
    } else if (row == FRow) {
        if (column == 0) {
            DrawVLine(painter, DkShadow3D(this), 0, 0, bottom);
            DrawVLine(painter, BtnShadow(this), 1, 0, bottom);
        }
        DrawHLine(painter, BtnHighlight(this), 0, right, bottom - 1);
        DrawHLine(painter, Light3D(this), 0, right, bottom);
    } else {
        if (FBitmapBkColor != FColor) MakeDottedPattern();
        painter.fillRect(0, bottom, size.width(), 1, QBrush(FBitmap));
    }
}

void TCustomPropsPage::DrawCaption(TPropsPageItem* item, QPainter& painter, const QString& text, const QRect& rect) {
    const int x = rect.left() + (item ? item->Indent() : 0) + kCaptionGap;
    painter.drawText(QRect(x, rect.top() + 1, rect.width() - x, rect.height() - 1),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
}

void TCustomPropsPage::DrawValue(TPropsPageItem*, QPainter& painter, const QString& text, const QRect& rect) {
    painter.drawText(rect.adjusted(1, 1, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
}

bool TCustomPropsPage::InSplitterZone(int x) const {
    return x >= FSplitter - kSplitterZone && x <= FSplitter;
}

bool TCustomPropsPage::InBox(TPropsPageItem* item, int x) const {
    // The area that reacts runs from the indent to the caption, wider than the drawn box, so it is
    // easier to hit.
    return item && item->CanExpand() && x >= item->Indent() && x <= item->Indent() + kCaptionGap;
}

void TCustomPropsPage::PressAt(const QPoint& at) {
    const int row = RowAt(at.y());
    if (row < 0) return;
    TPropsPageItem* item = RowItem(row);
    // Applying the old row's edit can rebuild the rows, and a row that holds another item
    // afterwards is not folded. If the edit is refused, the exception skips the folding
    // altogether.
    SelectRow(row);
    if (at.x() < FSplitter && InBox(item, at.x()) && item == RowItem(row)) {
        if (item->Expanded())
            item->Collapse();
        else
            item->Expand();
    }
}

void TCustomPropsPage::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const QPoint at = event->position().toPoint();
    // Tested before the rows, so a press near the splitter neither selects a row nor applies an
    // edit.
    if (InSplitterZone(at.x())) {
        FState |= Sizing;
        // Keeps the splitter from jumping to the pointer: pressed at 88 with the splitter at 90
        // the offset is -2, and moving to 100 puts it at 102.
        FSplitterOffset = at.x() - FSplitter;
        return;
    }
    setFocus(Qt::MouseFocusReason);
    Guarded([&] { PressAt(at); });
}

void TCustomPropsPage::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (FState & Sizing) {
        SetSplitter(at.x() - FSplitterOffset);
        return;
    }
    viewport()->setCursor(InSplitterZone(at.x()) ? Qt::SplitHCursor : Qt::ArrowCursor);
    // Dragging over the rows selects them one after another, with the edit applied at each change.
    if (event->buttons() & Qt::LeftButton) {
        const int row = RowAt(at.y());
        if (row >= 0 && row != FRow) Guarded([&] { SelectRow(row); });
    }
}

void TCustomPropsPage::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) FState &= ~Sizing;
}

// The second press of a double-click is a press like the first; outside
// the box it also folds or unfolds the row.
void TCustomPropsPage::mouseDoubleClickEvent(QMouseEvent* event) {
    mousePressEvent(event);
    const QPoint at = event->position().toPoint();
    if (event->button() != Qt::LeftButton || at.x() >= FSplitter - kSplitterZone) return;
    // Looked up after the press above, which may have rebuilt the rows.
    TPropsPageItem* item = RowItem(RowAt(at.y()));
    if (!item || InBox(item, at.x())) return;
    if (item->Expanded())
        item->Collapse();
    else
        item->Expand();
}

void TCustomPropsPage::wheelEvent(QWheelEvent* event) {
    const int delta = event->angleDelta().y();
    // One row per event, whatever the size of the turn.
    if (delta != 0) SetTopRow(FTopRow + (delta > 0 ? -1 : 1));
    event->accept();
}

void TCustomPropsPage::keyPressEvent(QKeyEvent* event) {
    int row = FRow;
    switch (event->key()) {
    case Qt::Key_Up: row = FRow - 1; break;
    case Qt::Key_Down: row = FRow + 1; break;
    case Qt::Key_PageUp: row = FRow - VisibleRowCount(); break;
    case Qt::Key_PageDown: row = FRow + VisibleRowCount(); break;
    default: QAbstractScrollArea::keyPressEvent(event); return;
    }
    // The target is held within the rows: Page Down from row 25 of 30 with 11 visible asks for 36
    // and gets 29.
    if (RowCount() > 0) Guarded([&] { SelectRow(std::clamp(row, 0, RowCount() - 1)); });
}

// The last rows fill the client height after a resize.
void TCustomPropsPage::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBar();
    SetTopRow(std::min(FTopRow, RowCount() - viewport()->height() / FDefaultRowHeight));
    // Checks the splitter against the new width, which may have left the value column too narrow.
    SetSplitter(FSplitter);
    ShowEditor();
}

void TCustomPropsPage::changeEvent(QEvent* event) {
    if (event) QAbstractScrollArea::changeEvent(event);
    if (event && event->type() != QEvent::FontChange) return;
    // The three extra pixels hold the one above the text and the two edge lines below it.
    FDefaultRowHeight = QFontMetrics(font()).height() + 3;
    FInplaceEdit->setFont(font());
    UpdateScrollBar();
    viewport()->update();
    ShowEditor();
}

void TCustomPropsPage::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    // Typing goes to the editor whenever it is shown. With the current row scrolled out of view
    // the grid keeps the focus and handles the arrow keys itself.
    if (FInplaceEdit->isVisible()) FInplaceEdit->setFocus();
}

}  // namespace kest
