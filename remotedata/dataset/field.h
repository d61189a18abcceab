#pragma once
// Fields of a client dataset: what a column is (name, declared type, size,
// flags) and how its value of the current record reads and writes.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "remotedata/dataset/variant.h"

class TClientDataSet;

namespace rd {

// Declared data type of a column. The numbers are the type codes of the data
// packet (data_packet.md) and never change.
enum class FieldType : std::uint8_t {
    String = 1,    // varchar, char, nvarchar: UTF-8 text, size = declared length
    Smallint = 2,  // smallint
    Integer = 3,   // int
    Word = 4,      // unsigned 16-bit
    Boolean = 5,   // bit
    Float = 6,     // float, real
    Currency = 7,  // money, smallmoney: 4 decimals kept exactly
    BCD = 8,       // decimal(p,s), numeric(p,s): s decimals kept exactly
    Date = 9,
    Time = 10,
    DateTime = 11,  // datetime, smalldatetime
    Blob = 12,      // image, varbinary: bytes
    Memo = 13,      // text, varchar(max): UTF-8 text without a length limit
    AutoInc = 14,   // int IDENTITY
    Largeint = 15,  // bigint
    Guid = 16,      // uniqueidentifier: "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}"
    Byte = 17,      // tinyint
};

bool IsKnownFieldType(std::uint8_t code);
const char* FieldTypeName(FieldType type);
// The kind of value a field of the type holds.
Variant::Kind StorageKind(FieldType type);
bool IsNumericType(FieldType type);
bool IsIntegerType(FieldType type);

struct FieldDef {
    std::string name;
    FieldType type = FieldType::String;
    std::int32_t size = 0;       // characters of a String, 38 for a Guid, else 0
    std::int32_t precision = 0;  // digits of a BCD
    std::int32_t scale = 0;      // decimals of a BCD (0..18); 4 for Currency
    bool readOnly = false;
    bool required = false;
    bool autoIncrement = false;

    friend bool operator==(const FieldDef&, const FieldDef&) = default;
};

// A column description; a Currency column gets its 4 decimals.
FieldDef MakeFieldDef(std::string name, FieldType type, std::int32_t size = 0, std::int32_t precision = 0,
                      std::int32_t scale = 0);

// Decimals a value of the field is held with.
int ValueScale(const FieldDef& def);

// True when the value is already in the form the field holds (kind, scale,
// range, GUID form, whole day for a Date), so nothing needs converting.
bool HoldsFieldForm(const FieldDef& def, const Variant& value);

// Brings a value into the kind and scale the field holds: "12.5" into a
// Currency field becomes 12.5000, 3 into a Float field 3.0, an empty text into
// a non-text field null. Throws DataSetError naming the field when the value
// does not convert.
Variant CoerceToField(const FieldDef& def, const Variant& value);

// Text forms of a stored value of the field (see TField).
std::string ValueAsString(const FieldDef& def, const Variant& value);
std::string ValueDisplayText(const FieldDef& def, std::string_view displayFormat, const Variant& value);
std::string ValueEditText(const FieldDef& def, std::string_view editFormat, const Variant& value);

}  // namespace rd

// One column of a client dataset. Reads and writes go to the dataset's
// current record (its edit buffer while editing). A field lives as long as
// the dataset keeps its structure: closing or loading new data makes new ones.
class TField {
public:
    TField(TClientDataSet& owner, int index, rd::FieldDef def);

    // Runs after a value was written to the field (line rules of entry tables:
    // a new quantity recomputes the amount).
    std::function<void(TField&)> OnChange;

    TClientDataSet& DataSet() const { return *owner_; }
    int Index() const { return index_; }
    const rd::FieldDef& Def() const { return def_; }
    const std::string& FieldName() const { return def_.name; }
    rd::FieldType DataType() const { return def_.type; }
    std::int32_t Size() const { return def_.size; }
    std::int32_t Precision() const { return def_.precision; }
    std::int32_t Scale() const { return def_.scale; }
    bool IsBlob() const { return def_.type == rd::FieldType::Blob; }

    bool ReadOnly() const { return def_.readOnly; }
    void SetReadOnly(bool on) { def_.readOnly = on; }
    bool Required() const { return def_.required; }
    void SetRequired(bool on) { def_.required = on; }
    bool AutoIncrement() const { return def_.autoIncrement || def_.type == rd::FieldType::AutoInc; }

    // Title for grids; the field name until set.
    const std::string& DisplayLabel() const { return displayLabel_.empty() ? def_.name : displayLabel_; }
    void SetDisplayLabel(std::string label) { displayLabel_ = std::move(label); }
    const std::string& DisplayFormat() const { return displayFormat_; }
    void SetDisplayFormat(std::string format) { displayFormat_ = std::move(format); }
    const std::string& EditFormat() const { return editFormat_; }
    void SetEditFormat(std::string format) { editFormat_ = std::move(format); }
    bool Visible() const { return visible_; }
    void SetVisible(bool on) { visible_ = on; }

    const rd::Variant& Value() const;
    // The value before the current edit (null for a record being inserted).
    const rd::Variant& OldValue() const;
    bool IsNull() const { return Value().IsNull(); }

    std::string AsString() const;
    std::int32_t AsInteger() const;
    std::int64_t AsLargeInt() const;
    double AsFloat() const;
    // Exact value at the field's scale (4 for money).
    rd::Decimal AsDecimal() const;
    bool AsBoolean() const;
    rd::DateTime AsDateTime() const;
    const std::string& AsBytes() const;
    // Formatted with the display format; what a grid cell shows.
    std::string DisplayText() const;
    // Formatted with the edit format; what an editor starts with.
    std::string EditText() const;

    // Writes need the dataset in edit or insert state and a writable field.
    void SetValue(const rd::Variant& value);
    void SetAsString(std::string_view text);
    void SetAsInteger(std::int32_t value) { SetValue(rd::Variant(value)); }
    void SetAsLargeInt(std::int64_t value) { SetValue(rd::Variant(value)); }
    void SetAsFloat(double value) { SetValue(rd::Variant(value)); }
    void SetAsDecimal(const rd::Decimal& value) { SetValue(rd::Variant(value)); }
    void SetAsBoolean(bool value) { SetValue(rd::Variant(value)); }
    void SetAsDateTime(rd::DateTime value) { SetValue(rd::Variant(value)); }
    void SetAsBytes(std::string bytes) { SetValue(rd::Variant::Blob(std::move(bytes))); }
    // Parses what a user typed; the same as SetAsString.
    void SetEditText(std::string_view text) { SetAsString(text); }
    void Clear() { SetValue(rd::Variant()); }

private:
    TClientDataSet* owner_;
    int index_;
    rd::FieldDef def_;
    std::string displayLabel_;
    std::string displayFormat_;
    std::string editFormat_;
    bool visible_ = true;
};
