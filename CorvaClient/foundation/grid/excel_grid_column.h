// Columns of the entry grid: each keeps its own cell texts and its look.
#pragma once

#include "CorvaClient/foundation/grid/excel_grid_types.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TExcelGrid;
class TColumns;

class TColumn {
public:
    explicit TColumn(TColumns* owner);

    TExcelGrid* Grid() const;
    int Index() const;
    // Title, or "Column <index>" when the title is empty.
    QString DisplayName() const;
    // Copies every property, the cell list included.
    void Assign(const TColumn& other);

    const QString& Title() const { return title_; }
    void SetTitle(const QString& value);
    const QString& Footer() const { return footer_; }
    void SetFooter(const QString& value);
    int Width() const { return width_; }
    void SetWidth(int value);
    // Width changes from border drags and fitting: the caller runs the layout.
    void SetWidthSilently(int value) { width_ = value; }
    const QFont& Font() const { return font_; }
    void SetFont(const QFont& value);
    void SetFontSilently(const QFont& value) { font_ = value; }
    // Text colour of the column's font (a font carries its colour on the users' desktops).
    const QColor& FontColor() const { return fontColor_; }
    void SetFontColor(const QColor& value);
    const QColor& Color() const { return color_; }
    void SetColor(const QColor& value);
    THorzAlign HorzAlign() const { return horzAlign_; }
    void SetHorzAlign(THorzAlign value);
    TVertAlign VertAlign() const { return vertAlign_; }
    void SetVertAlign(TVertAlign value);
    bool Visible() const { return visible_; }
    void SetVisible(bool value);
    bool CanResize() const { return canResize_; }
    void SetCanResize(bool value) { canResize_ = value; }
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool value) { readOnly_ = value; }
    const QString& Hint() const { return hint_; }
    void SetHint(const QString& value) { hint_ = value; }
    int Tag = 0;
    int Tag2 = 0;

    // The cell list: entry r is the text of row r; it may be shorter or longer than RowCount.
    const std::vector<TCellEntry>& Strings() const { return strings_; }
    std::vector<TCellEntry>& MutableStrings() { return strings_; }
    void SetStrings(const QStringList& texts);
    QString TextAt(int row) const;
    void PadTo(int count);

private:
    friend class TColumns;
    void NotifyLayout();
    void NotifyLook();

    TColumns* owner_;
    QString title_ = QStringLiteral("MyTitle");
    QString footer_;
    int width_ = 80;
    QFont font_;
    QColor fontColor_{Qt::black};
    QColor color_;
    THorzAlign horzAlign_ = haLeft;
    TVertAlign vertAlign_ = vaCenter;
    bool visible_ = true;
    std::vector<TCellEntry> strings_;
    bool canResize_ = true;
    QString hint_;
    bool readOnly_ = false;
};

// The ordered column collection that a grid owns.
class TColumns {
public:
    explicit TColumns(TExcelGrid* grid) : grid_(grid) {}
    TColumns(const TColumns&) = delete;
    TColumns& operator=(const TColumns&) = delete;

    TExcelGrid* Grid() const { return grid_; }
    int Count() const { return static_cast<int>(items_.size()); }
    TColumn& operator[](int index) { return *items_.at(static_cast<size_t>(index)); }
    const TColumn& operator[](int index) const { return *items_.at(static_cast<size_t>(index)); }
    int IndexOf(const TColumn* column) const;

    TColumn& Add();
    TColumn& Insert(int index);
    // Moves an existing column into this collection at index (last place when index < 0);
    // without an item a new column is made.
    TColumn& AddItem(std::unique_ptr<TColumn> item, int index);
    void Delete(int index);
    void Move(int from, int to);
    // Copies the columns of another collection.
    void Assign(const TColumns& other);

    // Changes between these calls reach the grid once, at the end.
    void BeginUpdate() { ++updateCount_; }
    void EndUpdate();
    bool Updating() const { return updateCount_ > 0; }

private:
    friend class TColumn;
    std::unique_ptr<TColumn> MakeColumn();
    void Changed();

    TExcelGrid* grid_;
    std::vector<std::unique_ptr<TColumn>> items_;
    int updateCount_ = 0;
};
