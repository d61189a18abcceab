/*
 * Turns rows from the SQL engine into a client data packet as they arrive. Begin maps the engine's
 * columns to packet fields, Row appends each row to the caller's string, and Finish closes the
 * packet; Begin has to come before any row, since it makes the writer that Row uses. Each cell
 * first tries a direct write and falls back to a converted Variant. When rows come with keys, they
 * are written in arrival order with their start offsets noted, and EndKeyed then rearranges the
 * bytes. The streamed query and the ready result set share this path.
 */
#include "service/result_packet.h"

#include "remotedata/dataset/data_packet.h"

#include "platform/text/ascii.h"

#include <algorithm>
#include <cctype>
#include <set>

namespace svc {
namespace {

using rd::FieldType;
using tsql::TypeId;

// The field type chosen here also decides which cells WroteAsIs can write directly, so a changed
// mapping has to be matched there and in VariantOf.
rd::FieldDef FieldOf(const tsql::Column& c) {
    rd::FieldDef f;
    f.readOnly = c.readOnly || c.identity;
    f.required = !c.nullable;
    const auto& t = c.type;
    switch (t.id) {
        case TypeId::Bit:
            f.type = FieldType::Boolean;
            break;
        case TypeId::TinyInt:
            f.type = FieldType::Byte;
            break;
        case TypeId::SmallInt:
            f.type = FieldType::Smallint;
            break;
        case TypeId::Int:
            // Only an Int identity becomes AutoInc; an identity of another integer type keeps its
            // plain type and is merely read-only.
            f.type = c.identity ? FieldType::AutoInc : FieldType::Integer;
            f.autoIncrement = c.identity;
            break;
        case TypeId::BigInt:
            f.type = FieldType::Largeint;
            break;
        case TypeId::Decimal:
            f.type = FieldType::BCD;
            f.precision = t.precision;
            f.scale = t.scale;
            break;
        case TypeId::Money:
        case TypeId::SmallMoney:
            f.type = FieldType::Currency;
            f.scale = 4;
            break;
        case TypeId::Float:
        case TypeId::Real:
            f.type = FieldType::Float;
            break;
        case TypeId::DateTime:
        case TypeId::SmallDateTime:
            f.type = FieldType::DateTime;
            break;
        case TypeId::Text:
        case TypeId::NText:
            f.type = FieldType::Memo;
            break;
        case TypeId::UniqueIdentifier:
            f.type = FieldType::Guid;
            // 36 characters of digits and dashes plus the two braces.
            f.size = 38;
            break;
        case TypeId::Binary:
        case TypeId::VarBinary:
        case TypeId::Image:
            f.type = FieldType::Blob;
            break;
        case TypeId::Char:
        case TypeId::VarChar:
        case TypeId::NChar:
        case TypeId::NVarChar:
            // A negative size marks a column without a fixed limit, which has no length to give a
            // String field and so travels as a Memo.
            if (t.size < 0) {
                f.type = FieldType::Memo;
            } else {
                f.type = FieldType::String;
                f.size = t.size;
            }
            break;
        case TypeId::Null:
            f.type = FieldType::String;
            break;
    }
    return f;
}

// The general road: the value as the dataset would hold it, converted and
// checked by the packet writer.
rd::Variant VariantOf(const rd::FieldDef& f, const tsql::CellView& v) {
    using K = tsql::Value::Kind;
    switch (v.kind) {
        case K::Null:
            return {};
        case K::Int:
            if (f.type == FieldType::Boolean) return rd::Variant(v.integer != 0);
            return rd::Variant(static_cast<std::int64_t>(v.integer));
        case K::Decimal:
            return rd::Variant(rd::Decimal{v.integer, v.scale});
        case K::Float:
            return rd::Variant(v.real);
        case K::Blob:
            return rd::Variant::Blob(std::string(v.text));
        case K::Text:
            // Reached by GUID text that is not in the client's form, such as lower case or without
            // braces.
            if (f.type == FieldType::Guid) return rd::Variant::Guid(std::string(v.text));
            if (f.type == FieldType::Blob) return rd::Variant::Blob(std::string(v.text));
            return rd::Variant(v.text);
    }
    return {};
}

bool FitsInt32(std::int64_t v) {
    return v >= INT32_MIN && v <= INT32_MAX;
}

// A GUID the engine keeps as the client writes it: braces, upper case.
bool IsClientGuidForm(std::string_view t) {
    if (t.size() != 38 || t.front() != '{' || t.back() != '}') return false;
    for (std::size_t i = 1; i < 37; ++i) {
        const char c = t[i];
        // With the brace at 0, the groups of 8-4-4-4-12 digits put the dashes at 9, 14, 19 and 24.
        const bool dash = i == 9 || i == 14 || i == 19 || i == 24;
        if (dash ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
    }
    return true;
}

// Writes the value straight from the engine's cell when it already has its
// field's form (the common case: no copy, no allocation); false leaves it to
// the general road, with its conversions and errors.
bool WroteAsIs(rd::DataPacketWriter& w, std::size_t c, const tsql::CellView& v) {
    using K = tsql::Value::Kind;
    // A case that returns false must not have written anything, because Row then writes the same
    // cell again through the general road.
    const FieldType type = w.Fields()[c].type;
    switch (v.kind) {
        case K::Null:
            w.MarkNull(c);
            return true;
        case K::Int:
            // The remaining integer fields, Byte and Smallint among them, and a value too wide for
            // 32 bits go to the general road instead of being cut here.
            if (type == FieldType::Largeint)
                w.Int64(v.integer);
            else if (type == FieldType::Boolean)
                w.Bool(v.integer != 0);
            else if ((type == FieldType::Integer || type == FieldType::AutoInc) && FitsInt32(v.integer))
                w.Int32(static_cast<std::int32_t>(v.integer));
            else
                return false;
            return true;
        case K::Decimal:
            // The bare integer is right only at the field's own scale: 12.5 held as 125 with scale
            // 1 would read as 0.0125 in a field of scale 4.
            if ((type != FieldType::BCD && type != FieldType::Currency) || v.scale != rd::ValueScale(w.Fields()[c]))
                return false;
            w.Int64(v.integer);
            return true;
        case K::Float:
            if (type != FieldType::Float) return false;
            w.Float(v.real);
            return true;
        case K::Text:
            if (type == FieldType::DateTime) {
                // The engine's own text of a date-time, read once into
                // milliseconds: no value is made on the way.
                auto dt = rd::DateTime::Parse(v.text);
                // Text that does not parse writes nothing and is left to the general road.
                if (dt) w.DateTimeMs(c, dt->ms);
                return dt.has_value();
            }
            if (type != FieldType::String && type != FieldType::Memo &&
                (type != FieldType::Guid || !IsClientGuidForm(v.text)))
                return false;
            w.Bytes(v.text);
            return true;
        case K::Blob:
            if (type != FieldType::Blob) return false;
            w.Bytes(v.text);
            return true;
    }
    return false;
}

std::vector<rd::FieldDef> FieldsOf(const std::vector<tsql::Column>& columns) {
    std::vector<rd::FieldDef> fields;
    std::set<std::string> taken;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        rd::FieldDef f = FieldOf(columns[i]);
        std::string name = columns[i].name.empty() ? "Column" + std::to_string(i + 1) : columns[i].name;
        std::string unique = name;
        // Names are compared without regard to case, and each suffixed name is tested too: the
        // columns A, a, A become A, a_1, A_2.
        for (int n = 1; taken.count(platform::AsciiLower(unique)); ++n) unique = name + "_" + std::to_string(n);
        taken.insert(platform::AsciiLower(unique));
        f.name = unique;
        fields.push_back(f);
    }
    return fields;
}

}  // namespace

ResultPacketWriter::ResultPacketWriter(std::string& out) : out_(out) {
    out_.clear();
}

ResultPacketWriter::~ResultPacketWriter() = default;

void ResultPacketWriter::Begin(const std::vector<tsql::Column>& columns) {
    // A later statement's rows replace those of an earlier one.
    writer_.reset();
    fields_ = FieldsOf(columns);
    writer_.emplace(out_, fields_);
    // Keys and offsets left from an earlier statement would make EndKeyed sort the new rows by the
    // old ones.
    keys_.Clear();
    rowStarts_.clear();
}

// The offset is taken before Row appends anything, so rowStarts_[i] is where the row of the i-th
// key begins. Both lists must grow together, as EndKeyed uses one index for both.
void ResultPacketWriter::KeyedRow(const tsql::RowView& row, std::string_view key) {
    keys_.Add(key);
    rowStarts_.push_back(out_.size());
    Row(row);
}

void ResultPacketWriter::EndKeyed() {
    if (rowStarts_.empty()) return;
    // A row's bytes stand alone (its null marks, then its values), so the
    // rows move as they are behind the head.
    thread_local std::string sorted;
    // Everything before the first row is the packet's head and stays in front.
    sorted.assign(out_, 0, rowStarts_.front());
    const std::size_t rows = rowStarts_.size();
    for (std::uint32_t i : keys_.Order()) {
        // A row ends where the next one written begins, the last at the end of the buffer. With
        // starts 40, 52, 60, a size of 75 and the order 2, 0, 1, the bytes 60-75, 40-52 and 52-60
        // are appended in turn.
        const std::size_t end = i + 1 < rows ? rowStarts_[i + 1] : out_.size();
        sorted.append(out_, rowStarts_[i], end - rowStarts_[i]);
    }
    // The swap changes the content of the caller's string but not the string object that the
    // writer was given, and leaves the old memory to this thread's next sort.
    out_.swap(sorted);
    keys_.Clear();
    rowStarts_.clear();
}

void ResultPacketWriter::Row(const tsql::RowView& row) {
    rd::DataPacketWriter& w = *writer_;
    // The engine never gives a row of another width; a shorter one is
    // refused, values beyond the columns have no field to go to.
    if (row.Width() < fields_.size())
        throw rd::DataPacketError("data packet: row " + std::to_string(w.Rows() + 1) + " has " +
                                  std::to_string(row.Width()) + " values for " + std::to_string(fields_.size()) +
                                  " fields");
    // Begun only after the width check, so a refused row adds no bytes of its own.
    w.BeginRow();
    for (std::size_t c = 0; c < fields_.size(); ++c) {
        const tsql::CellView cell = row.Cell(c);
        if (!WroteAsIs(w, c, cell)) w.Value(c, VariantOf(fields_[c], cell));
    }
}

void ResultPacketWriter::Finish() {
    // No statement gave rows: the packet of no fields and no rows.
    if (!writer_) Begin({});
    // Comes after EndKeyed has put the rows in order.
    writer_->Finish();
}

void QueryPacket(tsql::Session& session, std::string_view sql, std::string& out) {
    ResultPacketWriter packet(out);
    // If the query throws, Finish is skipped and `out` may hold the start of a packet, so the
    // caller must not send it.
    session.Stream(sql, packet);
    packet.Finish();
}

void EncodeResultPacket(const tsql::ResultSet& result, std::string& out) {
    ResultPacketWriter packet(out);
    packet.Begin(result.columns);
    // Wrapped as a RowView, a stored row takes the same conversions and width check as a streamed
    // one.
    for (const auto& row : result.rows) packet.Row(tsql::ValuesRow(row));
    packet.Finish();
}

std::string EncodeResultPacket(const tsql::ResultSet& result) {
    std::string out;
    EncodeResultPacket(result, out);
    return out;
}

}  // namespace svc
