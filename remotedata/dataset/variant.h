#pragma once
// Values held by the client datasets and carried by the data packet.
//
// Money and decimal columns are kept as scaled integers: a sales order total
// must come back to the cent it was typed with, which a double cannot promise.
// Date-times are civil time without a zone, as the database hands them out.
#include <compare>
#include <concepts>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

namespace rd {

// Raised for misuse of a dataset or a field and for values that do not
// convert; the message says what failed, for the window to show or log.
class DataSetError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Silent abort: a before-post or before-delete handler throws it to stop the
// operation after it has told the user why (or when nothing needs saying).
class EAbort : public std::exception {
public:
    const char* what() const noexcept override { return "Operation aborted"; }
};

// value = units / 10^scale, scale 0 to 18.
struct Decimal {
    static constexpr int kMaxScale = 18;

    std::int64_t units = 0;
    int scale = 0;

    // "12", "-0.05", "+3.1400", "1e3" is refused: texts come from users and
    // the database in plain positional form. Throws DataSetError.
    static Decimal Parse(std::string_view text);
    static std::optional<Decimal> TryParse(std::string_view text);
    // Through the shortest decimal text of the double, so 0.1 + 0.2 becomes
    // 0.3 at scale 4, not 0.3000.
    static Decimal FromDouble(double value, int scale);
    // Rounds half away from zero when the scale shrinks, as the database's
    // conversion does; throws DataSetError when the value no longer fits.
    Decimal Rescaled(int newScale) const;

    double ToDouble() const;
    // Shortest text: no trailing zeros, no point for whole numbers ("12.5").
    std::string ToString() const;
    // Exactly `scale` decimals ("12.5000" at scale 4).
    std::string ToFixedString() const;

    friend bool operator==(const Decimal& a, const Decimal& b) { return Compare(a, b) == 0; }
    friend std::strong_ordering operator<=>(const Decimal& a, const Decimal& b) { return Compare(a, b) <=> 0; }
    static int Compare(const Decimal& a, const Decimal& b);
};

// Milliseconds since 1970-01-01 00:00:00 of the proleptic Gregorian calendar.
struct DateTime {
    std::int64_t ms = 0;

    struct Parts {
        int year = 1970, month = 1, day = 1;
        int hour = 0, minute = 0, second = 0, millisecond = 0;
    };

    static DateTime FromParts(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                              int millisecond = 0);
    Parts ToParts() const;
    // "yyyy-mm-dd", optionally followed by a blank or "T" and "hh:nn",
    // ":ss" and ".zzz"; "/" is accepted in place of "-". Invalid calendar
    // dates are refused.
    static std::optional<DateTime> Parse(std::string_view text);
    bool HasTime() const;
    // The as-text form of the client: "yyyy-mm-dd hh:nn:ss", the time left
    // out at midnight.
    std::string ToString() const;

    friend auto operator<=>(const DateTime&, const DateTime&) = default;
};

// Wrappers so that a GUID text and a byte block are told apart from text.
struct GuidText {
    std::string text;
    friend auto operator<=>(const GuidText&, const GuidText&) = default;
};
struct BlobBytes {
    std::string bytes;
    friend auto operator<=>(const BlobBytes&, const BlobBytes&) = default;
};

// Brings a GUID into the form the client writes: 38 characters, braces,
// upper-case hexadecimal. Empty when the text is not a GUID.
std::string NormalizeGuidText(std::string_view text);

class Variant {
public:
    enum class Kind : std::uint8_t { Null, Int32, Int64, Double, Decimal, Bool, DateTime, Text, Guid, Blob };

    Variant() = default;
    // Signed integers up to 32 bits are Int32, wider ones and unsigned 32-bit
    // ones Int64, so any integer type converts without a cast.
    template <std::integral T>
    requires(!std::same_as<T, bool>) Variant(T v) {
        if constexpr (std::is_signed_v<T> ? sizeof(T) <= 4 : sizeof(T) < 4)
            v_ = static_cast<std::int32_t>(v);
        else
            v_ = static_cast<std::int64_t>(v);
    }
    Variant(double v) : v_(v) {}
    Variant(rd::Decimal v) : v_(v) {}
    Variant(bool v) : v_(v) {}
    Variant(rd::DateTime v) : v_(v) {}
    Variant(std::string v) : v_(std::move(v)) {}
    Variant(std::string_view v) : v_(std::in_place_type<std::string>, v) {}
    Variant(const char* v) : v_(std::in_place_type<std::string>, v) {}
    Variant(GuidText v) : v_(std::move(v)) {}
    Variant(BlobBytes v) : v_(std::move(v)) {}

    static Variant Guid(std::string text) { return Variant(GuidText{std::move(text)}); }
    static Variant Blob(std::string bytes) { return Variant(BlobBytes{std::move(bytes)}); }

    Kind kind() const { return static_cast<Kind>(v_.index()); }
    bool IsNull() const { return v_.index() == 0; }

    // Direct access; the caller has checked kind().
    std::int32_t int32() const { return std::get<std::int32_t>(v_); }
    std::int64_t int64() const { return std::get<std::int64_t>(v_); }
    double dbl() const { return std::get<double>(v_); }
    const rd::Decimal& decimal() const { return std::get<rd::Decimal>(v_); }
    bool boolean() const { return std::get<bool>(v_); }
    rd::DateTime dateTime() const { return std::get<rd::DateTime>(v_); }
    const std::string& text() const { return std::get<std::string>(v_); }
    const std::string& guid() const { return std::get<GuidText>(v_).text; }
    const std::string& blob() const { return std::get<BlobBytes>(v_).bytes; }

    // Conversions; null gives 0, false, "" or the zero date. A value that
    // does not convert throws DataSetError.
    std::int64_t ToInt64() const;
    double ToDouble() const;
    rd::Decimal ToDecimal(int scale) const;
    bool ToBool() const;
    rd::DateTime ToDateTime() const;
    // The as-text form: numbers with "." and no grouping, booleans "True"
    // and "False", date-times as DateTime::ToString, blobs as their bytes.
    std::string ToString() const;

    // Same kind and same value; null equals null.
    friend bool operator==(const Variant& a, const Variant& b) { return a.v_ == b.v_; }

private:
    std::variant<std::monostate, std::int32_t, std::int64_t, double, rd::Decimal, bool, rd::DateTime, std::string,
                 GuidText, BlobBytes>
        v_;
};

// The general number text of the platform: up to 15 significant digits,
// "." as decimal point, exponent form "1E20" / "1E-5" only when needed.
std::string FloatToText(double value);
// Strict parses of a whole text (surrounding blanks allowed).
std::optional<std::int64_t> ParseInt64(std::string_view text);
std::optional<double> ParseDouble(std::string_view text);

// Orders two values for a local sort: null first, numbers by value, texts
// without regard to ASCII case.
int CompareValues(const Variant& a, const Variant& b);

}  // namespace rd
