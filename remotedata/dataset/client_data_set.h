#pragma once
// TClientDataSet: an in-memory table with typed fields, a cursor and
// edit/insert/delete, filled from a data packet or built locally.
//
// Rows are held by index, so a grid reads any cell in O(1) without moving the
// cursor (CellValue, CellText). Changes are announced to listeners (grid
// models) unless controls are disabled.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "remotedata/dataset/data_packet.h"
#include "remotedata/dataset/field.h"
#include "remotedata/dataset/variant.h"

enum class TDataSetState { Inactive, Browse, Edit, Insert };

namespace rd {

struct LocateOptions {
    bool caseInsensitive = false;
    bool partialKey = false;  // text fields: the stored text starts with the key
};

struct SortKey {
    int field = 0;
    bool descending = false;
};

// What changed in a dataset, for views that mirror it. Rows are 0-based.
struct DataSetChange {
    enum class Kind {
        Reset,        // structure or all rows changed (open, close, load, empty, sort)
        RowChanged,   // values of `row` changed (edit, post, cancel of an edit)
        RowInserted,  // a row was inserted at `row`
        RowRemoved,   // the row at `row` was removed
        CursorMoved,  // the current record is now `row`
        StateChanged  // browse / edit / insert
    };
    Kind kind = Kind::Reset;
    int row = -1;
};

}  // namespace rd

class TClientDataSet {
public:
    using Hook = std::function<void(TClientDataSet&)>;
    using Listener = std::function<void(const rd::DataSetChange&)>;

    TClientDataSet();
    ~TClientDataSet();
    TClientDataSet(const TClientDataSet&) = delete;
    TClientDataSet& operator=(const TClientDataSet&) = delete;

    // Component properties.
    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    std::intptr_t Tag() const { return tag_; }
    void SetTag(std::intptr_t tag) { tag_ = tag; }
    // The SELECT the dataset was last filled by; kept across Close.
    const std::string& CommandText() const { return commandText_; }
    void SetCommandText(std::string text) { commandText_ = std::move(text); }

    // Event handlers. A before-handler stops the operation by throwing
    // (rd::EAbort for a silent stop); the dataset then stays as it was.
    Hook BeforePost;
    Hook AfterPost;
    Hook BeforeDelete;
    Hook AfterDelete;

    // ---- structure ----------------------------------------------------------
    // Definitions used by CreateDataSet; replaced by the packet's on a load.
    const std::vector<rd::FieldDef>& FieldDefs() const { return fieldDefs_; }
    void AddFieldDef(rd::FieldDef def);
    void ClearFieldDefs();
    int FieldCount() const { return static_cast<int>(fields_.size()); }
    TField& Fields(int index);
    const TField& Fields(int index) const;
    // Field names compare without regard to ASCII case.
    TField* FindField(std::string_view name);
    const TField* FindField(std::string_view name) const;
    TField& FieldByName(std::string_view name);
    const TField& FieldByName(std::string_view name) const;

    // ---- open and close ----------------------------------------------------
    bool Active() const { return state_ != TDataSetState::Inactive; }
    TDataSetState State() const { return state_; }
    // An empty table with the field definitions (the definitions must exist).
    void CreateDataSet();
    // Opens an empty table when there are field definitions; see CreateDataSet.
    void Open() { CreateDataSet(); }
    // Drops fields and rows; an edit in progress is cancelled.
    void Close();
    // Removes every row, keeps the fields, stays open.
    void EmptyDataSet();

    // Replaces structure and rows with the packet's and opens on the first
    // record. Values of a packet built by hand are converted to their fields'
    // types; a value that does not convert throws and nothing changes.
    void LoadFromPacket(rd::DataPacket packet);
    // Decodes and loads; a malformed packet throws rd::DataPacketError and
    // leaves the dataset as it was.
    void LoadFromPacketBytes(std::string_view bytes);
    rd::DataPacket SaveToPacket() const;
    std::string SaveToPacketBytes() const;

    // ---- cursor -------------------------------------------------------------
    // A record being inserted has its row already (a grid shows it), so it
    // counts until it is cancelled.
    int RecordCount() const { return static_cast<int>(rowCount_); }
    bool IsEmpty() const { return rowCount_ == 0; }
    // 1-based; 0 when there is no record.
    int RecNo() const { return rowCount_ == 0 ? 0 : cur_ + 1; }
    void SetRecNo(int recNo);
    bool Eof() const { return eof_; }
    bool Bof() const { return bof_; }
    void First();
    void Next();
    void Prior();
    void Last();
    // `keyFields` are field names separated by ";", one value each (a null
    // value matches a null field). Moves to the first match; false leaves the
    // cursor where it was.
    bool Locate(std::string_view keyFields, const std::vector<rd::Variant>& keyValues, rd::LocateOptions options = {});

    // ---- random access (0-based, the cursor does not move) -----------------
    // The edited values for the record being edited or inserted.
    const rd::Variant& CellValue(int row, int field) const;
    std::string CellText(int row, int field) const;  // display text
    std::string CellEditText(int row, int field) const;

    // ---- editing -----------------------------------------------------------
    bool Modified() const { return modified_; }
    // Edit on an empty table starts an insert, as the grids expect.
    void Edit();
    // A new record after the last one / before the current one.
    void Append();
    void Insert();
    // Checks required fields, runs BeforePost, stores the record, runs
    // AfterPost. Nothing is stored when a check or BeforePost throws.
    void Post();
    void Cancel();
    // Runs BeforeDelete, removes the current record, runs AfterDelete.
    void Delete();
    // Append, set the values in field order (fewer values leave the rest
    // null), Post.
    void AppendRecord(const std::vector<rd::Variant>& values);
    // Posts a modified record or cancels an unmodified one; every move of the
    // cursor does this first.
    void CheckBrowseMode();

    // Orders the rows locally (stable, nulls first); the current record stays
    // current.
    void Sort(const std::vector<rd::SortKey>& keys);

    // ---- views ---------------------------------------------------------------
    void DisableControls();
    // A view gets one Reset when anything changed while controls were off.
    void EnableControls();
    bool ControlsDisabled() const { return disableCount_ > 0; }
    int AddChangeListener(Listener listener);
    void RemoveChangeListener(int id);

    // ---- used by TField ------------------------------------------------------
    const rd::Variant& CurrentValue(int field) const;
    const rd::Variant& CurrentOldValue(int field) const;
    void SetCurrentValue(int field, const rd::Variant& value);

private:
    void CheckActive() const;
    void CheckHasRecord() const;
    void BuildFields();
    // Rows of `width` values each, row after row.
    void AdoptRows(std::vector<rd::Variant> cells, std::size_t width);
    // The values of a row, one per field.
    rd::Variant* Row(std::size_t row) { return cells_.data() + row * width_; }
    const rd::Variant* Row(std::size_t row) const { return cells_.data() + row * width_; }
    void InsertRow(std::size_t row);
    void EraseRow(std::size_t row);
    void SetState(TDataSetState state);
    void MoveTo(int row);
    void FillAutoIncrements();
    void CheckRequiredFields() const;
    void Notify(rd::DataSetChange::Kind kind, int row = -1);
    void BeginInsertAt(int row);

    std::string name_;
    std::intptr_t tag_ = 0;
    std::string commandText_;

    std::vector<rd::FieldDef> fieldDefs_;
    std::vector<std::unique_ptr<TField>> fields_;
    // All values in one array, row after row: a large result is one
    // block of memory instead of one per row.
    std::vector<rd::Variant> cells_;
    std::size_t width_ = 0;
    std::size_t rowCount_ = 0;

    TDataSetState state_ = TDataSetState::Inactive;
    int cur_ = 0;
    bool bof_ = true;
    bool eof_ = true;
    bool modified_ = false;
    rd::DataRow buffer_;                     // values of the record being edited or inserted
    int cursorBeforeInsert_ = 0;             // where Cancel of an insert returns to
    std::vector<std::int64_t> nextAutoInc_;  // per field; 0 = not yet known

    int disableCount_ = 0;
    bool changedWhileDisabled_ = false;
    int nextListenerId_ = 1;
    std::vector<std::pair<int, Listener>> listeners_;
};
