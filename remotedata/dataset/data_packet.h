#pragma once
// The data packet: one result set (its columns and all its rows) as bytes.
// The data service encodes what a query returned, the client decodes it into
// a TClientDataSet. The byte layout is described in data_packet.md.
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "remotedata/dataset/field.h"
#include "remotedata/dataset/variant.h"

namespace rd {

class DataPacketError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

using DataRow = std::vector<Variant>;

struct DataPacket {
    std::vector<FieldDef> fields;
    std::vector<DataRow> rows;  // each row holds one value per field, in field order
};

// The same content with all values in one array, row after row (value c of
// row r at r * fields.size() + c): what a dataset keeps, without a block of
// memory per row.
struct DataTable {
    std::vector<FieldDef> fields;
    std::vector<Variant> cells;

    std::size_t RowCount() const { return fields.empty() ? 0 : cells.size() / fields.size(); }
};

// Throws DataPacketError for a row of the wrong width, a field name that is
// empty or repeated, or a value that does not convert to its field's type.
// A value of another kind is converted (an int64 into an Integer column, a
// double into a Currency column at 4 decimals, rounded half away from zero).
std::string EncodeDataPacket(const std::vector<FieldDef>& fields, const std::vector<DataRow>& rows);
std::string EncodeDataPacket(const DataPacket& packet);

// Writes a packet piece by piece into a buffer the caller keeps (and
// reuses), for encoders that walk rows of their own kind: the head, then per
// row its null bitmap and the values of the fields that are not null, in
// field order. The checks and conversions are those of EncodeDataPacket.
class DataPacketWriter {
public:
    // Clears `out` (keeping its memory) and writes the head.
    DataPacketWriter(std::string& out, const std::vector<FieldDef>& fields, std::size_t rowCount);
    // The same for rows that are not counted beforehand: Finish writes
    // their count into the head.
    DataPacketWriter(std::string& out, const std::vector<FieldDef>& fields);

    // Starts the next row with every field marked not null.
    void BeginRow();
    void MarkNull(std::size_t field);
    // A value already in its field's wire form.
    void Int32(std::int32_t v) { Le(static_cast<std::uint32_t>(v), 4); }
    void Int64(std::int64_t v) { Le(static_cast<std::uint64_t>(v), 8); }
    void Bool(bool v) { out_.push_back(v ? '\1' : '\0'); }
    void Float(double v);
    void Bytes(std::string_view s);
    // Milliseconds of a date-time; outside the years 1 to 9999 it raises.
    void DateTimeMs(std::size_t field, std::int64_t ms);
    // Any value: converted to its field's type, or refused naming the row
    // and the field.
    void Value(std::size_t field, const Variant& v);
    // Raises unless exactly the announced rows were written.
    void Finish();

    const std::vector<FieldDef>& Fields() const { return fields_; }
    // Rows begun so far.
    std::size_t Rows() const { return rowsBegun_; }

private:
    void Le(std::uint64_t v, int n) {
        char b[8];
        for (int i = 0; i < n; ++i) b[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
        out_.append(b, static_cast<std::size_t>(n));
    }

    std::string& out_;
    const std::vector<FieldDef>& fields_;
    std::size_t rowCount_;
    // Where the row count goes when the rows were not counted beforehand.
    std::optional<std::size_t> countAt_;
    std::size_t rowsBegun_ = 0;
    std::size_t bitmapAt_ = 0;
};

// Checks every count and length against the bytes that are left before it
// allocates; a malformed packet throws DataPacketError saying where.
DataPacket DecodeDataPacket(std::string_view bytes);
// Decodes into `into`, reusing the memory its cells already have: a window
// that refills the same dataset again and again then writes into memory it
// touched before instead of fresh pages. Throws as DecodeDataPacket; `into`
// is then left with no rows.
void DecodeDataTable(std::string_view bytes, DataTable& into);

// Limits a packet may not exceed; a decoder refuses more.
inline constexpr std::size_t kMaxPacketFields = 4096;
inline constexpr std::size_t kMaxFieldNameBytes = 1024;

}  // namespace rd
