/*
 * Keeps a table of typed values in memory behind a cursor, with editing, searching, sorting and
 * change notices. Rows lie one after another in the flat vector cells_, width_ values each, and
 * cur_ is the zero-based current row. Edits and inserts work on buffer_, which Post moves into
 * cells_ and Cancel drops. Cursor moves, Locate and Sort first settle a running edit through
 * CheckBrowseMode. Loads check or decode their input and then install the rows through AdoptRows.
 * Notify tells the listeners, unless DisableControls holds the notices back.
 */
#include "remotedata/dataset/client_data_set.h"

#include "remotedata/text/text_codec.h"
#include "platform/text/ascii.h"

#include <algorithm>
#include <iterator>
#include <numeric>
#include <utility>

namespace {

// Stands in when there is no stored value to refer to. CurrentValue and CurrentOldValue return
// references to it, so it has to outlive the calls.
const rd::Variant kNull;
// Memory a loaded dataset may keep beyond what it needs: a few thousand rows.
constexpr std::size_t kKeptCells = 64 * 1024;

// Throws at the first definition that breaks a rule. A name is compared only with those before it,
// so each pair is checked once. Names must differ by more than ASCII case because FindField
// ignores case and returns the first match.
void CheckFieldDefs(const std::vector<rd::FieldDef>& defs) {
    for (std::size_t i = 0; i < defs.size(); ++i) {
        if (defs[i].name.empty()) throw rd::DataSetError("field " + std::to_string(i + 1) + " has no name");
        if (!rd::IsKnownFieldType(static_cast<std::uint8_t>(defs[i].type)))
            throw rd::DataSetError("field '" + defs[i].name + "' has an unknown type");
        if (defs[i].type == rd::FieldType::BCD && (defs[i].scale < 0 || defs[i].scale > rd::Decimal::kMaxScale))
            throw rd::DataSetError("field '" + defs[i].name + "' has a scale out of range 0 to 18");
        for (std::size_t j = 0; j < i; ++j)
            if (platform::AsciiEqualNoCase(defs[i].name, defs[j].name))
                throw rd::DataSetError("duplicate field name '" + defs[i].name + "'");
    }
}

}  // namespace

TClientDataSet::TClientDataSet() = default;
TClientDataSet::~TClientDataSet() = default;

// ---- structure ----------------------------------------------------------------

void TClientDataSet::AddFieldDef(rd::FieldDef def) {
    if (Active()) throw rd::DataSetError("cannot change the fields of an open dataset");
    // The candidate list is checked as a copy, so a refused definition leaves fieldDefs_ as it
    // was.
    std::vector<rd::FieldDef> defs = fieldDefs_;
    defs.push_back(std::move(def));
    CheckFieldDefs(defs);
    fieldDefs_ = std::move(defs);
}

void TClientDataSet::ClearFieldDefs() {
    if (Active()) throw rd::DataSetError("cannot change the fields of an open dataset");
    fieldDefs_.clear();
}

TField& TClientDataSet::Fields(int index) {
    // The const overload does the range check. Casting const away is allowed because BuildFields
    // creates the TField objects non-const.
    return const_cast<TField&>(std::as_const(*this).Fields(index));
}

const TField& TClientDataSet::Fields(int index) const {
    if (index < 0 || index >= FieldCount())
        throw rd::DataSetError("field index " + std::to_string(index) + " out of range");
    return *fields_[static_cast<std::size_t>(index)];
}

TField* TClientDataSet::FindField(std::string_view name) {
    return const_cast<TField*>(std::as_const(*this).FindField(name));
}

const TField* TClientDataSet::FindField(std::string_view name) const {
    // A closed dataset has no TField objects, so nothing is found there even when field
    // definitions exist.
    for (const auto& f : fields_)
        if (platform::AsciiEqualNoCase(f->FieldName(), name)) return f.get();
    return nullptr;
}

TField& TClientDataSet::FieldByName(std::string_view name) {
    return const_cast<TField&>(std::as_const(*this).FieldByName(name));
}

const TField& TClientDataSet::FieldByName(std::string_view name) const {
    if (const TField* f = FindField(name)) return *f;
    throw rd::DataSetError("Field '" + std::string(name) + "' not found");
}

void TClientDataSet::BuildFields() {
    // Destroys the old TField objects, so references and pointers to them end here. A field's
    // index is also its column within a row.
    fields_.clear();
    fields_.reserve(fieldDefs_.size());
    for (std::size_t i = 0; i < fieldDefs_.size(); ++i)
        fields_.push_back(std::make_unique<TField>(*this, static_cast<int>(i), fieldDefs_[i]));
    // Zero means that no next number is known yet; FillAutoIncrements works it out when one is
    // first needed.
    nextAutoInc_.assign(fieldDefs_.size(), 0);
}

// ---- open and close -------------------------------------------------------------

void TClientDataSet::CreateDataSet() {
    if (fieldDefs_.empty()) throw rd::DataSetError("a dataset without field definitions cannot be created");
    AdoptRows({}, fieldDefs_.size());
    BuildFields();
    Notify(rd::DataSetChange::Kind::Reset);
}

void TClientDataSet::Close() {
    // Closing a dataset that is already closed sends no second Reset.
    if (!Active() && fields_.empty()) return;
    state_ = TDataSetState::Inactive;
    // A running edit or insert is dropped here, not posted.
    buffer_.clear();
    modified_ = false;
    // The memory stays for the next load: pool datasets are closed and
    // refilled again and again, and writing into memory touched before is
    // several times faster than into fresh pages. The next load gives back
    // what it does not need.
    cells_.clear();
    rowCount_ = 0;
    fields_.clear();
    cur_ = 0;
    bof_ = eof_ = true;
    Notify(rd::DataSetChange::Kind::Reset);
}

// Removes the rows and drops a running edit, but keeps the TField objects, so references to them
// stay valid. Automatic numbering starts over.
void TClientDataSet::EmptyDataSet() {
    CheckActive();
    AdoptRows({}, fields_.size());
    nextAutoInc_.assign(fields_.size(), 0);
    Notify(rd::DataSetChange::Kind::Reset);
}

// Takes over a finished row store and enters Browse on its first row. The cell count must be a
// multiple of width: 12 cells of width 4 make 3 rows. With no rows, both bof_ and eof_ are set.
// Fields and notices are left to the caller, which sends Reset once rows and fields agree.
void TClientDataSet::AdoptRows(std::vector<rd::Variant> cells, std::size_t width) {
    width_ = width;
    rowCount_ = width == 0 ? 0 : cells.size() / width;
    cells_ = std::move(cells);
    buffer_.clear();
    modified_ = false;
    state_ = TDataSetState::Browse;
    cur_ = 0;
    bof_ = true;
    eof_ = rowCount_ == 0;
}

// Opens a row of nulls in front of the given one; a row equal to rowCount_ appends. With width 3,
// row 2 starts at cell 6. References into cells_ handed out earlier may be invalid afterwards.
void TClientDataSet::InsertRow(std::size_t row) {
    cells_.insert(cells_.begin() + static_cast<std::ptrdiff_t>(row * width_), width_, rd::Variant());
    ++rowCount_;
}

// The rows behind move up by one place; adjusting cur_ is the caller's task.
void TClientDataSet::EraseRow(std::size_t row) {
    const auto first = cells_.begin() + static_cast<std::ptrdiff_t>(row * width_);
    cells_.erase(first, first + static_cast<std::ptrdiff_t>(width_));
    --rowCount_;
}

void TClientDataSet::LoadFromPacket(rd::DataPacket packet) {
    CheckFieldDefs(packet.fields);
    const std::size_t width = packet.fields.size();
    // Rows are converted into a local vector, so a bad row or value throws before the present rows
    // and fields have been touched.
    std::vector<rd::Variant> cells;
    cells.reserve(packet.rows.size() * width);
    for (std::size_t r = 0; r < packet.rows.size(); ++r) {
        rd::DataRow& row = packet.rows[r];
        if (row.size() != width)
            throw rd::DataSetError("row " + std::to_string(r + 1) + " has " + std::to_string(row.size()) +
                                   " values for " + std::to_string(width) + " fields");
        // Nulls are stored without conversion. Other values take the kind of their field, which
        // the comparisons in Locate and Sort depend on.
        for (std::size_t c = 0; c < width; ++c)
            cells.push_back(row[c].IsNull() ? rd::Variant() : rd::CoerceToField(packet.fields[c], row[c]));
    }
    fieldDefs_ = std::move(packet.fields);
    AdoptRows(std::move(cells), width);
    BuildFields();
    Notify(rd::DataSetChange::Kind::Reset);
}

void TClientDataSet::LoadFromPacketBytes(std::string_view bytes) {
    rd::DataTable table;
    // A closed dataset lends its memory to the decoder; an open one keeps
    // its rows until the packet has proved good.
    if (!Active()) table.cells = std::move(cells_);
    // If this throws, an open dataset is still unchanged, and a closed one has lost no more than
    // its spare memory.
    rd::DecodeDataTable(bytes, table);
    // Gives memory back when the capacity exceeds twice the cells in use plus 65536: 10000 cells
    // may keep up to 85536.
    if (table.cells.capacity() > 2 * table.cells.size() + kKeptCells) table.cells.shrink_to_fit();
    // The decoder hands out values of their fields' kinds already.
    fieldDefs_ = std::move(table.fields);
    // The width is read from fieldDefs_, so the new definitions have to be in place before this
    // call.
    AdoptRows(std::move(table.cells), fieldDefs_.size());
    BuildFields();
    Notify(rd::DataSetChange::Kind::Reset);
}

rd::DataPacket TClientDataSet::SaveToPacket() const {
    // Rows are read from cells_, so the result holds posted values only: a row being edited is
    // saved as it was before the edit.
    CheckActive();
    rd::DataPacket packet;
    for (const auto& f : fields_) packet.fields.push_back(f->Def());
    packet.rows.reserve(rowCount_);
    for (std::size_t r = 0; r < rowCount_; ++r)
        if (state_ != TDataSetState::Insert || r != static_cast<std::size_t>(cur_))  // not posted yet
            packet.rows.emplace_back(Row(r), Row(r) + width_);
    return packet;
}

std::string TClientDataSet::SaveToPacketBytes() const {
    CheckActive();
    std::vector<rd::FieldDef> defs;
    for (const auto& f : fields_) defs.push_back(f->Def());
    const bool inserting = state_ == TDataSetState::Insert;  // that row is not posted yet
    std::string out;
    // The writer gets the row count in advance, so it must equal the number of rows written below:
    // 5 rows with an insert running make 4.
    rd::DataPacketWriter w(out, defs, rowCount_ - (inserting ? 1 : 0));
    for (std::size_t r = 0; r < rowCount_; ++r) {
        if (inserting && r == static_cast<std::size_t>(cur_)) continue;
        w.BeginRow();
        for (std::size_t c = 0; c < width_; ++c) w.Value(c, Row(r)[c]);
    }
    w.Finish();
    return out;
}

// ---- cursor -----------------------------------------------------------------------

void TClientDataSet::CheckActive() const {
    if (!Active()) throw rd::DataSetError("Cannot perform this operation on a closed dataset");
}

void TClientDataSet::CheckHasRecord() const {
    if (rowCount_ == 0) throw rd::DataSetError("Cannot perform this operation on an empty dataset");
}

// Sends a notice only if the row really changes. Callers set bof_ and eof_ beforehand, so
// listeners find flags that fit the new row.
void TClientDataSet::MoveTo(int row) {
    if (row != cur_) {
        cur_ = row;
        Notify(rd::DataSetChange::Kind::CursorMoved, cur_);
    }
}

void TClientDataSet::SetRecNo(int recNo) {
    CheckActive();
    CheckBrowseMode();
    // Checked after CheckBrowseMode, because cancelling an untouched insert removes a row and
    // lowers the upper limit.
    if (recNo < 1 || recNo > RecordCount())
        throw rd::DataSetError("record number " + std::to_string(recNo) + " out of range 1 to " +
                               std::to_string(RecordCount()));
    bof_ = eof_ = false;
    MoveTo(recNo - 1);
}

void TClientDataSet::First() {
    CheckActive();
    CheckBrowseMode();
    bof_ = true;
    eof_ = rowCount_ == 0;
    MoveTo(0);
}

void TClientDataSet::Last() {
    CheckActive();
    CheckBrowseMode();
    eof_ = true;
    bof_ = rowCount_ == 0;
    MoveTo(rowCount_ == 0 ? 0 : RecordCount() - 1);
}

// At the last row the cursor stays put and only eof_ is raised. With 3 rows, the third call after
// First leaves cur_ at 2 and sets eof_, so a loop that runs until the end sees each row once.
void TClientDataSet::Next() {
    CheckActive();
    CheckBrowseMode();
    bof_ = false;
    if (cur_ + 1 < RecordCount()) {
        eof_ = false;
        MoveTo(cur_ + 1);
    } else {
        eof_ = true;
    }
}

void TClientDataSet::Prior() {
    CheckActive();
    CheckBrowseMode();
    eof_ = false;
    if (cur_ > 0 && !rowCount_ == 0) {
        bof_ = false;
        MoveTo(cur_ - 1);
    } else {
        bof_ = true;
    }
}

bool TClientDataSet::Locate(std::string_view keyFields, const std::vector<rd::Variant>& keyValues,
                            rd::LocateOptions options) {
    // The search starts at the first row, wherever the cursor stands, and stops at the first
    // match. Without a match the cursor is not moved to another row, but a running edit has been
    // posted or cancelled by then.
    CheckActive();
    CheckBrowseMode();
    std::vector<int> columns;
    std::size_t start = 0;
    // Splits at semicolons. For \"A;B\" the passes cover positions 0 to 1 and 2 to 3, then start
    // is 4 and the loop ends. A trailing semicolon gives one more, empty name, which FieldByName
    // refuses.
    while (start <= keyFields.size()) {
        const std::size_t end = std::min(keyFields.find(';', start), keyFields.size());
        columns.push_back(FieldByName(platform::TrimBlank(keyFields.substr(start, end - start))).Index());
        start = end + 1;
    }
    if (columns.size() != keyValues.size())
        throw rd::DataSetError("Locate was given " + std::to_string(keyValues.size()) + " values for " +
                               std::to_string(columns.size()) + " fields");
    // Keys in the form the rows hold them; a key that cannot be such a value
    // matches nothing.
    std::vector<rd::Variant> keys;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const rd::FieldDef& def = fields_[static_cast<std::size_t>(columns[i])]->Def();
        // Text keys are folded to lower case once here, so the scan only has to fold the row
        // values. A null key stays null and will match null cells.
        if (rd::StorageKind(def.type) == rd::Variant::Kind::Text || keyValues[i].IsNull()) {
            std::string text = keyValues[i].IsNull() ? std::string() : keyValues[i].ToString();
            keys.push_back(keyValues[i].IsNull()
                               ? rd::Variant()
                               : rd::Variant(options.caseInsensitive ? platform::AsciiLower(text) : text));
            continue;
        }
        try {
            keys.push_back(rd::CoerceToField(def, keyValues[i]));
        } catch (const rd::DataSetError&) {
            return false;
        }
        if (keys.back().IsNull()) return false;  // a blank text for a number matches no row rather than every null
    }
    // A row matches when all its key columns do. Null equals only null, and partialKey affects
    // text columns alone.
    auto matches = [&](const rd::Variant* row) {
        for (std::size_t i = 0; i < columns.size(); ++i) {
            const rd::Variant& v = row[static_cast<std::size_t>(columns[i])];
            const rd::Variant& key = keys[i];
            if (key.IsNull() || v.IsNull()) {
                if (key.IsNull() != v.IsNull()) return false;
                continue;
            }
            if (key.kind() == rd::Variant::Kind::Text) {
                const std::string value = options.caseInsensitive ? platform::AsciiLower(v.text()) : v.text();
                // compare looks at no more characters than the key has: key \"ab\" accepts \"abc\"
                // but not \"a\", and an empty key accepts any text that is not null.
                const bool ok =
                    options.partialKey ? value.compare(0, key.text().size(), key.text()) == 0 : value == key.text();
                if (!ok) return false;
            } else if (rd::CompareValues(v, key) != 0) {
                return false;
            }
        }
        return true;
    };
    for (std::size_t r = 0; r < rowCount_; ++r) {
        if (matches(Row(r))) {
            bof_ = eof_ = false;
            MoveTo(static_cast<int>(r));
            return true;
        }
    }
    return false;
}

// ---- random access ------------------------------------------------------------------

const rd::Variant& TClientDataSet::CellValue(int row, int field) const {
    if (row < 0 || row >= RecordCount() || field < 0 || field >= FieldCount())
        throw rd::DataSetError("cell " + std::to_string(row) + "," + std::to_string(field) + " out of range");
    // The row being edited shows its unposted values, so this agrees with CurrentValue.
    if (row == cur_ && (state_ == TDataSetState::Edit || state_ == TDataSetState::Insert))
        return buffer_[static_cast<std::size_t>(field)];
    return Row(static_cast<std::size_t>(row))[field];
}

std::string TClientDataSet::CellText(int row, int field) const {
    const TField& f = Fields(field);
    return rd::ValueDisplayText(f.Def(), f.DisplayFormat(), CellValue(row, field));
}

std::string TClientDataSet::CellEditText(int row, int field) const {
    const TField& f = Fields(field);
    return rd::ValueEditText(f.Def(), f.EditFormat(), CellValue(row, field));
}

// While editing, the value comes from buffer_, otherwise from the current row. field must be a
// valid column, as it is not checked here.
const rd::Variant& TClientDataSet::CurrentValue(int field) const {
    if (state_ == TDataSetState::Edit || state_ == TDataSetState::Insert)
        return buffer_[static_cast<std::size_t>(field)];
    if (rowCount_ == 0) return kNull;
    return Row(static_cast<std::size_t>(cur_))[field];
}

// The value before the running edit, which is still in cells_ because Post alone overwrites it. An
// inserted row has no earlier value and gives null.
const rd::Variant& TClientDataSet::CurrentOldValue(int field) const {
    if (state_ == TDataSetState::Insert || rowCount_ == 0) return kNull;
    return Row(static_cast<std::size_t>(cur_))[field];
}

void TClientDataSet::SetCurrentValue(int field, const rd::Variant& value) {
    if (state_ != TDataSetState::Edit && state_ != TDataSetState::Insert)
        throw rd::DataSetError("Dataset not in edit or insert mode");
    TField& f = Fields(field);
    if (f.ReadOnly()) throw rd::DataSetError("Field '" + f.FieldName() + "' cannot be modified");
    // CoerceToField may throw; the buffer then keeps its old value and modified_ is not set.
    buffer_[static_cast<std::size_t>(field)] = rd::CoerceToField(f.Def(), value);
    // This flag decides whether CheckBrowseMode will post the record or cancel it.
    modified_ = true;
    Notify(rd::DataSetChange::Kind::RowChanged, cur_);
    // Runs after the listeners and finds the new value already in buffer_.
    if (f.OnChange) f.OnChange(f);
}

// ---- editing -----------------------------------------------------------------------

void TClientDataSet::SetState(TDataSetState state) {
    if (state_ != state) {
        state_ = state;
        Notify(rd::DataSetChange::Kind::StateChanged, cur_);
    }
}

void TClientDataSet::Edit() {
    CheckActive();
    if (state_ == TDataSetState::Edit || state_ == TDataSetState::Insert) return;
    // With no row to copy, editing an empty dataset starts its first record instead.
    if (rowCount_ == 0) {
        Insert();
        return;
    }
    buffer_.assign(Row(static_cast<std::size_t>(cur_)), Row(static_cast<std::size_t>(cur_)) + width_);
    modified_ = false;
    SetState(TDataSetState::Edit);
}

// The new row enters cells_ at once, filled with nulls, so row numbers already count it while it
// is edited. Post overwrites it and Cancel erases it again. The old cursor is saved first because
// Cancel returns to it, and all members are set before the first notice so that listeners find a
// consistent dataset.
void TClientDataSet::BeginInsertAt(int row) {
    cursorBeforeInsert_ = cur_;
    InsertRow(static_cast<std::size_t>(row));
    buffer_.assign(fields_.size(), rd::Variant());
    modified_ = false;
    cur_ = row;
    bof_ = eof_ = false;
    state_ = TDataSetState::Insert;
    Notify(rd::DataSetChange::Kind::RowInserted, row);
    Notify(rd::DataSetChange::Kind::StateChanged, row);
}

void TClientDataSet::Append() {
    CheckActive();
    CheckBrowseMode();
    BeginInsertAt(RecordCount());
}

void TClientDataSet::Insert() {
    CheckActive();
    CheckBrowseMode();
    // The new row goes in front of the current one, which moves down by one.
    BeginInsertAt(rowCount_ == 0 ? 0 : cur_);
}

// Gives numbers to AutoInc fields that are still null in buffer_. The first use scans the rows for
// the highest value: 3 and 7 give 8, and no values give 1. The counter is not advanced here but in
// Post, after the row is stored, so a refused record uses up no number.
void TClientDataSet::FillAutoIncrements() {
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        if (fields_[i]->DataType() != rd::FieldType::AutoInc || !buffer_[i].IsNull()) continue;
        if (nextAutoInc_[i] == 0) {
            std::int64_t highest = 0;
            for (std::size_t r = 0; r < rowCount_; ++r) {
                const rd::Variant& v = Row(r)[i];
                if (!v.IsNull() && v.ToInt64() > highest) highest = v.ToInt64();
            }
            nextAutoInc_[i] = highest + 1;
        }
        buffer_[i] = rd::Variant(static_cast<std::int32_t>(nextAutoInc_[i]));
    }
}

// Looks at buffer_, so it may run only while a record is being edited or inserted.
void TClientDataSet::CheckRequiredFields() const {
    for (std::size_t i = 0; i < fields_.size(); ++i)
        if (fields_[i]->Required() && !fields_[i]->AutoIncrement() && buffer_[i].IsNull())
            throw rd::DataSetError("Field '" + fields_[i]->FieldName() + "' must have a value");
}

void TClientDataSet::Post() {
    if (state_ != TDataSetState::Edit && state_ != TDataSetState::Insert) return;
    // Checked before the handler runs: a record this dataset would refuse
    // must not reach the database through a posting handler first.
    FillAutoIncrements();
    CheckRequiredFields();
    // If the handler throws, state_ and buffer_ are unchanged, so the record is still being edited
    // and can be corrected or cancelled.
    if (BeforePost) BeforePost(*this);
    // The handler may have filled fields (a new key); they are in buffer_.
    std::move(buffer_.begin(), buffer_.end(), Row(static_cast<std::size_t>(cur_)));
    buffer_.clear();
    // Moves counters past the value just stored, whether generated or entered: with the counter at
    // 8, a stored 20 makes it 21. A counter still at 0 is left alone, since its later scan will
    // include this row.
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        const rd::Variant& v = Row(static_cast<std::size_t>(cur_))[i];
        if (nextAutoInc_[i] != 0 && !v.IsNull() && v.ToInt64() >= nextAutoInc_[i]) nextAutoInc_[i] = v.ToInt64() + 1;
    }
    modified_ = false;
    state_ = TDataSetState::Browse;
    Notify(rd::DataSetChange::Kind::RowChanged, cur_);
    Notify(rd::DataSetChange::Kind::StateChanged, cur_);
    // Runs last and in Browse state, so the handler can move the cursor or begin another record.
    if (AfterPost) AfterPost(*this);
}

void TClientDataSet::Cancel() {
    // An edit never touched the row in cells_, so dropping the buffer restores the old values.
    if (state_ == TDataSetState::Edit) {
        buffer_.clear();
        modified_ = false;
        state_ = TDataSetState::Browse;
        Notify(rd::DataSetChange::Kind::RowChanged, cur_);
        Notify(rd::DataSetChange::Kind::StateChanged, cur_);
    } else if (state_ == TDataSetState::Insert) {
        const int removed = cur_;
        EraseRow(static_cast<std::size_t>(removed));
        buffer_.clear();
        modified_ = false;
        state_ = TDataSetState::Browse;
        // Returns to the row that was current before the insert: appending to 3 rows from row 1
        // and cancelling leads back to row 1. The empty case is separate because clamp must not
        // get an upper limit of -1.
        cur_ = rowCount_ == 0 ? 0 : std::clamp(cursorBeforeInsert_, 0, RecordCount() - 1);
        bof_ = eof_ = rowCount_ == 0;
        Notify(rd::DataSetChange::Kind::RowRemoved, removed);
        Notify(rd::DataSetChange::Kind::StateChanged, cur_);
        Notify(rd::DataSetChange::Kind::CursorMoved, cur_);
    }
}

void TClientDataSet::Delete() {
    CheckActive();
    // The unposted row exists only in this dataset, so cancelling removes it and the delete
    // handlers are not called.
    if (state_ == TDataSetState::Insert) {
        Cancel();
        return;
    }
    // Drops a running edit without posting it; in Browse state this does nothing.
    Cancel();
    CheckHasRecord();
    // Called before the row is touched, so an exception from the handler keeps the record.
    if (BeforeDelete) BeforeDelete(*this);
    const int removed = cur_;
    EraseRow(static_cast<std::size_t>(removed));
    // The cursor keeps its index and so stands on the following row. Only when the last row went
    // does it step back: of 3 rows, deleting row 2 leaves it at 1.
    if (cur_ >= RecordCount()) cur_ = rowCount_ == 0 ? 0 : RecordCount() - 1;
    bof_ = eof_ = rowCount_ == 0;
    Notify(rd::DataSetChange::Kind::RowRemoved, removed);
    Notify(rd::DataSetChange::Kind::CursorMoved, cur_);
    if (AfterDelete) AfterDelete(*this);
}

void TClientDataSet::AppendRecord(const std::vector<rd::Variant>& values) {
    // A closed dataset has no fields and would fail this count check as well, so it is left to
    // Append, which reports that it is closed.
    if (values.size() > fields_.size() && Active())
        throw rd::DataSetError("AppendRecord was given " + std::to_string(values.size()) + " values for " +
                               std::to_string(fields_.size()) + " fields");
    Append();
    try {
        // Values go to the fields in order; fields beyond the list stay null unless Post or its
        // handler fills them.
        for (std::size_t i = 0; i < values.size(); ++i) fields_[i]->SetValue(values[i]);
        Post();
    } catch (...) {
        // Takes the unfinished row out again after a refused value or a failed Post. If Post had
        // already stored the record, the state is Browse and this does nothing.
        Cancel();
        throw;
    }
}

// Posts a record in which a value was set and cancels an untouched one, so a new record left blank
// disappears. Post may throw, and the cursor move, search or sort that called this is then not
// carried out.
void TClientDataSet::CheckBrowseMode() {
    if (state_ == TDataSetState::Edit || state_ == TDataSetState::Insert) {
        if (modified_)
            Post();
        else
            Cancel();
    }
}

void TClientDataSet::Sort(const std::vector<rd::SortKey>& keys) {
    CheckActive();
    CheckBrowseMode();
    for (const rd::SortKey& k : keys) Fields(k.field);  // range check
    if (rowCount_ < 2 || keys.empty()) return;
    // Each key column is copied out once: comparing within one contiguous
    // array is many times faster than reaching into scattered rows. Texts
    // sort by their bytes in the ANSI code page, without regard to ASCII
    // case, so Chinese names come in the order the database gives them
    // (pinyin order in GBK), not in the order of their code points.
    struct Column {
        bool text = false;
        std::vector<rd::Variant> values;
        std::vector<std::string> texts;
    };
    std::vector<Column> columns(keys.size());
    for (std::size_t k = 0; k < keys.size(); ++k) {
        const auto col = static_cast<std::size_t>(keys[k].field);
        Column& column = columns[k];
        column.text = rd::StorageKind(fields_[col]->DataType()) == rd::Variant::Kind::Text;
        column.values.reserve(rowCount_);
        for (std::size_t r = 0; r < rowCount_; ++r) {
            const rd::Variant& v = Row(r)[col];
            // For text columns values only tells null from not null, with the same false for each
            // text, and the folded bytes in texts settle the order. Nulls get an empty entry there
            // too, so both arrays are indexed by row.
            column.values.push_back(column.text ? (v.IsNull() ? rd::Variant() : rd::Variant(false)) : v);
            if (column.text)
                column.texts.push_back(v.IsNull() ? std::string() : platform::AsciiLower(rd::AnsiFromUtf8(v.text())));
        }
    }
    // Row numbers are sorted instead of rows, so each row's values are moved just once, at the
    // end.
    std::vector<std::size_t> order(rowCount_);
    std::iota(order.begin(), order.end(), std::size_t{0});
    // The first key that differs decides. Rows equal in all keys keep their present order, as the
    // sort is stable. A descending key reverses the whole comparison, so its nulls come last.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        for (std::size_t k = 0; k < keys.size(); ++k) {
            const Column& column = columns[k];
            int c = rd::CompareValues(column.values[a], column.values[b]);  // nulls first
            if (c == 0 && column.text) c = column.texts[a].compare(column.texts[b]);
            if (c != 0) return keys[k].descending ? c > 0 : c < 0;
        }
        return false;
    });
    std::vector<rd::Variant> sorted;
    sorted.reserve(cells_.size());
    int newCur = 0;
    for (std::size_t i = 0; i < order.size(); ++i) {
        // The cursor follows its record: if row 4 was current and is sorted to the front, cur_
        // becomes 0.
        if (order[i] == static_cast<std::size_t>(cur_)) newCur = static_cast<int>(i);
        std::move(Row(order[i]), Row(order[i]) + width_, std::back_inserter(sorted));
    }
    cells_ = std::move(sorted);
    cur_ = newCur;
    Notify(rd::DataSetChange::Kind::Reset);
}

// ---- views ----------------------------------------------------------------------------

void TClientDataSet::DisableControls() {
    // Calls nest, and each one needs its own EnableControls before notices flow again.
    ++disableCount_;
}

void TClientDataSet::EnableControls() {
    if (disableCount_ == 0) return;
    // The outermost call sends a single Reset in place of all notices held back, or nothing if
    // there was no change.
    if (--disableCount_ == 0 && changedWhileDisabled_) {
        changedWhileDisabled_ = false;
        Notify(rd::DataSetChange::Kind::Reset);
    }
}

int TClientDataSet::AddChangeListener(Listener listener) {
    const int id = nextListenerId_++;
    listeners_.emplace_back(id, std::move(listener));
    return id;
}

void TClientDataSet::RemoveChangeListener(int id) {
    // An unknown id removes nothing.
    std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
}

void TClientDataSet::Notify(rd::DataSetChange::Kind kind, int row) {
    if (disableCount_ > 0) {
        // Only the fact of a change is remembered, not its kind or row, which is why
        // EnableControls reports a Reset.
        changedWhileDisabled_ = true;
        return;
    }
    if (listeners_.empty()) return;
    // Working on a copy also means that a listener removed during this round is still called once
    // more, and one added during it has to wait for the next change.
    const auto listeners = listeners_;  // a listener may remove itself
    const rd::DataSetChange change{kind, row};
    for (const auto& entry : listeners) entry.second(change);
}
