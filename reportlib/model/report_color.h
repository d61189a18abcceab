#pragma once
// Colours as the definition file stores them: a 32-bit value (RGB with the
// red byte lowest, a system colour, none or default) and its text.
#include <QColor>
#include <QString>

#include <cstdint>

namespace kest {

using TColor = quint32;

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clNone = 0x1FFFFFFF;
inline constexpr TColor clDefault = 0x20000000;
inline constexpr TColor kSystemColor = 0xFF000000;

// The name when the value has one, otherwise "$" and eight hex digits.
QString ColorToString(TColor color);
// A name (case ignored), a decimal number or "$" and hex digits; otherwise
// fallback.
TColor StrToColorDef(const QString& text, TColor fallback);
// How the colour looks on paper; none is fully transparent.
QColor ToQColor(TColor color);
// The stored value of a colour picked on screen.
TColor FromQColor(const QColor& color);

}  // namespace kest
