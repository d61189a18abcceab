#include "result_packet.h"

#include "remotedata/dataset/data_packet.h"

#include "sql_text.h"
#include "platform/text/ascii.h"

#include <algorithm>
#include <cctype>
#include <set>

namespace svc {
namespace {

using rd::FieldType;
using tsql::TypeId;

rd::FieldDef FieldOf(const tsql::Column& c) {
    rd::FieldDef f;
    f.readOnly = c.readOnly || c.identity;
    f.required = !c.nullable;
    const auto& t = c.type;
    switch (t.id) {
    case TypeId::Bit: f.type = FieldType::Boolean; break;
    case TypeId::TinyInt: f.type = FieldType::Byte; break;
    case TypeId::SmallInt: f.type = FieldType::Smallint; break;
    case TypeId::Int:
        f.type = c.identity ? FieldType::AutoInc : FieldType::Integer;
        f.autoIncrement = c.identity;
        break;
    case TypeId::BigInt: f.type = FieldType::Largeint; break;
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
    case TypeId::Real: f.type = FieldType::Float; break;
    case TypeId::DateTime:
    case TypeId::SmallDateTime: f.type = FieldType::DateTime; break;
    case TypeId::Text:
    case TypeId::NText: f.type = FieldType::Memo; break;
    case TypeId::UniqueIdentifier:
        f.type = FieldType::Guid;
        f.size = 38;
        break;
    case TypeId::Binary:
    case TypeId::VarBinary:
    case TypeId::Image: f.type = FieldType::Blob; break;
    case TypeId::Char:
    case TypeId::VarChar:
    case TypeId::NChar:
    case TypeId::NVarChar:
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

rd::Variant ValueOf(const rd::FieldDef& f, const tsql::Value& v) {
    using K = tsql::Value::Kind;
    switch (v.kind) {
    case K::Null: return {};
    case K::Int:
        if (f.type == FieldType::Boolean) return rd::Variant(v.integer != 0);
        return rd::Variant(static_cast<std::int64_t>(v.integer));
    case K::Decimal: return rd::Variant(rd::Decimal{v.integer, v.scale});
    case K::Float: return rd::Variant(v.real);
    case K::Blob: return rd::Variant::Blob(v.text);
    case K::Text:
        if (f.type == FieldType::DateTime) {
            if (auto dt = rd::DateTime::Parse(v.text)) return rd::Variant(*dt);
            return rd::Variant(v.text);
        }
        if (f.type == FieldType::Guid) return rd::Variant::Guid(v.text);
        if (f.type == FieldType::Blob) return rd::Variant::Blob(v.text);
        return rd::Variant(v.text);
    }
    return {};
}

}  // namespace

std::string EncodeResultPacket(const tsql::ResultSet& result) {
    std::vector<rd::FieldDef> fields;
    std::set<std::string> taken;
    for (std::size_t i = 0; i < result.columns.size(); ++i) {
        rd::FieldDef f = FieldOf(result.columns[i]);
        std::string name = result.columns[i].name.empty() ? "Column" + std::to_string(i + 1) : result.columns[i].name;
        std::string unique = name;
        for (int n = 1; taken.count(platform::AsciiLower(unique)); ++n) unique = name + "_" + std::to_string(n);
        taken.insert(platform::AsciiLower(unique));
        f.name = unique;
        fields.push_back(f);
    }
    std::vector<rd::DataRow> rows;
    rows.reserve(result.rows.size());
    for (const auto& r : result.rows) {
        rd::DataRow row;
        row.reserve(fields.size());
        for (std::size_t i = 0; i < fields.size() && i < r.size(); ++i) row.push_back(ValueOf(fields[i], r[i]));
        rows.push_back(std::move(row));
    }
    return rd::EncodeDataPacket(fields, rows);
}

}  // namespace svc
