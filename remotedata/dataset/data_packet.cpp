/*
 * Writes and reads a binary packet holding a column list and rows of typed values. Writing starts
 * with the header from the constructor, then takes BeginRow and one Value per column for each row,
 * and ends with Finish, which settles the row count. A row is a null bitmap followed by its
 * non-null values alone, so the place and meaning of a value come from the column list. Reading
 * goes from DecodeDataTable through a bounds-checked cursor into one flat array of cells, which
 * DecodeDataPacket regroups into rows. Both directions share the column checks and the date
 * limits.
 */
#include "remotedata/dataset/data_packet.h"
#include "platform/text/ascii.h"

#include <bit>
#include <cstring>

namespace rd {

namespace {

constexpr char kMagic[4] = {'R', 'D', 'P', 'K'};
constexpr std::uint16_t kVersion = 1;
constexpr std::uint8_t kFlagReadOnly = 1;
constexpr std::uint8_t kFlagRequired = 2;
constexpr std::uint8_t kFlagAutoIncrement = 4;
constexpr std::uint8_t kKnownFlags = kFlagReadOnly | kFlagRequired | kFlagAutoIncrement;
// type, flags, size, precision, scale, name length: the least a field takes.
constexpr std::size_t kMinFieldBytes = 1 + 1 + 4 + 1 + 1 + 2;
// Date-times from 0001-01-01 to 9999-12-31 23:59:59.999.
constexpr std::int64_t kMinDateTimeMs = -62135596800000LL;
constexpr std::int64_t kMaxDateTimeMs = 253402300799999LL;

// Cursor over bytes it does not own: the views from Take and Bytes point into the caller's buffer
// and must not outlive it. Each read calls Need before moving pos_, so pos_ never passes the end
// and the subtraction in Left cannot wrap.
class Reader {
public:
    explicit Reader(std::string_view bytes) : data_(bytes) {}

    std::size_t Left() const { return data_.size() - pos_; }
    std::size_t Pos() const { return pos_; }
    void Need(std::size_t n, const char* what) const {
        if (Left() < n)
            throw DataPacketError("data packet is truncated: " + std::to_string(n) + " bytes of " + what +
                                  " needed at offset " + std::to_string(pos_) + ", " + std::to_string(Left()) +
                                  " left");
    }
    std::uint8_t U8(const char* what) {
        Need(1, what);
        return static_cast<std::uint8_t>(data_[pos_++]);
    }
    std::uint16_t U16(const char* what) { return static_cast<std::uint16_t>(Le(2, what)); }
    std::uint32_t U32(const char* what) { return static_cast<std::uint32_t>(Le(4, what)); }
    std::int32_t I32(const char* what) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(Le(4, what))); }
    std::int64_t I64(const char* what) { return static_cast<std::int64_t>(Le(8, what)); }
    double F64(const char* what) { return std::bit_cast<double>(Le(8, what)); }
    std::string_view Take(std::size_t n, const char* what) {
        Need(n, what);
        std::string_view s = data_.substr(pos_, n);
        pos_ += n;
        return s;
    }
    // The length comes from the packet itself. Take checks it against the bytes left before a copy
    // is made, so a huge length throws instead of causing a huge allocation.
    std::string_view Bytes(const char* what) {
        const std::uint32_t n = U32(what);
        return Take(n, what);
    }

private:
    std::uint64_t Le(int n, const char* what) {
        Need(static_cast<std::size_t>(n), what);
        // Builds the number low byte first on any platform: the bytes 2C 01 give 0x2C + 0x01 * 256
        // = 300. The cast to unsigned char matters, since a negative char would be sign-extended
        // and set all the higher bits.
        std::uint64_t v = 0;
        for (int i = 0; i < n; ++i)
            v |= static_cast<std::uint64_t>(static_cast<unsigned char>(data_[pos_ + static_cast<std::size_t>(i)]))
                 << (8 * i);
        pos_ += static_cast<std::size_t>(n);
        return v;
    }
    std::string_view data_;
    std::size_t pos_ = 0;
};

// The checks both ends make on a list of columns.
void CheckFields(const std::vector<FieldDef>& fields) {
    if (fields.size() > kMaxPacketFields)
        throw DataPacketError("data packet: " + std::to_string(fields.size()) + " fields exceed the limit of " +
                              std::to_string(kMaxPacketFields));
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const FieldDef& f = fields[i];
        if (f.name.empty() || f.name.size() > kMaxFieldNameBytes)
            throw DataPacketError("data packet: field " + std::to_string(i + 1) + " has an empty or overlong name");
        if (!IsKnownFieldType(static_cast<std::uint8_t>(f.type)))
            throw DataPacketError("data packet: field '" + f.name + "' has the unknown type " +
                                  std::to_string(static_cast<int>(f.type)));
        // Precision travels as a single byte, hence the limit of 255; the writer's cast would cut
        // off anything larger.
        if (f.size < 0 || f.precision < 0 || f.precision > 255 || f.scale < 0 || f.scale > Decimal::kMaxScale)
            throw DataPacketError("data packet: field '" + f.name + "' has a size, precision or scale out of range");
        for (std::size_t j = 0; j < i; ++j)
            if (platform::AsciiEqualNoCase(f.name, fields[j].name))
                throw DataPacketError("data packet: the field name '" + f.name + "' occurs twice");
    }
}

// Requires a non-null value already in the field's storage kind, because the accessor is picked by
// the column and not by what v holds. Value ensures this through HoldsFieldForm or CoerceToField.
void WriteValue(DataPacketWriter& w, std::size_t field, const FieldDef& def, const Variant& v) {
    switch (StorageKind(def.type)) {
        case Variant::Kind::Int32:
            w.Int32(v.int32());
            break;
        case Variant::Kind::Int64:
            w.Int64(v.int64());
            break;
        case Variant::Kind::Bool:
            w.Bool(v.boolean());
            break;
        case Variant::Kind::Double:
            w.Float(v.dbl());
            break;
        case Variant::Kind::Decimal:
            // The scale is not written. ReadValue takes it from the column through ValueScale, so
            // the value must already have the column's scale, or it would come back as a different
            // number.
            w.Int64(v.decimal().units);
            break;
        case Variant::Kind::DateTime:
            w.DateTimeMs(field, v.dateTime().ms);
            break;
        case Variant::Kind::Text:
            w.Bytes(v.text());
            break;
        case Variant::Kind::Guid:
            w.Bytes(v.guid());
            break;
        case Variant::Kind::Blob:
            w.Bytes(v.blob());
            break;
        case Variant::Kind::Null:
            break;
    }
}

// Appends the value in place: a large result is millions of values, and a
// temporary per value costs more than reading it.
void ReadValue(Reader& r, const FieldDef& def, std::vector<Variant>& cells) {
    switch (def.type) {
        case FieldType::Integer:
        case FieldType::AutoInc:
            cells.emplace_back(r.I32("an integer"));
            return;
        case FieldType::Smallint:
        case FieldType::Word:
        case FieldType::Byte: {
            // The narrow types take four bytes in the packet, as Integer does, so the range needs
            // its own check: 40000 is accepted for Word and refused for Smallint and Byte.
            const std::int32_t v = r.I32("an integer");
            const bool ok = def.type == FieldType::Smallint ? (v >= -32768 && v <= 32767)
                            : def.type == FieldType::Word   ? (v >= 0 && v <= 65535)
                                                            : (v >= 0 && v <= 255);
            if (!ok)
                throw DataPacketError("data packet: " + std::to_string(v) + " is out of range for the " +
                                      FieldTypeName(def.type) + " field '" + def.name + "'");
            cells.emplace_back(v);
            return;
        }
        case FieldType::Largeint:
            cells.emplace_back(r.I64("a large integer"));
            return;
        case FieldType::Boolean: {
            const std::uint8_t b = r.U8("a boolean");
            if (b > 1)
                throw DataPacketError("data packet: the boolean byte " + std::to_string(b) + " of field '" + def.name +
                                      "' is neither 0 nor 1");
            cells.emplace_back(b == 1);
            return;
        }
        case FieldType::Float:
            cells.emplace_back(r.F64("a float"));
            return;
        case FieldType::Currency:
        case FieldType::BCD:
            cells.emplace_back(Decimal{r.I64("a decimal"), ValueScale(def)});
            return;
        case FieldType::Date:
        case FieldType::Time:
        case FieldType::DateTime: {
            const std::int64_t ms = r.I64("a date-time");
            if (ms < kMinDateTimeMs || ms > kMaxDateTimeMs)
                throw DataPacketError("data packet: a date of field '" + def.name + "' is outside the years 1 to 9999");
            cells.emplace_back(DateTime{ms});
            return;
        }
        case FieldType::String:
        case FieldType::Memo:
            cells.emplace_back(r.Bytes("a text"));
            return;
        case FieldType::Guid: {
            // The client writes GUIDs with braces in upper case; a text that is
            // no GUID at all is handed on as it came.
            const std::string_view text = r.Bytes("a GUID");
            std::string guid = NormalizeGuidText(text);
            cells.push_back(Variant::Guid(guid.empty() ? std::string(text) : std::move(guid)));
            return;
        }
        case FieldType::Blob:
            cells.push_back(Variant::Blob(std::string(r.Bytes("a blob"))));
            return;
    }
    throw DataPacketError("data packet: field '" + def.name + "' has an unknown type");
}

}  // namespace

DataPacketWriter::DataPacketWriter(std::string& out, const std::vector<FieldDef>& fields, std::size_t rowCount)
    : out_(out), fields_(fields), rowCount_(rowCount) {
    // These checks come before out_ is cleared, so a refused column list or row count leaves the
    // caller's string as it was.
    CheckFields(fields);
    if (rowCount > UINT32_MAX) throw DataPacketError("data packet: too many rows");
    if (fields.empty() && rowCount != 0) throw DataPacketError("data packet: rows without fields");
    out_.clear();
    out_.append(kMagic, sizeof kMagic);
    Le(kVersion, 2);
    Le(0, 2);
    Le(fields.size(), 4);
    for (const FieldDef& f : fields) {
        out_.push_back(static_cast<char>(f.type));
        out_.push_back(static_cast<char>((f.readOnly ? kFlagReadOnly : 0) | (f.required ? kFlagRequired : 0) |
                                         (f.autoIncrement ? kFlagAutoIncrement : 0)));
        Le(static_cast<std::uint32_t>(f.size), 4);
        out_.push_back(static_cast<char>(f.precision));
        out_.push_back(static_cast<char>(f.scale));
        Le(f.name.size(), 2);
        out_.append(f.name);
    }
    // Has to stay the last thing the header appends: the constructor without a row count looks for
    // these four bytes at the end of out_.
    Le(rowCount, 4);
}

// For a caller that learns the number of rows as it goes. The count is first written as 0, and
// Finish puts the real one in its place.
DataPacketWriter::DataPacketWriter(std::string& out, const std::vector<FieldDef>& fields)
    : DataPacketWriter(out, fields, 0) {
    // A packet without fields has no rows, counted or not.
    rowCount_ = fields.empty() ? 0 : UINT32_MAX;
    // An offset rather than a pointer, since appending rows can reallocate the string.
    countAt_ = out_.size() - 4;
}

void DataPacketWriter::BeginRow() {
    if (rowsBegun_ == rowCount_)
        throw DataPacketError("data packet: more rows than the " + std::to_string(rowCount_) + " announced");
    ++rowsBegun_;
    bitmapAt_ = out_.size();
    // One bit per column, rounded up to whole bytes, so 10 columns take (10 + 7) / 8 = 2 bytes.
    // Each bit starts as not null.
    out_.append((fields_.size() + 7) / 8, '\0');
}

// Column 10 is bit 10 % 8 = 2 of byte 10 / 8 = 1 in the current row's bitmap. A column marked here
// must get no value bytes, because the reader goes straight on to the next column.
void DataPacketWriter::MarkNull(std::size_t field) {
    char& byte = out_[bitmapAt_ + field / 8];
    byte = static_cast<char>(byte | (1 << (field % 8)));
}

void DataPacketWriter::Float(double v) {
    Le(std::bit_cast<std::uint64_t>(v), 8);
}

void DataPacketWriter::Bytes(std::string_view s) {
    if (s.size() > UINT32_MAX)
        throw DataPacketError("data packet: a value of " + std::to_string(s.size()) + " bytes is too long");
    Le(s.size(), 4);
    out_.append(s);
}

void DataPacketWriter::DateTimeMs(std::size_t field, std::int64_t ms) {
    if (ms < kMinDateTimeMs || ms > kMaxDateTimeMs)
        throw DataPacketError("data packet: a date of field '" + fields_[field].name +
                              "' is outside the years 1 to 9999");
    Int64(ms);
}

// Must be called once per column, in column order, after BeginRow. The bytes carry no column
// number, so a skipped or swapped call would shift what is read after it.
void DataPacketWriter::Value(std::size_t field, const Variant& v) {
    const FieldDef& def = fields_[field];
    if (v.IsNull()) {
        MarkNull(field);
        return;
    }
    if (HoldsFieldForm(def, v)) {
        WriteValue(*this, field, def, v);
        return;
    }
    if (def.type == FieldType::Guid && (v.kind() == Variant::Kind::Guid || v.kind() == Variant::Kind::Text)) {
        // A database file may hold any text in a GUID column; it is
        // shown as stored rather than failing the whole result.
        const std::string& text = v.kind() == Variant::Kind::Guid ? v.guid() : v.text();
        const std::string guid = NormalizeGuidText(text);
        Bytes(guid.empty() ? text : guid);
        return;
    }
    Variant converted;
    try {
        converted = CoerceToField(def, v);
    } catch (const DataSetError& e) {
        // The conversion error becomes a packet error with the 1-based number of the row, which
        // CoerceToField is not given.
        throw DataPacketError("data packet: row " + std::to_string(rowsBegun_) + ": " + e.what());
    }
    // A value that was not null but converts to null is refused, so that the change does not go
    // unnoticed.
    if (converted.IsNull())
        throw DataPacketError("data packet: row " + std::to_string(rowsBegun_) + ": a blank text for field '" +
                              def.name + "' is not null");
    WriteValue(*this, field, def, converted);
}

void DataPacketWriter::Finish() {
    // With a deferred count the four placeholder bytes are overwritten, low byte first: 300 rows
    // become 2C 01 00 00.
    if (countAt_) {
        for (std::size_t i = 0; i < 4; ++i) out_[*countAt_ + i] = static_cast<char>((rowsBegun_ >> (8 * i)) & 0xFF);
        return;
    }
    if (rowsBegun_ != rowCount_)
        throw DataPacketError("data packet: " + std::to_string(rowsBegun_) + " rows written of the " +
                              std::to_string(rowCount_) + " announced");
}

std::string EncodeDataPacket(const std::vector<FieldDef>& fields, const std::vector<DataRow>& rows) {
    std::string out;
    const std::size_t width = fields.size();
    // An estimate that saves regrowth, not a limit: 3 columns and 100 rows reserve 64 + 96 + 100 *
    // (1 + 24) = 2660 bytes, and long texts can still make the string grow.
    out.reserve(64 + width * 32 + rows.size() * ((width + 7) / 8 + width * 8));
    DataPacketWriter w(out, fields, rows.size());
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const DataRow& row = rows[r];
        // A short row would make the loop below read past its end, and surplus values would be
        // dropped without notice.
        if (row.size() != width)
            throw DataPacketError("data packet: row " + std::to_string(r + 1) + " has " + std::to_string(row.size()) +
                                  " values for " + std::to_string(width) + " fields");
        w.BeginRow();
        for (std::size_t c = 0; c < width; ++c) w.Value(c, row[c]);
    }
    w.Finish();
    return out;
}

std::string EncodeDataPacket(const DataPacket& packet) {
    return EncodeDataPacket(packet.fields, packet.rows);
}

namespace {

// Fills an empty table; DecodeDataTable clears it when this throws.
void DecodeInto(std::string_view bytes, DataTable& packet) {
    Reader r(bytes);
    const std::string_view magic = r.Take(sizeof kMagic, "the packet mark");
    if (std::memcmp(magic.data(), kMagic, sizeof kMagic) != 0)
        throw DataPacketError("not a data packet: the first four bytes are not \"RDPK\"");
    const std::uint16_t version = r.U16("the version");
    if (version != kVersion)
        throw DataPacketError("data packet version " + std::to_string(version) + " is not supported");
    if (r.U16("the reserved word") != 0) throw DataPacketError("data packet: the reserved word is not 0");

    const std::uint32_t fieldCount = r.U32("the field count");
    if (fieldCount > kMaxPacketFields)
        throw DataPacketError("data packet: " + std::to_string(fieldCount) + " fields exceed the limit of " +
                              std::to_string(kMaxPacketFields));
    // Tested before the reserve, so that a false count cannot ask for memory the input does not
    // back: 1000 fields need at least 10000 bytes.
    if (static_cast<std::size_t>(fieldCount) * kMinFieldBytes > r.Left())
        throw DataPacketError("data packet: " + std::to_string(fieldCount) + " fields cannot fit in the " +
                              std::to_string(r.Left()) + " bytes left");
    packet.fields.reserve(fieldCount);
    for (std::uint32_t i = 0; i < fieldCount; ++i) {
        FieldDef f;
        const std::uint8_t type = r.U8("a field type");
        if (!IsKnownFieldType(type))
            throw DataPacketError("data packet: field " + std::to_string(i + 1) + " has the unknown type " +
                                  std::to_string(type));
        f.type = static_cast<FieldType>(type);
        const std::uint8_t flags = r.U8("field flags");
        if ((flags & ~kKnownFlags) != 0)
            throw DataPacketError("data packet: field " + std::to_string(i + 1) + " has unknown flags");
        f.readOnly = (flags & kFlagReadOnly) != 0;
        f.required = (flags & kFlagRequired) != 0;
        f.autoIncrement = (flags & kFlagAutoIncrement) != 0;
        const std::uint32_t size = r.U32("a field size");
        if (size > INT32_MAX)
            throw DataPacketError("data packet: field " + std::to_string(i + 1) + " has the size " +
                                  std::to_string(size));
        f.size = static_cast<std::int32_t>(size);
        f.precision = r.U8("a precision");
        f.scale = r.U8("a scale");
        const std::uint16_t nameLength = r.U16("a field name length");
        if (nameLength == 0 || nameLength > kMaxFieldNameBytes)
            throw DataPacketError("data packet: field " + std::to_string(i + 1) + " has a name of " +
                                  std::to_string(nameLength) + " bytes");
        f.name = std::string(r.Take(nameLength, "a field name"));
        packet.fields.push_back(std::move(f));
    }
    // The loop above looks at each field by itself; this pass adds the search for duplicate names
    // and the upper limit of the scale.
    CheckFields(packet.fields);

    const std::uint32_t rowCount = r.U32("the row count");
    // This is 0 only when there are no columns, and the size test below then skips its division.
    const std::size_t bitmapBytes = (fieldCount + 7) / 8;
    if (fieldCount == 0 && rowCount != 0)
        throw DataPacketError("data packet: " + std::to_string(rowCount) + " rows without fields");
    // Every row takes at least its null bitmap.
    if (bitmapBytes > 0 && rowCount > r.Left() / bitmapBytes)
        throw DataPacketError("data packet: " + std::to_string(rowCount) + " rows cannot fit in the " +
                              std::to_string(r.Left()) + " bytes left");
    // The test above bounds this too: a bitmap byte covers at most 8 columns, so no more than 8
    // cells are reserved per byte left.
    packet.cells.reserve(static_cast<std::size_t>(rowCount) * fieldCount);
    for (std::uint32_t i = 0; i < rowCount; ++i) {
        const std::string_view bitmap = r.Take(bitmapBytes, "a null bitmap");
        // The unused high bits of the last bitmap byte must be 0. With 10 columns that byte uses
        // bits 0 and 1, so shifting it right by 2 has to leave nothing.
        if (fieldCount % 8 != 0 && (static_cast<unsigned char>(bitmap.back()) >> (fieldCount % 8)) != 0)
            throw DataPacketError("data packet: row " + std::to_string(i + 1) + " marks fields that do not exist");
        for (std::uint32_t c = 0; c < fieldCount; ++c) {
            if ((static_cast<unsigned char>(bitmap[c / 8]) >> (c % 8)) & 1) {
                // A null takes a cell but no packet bytes, which keeps the value of row i, column
                // c at index i * fieldCount + c.
                packet.cells.emplace_back();
                continue;
            }
            try {
                ReadValue(r, packet.fields[c], packet.cells);
            } catch (const DataPacketError& e) {
                throw DataPacketError(std::string(e.what()) + " (row " + std::to_string(i + 1) + ", field '" +
                                      packet.fields[c].name + "')");
            }
        }
    }
    if (r.Left() != 0) throw DataPacketError("data packet: " + std::to_string(r.Left()) + " bytes follow the last row");
}

}  // namespace

// Earlier content of the table is dropped first. Clearing a vector keeps its capacity, so one
// table reused for several packets saves allocations.
void DecodeDataTable(std::string_view bytes, DataTable& packet) {
    packet.fields.clear();
    packet.cells.clear();
    try {
        DecodeInto(bytes, packet);
    } catch (...) {
        // The failure may have come in the middle of a row, which would leave a number of cells
        // that is no multiple of the column count.
        packet.fields.clear();
        packet.cells.clear();
        throw;
    }
}

DataPacket DecodeDataPacket(std::string_view bytes) {
    DataTable table;
    DecodeDataTable(bytes, table);
    DataPacket packet;
    const std::size_t width = table.fields.size();
    packet.rows.reserve(table.RowCount());
    // A width of 0 would never advance, but decoding refuses rows without columns, so there are no
    // cells then and the loop does not start. The move iterators hand over each value instead of
    // copying it.
    for (std::size_t at = 0; at < table.cells.size(); at += width)
        packet.rows.emplace_back(std::make_move_iterator(table.cells.begin() + static_cast<std::ptrdiff_t>(at)),
                                 std::make_move_iterator(table.cells.begin() + static_cast<std::ptrdiff_t>(at + width)));
    packet.fields = std::move(table.fields);
    return packet;
}

}  // namespace rd
