#pragma once
// A two-column tree grid: captions indented by level with a plus/minus box
// on the left, values on the right with an in-place editor that may carry
// a drop-down list or an ellipsis button. The grid knows its rows only as
// items; what a value means, how it converts and what a list holds is up
// to the items' descendants.
#include "reportlib/designer/object_list.h"

#include <QAbstractScrollArea>
#include <QLineEdit>
#include <QPixmap>

#include <exception>
#include <vector>

class QListWidget;
class QToolButton;

namespace kest {

class TCustomPropsPage;

enum TPropsPageItemExpandable { mieAuto, mieYes, mieNo };
enum TEditStyle { esSimple, esEllipsis, esPickList };

// One row of the grid; its own items are its child rows.
class TPropsPageItem : public TObjectList<TPropsPageItem> {
public:
    TPropsPageItem(TCustomPropsPage* AOwner, TPropsPageItem* AParent);
    ~TPropsPageItem() override;

    virtual QString GetValue();
    // Stores the text and reports a change when it differs.
    virtual void SetValue(const QString& value);
    virtual void GetPickList(QStringList& list);
    virtual int MeasurePickListItemHeight(const QString& text, const QFontMetrics& metrics);
    virtual int MeasurePickListItemWidth(const QString& text, const QFontMetrics& metrics);
    virtual void DrawPickListItem(QPainter& painter, const QString& text, const QRect& rect, bool selected);
    virtual void DblClick() {}
    virtual void Edit() {}

    void Expand();
    void Collapse();
    int Level() const;
    int Indent() const { return Level() * 10; }
    // Captions from the top-level ancestor down, joined by ".".
    QString FullCaption() const;
    bool CanExpand() const;

    TPropsPageItem* Parent() const { return FParent; }
    TCustomPropsPage* Owner() const { return FOwner; }
    int Row() const { return FRow; }
    bool Expanded() const { return FExpanded; }
    const QString& Caption() const { return FCaption; }
    void SetCaption(const QString& value);
    TPropsPageItemExpandable Expandable() const { return FExpandable; }
    void SetExpandable(TPropsPageItemExpandable value);
    const QString& DisplayValue() const { return FDisplayValue; }
    void SetDisplayValue(const QString& value);
    TEditStyle EditStyle() const { return FEditStyle; }
    void SetEditStyle(TEditStyle value);
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool value);
    bool AutoUpdate() const { return FAutoUpdate; }
    void SetAutoUpdate(bool value);
    bool OwnerDrawPickList() const { return FOwnerDrawPickList; }
    void SetOwnerDrawPickList(bool value);
    bool DropDownList() const { return FDropDownList; }
    void SetDropDownList(bool value);

protected:
    TPropsPageItem* CreateItem() override;
    void Changed() override;

    QString FDisplayValue;

private:
    friend class TCustomPropsPage;
    // Every property setter: a changed value rebuilds the grid's rows.
    template <class T>
    void Store(T& field, const T& value) {
        if (field == value) return;
        field = value;
        Changed();
    }

    TPropsPageItem* FParent;
    TCustomPropsPage* FOwner;
    TPropsPageItemExpandable FExpandable = mieAuto;
    QString FCaption;
    bool FExpanded = false;
    TEditStyle FEditStyle = esSimple;
    int FRow = -1;
    bool FReadOnly = false;
    bool FAutoUpdate = false;
    bool FOwnerDrawPickList = false;
    bool FDropDownList = false;
};

// The grid's top-level rows.
class TPropsPageItems : public TObjectList<TPropsPageItem> {
public:
    explicit TPropsPageItems(TCustomPropsPage* AOwner) : FOwner(AOwner) {}

protected:
    TPropsPageItem* CreateItem() override;
    void Changed() override;

private:
    TCustomPropsPage* FOwner;
};

// The value editor over the current row, with the row's drop-down list or
// ellipsis button.
class TPropsPageInplaceEdit : public QLineEdit {
public:
    explicit TPropsPageInplaceEdit(TCustomPropsPage* AOwner);
    ~TPropsPageInplaceEdit() override;

    static constexpr int DropDownRows = 8;
    static constexpr int ButtonWidth = 16;

    TEditStyle EditStyle() const { return FEditStyle; }
    bool ReadOnlyStyle() const { return FReadOnlyStyle; }
    QToolButton* Button() const { return FButton; }
    QListWidget* PickList() const { return FPickList; }
    bool ListVisible() const;

    // Follows the current row's item: its edit style and read-only look.
    void Restyle(TEditStyle style, bool readOnlyLook);
    void UpdateLoc(const QRect& cell);
    void DropDown();
    void CloseUp(bool accept);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool DropDownKeys(QKeyEvent* event);
    bool RowKeys(QKeyEvent* event);
    void ButtonPressed();
    void ButtonClicked();
    void SizePickList();
    bool OnPickList(QObject* watched) const;

    TCustomPropsPage* FGrid;
    QToolButton* FButton;
    QListWidget* FPickList;
    TEditStyle FEditStyle = esSimple;
    bool FChangingBounds = false;
    bool FReadOnlyStyle = false;
};

class TCustomPropsPage : public QAbstractScrollArea {
public:
    explicit TCustomPropsPage(QWidget* parent = nullptr);
    ~TCustomPropsPage() override;

    // Rebuilds asked for inside are run once, at the outermost end.
    void BeginUpdate();
    void EndUpdate();
    int RebuildCount() const { return FRebuilds; }

    // Width of the caption column, kept 40 pixels from either side.
    int Splitter() const { return FSplitter; }
    void SetSplitter(int value);
    QColor ValuesColor() const { return FValuesColor; }
    void SetValuesColor(const QColor& value);
    // The grid's own colour, under captions and values.
    QColor Color() const { return FColor; }
    void SetColor(const QColor& value);

    TPropsPageItems& Items() { return *FItems; }
    int RowCount() const { return static_cast<int>(FRows.size()); }
    TPropsPageItem* RowItem(int row) const;
    int Row() const { return FRow; }
    TPropsPageItem* CurrentItem() const { return RowItem(FRow); }
    // Selects a row as a click does: the edit of the row left is applied
    // first, and its error leaves the selection where it was.
    void SelectRow(int row);
    int TopRow() const { return FTopRow; }
    void SetTopRow(int row);
    int VisibleRowCount() const;
    int DefaultRowHeight() const { return FDefaultRowHeight; }
    // A cell in the viewport's coordinates; column 0 captions, 1 values.
    QRect CellRect(int column, int row) const;
    TPropsPageInplaceEdit* InplaceEditor() const { return FInplaceEdit; }
    // The caption and its colour as the grid draws them.
    QString DisplayCaption(TPropsPageItem* item);
    QColor DisplayCaptionColor(TPropsPageItem* item) { return GetItemCaptionColor(item); }

    // Sets the current row's item from the editor's text, reads it back
    // and refreshes the editor, also when setting fails (which then goes
    // on to the caller).
    void ApplyEdit(int row);

protected:
    friend class TPropsPageItem;
    friend class TPropsPageItems;
    friend class TPropsPageInplaceEdit;

    virtual void RowsRebuilt() {}
    virtual void DrawCaption(TPropsPageItem* item, QPainter& painter, const QString& text, const QRect& rect);
    virtual void DrawValue(TPropsPageItem* item, QPainter& painter, const QString& text, const QRect& rect);
    virtual TPropsPageItem* CreateItem(TPropsPageItem* parent);
    virtual void ExpandItem(TPropsPageItem*) {}
    virtual void CollapseItem(TPropsPageItem*) {}
    virtual QColor GetItemCaptionColor(TPropsPageItem* item);
    virtual void DoGetCaption(TPropsPageItem*, QString&) {}
    virtual void DoGetValue(TPropsPageItem*, QString&) {}
    virtual void DoSetValue(TPropsPageItem*, QString&, bool&) {}
    virtual bool DoGetPickList(TPropsPageItem*, QStringList&) { return false; }
    // Whether the row may become current.
    virtual bool SelectCell(int row);

    // Shows an error of an item that reached a user action; the action
    // itself has already stopped.
    void ReportError(const std::exception& error);
    // Runs a user action, showing what an item raised.
    template <class F>
    void Guarded(F action) {
        try {
            action();
        } catch (const std::exception& error) {
            ReportError(error);
        }
    }

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void RowsChanged();
    void RebuildRows();
    void AddRows(TPropsPageItem* item);
    void RefreshEditor();
    void ShowEditor();
    void EditTextChanged(const QString& text);
    void UpdateScrollBar();
    void DrawCell(QPainter& painter, int column, int row);
    void DrawRowEdges(QPainter& painter, int column, int row, const QSize& size);
    void MakeDottedPattern();
    bool InSplitterZone(int x) const;
    bool InBox(TPropsPageItem* item, int x) const;
    int RowAt(int y) const;
    void PressAt(const QPoint& at);
    void InvalidateRowsAround(int row);

    enum State { Sizing = 1, RebuildPending = 2, Destroying = 4, RefreshingEditor = 8 };
    int FState = 0;
    int FOldRow = -1;
    int FSplitterOffset = 0;
    QString FEditText;
    TPropsPageItems* FItems;
    std::vector<TPropsPageItem*> FRows;
    int FUpdateCount = 0;
    QColor FValuesColor;
    QColor FColor;
    QPixmap FBitmap;
    QColor FBitmapBkColor;
    QPixmap FCellBitmap;
    TPropsPageInplaceEdit* FInplaceEdit;
    int FSplitter = 84;
    int FDefaultRowHeight = 16;
    int FRow = -1;
    int FTopRow = 0;
    int FRebuilds = 0;
};

}  // namespace kest
