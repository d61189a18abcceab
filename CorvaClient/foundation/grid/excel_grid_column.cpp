/*
 * Stores the texts and looks of the grid's columns and passes changes on to the grid. Setters
 * report in one of two ways: a change that affects the layout goes through the owning list to
 * ColumnsChanged, while one of looks alone goes to ColumnLookChanged with the column's index. Both
 * are held back while the list is being updated, and the outermost EndUpdate then sends a single
 * layout notice. A column finds its grid through its owner, so without an owner it works as plain
 * storage.
 */
#include "CorvaClient/foundation/grid/excel_grid_column.h"

#include "CorvaClient/foundation/grid/excel_grid.h"

TColumn::TColumn(TColumns* owner) : owner_(owner) {
    if (TExcelGrid* grid = owner_ ? owner_->Grid() : nullptr) {
        width_ = grid->DefColWidth();
        font_ = grid->font();
        color_ = grid->Color();
    }
}

TExcelGrid* TColumn::Grid() const {
    return owner_ ? owner_->Grid() : nullptr;
}

int TColumn::Index() const {
    return owner_ ? owner_->IndexOf(this) : -1;
}

QString TColumn::DisplayName() const {
    return title_.isEmpty() ? QStringLiteral("Column %1").arg(Index()) : title_;
}

// The owner is not copied, so the column stays in its own list. Fields are set directly, giving
// one notice in place of one per setter.
void TColumn::Assign(const TColumn& other) {
    if (&other == this) return;
    title_ = other.title_;
    footer_ = other.footer_;
    width_ = other.width_;
    font_ = other.font_;
    fontColor_ = other.fontColor_;
    color_ = other.color_;
    horzAlign_ = other.horzAlign_;
    vertAlign_ = other.vertAlign_;
    visible_ = other.visible_;
    strings_ = other.strings_;
    Tag = other.Tag;
    Tag2 = other.Tag2;
    canResize_ = other.canResize_;
    hint_ = other.hint_;
    readOnly_ = other.readOnly_;
    NotifyLayout();
}

void TColumn::SetTitle(const QString& value) {
    if (title_ == value) return;
    title_ = value;
    NotifyLayout();
}

void TColumn::SetFooter(const QString& value) {
    if (footer_ == value) return;
    footer_ = value;
    NotifyLook();
}

void TColumn::SetWidth(int value) {
    if (width_ == value) return;
    width_ = value;
    NotifyLayout();
}

// Unlike the other setters, this one makes no comparison, so setting an equal font still notifies
// the grid.
void TColumn::SetFont(const QFont& value) {
    font_ = value;
    NotifyLook();
}

void TColumn::SetFontColor(const QColor& value) {
    if (fontColor_ == value) return;
    fontColor_ = value;
    NotifyLook();
}

void TColumn::SetColor(const QColor& value) {
    if (color_ == value) return;
    color_ = value;
    NotifyLook();
}

void TColumn::SetHorzAlign(THorzAlign value) {
    if (horzAlign_ == value) return;
    horzAlign_ = value;
    NotifyLook();
}

void TColumn::SetVertAlign(TVertAlign value) {
    if (vertAlign_ == value) return;
    vertAlign_ = value;
    NotifyLook();
}

void TColumn::SetVisible(bool value) {
    if (visible_ == value) return;
    visible_ = value;
    // The next fitting must leave the column that just appeared or vanished alone.
    if (TExcelGrid* grid = Grid()) grid->forcedColumn_ = Index();
    NotifyLayout();
}

void TColumn::SetStrings(const QStringList& texts) {
    strings_.clear();
    strings_.reserve(static_cast<size_t>(texts.size()));
    for (const QString& text : texts) strings_.push_back({text, 0});
    NotifyLook();
}

QString TColumn::TextAt(int row) const {
    // Rows past the stored texts are normal, as a column is not always padded to the row count;
    // they read as empty.
    if (row < 0 || row >= static_cast<int>(strings_.size())) return {};
    return strings_[static_cast<size_t>(row)].Text;
}

void TColumn::PadTo(int count) {
    // Only grows: PadTo(5) on 3 texts adds 2 empty ones, and PadTo(2) leaves all 3.
    if (static_cast<int>(strings_.size()) < count) strings_.resize(static_cast<size_t>(count));
}

void TColumn::NotifyLayout() {
    if (owner_) owner_->Changed();
}

void TColumn::NotifyLook() {
    // A notice dropped here is not lost, because the final EndUpdate reports the whole list as
    // changed.
    if (!owner_ || owner_->Updating()) return;
    if (TExcelGrid* grid = owner_->Grid()) grid->ColumnLookChanged(Index());
}

int TColumns::IndexOf(const TColumn* column) const {
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].get() == column) return static_cast<int>(i);
    return -1;
}

std::unique_ptr<TColumn> TColumns::MakeColumn() {
    return std::make_unique<TColumn>(this);
}

TColumn& TColumns::Add() {
    return Insert(Count());
}

TColumn& TColumns::Insert(int index) {
    // A negative index means the front here, whereas AddItem sends it to the end.
    index = std::clamp(index, 0, Count());
    auto it = items_.insert(items_.begin() + index, MakeColumn());
    Changed();
    return **it;
}

TColumn& TColumns::AddItem(std::unique_ptr<TColumn> item, int index) {
    if (!item) item = MakeColumn();
    item->owner_ = this;
    if (index < 0 || index > Count()) index = Count();
    auto it = items_.insert(items_.begin() + index, std::move(item));
    Changed();
    return **it;
}

void TColumns::Delete(int index) {
    if (index < 0 || index >= Count()) return;
    items_.erase(items_.begin() + index);
    Changed();
}

void TColumns::Move(int from, int to) {
    if (from < 0 || from >= Count() || to < 0 || to >= Count() || from == to) return;
    auto item = std::move(items_[static_cast<size_t>(from)]);
    items_.erase(items_.begin() + from);
    // The target counts positions after the removal: moving 0 to 2 in A B C D gives B C A D, with
    // A at index 2.
    items_.insert(items_.begin() + to, std::move(item));
    Changed();
}

void TColumns::Assign(const TColumns& other) {
    if (&other == this) return;
    // Each copied column sends a notice through this list. Without the bracket the grid would be
    // told of a half-filled list again and again.
    BeginUpdate();
    items_.clear();
    for (const auto& source : other.items_) {
        auto copy = MakeColumn();
        copy->Assign(*source);
        items_.push_back(std::move(copy));
    }
    EndUpdate();
}

void TColumns::EndUpdate() {
    // Calls may nest, and only the outermost one reports. A surplus call finds the count at zero
    // and does nothing.
    if (updateCount_ > 0 && --updateCount_ == 0) Changed();
}

void TColumns::Changed() {
    if (Updating() || !grid_) return;
    grid_->ColumnsChanged();
}
