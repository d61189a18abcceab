#pragma once
// The numbers a report definition stores for its enumerations, and the two
// kind tables: bands and printable controls.
#include <QString>

#include <array>

namespace kest {

enum class Units { Millimetres = 0, Inches = 1, Pixels = 2, Characters = 3, Native = 4 };
enum class Orientation { Portrait = 0, Landscape = 1 };
enum class Alignment { Left = 0, Right = 1, Centre = 2 };
enum class BrushStyle { Solid, Clear, Horizontal, Vertical, FDiagonal, BDiagonal, Cross, DiagCross };
enum class PenStyle { Solid, Dash, Dot, DashDot, DashDotDot, Clear, InsideFrame, UserStyle, Alternate };
enum class SysData { Time, Date, DateTime, PageNumber, ReportTitle, DetailCount, DetailNo };
enum class ExportType { Text, Numeric, Formula };
// The outline of a shape; rectangle is what a new shape has.
enum class ShapeType { Rectangle, Circle, VertLine, HorLine, TopAndBottom, RightAndLeft };

// Design pixels are screen pixels at zoom 100: 96 to the inch.
inline constexpr double kDesignDpi = 96.0;
inline constexpr double MmToDesign(double mm) {
    return mm * kDesignDpi / 25.4;
}

inline constexpr int kCustomPaper = 69;
inline constexpr int kSysDataCount = 7;
inline constexpr int kExportTypeCount = 3;
inline constexpr int kShapeTypeCount = 6;

enum class BandKind { Title, PageHeader, ColumnHeader, Detail, Summary, PageFooter };
inline constexpr int kBandKindCount = 6;

struct BandKindInfo {
    BandKind kind;
    const char* element;   // element of the definition file
    const char* baseName;  // a band's name carries it, any case
};

inline constexpr std::array<BandKindInfo, kBandKindCount> kBandKinds{{
    {BandKind::Title, "XmlTitle", "TitleBand"},
    {BandKind::PageHeader, "XmlHead", "PageHeaderBand"},
    {BandKind::ColumnHeader, "XmlColumn", "ColumnHeaderBand"},
    {BandKind::Detail, "XmlData", "DetailBand"},
    {BandKind::Summary, "XmlSum", "SummaryBand"},
    {BandKind::PageFooter, "XmlFoot", "PageFooterBand"},
}};

inline const BandKindInfo& InfoOf(BandKind kind) {
    return kBandKinds[static_cast<int>(kind)];
}

// The order of CtrlTypeNames: the index is what the reader tests in turn.
enum class ControlKind { StaticText, DynamicText, Picture, Shape, QRPGrid, FrameLine, MultiText, SysData };
inline constexpr int kControlKindCount = 8;

struct ControlKindInfo {
    ControlKind kind;
    const char* typeName;  // value of CtrlType
    const char* prefix;    // of generated names
    bool hasFont;
    bool hasFrame;
};

inline constexpr std::array<ControlKindInfo, kControlKindCount> CtrlTypeNames{{
    {ControlKind::StaticText, "StaticText", "lbl", true, true},
    {ControlKind::DynamicText, "DynamicText", "dbt", true, true},
    {ControlKind::Picture, "Picture", "img", false, true},
    {ControlKind::Shape, "Shape", "shp", false, false},
    {ControlKind::QRPGrid, "QRPGrid", "grd", false, true},
    {ControlKind::FrameLine, "FrameLine", "grd", false, true},
    {ControlKind::MultiText, "MultiText", "mmo", true, true},
    {ControlKind::SysData, "SysData", "sys", true, true},
}};

inline const ControlKindInfo& InfoOf(ControlKind kind) {
    return CtrlTypeNames[static_cast<int>(kind)];
}

}  // namespace kest
