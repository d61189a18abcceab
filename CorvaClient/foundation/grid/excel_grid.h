// TExcelGrid: the spreadsheet-like entry grid in which staff type and paste document lines.
// Cells are plain texts kept per column; windows read them with GetCellText and learn of
// user edits through OnCellChanging and OnCellChange.
#pragma once

#include "CorvaClient/foundation/grid/excel_grid_column.h"
#include "CorvaClient/foundation/grid/excel_grid_types.h"

#include <QAbstractScrollArea>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QPainter;
class TExcelTitle;

// The texts live in the TColumn objects, while the grid itself keeps the row count, the current
// cell, the selection and the scroll offsets. Control also runs the other way: a changed column
// calls back into the private part of the grid, so code that edits a column directly does not have
// to tell the grid about it.
class TExcelGrid : public QAbstractScrollArea {
    Q_OBJECT

public:
    // Event slots; Sender is the grid, or the in-place editor for characters typed into it.
    using TOnDrawCellEvent =
        std::function<void(QObject* Sender, QPainter* ACanvas, int X, int Y, const QRect& Rc, bool& Handled)>;
    using TOnDrawHeaderEvent =
        std::function<void(QObject* Sender, QPainter* ACanvas, const QRect& Rc, const QString& Str, bool& Handled)>;
    using TOnFilterChar = std::function<void(QObject* Sender, int Col, int Row, QChar Chr, bool& Allowed)>;
    using TOnHeaderClick =
        std::function<void(QObject* Sender, int Col, Qt::MouseButton Button, Qt::KeyboardModifiers Shift)>;
    using TOnGutterClick =
        std::function<void(QObject* Sender, int Row, Qt::MouseButton Button, Qt::KeyboardModifiers Shift)>;
    using TOnCellAssignment = std::function<void(QObject* Sender, int Col, int Row, QString& Str)>;
    using TOnCellChange = std::function<void(QObject* Sender, int Col, int Row, QString& Str)>;
    using TOnCellChanging = std::function<void(QObject* Sender, int Col, int Row, bool& CanChange)>;
    using TOnRowEvent = std::function<void(QObject* Sender, int ARow)>;
    using TOnColRowChanged = std::function<void(QObject* Sender, int Col, int Row)>;
    using TOnKeyDown = std::function<void(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift)>;
    using TOnKeyPress = std::function<void(QObject* Sender, QChar& Key)>;
    using TOnMouseEvent =
        std::function<void(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y)>;
    using TNotifyEvent = std::function<void(QObject* Sender)>;

    // Cursor ids of the grid's mouse cursors; 0 is the default arrow and 1 the split cursor.
    enum TGridCursor {
        crDefault = 0,
        crColSplit = 1,
        // Ids from here on are the grid's own and start well above the two standard ones, so the
        // two groups cannot collide. A new grid starts with this one in cursorId_.
        crPlus = 101,
        crCross = 102,
        crRight = 103,
        crDown = 104,
        crLeftTop = 105,
    };

    explicit TExcelGrid(QWidget* parent = nullptr);
    ~TExcelGrid() override;

    // ---- published properties ----
    bool Enabled() const { return enabled_; }
    // The state is kept in enabled_, apart from Qt's own flag, so Enabled() and
    // QWidget::isEnabled() are two different questions.
    void SetEnabled(bool value);
    // The column list is the only place where this number is kept, so adding or deleting through
    // Columns() changes it at once.
    int ColCount() const { return columns_->Count(); }
    void SetColCount(int value);
    // Rows are counted here and not in the columns, because a column may store fewer texts than
    // the grid has rows. With 5 rows and a column holding 2 texts, rows 2 to 4 of that column read
    // as empty.
    int RowCount() const { return rowCount_; }
    void SetRowCount(int value);
    // Decides what happens to a paste at a single cell that runs past the last row. With 5 rows
    // and three lines pasted at row 4, the setting on calls AddRow for lines two and three; off,
    // only the first line is written.
    bool AutoAddRow() const { return autoAddRow_; }
    void SetAutoAddRow(bool value) { autoAddRow_ = value; }
    bool AutoFillDown() const { return autoFillDown_; }
    void SetAutoFillDown(bool value) { autoFillDown_ = value; }
    bool AutoFillRight() const { return autoFillRight_; }
    void SetAutoFillRight(bool value) { autoFillRight_ = value; }
    int DefRowHeight() const { return defRowHeight_; }
    void SetDefRowHeight(int value);
    // A new column takes its starting width from here in its constructor, so set this before
    // adding columns that should use it.
    int DefColWidth() const { return defColWidth_; }
    void SetDefColWidth(int value);
    bool Flat() const { return flat_; }
    void SetFlat(bool value);
    // New columns copy this color when they are built and then hold their own value.
    QColor Color() const { return color_; }
    void SetColor(const QColor& value);
    QColor AlternateColor() const { return alternateColor_; }
    void SetAlternateColor(const QColor& value);
    QColor GridColor() const { return gridColor_; }
    void SetGridColor(const QColor& value);
    bool ShowGrid() const { return showGrid_; }
    void SetShowGrid(bool value);
    int HeaderLine() const { return headerLine_; }
    void SetHeaderLine(int value);
    QColor HeaderColor() const { return headerColor_; }
    void SetHeaderColor(const QColor& value);
    QColor HeaderLightColor() const { return headerLightColor_; }
    void SetHeaderLightColor(const QColor& value);
    QColor HeaderDarkColor() const { return headerDarkColor_; }
    void SetHeaderDarkColor(const QColor& value);
    QFont HeaderFont() const { return headerFont_; }
    void SetHeaderFont(const QFont& value);
    QFont FooterFont() const { return footerFont_; }
    void SetFooterFont(const QFont& value);
    QFont GutterFont() const { return gutterFont_; }
    void SetGutterFont(const QFont& value);
    QColor SelectionColor() const { return selectionColor_; }
    void SetSelectionColor(const QColor& value);
    bool FitToWidth() const { return fitToWidth_; }
    void SetFitToWidth(bool value);
    bool AutoColWidth() const { return autoColWidth_; }
    void SetAutoColWidth(bool value);
    bool ReadOnly() const { return readOnly_; }
    // Stores the flag and does nothing else: there is no repaint, and an editor that is already
    // open is not closed by this call.
    void SetReadOnly(bool value) { readOnly_ = value; }
    // Callers may change the list through this reference. TColumns::Changed then reports to the
    // grid, so no setter has to follow. A reference to a single TColumn ends with Delete or Assign
    // on the list, which destroy the column objects.
    TColumns& Columns() { return *columns_; }
    const TColumns& Columns() const { return *columns_; }
    void SetColumns(const TColumns& value);
    TGutterKind GutterKind() const { return gutterKind_; }
    void SetGutterKind(TGutterKind value);
    int GutterWidth() const { return gutterWidth_; }
    void SetGutterWidth(int value);
    const QStringList& GutterStrings() const { return gutterStrings_; }
    void SetGutterStrings(const QStringList& value);
    bool ShowFooter() const { return showFooter_; }
    void SetShowFooter(bool value);

    // Each slot holds one handler, so assigning another replaces the first. An unassigned slot is
    // empty, and calling an empty std::function throws std::bad_function_call, so a slot has to be
    // tested before it is called. The bool& arguments carry the handler's answer back to the grid.
    TOnDrawCellEvent OnDrawCell;
    TOnDrawHeaderEvent OnDrawHeader;
    TOnDrawHeaderEvent OnDrawGutter;
    TOnDrawHeaderEvent OnDrawFooter;
    TOnFilterChar OnFilterChar;
    TOnHeaderClick OnHeaderClick;
    TOnGutterClick OnGutterClick;
    // Str is a modifiable reference, so the handler can alter the text it is given as well as read
    // it.
    TOnCellChange OnCellChange;
    TOnCellChanging OnCellChanging;
    TOnColRowChanged OnColRowChanged;
    TOnRowEvent OnInsertRow;
    TOnRowEvent OnDeleteRow;
    TOnCellAssignment OnCellAssignment;
    // Key comes by reference, which lets a handler change it for the code that runs after the
    // event.
    TOnKeyDown OnKeyDown;
    TOnKeyPress OnKeyPress;
    TOnMouseEvent OnMouseDown;
    TOnMouseEvent OnMouseMove;
    TOnMouseEvent OnMouseUp;
    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;

    // ---- public properties ----
    int Col() const { return col_; }
    void SetCol(int value);
    int Row() const { return row_; }
    void SetRow(int value);
    // Returns a reference to the live selection, not a snapshot. Code that compares the selection
    // before and after a change must copy it first.
    const TGridRect& SelectArea() const { return selectArea_; }
    void SetSelectArea(const TGridRect& value) { ChangeSelectArea(value, false); }
    int HorzOffset() const { return horzOffset_; }
    void SetHorzOffset(int value);
    int VertOffset() const { return vertOffset_; }
    void SetVertOffset(int value);

    // ---- state read by windows, the companion grid and tests ----
    int FixedWidth() const { return fixedWidth_; }
    // Like its neighbours, this getter returns a stored number and computes nothing, so it is only
    // as fresh as the last layout that set it.
    int FixedHeight() const { return fixedHeight_; }
    int BodyWidth() const { return bodyWidth_; }
    int BodyHeight() const { return bodyHeight_; }
    int AllWidth() const { return allWidth_; }
    int AllHeight() const { return allHeight_; }
    int FooterTop() const { return footerTop_; }
    QRect CellBox() const { return cellBox_; }
    int MaxHScroll() const { return maxHScroll_; }
    int MaxVScroll() const { return maxVScroll_; }
    const QString& BuffString() const { return buffString_; }
    bool IsEditing() const { return isEditing_; }
    // May be null, as edit_ starts that way. Whether a cell is being edited is a separate state,
    // told by IsEditing().
    TExcelTitle* Editor() const { return edit_; }
    int CursorId() const { return cursorId_; }
    QRect SmallBox() const { return smallBox_; }
    const TGridRect& SmallBoxArea() const { return smallBoxArea_; }
    bool CaretShown() const { return caretShown_; }
    QPoint CaretPos() const { return caretPos_; }
    // Gives null once the companion has been destroyed, because sync_ is a QPointer. Test the
    // result at each use and do not keep the raw pointer.
    TExcelGrid* Sync() const { return sync_.data(); }
    // Links in one direction only: the companion's own sync_ is untouched, so two grids that must
    // know each other need a call on each side.
    void SetSync(TExcelGrid* companion) { sync_ = companion; }
    const std::vector<std::unique_ptr<TMergeCell>>& Mergeds() const { return mergeds_; }
    bool Updating() const { return updating_; }

    // ---- cells, rows and columns ----
    QString GetCellText(int ACol, int ARow) const;
    // The program's write path: no read-only test and no events.
    void SetCellText(int ACol, int ARow, const QString& Value);
    // The user's write path: read-only columns are skipped and the cell events fire.
    void WriteCellText(int ACol, int ARow, const QString& Value);
    void Clear();
    int AddRow();
    void InsertRow(int ARow);
    void DeleteRow(int ARow);
    void BeginUpdate();
    void EndUpdate();

    // ---- geometry ----
    int ColumnLeft(int n) const;
    // Client rectangle of a body cell (its one-pixel border lines included).
    QRect CellRect(int ACol, int ARow) const;
    QRect HeaderRect(const THeaderInfo& info) const;
    int GetColFromX(int X) const;
    int GetRowFromY(int Y) const;
    TGridHittest GetHitTestInfo(int X, int Y);
    void EnsureVisible(int X, int Y);
    int HeaderCellsCount() const { return static_cast<int>(headerInfos_.size()); }
    // Returns a copy, which stays valid when the headers are rebuilt. A bad index throws
    // std::out_of_range; a negative one does too, since the cast turns it into a huge unsigned
    // number. Valid values run from 0 to HeaderCellsCount() - 1.
    THeaderInfo HeaderCells(int I) const { return headerInfos_.at(static_cast<size_t>(I)); }

    // ---- merged blocks ----
    TMergeCell& MergeCells(int X1, int Y1, int X2, int Y2, const QString& ACaption);
    void ClearMergeCells();

    // ---- clipboard and editor ----
    void CopyToClipboard();
    void CutToClipboard();
    void PasteFromClipboard();
    // Paste calls this before it writes, so that the in-place editor is out of the way while cells
    // beneath it get new texts.
    void HideEditor();
    void NotifyColRowChanged();

    // ---- painting helpers ----
    QPoint RedrawCellText(int c, int r, bool overflowRight);
    QColor CellColor(int c, int r) const;

    // ---- virtual operations that the companion grid overrides ----
    virtual void ApplyScrollInfo(Qt::Orientation Bar, int Max, int Mask, int Pos);
    virtual void ShowScrollBars(bool Horz, bool Vert);
    // Being virtual, this reaches the version of the base class while the TExcelGrid constructor
    // runs, because the derived part does not exist yet. An override therefore cannot count on
    // seeing a layout made during construction.
    virtual void RecalcLayout();

protected:
    // Qt passes events through here before the specific handlers below. Those left unhandled must
    // go on to the base class, or key and focus handlers stop being called.
    bool event(QEvent* event) override;
    // In a QAbstractScrollArea this handler serves the viewport, so a QPainter has to be opened on
    // viewport() and not on the grid itself. The mouse handlers likewise receive viewport
    // coordinates.
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    // Qt calls this when a scroll bar value changes, with the distance moved and not the new
    // position.
    void scrollContentsBy(int dx, int dy) override;

private:
    // The column classes need this access: TColumn sets forcedColumn_ and calls ColumnLookChanged,
    // and TColumns calls ColumnsChanged. All three are private, so other code has to go through
    // the columns.
    friend class TColumn;
    friend class TColumns;
    friend class TExcelTitle;
    friend class TExcelGridPainter;

    // Column notifications.
    void ColumnLookChanged(int index);
    // Reached from TColumns::Changed, which stays silent while the list is being updated. One call
    // may therefore stand for many changes, and nothing may be assumed about which column changed.
    void ColumnsChanged();

    // Selection, current cell and repaints.
    void ChangeSelectArea(const TGridRect& area, bool force);
    void ClampCurrentCell();
    void Collapse();
    void Extend();
    // Cut and paste call this once after their loops, with updating_ already cleared.
    void RepaintCellArea();
    void RepaintBelowHeader();
    void RepaintRightOfGutter();
    void RepaintGutter();
    void RepaintHeader();
    void RepaintAll();
    void RepaintColumnStrip(int index);
    void Invalidate(const QRect& rect);

    // Geometry and layout.
    void RebuildHeaders();
    void ApplyMergedBlocks();
    void ApplyAutoColWidth();
    void FitColumnsToWidth(int availableWidth);
    QPoint PointToCell(int X, int Y) const;
    int ClientWidth() const;
    int ClientHeight() const;
    void SetOffsetsDirectly(int horz, int vert);
    void OnScrollBarValue(Qt::Orientation bar, int value);
    int RoundToRow(int value) const;

    // Keys and typing.
    bool ClaimsKey(const QKeyEvent& event) const;
    bool HandleCtrlKey(int key);
    bool HandleShiftKey(int key);
    bool HandlePlainKey(int key);
    void HandleEnter();
    void HandleShiftEnter();
    void MoveInsideSelection(bool forwards);
    void FillFromCurrentCell(const QString& value, bool down, bool wholeGrid);
    void AutoAddRowDown();
    void AutoRemoveRowUp();
    void DeleteSelectedCells();
    void TypeCharacter(QChar ch);
    void WriteTypedText();
    int PrevVisibleColumn(int c) const;
    int NextVisibleColumn(int c) const;
    int FirstVisibleColumn() const;
    int LastVisibleColumn() const;
    // Copy, cut and paste all take their columns from this list, so they agree on which columns
    // take part. The k-th pasted field goes to the k-th entry here, not to column left + k.
    std::vector<int> VisibleColumnsBetween(int left, int right) const;

    // Mouse.
    void SetCursorFromHitTest(int X, int Y);
    void ApplyCursor(int id);
    void MouseDownOnCell(int X, int Y);
    void MouseDownOnGutter(int Y, Qt::MouseButton button, Qt::KeyboardModifiers mods);
    void MouseDownOnHeader(int X, Qt::MouseButton button, Qt::KeyboardModifiers mods);
    void MouseDownOnCorner();
    void DragColumnBorder(int X);
    void RunFill();
    void ShowEdit(int X, int Y);

    // Caret drawn by the grid itself.
    void CreateCaret();
    void DestroyCaret();
    void HideCaret();
    void ShowCaretAt(const QPoint& pos);

    // ColCount() and Columns() dereference this without a null test, so it has to be filled before
    // either is called and must never be reset while the grid is in use.
    std::unique_ptr<TColumns> columns_;
    // Index of the column whose visibility was switched last, for the next width fitting; -1
    // stands for none. TColumn::SetVisible writes it before it asks for a new layout.
    int forcedColumn_ = -1;
    int fixedWidth_ = 0;
    int fixedHeight_ = 0;
    int bodyWidth_ = 0;
    int bodyHeight_ = 0;
    int allWidth_ = 0;
    int allHeight_ = 0;
    int footerTop_ = 0;
    QRect cellBox_;
    int horzOffset_ = 0;
    int vertOffset_ = 0;
    int maxHScroll_ = 0;
    int maxVScroll_ = 0;
    bool autoAddRow_ = false;
    int rowCount_ = 5;
    int defRowHeight_ = 18;
    int defColWidth_ = 80;
    bool flat_ = true;
    int headerLine_ = 1;
    std::vector<THeaderInfo> headerInfos_;
    // Cut and paste raise this around their writes and lower it before the closing repaint.
    bool updating_ = false;
    QColor color_;
    QColor alternateColor_{166, 202, 240};
    QColor gridColor_{0, 128, 0};
    bool showGrid_ = true;
    QColor headerColor_{192, 220, 192};
    // A QColor without an initializer, as here and in color_, is invalid until something is
    // assigned to it.
    QColor headerLightColor_;
    QColor headerDarkColor_{0, 128, 128};
    QFont headerFont_;
    QFont footerFont_;
    QFont gutterFont_;
    QColor selectionColor_{255, 255, 202};
    TGutterKind gutterKind_ = gkBlank;
    int gutterWidth_ = 20;
    bool fitToWidth_ = false;
    bool autoColWidth_ = false;
    bool readOnly_ = false;
    TExcelTitle* edit_ = nullptr;
    // Zero-based. The clipboard methods treat -1 as having no current cell and return without
    // doing anything.
    int col_ = 0;
    int row_ = 0;
    int col2_ = 0;
    int row2_ = 0;
    // The edges belong to the selection: Top 2 and Bottom 4 cover three rows, and all zeros select
    // just the cell at column 0, row 0. Paste works differently for a single cell and for a larger
    // area.
    TGridRect selectArea_{0, 0, 0, 0};
    // Position -1, -1 with no width or height is an empty rectangle, so contains() is false for
    // every point until it gets a size.
    QRect smallBox_{-1, -1, 0, 0};
    // Rows and columns count from 0, so -1 in all four places matches no cell.
    TGridRect smallBoxArea_{-1, -1, -1, -1};
    int smallBoxPos_ = 0;
    QString buffString_;
    bool isEditing_ = false;
    // -1 means no column, since 0 is already a valid index.
    int sizingCol_ = -1;
    int sizingColX_ = 0;
    int lastHover_ = -1;
    QPointer<TExcelGrid> sync_;
    // The unique pointers keep each block at a fixed address while the vector grows, so a
    // reference to one stays good until that block is removed.
    std::vector<std::unique_ptr<TMergeCell>> mergeds_;
    QStringList gutterStrings_;
    bool showFooter_ = false;
    bool enabled_ = true;
    bool autoFillRight_ = false;
    bool autoFillDown_ = false;

    int cursorId_ = crPlus;
    bool caretCreated_ = false;
    bool caretShown_ = false;
    QPoint caretPos_{-1, -1};
    // The cell whose typed text is drawn right-aligned until the next repaint of the area.
    int overflowCol_ = -1;
    int overflowRow_ = -1;
    bool inLayout_ = false;
    bool settingBars_ = false;
    bool pressInside_ = false;
};
