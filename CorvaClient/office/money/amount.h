#pragma once
// An amount of money as the money columns keep it: exact to four places.
// Settled amounts, ledger rows, order paid amounts and balances are all
// summed from these, so they agree to the last digit; a double would drift
// (0.01 a thousand times is not 10.00 in binary).
#include "remotedata/dataset/variant.h"

#include <QString>

#include <compare>
#include <cstdint>
#include <optional>

class TField;

namespace money {

class Amount {
public:
    static constexpr int kScale = 4;

    Amount() = default;
    static Amount FromUnits(std::int64_t units) {
        Amount a;
        a.units_ = units;
        return a;
    }
    static Amount FromDecimal(const rd::Decimal& value);
    // What a user typed or a list shows: a plain decimal ("12", "-0.5",
    // " 3.14 "), rounded half away from zero to four places. Nothing for an
    // empty text or one that is not such a number.
    static std::optional<Amount> Parse(const QString& text);
    // A money column of the current row; a NULL is 0.
    static Amount Of(const TField& field);

    std::int64_t Units() const { return units_; }
    bool IsZero() const { return units_ == 0; }
    bool IsNegative() const { return units_ < 0; }
    int Sign() const { return units_ > 0 ? 1 : units_ < 0 ? -1 : 0; }

    // Shortest plain decimal ("12.5", "-3", "0.0001"): what goes into SQL
    // and what the user reads.
    QString Text() const;

    Amount operator-() const { return FromUnits(-units_); }
    friend Amount operator+(Amount a, Amount b) { return FromUnits(a.units_ + b.units_); }
    friend Amount operator-(Amount a, Amount b) { return FromUnits(a.units_ - b.units_); }
    Amount& operator+=(Amount b) {
        units_ += b.units_;
        return *this;
    }
    Amount& operator-=(Amount b) {
        units_ -= b.units_;
        return *this;
    }
    friend auto operator<=>(const Amount&, const Amount&) = default;

private:
    std::int64_t units_ = 0;
};

}  // namespace money
