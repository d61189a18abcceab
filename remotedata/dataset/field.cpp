/*
 * Converts incoming values to the one form a column stores, and turns stored values into plain,
 * display and edit text. StorageKind maps a declared type to a variant kind, and the checks,
 * conversions and numeric predicates build on that mapping. CoerceToField passes a value already
 * in form straight through and sends the rest to CoerceOrThrow. TField keeps no value of its own:
 * it asks the owning dataset for the current record's cell by column index and hands writes back
 * the same way, so what it returns follows the cursor.
 */
#include "remotedata/dataset/field.h"

#include "remotedata/dataset/client_data_set.h"
#include "remotedata/dataset/display_format.h"
#include "platform/text/ascii.h"

namespace rd {

namespace {

// Picks the conversion by storage kind, then narrows by declared type where several types share
// one kind: Smallint, Word and Byte within Int32, Date and Time within DateTime. Errors raised by
// the variant conversions need not name the field; CoerceToField adds the name.
Variant CoerceOrThrow(const FieldDef& def, const Variant& value) {
    using K = Variant::Kind;
    if (value.IsNull()) return value;
    const K kind = StorageKind(def.type);
    // Applies to every kind but Text, so blank text also becomes null in a Boolean, Guid or Blob
    // column, while a String or Memo column keeps it as text.
    if (value.kind() == K::Text && kind != K::Text && platform::TrimBlank(value.text()).empty())
        return Variant();  // an emptied cell of a number or date column is null
    switch (kind) {
        case K::Text:
            return value.kind() == K::Text ? value : Variant(value.ToString());
        case K::Guid: {
            const std::string text = value.ToString();
            std::string guid = NormalizeGuidText(text);
            if (guid.empty()) throw DataSetError("'" + text + "' is not a valid GUID");
            return Variant::Guid(std::move(guid));
        }
        case K::Blob:
            return value.kind() == K::Blob ? value : Variant::Blob(value.ToString());
        case K::Int32: {
            // Read as 64 bits so that the range check sees the full number before it is narrowed.
            // 70000 into a Word field is refused against 0 to 65535 instead of wrapping to 4464.
            const std::int64_t v = value.ToInt64();
            std::int64_t lo = INT32_MIN, hi = INT32_MAX;
            if (def.type == FieldType::Smallint) {
                lo = -32768;
                hi = 32767;
            } else if (def.type == FieldType::Word) {
                lo = 0;
                hi = 65535;
            } else if (def.type == FieldType::Byte) {
                lo = 0;
                hi = 255;
            }
            if (v < lo || v > hi)
                throw DataSetError(std::to_string(v) + " is not a valid value for field '" + def.name +
                                   "'. The allowed range is " + std::to_string(lo) + " to " + std::to_string(hi));
            return Variant(static_cast<std::int32_t>(v));
        }
        case K::Int64:
            return Variant(value.ToInt64());
        case K::Double:
            return Variant(value.ToDouble());
        case K::Decimal:
            // Rescaling gives all values of a column the same number of decimals: "1.005" in a
            // Currency field is held as 10050 units at scale 4.
            return Variant(value.ToDecimal(ValueScale(def)));
        case K::Bool:
            return Variant(value.ToBool());
        case K::DateTime: {
            const DateTime t = value.ToDateTime();
            const DateTime::Parts p = t.ToParts();
            // Drops the time of day, so 2024-03-05 13:04:05 is stored as the plain day 2024-03-05.
            if (def.type == FieldType::Date) return Variant(DateTime::FromParts(p.year, p.month, p.day));
            // Puts all times on one fixed day, so equal times are equal values whatever date they
            // came with: 1900-01-01 08:30:00 becomes 1899-12-30 08:30:00.
            if (def.type == FieldType::Time)
                return Variant(DateTime::FromParts(1899, 12, 30, p.hour, p.minute, p.second, p.millisecond));
            return Variant(t);
        }
        case K::Null:
            break;
    }
    // Reached when StorageKind finds no kind, that is, for a type value outside the enum.
    throw DataSetError("field '" + def.name + "' has no type");
}

}  // namespace

// Lets a raw byte be tested before it is cast to FieldType. The codes run from 1 to 17 without a
// gap, so a new type has to raise this bound as well as extend the switches in FieldTypeName and
// StorageKind.
bool IsKnownFieldType(std::uint8_t code) {
    return code >= 1 && code <= 17;
}

// Returns string literals, so the pointer stays valid and must not be freed. A value outside the
// enum gives "Unknown" instead of failing.
const char* FieldTypeName(FieldType type) {
    switch (type) {
        case FieldType::String:
            return "String";
        case FieldType::Smallint:
            return "Smallint";
        case FieldType::Integer:
            return "Integer";
        case FieldType::Word:
            return "Word";
        case FieldType::Boolean:
            return "Boolean";
        case FieldType::Float:
            return "Float";
        case FieldType::Currency:
            return "Currency";
        case FieldType::BCD:
            return "BCD";
        case FieldType::Date:
            return "Date";
        case FieldType::Time:
            return "Time";
        case FieldType::DateTime:
            return "DateTime";
        case FieldType::Blob:
            return "Blob";
        case FieldType::Memo:
            return "Memo";
        case FieldType::AutoInc:
            return "AutoInc";
        case FieldType::Largeint:
            return "Largeint";
        case FieldType::Guid:
            return "Guid";
        case FieldType::Byte:
            return "Byte";
    }
    return "Unknown";
}

// Several types fold into one kind, so the kind alone no longer tells a Byte from an Integer or a
// Date from a DateTime. Code that depends on the difference has to look at def.type as well. A
// value outside the enum yields Null, which CoerceOrThrow turns into an error.
Variant::Kind StorageKind(FieldType type) {
    using K = Variant::Kind;
    switch (type) {
        case FieldType::String:
        case FieldType::Memo:
            return K::Text;
        case FieldType::Guid:
            return K::Guid;
        case FieldType::Blob:
            return K::Blob;
        case FieldType::Smallint:
        case FieldType::Integer:
        case FieldType::Word:
        case FieldType::AutoInc:
        case FieldType::Byte:
            return K::Int32;
        case FieldType::Largeint:
            return K::Int64;
        case FieldType::Boolean:
            return K::Bool;
        case FieldType::Float:
            return K::Double;
        case FieldType::Currency:
        case FieldType::BCD:
            return K::Decimal;
        case FieldType::Date:
        case FieldType::Time:
        case FieldType::DateTime:
            return K::DateTime;
    }
    return K::Null;
}

bool IsIntegerType(FieldType type) {
    const Variant::Kind k = StorageKind(type);
    return k == Variant::Kind::Int32 || k == Variant::Kind::Int64;
}

// Booleans and dates do not count as numeric, which is why ValueEditText ignores an edit format
// for them.
bool IsNumericType(FieldType type) {
    const Variant::Kind k = StorageKind(type);
    return IsIntegerType(type) || k == Variant::Kind::Double || k == Variant::Kind::Decimal;
}

FieldDef MakeFieldDef(std::string name, FieldType type, std::int32_t size, std::int32_t precision, std::int32_t scale) {
    FieldDef d;
    d.name = std::move(name);
    d.type = type;
    d.size = size;
    d.precision = precision;
    // Callers may leave out the scale of a Currency column: 0 becomes 4. A BCD scale of 0 is kept,
    // since a decimal without decimals is valid.
    d.scale = type == FieldType::Currency && scale == 0 ? 4 : scale;
    return d;
}

int ValueScale(const FieldDef& def) {
    if (def.type == FieldType::Currency) return 4;
    return def.type == FieldType::BCD ? def.scale : 0;
}

// False means "run the conversion", not "the value is bad". CoerceToField relies on this to skip
// work, so a true answer must leave nothing to check.
bool HoldsFieldForm(const FieldDef& def, const Variant& value) {
    const Variant::Kind kind = StorageKind(def.type);
    if (value.kind() != kind) return false;
    switch (def.type) {
        case FieldType::Currency:
        case FieldType::BCD:
            // The kind alone is not enough here: 0.8 held at scale 1 still has to become 0.8000
            // for a Currency field.
            return value.decimal().scale == ValueScale(def);
        case FieldType::Smallint:
        case FieldType::Word:
        case FieldType::Byte:
        case FieldType::Guid:
        case FieldType::Date:
        case FieldType::Time:
            // These types answer false even for a good value, because a matching kind says nothing
            // about their narrower rules. An Int32 of 300 has the kind of a Byte field but not its
            // range.
            return false;  // range, form or day part to check
        default:
            return true;
    }
}

Variant CoerceToField(const FieldDef& def, const Variant& value) {
    if (value.IsNull() || HoldsFieldForm(def, value)) return value;
    try {
        return CoerceOrThrow(def, value);
    } catch (const DataSetError& e) {
        const std::string message = e.what();
        // Range errors already quote the field name and are rethrown unchanged, which avoids
        // naming it twice. Others get it appended: "abc" in a field called Guid reports "'abc' is
        // not a valid GUID (field 'Guid')".
        if (message.find("'" + def.name + "'") != std::string::npos) throw;
        throw DataSetError(message + " (field '" + def.name + "')");
    }
}

std::string ValueAsString(const FieldDef& def, const Variant& value) {
    if (value.IsNull()) return {};
    // A Date or Time is stored as a full DateTime, so the part that carries no meaning is left out
    // of the text. A DateTime field falls through to the variant's own text.
    if (value.kind() == Variant::Kind::DateTime) {
        if (def.type == FieldType::Date) return FormatDateTime("yyyy-mm-dd", value.dateTime());
        if (def.type == FieldType::Time) return FormatDateTime("hh:nn:ss", value.dateTime());
    }
    return value.ToString();
}

std::string ValueDisplayText(const FieldDef& def, std::string_view displayFormat, const Variant& value) {
    if (value.IsNull()) return {};
    if (def.type == FieldType::Blob) return "(BLOB)";
    if (!displayFormat.empty()) {
        // Chosen by the kind of the value, not the declared type. Text, Boolean and Guid values
        // have no formatter and fall through to their plain text even when a format is set.
        switch (value.kind()) {
            case Variant::Kind::Int32:
                return FormatFloat(displayFormat, Decimal{value.int32(), 0});
            case Variant::Kind::Int64:
                // Integers are formatted as decimals of scale 0, not as doubles, so
                // 9007199254740993, which a double cannot hold, keeps its last digit.
                return FormatFloat(displayFormat, Decimal{value.int64(), 0});
            case Variant::Kind::Decimal:
                return FormatFloat(displayFormat, value.decimal());
            case Variant::Kind::Double:
                return FormatFloat(displayFormat, value.dbl());
            case Variant::Kind::DateTime:
                return FormatDateTime(displayFormat, value.dateTime());
            default:
                break;
        }
    }
    return ValueAsString(def, value);
}

std::string ValueEditText(const FieldDef& def, std::string_view editFormat, const Variant& value) {
    if (value.IsNull()) return {};
    // Reuses the display path with the edit format in place of the display format. The numeric
    // test keeps blobs away from the "(BLOB)" placeholder and leaves dates in their plain form.
    if (!editFormat.empty() && IsNumericType(def.type)) return ValueDisplayText(def, editFormat, value);
    return ValueAsString(def, value);
}

}  // namespace rd

// Keeps a pointer to the owner, so the dataset must outlive the field and must not move in memory
// while the field is in use.
TField::TField(TClientDataSet& owner, int index, rd::FieldDef def)
    : owner_(&owner), index_(index), def_(std::move(def)) {}

const rd::Variant& TField::Value() const {
    return owner_->CurrentValue(index_);
}

const rd::Variant& TField::OldValue() const {
    return owner_->CurrentOldValue(index_);
}

std::string TField::AsString() const {
    return rd::ValueAsString(def_, Value());
}

std::int32_t TField::AsInteger() const {
    // Checked at 64 bits first, so a Largeint of 3000000000 raises an error instead of turning
    // into a negative number.
    const std::int64_t v = Value().ToInt64();
    if (v < INT32_MIN || v > INT32_MAX)
        throw rd::DataSetError("the value of field '" + def_.name + "' is out of the integer range");
    return static_cast<std::int32_t>(v);
}

std::int64_t TField::AsLargeInt() const {
    return Value().ToInt64();
}

double TField::AsFloat() const {
    return Value().ToDouble();
}

rd::Decimal TField::AsDecimal() const {
    return Value().ToDecimal(rd::ValueScale(def_));
}

bool TField::AsBoolean() const {
    return Value().ToBool();
}

rd::DateTime TField::AsDateTime() const {
    return Value().ToDateTime();
}

const std::string& TField::AsBytes() const {
    // Static because the function returns a reference: a local empty string would be gone by the
    // time the caller read it.
    static const std::string kEmpty;
    const rd::Variant& v = Value();
    if (v.kind() == rd::Variant::Kind::Blob) return v.blob();
    if (v.kind() == rd::Variant::Kind::Text) return v.text();
    if (v.IsNull()) return kEmpty;
    // Numbers, dates and Booleans end up here, and so does a GUID, whose kind is Guid and not
    // Text.
    throw rd::DataSetError("field '" + def_.name + "' does not hold bytes");
}

std::string TField::DisplayText() const {
    return rd::ValueDisplayText(def_, displayFormat_, Value());
}

std::string TField::EditText() const {
    return rd::ValueEditText(def_, editFormat_, Value());
}

// The SetAs functions, SetEditText and Clear all come through here, so the dataset is the one
// place that accepts or refuses a write.
void TField::SetValue(const rd::Variant& value) {
    owner_->SetCurrentValue(index_, value);
}

// Passes the text on unparsed; what it becomes depends on the column, so "19.99" ends as a decimal
// in a Currency field and as text in a String field.
void TField::SetAsString(std::string_view text) {
    SetValue(rd::Variant(text));
}
