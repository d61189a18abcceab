/*
 * Turns a report's stored 32-bit colour into text or a QColor and back. One name table serves both
 * text directions; a second table gives system colours an RGB look, and only when a colour is to
 * be drawn. That step is one-way: once a system colour, none or default has become a QColor,
 * FromQColor yields plain RGB.
 */
#include "reportlib/model/report_color.h"

#include "reportlib/model/report_numbers.h"

#include <array>

namespace kest {
namespace {

struct NamedColor {
    const char* name;
    TColor value;
};

// Red sits in the lowest byte, so Rgb(166, 202, 240) is 0xF0CAA6, the reverse of the usual RRGGBB
// reading.
constexpr TColor Rgb(int r, int g, int b) {
    return TColor(r) | (TColor(g) << 8) | (TColor(b) << 16);
}
// The top byte 0xFF marks a system colour and the low bytes hold its index: Sys(15) is 0xFF00000F.
constexpr TColor Sys(int index) {
    return kSystemColor | TColor(index);
}

// Index 25 has no name here, so it is written as "$FF000019". The array size must match the list:
// a larger one would add entries with a null name and value 0.
constexpr std::array<NamedColor, 52> kColorNames{{
    {"clBlack", Rgb(0, 0, 0)},
    {"clMaroon", Rgb(128, 0, 0)},
    {"clGreen", Rgb(0, 128, 0)},
    {"clOlive", Rgb(128, 128, 0)},
    {"clNavy", Rgb(0, 0, 128)},
    {"clPurple", Rgb(128, 0, 128)},
    {"clTeal", Rgb(0, 128, 128)},
    {"clGray", Rgb(128, 128, 128)},
    {"clSilver", Rgb(192, 192, 192)},
    {"clRed", Rgb(255, 0, 0)},
    {"clLime", Rgb(0, 255, 0)},
    {"clYellow", Rgb(255, 255, 0)},
    {"clBlue", Rgb(0, 0, 255)},
    {"clFuchsia", Rgb(255, 0, 255)},
    {"clAqua", Rgb(0, 255, 255)},
    {"clWhite", Rgb(255, 255, 255)},
    {"clMoneyGreen", Rgb(192, 220, 192)},
    {"clSkyBlue", Rgb(166, 202, 240)},
    {"clCream", Rgb(255, 251, 240)},
    {"clMedGray", Rgb(160, 160, 164)},
    {"clScrollBar", Sys(0)},
    {"clBackground", Sys(1)},
    {"clActiveCaption", Sys(2)},
    {"clInactiveCaption", Sys(3)},
    {"clMenu", Sys(4)},
    {"clWindow", Sys(5)},
    {"clWindowFrame", Sys(6)},
    {"clMenuText", Sys(7)},
    {"clWindowText", Sys(8)},
    {"clCaptionText", Sys(9)},
    {"clActiveBorder", Sys(10)},
    {"clInactiveBorder", Sys(11)},
    {"clAppWorkSpace", Sys(12)},
    {"clHighlight", Sys(13)},
    {"clHighlightText", Sys(14)},
    {"clBtnFace", Sys(15)},
    {"clBtnShadow", Sys(16)},
    {"clGrayText", Sys(17)},
    {"clBtnText", Sys(18)},
    {"clInactiveCaptionText", Sys(19)},
    {"clBtnHighlight", Sys(20)},
    {"cl3DDkShadow", Sys(21)},
    {"cl3DLight", Sys(22)},
    {"clInfoText", Sys(23)},
    {"clInfoBk", Sys(24)},
    {"clHotLight", Sys(26)},
    {"clGradientActiveCaption", Sys(27)},
    {"clGradientInactiveCaption", Sys(28)},
    {"clMenuHighlight", Sys(29)},
    {"clMenuBar", Sys(30)},
    {"clNone", clNone},
    {"clDefault", clDefault},
}};

// The classic look of the system colours, for paper.
constexpr std::array<TColor, 31> kSystemLook{{
    Rgb(200, 200, 200), Rgb(0, 0, 0),       Rgb(153, 180, 209), Rgb(191, 205, 219), Rgb(240, 240, 240),
    Rgb(255, 255, 255), Rgb(100, 100, 100), Rgb(0, 0, 0),       Rgb(0, 0, 0),       Rgb(0, 0, 0),
    Rgb(180, 180, 180), Rgb(244, 247, 252), Rgb(171, 171, 171), Rgb(0, 120, 215),   Rgb(255, 255, 255),
    Rgb(240, 240, 240), Rgb(160, 160, 160), Rgb(109, 109, 109), Rgb(0, 0, 0),       Rgb(0, 0, 0),
    Rgb(255, 255, 255), Rgb(105, 105, 105), Rgb(227, 227, 227), Rgb(0, 0, 0),       Rgb(255, 255, 225),
    Rgb(0, 0, 0),       Rgb(0, 102, 204),   Rgb(185, 209, 234), Rgb(215, 228, 242), Rgb(0, 120, 215),
    Rgb(240, 240, 240),
}};

}  // namespace

QString ColorToString(TColor color) {
    for (const NamedColor& named : kColorNames)
        if (named.value == color) return QLatin1String(named.name);
    // Padding to eight digits keeps the top byte visible, and StrToColorDef reads the result back
    // to the same value.
    return QStringLiteral("$%1").arg(color, 8, 16, QLatin1Char('0')).toUpper();
}

TColor StrToColorDef(const QString& text, TColor fallback) {
    for (const NamedColor& named : kColorNames)
        if (text.compare(QLatin1String(named.name), Qt::CaseInsensitive) == 0) return named.value;
    // The number arrives signed; the cast restores the bits, so "$FF00000F" comes back as system
    // colour 15 although it was read as a negative int.
    if (const auto number = IntegerOf(text)) return static_cast<TColor>(*number);
    return fallback;
}

QColor ToQColor(TColor color) {
    // None and default are no system colours; without these two tests their low bytes would be
    // drawn, which would make none white.
    if (color == clNone) return Qt::transparent;
    if (color == clDefault) return Qt::black;
    if ((color & 0xFF000000) == kSystemColor) {
        const TColor index = color & 0xFFFFFF;
        // An index past the end of the table is drawn black instead of reading beyond it.
        color = index < kSystemLook.size() ? kSystemLook[index] : clBlack;
    }
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

// Alpha is dropped, so a transparent QColor is stored as black, not as clNone.
TColor FromQColor(const QColor& color) {
    return TColor(color.red()) | TColor(color.green()) << 8 | TColor(color.blue()) << 16;
}

}  // namespace kest
