// Keyboard work in the entry grid: moving and selecting, typing over cells, the automatic
// rows, the in-place editor, the caret and the focus.
#include "CorvaClient/foundation/grid/excel_grid.h"

#include "CorvaClient/foundation/grid/excel_title.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>

// ---------------------------------------------------------------- visible columns

int TExcelGrid::PrevVisibleColumn(int c) const {
    // With no visible column further left, c itself comes back, so a move at the edge stays where
    // it is.
    for (int i = c - 1; i >= 0; --i)
        if ((*columns_)[i].Visible()) return i;
    return c;
}

int TExcelGrid::NextVisibleColumn(int c) const {
    for (int i = c + 1; i < ColCount(); ++i)
        if ((*columns_)[i].Visible()) return i;
    return c;
}

int TExcelGrid::FirstVisibleColumn() const {
    for (int i = 0; i < ColCount(); ++i)
        if ((*columns_)[i].Visible()) return i;
    // Here -1 does mean that every column is hidden, unlike the two neighbour lookups above.
    return -1;
}

int TExcelGrid::LastVisibleColumn() const {
    for (int i = ColCount() - 1; i >= 0; --i)
        if ((*columns_)[i].Visible()) return i;
    return -1;
}

// Both ends are included and cut to the existing columns. With columns 0 to 4 and column 2 hidden,
// the range 1 to 9 gives 1, 3 and 4; a left beyond right gives an empty list.
std::vector<int> TExcelGrid::VisibleColumnsBetween(int left, int right) const {
    std::vector<int> result;
    for (int i = std::max(0, left); i <= right && i < ColCount(); ++i)
        if ((*columns_)[i].Visible()) result.push_back(i);
    return result;
}

// ---------------------------------------------------------------- collapse and extend

void TExcelGrid::Collapse() {
    // Callers set col_ and row_ first; this makes that cell the whole selection and ends editing
    // and typing.
    HideEditor();
    // With the buffer empty, the next typed character starts a new text instead of continuing the
    // one from the previous cell.
    buffString_.clear();
    // The moving corner returns to the current cell, so the next Shift+arrow extends from there.
    col2_ = col_;
    row2_ = row_;
    EnsureVisible(col_, row_);
    ChangeSelectArea({col_, row_, col_, row_}, false);
    NotifyColRowChanged();
}

void TExcelGrid::Extend() {
    // The current cell is the fixed corner, and col2_ and row2_ are the moving one. The view
    // follows the moving corner, so a selection can grow beyond the window.
    ChangeSelectArea(TGridRect::Spanned(col_, row_, col2_, row2_), false);
    EnsureVisible(col2_, row2_);
}

// ---------------------------------------------------------------- keys

bool TExcelGrid::ClaimsKey(const QKeyEvent& event) const {
    // The same conditions as in keyPressEvent: a grid that would not act on the keys must not take
    // them from the window's shortcuts.
    if (!enabled_ || ColCount() == 0 || rowCount_ == 0) return false;
    const int key = event.key();
    if (event.modifiers() & Qt::ControlModifier) {
        // Must match the cases in HandleCtrlKey; a combination handled there but absent here can
        // be taken by a window shortcut.
        return key == Qt::Key_C || key == Qt::Key_V || key == Qt::Key_X || key == Qt::Key_Delete ||
               key == Qt::Key_Home || key == Qt::Key_End;
    }
    switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Insert:
        case Qt::Key_Delete:
        case Qt::Key_Backspace:
            return true;
        default:
            // Printable characters are claimed as well, so a single-letter shortcut doesn't
            // interrupt typing.
            return !event.text().isEmpty() && event.text().at(0).unicode() >= 32;
    }
}

bool TExcelGrid::event(QEvent* event) {
    // Window shortcuts on the same keys (a Delete or Ctrl+C action) must not take the keys
    // that edit the grid away from it.
    if (event->type() == QEvent::ShortcutOverride && ClaimsKey(*static_cast<QKeyEvent*>(event))) {
        // Accepting the override makes Qt deliver the key as an ordinary key press, which then
        // reaches keyPressEvent.
        event->accept();
        return true;
    }
    return QAbstractScrollArea::event(event);
}

void TExcelGrid::keyPressEvent(QKeyEvent* event) {
    // Keys the grid has no use for (Escape, function keys) stay with the window, so that a
    // dialog still closes on Escape while a grid has the focus.
    bool used = false;
    const Qt::KeyboardModifiers mods = event->modifiers();
    if (enabled_ && ColCount() > 0 && rowCount_ > 0) {
        // Code may have left the current cell outside the grid; keys act on a cell inside it.
        if (col_ < 0 || col_ >= ColCount() || row_ < 0 || row_ >= rowCount_) ClampCurrentCell();
        int key = event->key();
        if (OnKeyDown) OnKeyDown(this, key, mods);
        // A key set to 0 by the handler counts as used and skips the grid's action. Its character
        // part below is still processed.
        if (key == 0)
            used = true;
        else if (mods & Qt::ControlModifier)
            used = HandleCtrlKey(key);
        else if (mods & Qt::ShiftModifier)
            used = HandleShiftKey(key);
        else
            used = HandlePlainKey(key);
    }
    // With Ctrl held, the key is a command and must not also type text into the cell.
    if (!(mods & Qt::ControlModifier)) {
        // The character part of the key, as the system delivers it after the key itself.
        QString text = event->text();
        // Backspace is given the fixed character code 8, which TypeCharacter tests for, whatever
        // text the event carries.
        if (event->key() == Qt::Key_Backspace) text = QString(QChar(8));
        for (QChar ch : text) {
            // Drops other control characters, such as the one Enter carries, since the key part
            // has dealt with those keys.
            if (ch.unicode() != 8 && ch.unicode() < 32) continue;
            used = true;
            if (OnKeyPress) OnKeyPress(this, ch);
            // The handler can swallow the character by setting it to null; the key still counts as
            // used.
            if (ch.isNull()) continue;
            TypeCharacter(ch);
        }
    }
    // An ignored event travels on to the parent widget.
    event->setAccepted(used);
}

bool TExcelGrid::HandleCtrlKey(int key) {
    switch (key) {
        case Qt::Key_End:
            col_ = LastVisibleColumn();
            row_ = rowCount_ - 1;
            Collapse();
            return true;
        case Qt::Key_Home:
            col_ = FirstVisibleColumn();
            row_ = 0;
            Collapse();
            return true;
        case Qt::Key_Delete:
            // At least one row always remains after this key. Returning true without deleting
            // still keeps the key from the window.
            if (readOnly_ || rowCount_ < 2) return true;
            DeleteRow(row_);
            Collapse();
            return true;
        case Qt::Key_C:
            CopyToClipboard();
            return true;
        case Qt::Key_V:
            if (!readOnly_) PasteFromClipboard();
            return true;
        case Qt::Key_X:
            if (!readOnly_) CutToClipboard();
            return true;
        default:
            return false;
    }
}

bool TExcelGrid::HandleShiftKey(int key) {
    switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            HandleShiftEnter();
            return true;
        case Qt::Key_Left:
            // The lookup returns col2_ itself when nothing lies to its left, and the max then
            // moves it off a hidden leading column: with column 0 hidden and col2_ at 0 the result
            // is 1.
            col2_ = std::max(PrevVisibleColumn(col2_), FirstVisibleColumn());
            Extend();
            return true;
        case Qt::Key_Right:
            // The mirror case: the min pulls the corner back from hidden columns at the right end.
            col2_ = std::min(NextVisibleColumn(col2_), LastVisibleColumn());
            Extend();
            return true;
        case Qt::Key_Up:
            // Shift moves only the second corner; col_ and row_, where typing goes, stay put.
            row2_ = std::max(0, row2_ - 1);
            Extend();
            return true;
        case Qt::Key_Down:
            row2_ = std::min(rowCount_ - 1, row2_ + 1);
            Extend();
            return true;
        default:
            // Other Shift combinations are left to the window unless they carry a character, which
            // keyPressEvent types afterwards.
            return false;
    }
}

bool TExcelGrid::HandlePlainKey(int key) {
    switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            HandleEnter();
            return true;
        case Qt::Key_PageUp:
            // Page Up and Page Down jump to the first and last row rather than by a screenful, and
            // keep the column.
            row_ = 0;
            Collapse();
            return true;
        case Qt::Key_PageDown:
            row_ = rowCount_ - 1;
            Collapse();
            return true;
        case Qt::Key_Home:
            col_ = FirstVisibleColumn();
            Collapse();
            return true;
        case Qt::Key_End:
            col_ = LastVisibleColumn();
            Collapse();
            return true;
        case Qt::Key_Left:
            col_ = std::max(PrevVisibleColumn(col_), FirstVisibleColumn());
            Collapse();
            return true;
        case Qt::Key_Right:
            col_ = std::min(NextVisibleColumn(col_), LastVisibleColumn());
            Collapse();
            return true;
        case Qt::Key_Up:
            // With automatic rows, leaving the last row upwards may remove it. Requiring row_ >= 1
            // means that the only row is never removed this way.
            if (autoAddRow_ && !readOnly_ && row_ == rowCount_ - 1 && row_ >= 1)
                AutoRemoveRowUp();
            else
                row_ = std::max(0, row_ - 1);
            Collapse();
            return true;
        case Qt::Key_Down:
            if (autoAddRow_ && !readOnly_ && row_ == rowCount_ - 1)
                AutoAddRowDown();
            else
                row_ = std::min(row_ + 1, rowCount_ - 1);
            Collapse();
            return true;
        case Qt::Key_Insert:
            if (readOnly_) return true;
            InsertRow(std::max(0, row_));
            Collapse();
            return true;
        case Qt::Key_Delete:
            // While typed text is in the buffer, Delete does nothing; once the buffer is empty it
            // clears the selected cells.
            if (buffString_.isEmpty() && !readOnly_) DeleteSelectedCells();
            return true;
        default:
            return false;
    }
}

void TExcelGrid::AutoAddRowDown() {
    // Every Down on the last row adds one, even when that row is still empty.
    const int added = rowCount_;
    // With three rows the new one has index 3, which is both the old count and the new row_. The
    // index is valid only after SetRowCount, so the handler runs last.
    row_ = row_ + 1;
    SetRowCount(rowCount_ + 1);
    if (OnInsertRow) OnInsertRow(this, added);
}

void TExcelGrid::AutoRemoveRowUp() {
    const int last = rowCount_ - 1;
    // All columns are checked, hidden ones included: one text anywhere in the row keeps it, and
    // then only the current cell moves up.
    for (int c = 0; c < ColCount(); ++c) {
        if (!(*columns_)[c].TextAt(last).isEmpty()) {
            row_ = row_ - 1;
            return;
        }
    }
    // The current cell leaves the row before the row goes. The handler afterwards receives the
    // index of a row that no longer exists.
    row_ = last - 1;
    SetRowCount(last);
    if (OnDeleteRow) OnDeleteRow(this, last);
}

void TExcelGrid::DeleteSelectedCells() {
    // Holds back drawing for the single cells; one repaint at the end shows them all.
    updating_ = true;
    for (int c = selectArea_.Left; c <= selectArea_.Right; ++c)
        for (int r = selectArea_.Top; r <= selectArea_.Bottom; ++r) WriteCellText(c, r, QString());
    updating_ = false;
    RepaintCellArea();
}

// ---------------------------------------------------------------- Enter

void TExcelGrid::HandleEnter() {
    const QString stored = GetCellText(col_, row_);
    QString value = stored;
    // The handler may replace the value when Enter confirms a cell. It is written back only if it
    // differs, and the fill marks below are looked for in the new value.
    if (OnCellAssignment) OnCellAssignment(this, col_, row_, value);
    if (value != stored) WriteCellText(col_, row_, value);
    // A trailing '*' fills down and a trailing '>' fills right, each only when its option is on.
    // With the first option on, 5* puts 5 into the current cell and those below it.
    const bool fillDown = autoFillDown_ && value.endsWith(QLatin1Char('*'));
    const bool fillRight = !fillDown && autoFillRight_ && value.endsWith(QLatin1Char('>'));
    const bool single = selectArea_.IsSingleCell();
    if (fillDown || fillRight) {
        // The mark is cut off before filling. A single-cell selection fills to the edge of the
        // grid, a larger one only to the edge of the selection. The current cell does not move.
        FillFromCurrentCell(value.chopped(1), fillDown, single);
        return;
    }
    if (single) {
        // Stops at the last row; unlike Down, Enter adds no row.
        row_ = std::min(rowCount_ - 1, row_ + 1);
        Collapse();
        return;
    }
    MoveInsideSelection(true);
}

void TExcelGrid::HandleShiftEnter() {
    if (selectArea_.IsSingleCell()) {
        row_ = std::max(0, row_ - 1);
        Collapse();
        return;
    }
    // Within a larger selection, Shift+Enter visits the cells in the reverse order of Enter.
    MoveInsideSelection(false);
}

void TExcelGrid::FillFromCurrentCell(const QString& value, bool down, bool wholeGrid) {
    buffString_.clear();
    HideEditor();
    if (down) {
        const int last = wholeGrid ? rowCount_ - 1 : selectArea_.Bottom;
        // Starts at the current cell itself, so that its text loses the fill mark too.
        for (int r = row_; r <= last; ++r) SetCellText(col_, r, value);
    } else {
        const int last = wholeGrid ? ColCount() - 1 : selectArea_.Right;
        for (int c = col_; c <= last; ++c) SetCellText(c, row_, value);
    }
}

void TExcelGrid::MoveInsideSelection(bool forwards) {
    // Walks down each column and then on to the next, wrapping at the end. Columns 1 to 2 and rows
    // 3 to 4 are visited as (1,3), (1,4), (2,3), (2,4) and again (1,3).
    const TGridRect& a = selectArea_;
    if (forwards) {
        if (col_ == a.Right && row_ == a.Bottom) {
            col_ = a.Left;
            row_ = a.Top;
        } else if (row_ == a.Bottom) {
            col_ = col_ + 1;
            row_ = a.Top;
        } else {
            row_ = row_ + 1;
        }
    } else {
        if (col_ == a.Left && row_ == a.Top) {
            col_ = a.Right;
            row_ = a.Bottom;
        } else if (row_ == a.Top) {
            col_ = col_ - 1;
            row_ = a.Bottom;
        } else {
            row_ = row_ - 1;
        }
    }
    // Much like Collapse but without touching the selection, which must survive so that the next
    // Enter can continue through it.
    HideEditor();
    buffString_.clear();
    EnsureVisible(col_, row_);
    RepaintCellArea();
    NotifyColRowChanged();
}

// ---------------------------------------------------------------- typing

void TExcelGrid::TypeCharacter(QChar ch) {
    if (!enabled_ || ColCount() == 0 || rowCount_ == 0 || readOnly_) return;
    if (ch.unicode() == 8) {
        HideEditor();
        // Removing from an empty buffer does nothing, so Backspace on a cell just entered writes
        // an empty text and clears it.
        buffString_.chop(1);
        WriteTypedText();
        return;
    }
    // Text beyond Latin-1 (Chinese, for one) is typed in the in-place editor instead.
    if (ch.unicode() < 32 || ch.unicode() > 255) return;
    bool allowed = true;
    // The filter sees the character before it joins the buffer, so a refused one leaves both the
    // cell and the buffer as they were.
    if (OnFilterChar) OnFilterChar(this, col_, row_, ch, allowed);
    if (!allowed) return;
    HideEditor();
    // The buffer replaces the cell's text rather than adding to it: typing 12 over abc writes 1
    // and then 12.
    buffString_ += ch;
    WriteTypedText();
}

void TExcelGrid::WriteTypedText() {
    WriteCellText(col_, row_, buffString_);
    // Scrolling comes before drawing, because the caret position is taken from where the text is
    // drawn.
    EnsureVisible(col_, row_);
    ShowCaretAt(RedrawCellText(col_, row_, true));
}

// ---------------------------------------------------------------- editor, caret and focus

void TExcelGrid::ShowEdit(int X, int Y) {
    HideCaret();
    const TColumn& column = (*columns_)[X];
    // Tells the editor which cell it stands for.
    edit_->CellX = X;
    edit_->CellY = Y;
    QPalette pal = edit_->palette();
    // The editor takes its colours, font and alignment from the cell and its column, so that it
    // blends into the grid.
    pal.setColor(QPalette::Base, CellColor(X, Y));
    pal.setColor(QPalette::Window, CellColor(X, Y));
    pal.setColor(QPalette::Text, column.FontColor());
    edit_->setPalette(pal);
    edit_->SetAlignment(column.HorzAlign());
    edit_->setFont(column.Font());
    edit_->setText(column.TextAt(Y));
    QRect rect = CellRect(X, Y);
    if (column.HorzAlign() == haRight) rect.setWidth(rect.width() + 1);
    // Keeps the editor inside the cell, clear of the border lines.
    rect.adjust(4, 3, -4, -3);
    const int h = QFontMetrics(column.Font()).height();
    // The editor is only as high as one text line, so it is placed by the column's vertical
    // alignment. In a space of 14 pixels, a line of 10 starts 2 pixels down.
    int top = rect.y() + (rect.height() - h) / 2;
    if (column.VertAlign() == vaTop) top = rect.y() - 1;
    if (column.VertAlign() == vaBottom) top = rect.y() + rect.height() - h + 1;
    edit_->setGeometry(rect.x(), top, rect.width(), h);
    edit_->show();
}

void TExcelGrid::HideEditor() {
    HideCaret();
    // The null test lets this be called before an editor exists.
    if (edit_) edit_->HideEdit();
}

void TExcelGrid::CreateCaret() {
    // The caret is just flags and a position; showing or hiding it marks a strip one pixel wide
    // for repainting.
    caretCreated_ = true;
    caretShown_ = false;
}

void TExcelGrid::DestroyCaret() {
    HideCaret();
    caretCreated_ = false;
}

void TExcelGrid::HideCaret() {
    if (!caretShown_) return;
    // Cleared before the repaint is requested, so that the strip is painted without the caret.
    caretShown_ = false;
    viewport()->update(QRect(caretPos_.x(), caretPos_.y(), 1, defRowHeight_ - 2));
}

void TExcelGrid::ShowCaretAt(const QPoint& pos) {
    // The old strip must be repainted before caretPos_ changes, or the caret would leave a line
    // behind.
    HideCaret();
    caretPos_ = pos;
    // A negative x means there is no place for a caret, and it stays hidden.
    caretShown_ = pos.x() >= 0;
    if (caretShown_) viewport()->update(QRect(caretPos_.x(), caretPos_.y(), 1, defRowHeight_ - 2));
}

void TExcelGrid::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    CreateCaret();
    RepaintCellArea();
}

void TExcelGrid::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    // Opening the in-place editor also takes the focus from the grid; hiding the editor then would
    // close it at once.
    const bool toEditor = QApplication::focusWidget() == edit_;
    if (!toEditor) HideEditor();
    DestroyCaret();
    if (!isEditing_) RepaintCellArea();
}
