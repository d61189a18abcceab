#pragma once
// The numbers of the definition format, read the way the designer writes
// them whatever the locale: the library keeps these to itself so that it
// needs nothing of the client's data layer.
#include <QString>

#include <optional>

namespace kest {

// Trimmed, non-empty, optional sign; decimal, or hexadecimal after "$",
// "0x" or "0X", which spells the 32 bits ("$FFFFFFFF" is -1).
std::optional<int> IntegerOf(const QString& text);
// Trimmed; optional sign, digits with an optional "." part (at least one
// digit), optional exponent.
std::optional<double> NumberOf(const QString& text);

}  // namespace kest
