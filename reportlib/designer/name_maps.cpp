/*
 * Holds the tables that turn property names and values into the texts the inspector shows, with
 * the functions that search them. DisplayValueOf and FillPickList choose a table by the kind of
 * the value, while DisplaySetValueOf replaces the names inside the text of a set. Comparisons
 * ignore case and run through a table from its start, so the order of entries matters. The texts
 * are UTF-8 literals in constant arrays, and the spans handed out stay valid for the whole run.
 */
#include "reportlib/designer/name_maps.h"

#include <iterator>

namespace kest {
namespace {

// Both names read the same, yet the entries are needed: a value found here makes DisplayValueOf
// return true, and FillPickList takes its choices from them.
constexpr TNameMapEntry kBoolean[] = {{"False", "False"}, {"True", "True"}};

constexpr TNameMapEntry kAnchors[] = {{"akLeft", "左"}, {"akTop", "上"}, {"akRight", "右"}, {"akBottom", "下"}};

// The keys include the names of groups and parts built in prop_editors.cpp, such as "Pen",
// "Length" and "hasDetail", so a caption changed there must be changed here too. Captions are not
// unique ("Align" and "Alignment" share one), so they cannot be mapped back to a name.
constexpr TNameMapEntry kCaptions[] = {
    {"Bands", "包含区"},
    {"HasColumnHeader", "列头区"},
    {"hasDetail", "内容区"},
    {"HasPageFooter", "页脚区"},
    {"HasPageHeader", "页眉区"},
    {"HasSummary", "摘要区"},
    {"HasTitle", "标题区"},
    {"Left", "X坐标"},
    {"Top", "Y坐标"},
    {"Width", "宽度"},
    {"Height", "高度"},
    {"Color", "颜色"},
    {"AutoSize", "自适应大小"},
    {"BackgroundColor", "背景色"},
    {"Transparent", "透明"},
    {"Align", "对齐方式"},
    {"Alignment", "对齐方式"},
    {"BorderStyle", "边框样式"},
    {"Font", "字体"},
    {"Name", "名称"},
    {"Size", "大小"},
    {"Style", "样式"},
    {"Caption", "内容"},
    {"WideCaption", "宽字符内容"},
    {"Charset", "字符集"},
    {"Stretch", "拉伸"},
    {"Center", "居中"},
    {"Pen", "画笔"},
    {"Brush", "画布"},
    {"Shape", "形状"},
    {"ShowProgress", "显示进度"},
    {"Frame", "边框"},
    {"DrawBottom", "绘制底框"},
    {"DrawLeft", "绘制左边框"},
    {"DrawRight", "绘制右边框"},
    {"DrawTop", "绘制顶框"},
    {"Visible", "显示"},
    {"DataField", "数据字段"},
    {"Columns", "列数"},
    {"Rows", "行数"},
    {"DrawFirstRowLine", "绘制首行线"},
    {"FirstCellColor", "首单元格颜色"},
    {"FirstColumnColor", "首列颜色"},
    {"FirstRowColor", "首行颜色"},
    {"Lines", "文本"},
    {"Data", "数据"},
    {"ExportAs", "格式"},
    {"Units", "单位"},
    {"Page", "页面"},
    {"Length", "长度"},
    {"LeftMargin", "左边距"},
    {"TopMargin", "上边距"},
    {"RightMargin", "右边距"},
    {"BottomMargin", "下边距"},
    {"Orientation", "方向"},
    {"PaperSize", "纸张大小"},
    {"Options", "选项"},
};
// Adding or removing an entry stops the build until this count is changed with it.
static_assert(std::size(kCaptions) == 57);

// The order here is the order of the choices in FillPickList and in the colour editor's list. From
// clTeal on, an entry shows its own name.
constexpr TNameMapEntry kColors[] = {
    {"clBlack", "黑色"},
    {"clMaroon", "栗色"},
    {"clGreen", "绿色"},
    {"clOlive", "橄榄色"},
    {"clNavy", "海军蓝"},
    {"clPurple", "紫色"},
    {"clTeal", "clTeal"},
    {"clGray", "clGray"},
    {"clSilver", "clSilver"},
    {"clRed", "clRed"},
    {"clLime", "clLime"},
    {"clYellow", "clYellow"},
    {"clBlue", "clBlue"},
    {"clFuchsia", "clFuchsia"},
    {"clAqua", "clAqua"},
    {"clWhite", "clWhite"},
    {"clMoneyGreen", "clMoneyGreen"},
    {"clSkyBlue", "clSkyBlue"},
    {"clCream", "clCream"},
    {"clMedGray", "clMedGray"},
    {"clActiveBorder", "clActiveBorder"},
    {"clActiveCaption", "clActiveCaption"},
    {"clAppWorkSpace", "clAppWorkSpace"},
    {"clBackground", "clBackground"},
    {"clBtnFace", "clBtnFace"},
    {"clBtnHighlight", "clBtnHighlight"},
    {"clBtnShadow", "clBtnShadow"},
    {"clBtnText", "clBtnText"},
    {"clCaptionText", "clCaptionText"},
    {"clDefault", "clDefault"},
    {"clGradientActiveCaption", "clGradientActiveCaption"},
    {"clGradientInactiveCaption", "clGradientInactiveCaption"},
    {"clGrayText", "clGrayText"},
    {"clHighlight", "clHighlight"},
    {"clHighlightText", "clHighlightText"},
    {"clHotLight", "clHotLight"},
    {"clInactiveBorder", "clInactiveBorder"},
    {"clInactiveCaption", "clInactiveCaption"},
    {"clInactiveCaptionText", "clInactiveCaptionText"},
    {"clInfoBk", "clInfoBk"},
    {"clInfoText", "clInfoText"},
    {"clMenu", "clMenu"},
    {"clMenuBar", "clMenuBar"},
    {"clMenuHighlight", "clMenuHighlight"},
    {"clMenuText", "clMenuText"},
    {"clNone", "clNone"},
    {"clScrollBar", "clScrollBar"},
    {"cl3DDkShadow", "cl3DDkShadow"},
    {"cl3DLight", "cl3DLight"},
    {"clWindow", "clWindow"},
    {"clWindowFrame", "clWindowFrame"},
    {"clWindowText", "clWindowText"},
};
static_assert(std::size(kColors) == 52);

}  // namespace

std::span<const TNameMapEntry> BooleanMap() {
    return kBoolean;
}
std::span<const TNameMapEntry> AnchorsMap() {
    return kAnchors;
}
std::span<const TNameMapEntry> PropCaptionMap() {
    return kCaptions;
}
std::span<const TNameMapEntry> ColorMap() {
    return kColors;
}

// Compares whole names: "true" finds "True", while "Tru" finds nothing.
bool FindDispName(const QString& name, QString& dispName, std::span<const TNameMapEntry> map) {
    for (const TNameMapEntry& entry : map) {
        if (name.compare(QString::fromUtf8(entry.OrgName), Qt::CaseInsensitive) == 0) {
            dispName = QString::fromUtf8(entry.DispName);
            return true;
        }
    }
    return false;
}

// Each entry works on the result of the one before: "[akLeft,akTop]" becomes "[左,akTop]", then
// "[左,上]". The match is on any part of the text, so a table used here should have no name
// contained in another, as is the case with the anchors.
QString ReplaceOrgNames(const QString& text, std::span<const TNameMapEntry> map) {
    QString result = text;
    for (const TNameMapEntry& entry : map) {
        const QString org = QString::fromUtf8(entry.OrgName);
        const qsizetype at = result.indexOf(org, 0, Qt::CaseInsensitive);
        if (at >= 0) result.replace(at, org.size(), QString::fromUtf8(entry.DispName));
    }
    return result;
}

bool DisplayValueOf(PropTypeKind type, const QString& value, QString& display) {
    // Cleared first, so a false result leaves display empty. For the same reason value and display
    // must not be the same string.
    display.clear();
    if (type == PropTypeKind::Boolean) return FindDispName(value, display, BooleanMap());
    if (type == PropTypeKind::Color) return FindDispName(value, display, ColorMap());
    return false;
}

// For anchors the result is true even when no name was replaced; the text then comes back as it
// was.
bool DisplaySetValueOf(PropTypeKind type, const QString& value, QString& display) {
    display.clear();
    if (type != PropTypeKind::Anchors) return false;
    display = ReplaceOrgNames(value, AnchorsMap());
    return true;
}

// Appends to values without clearing it. Colours go in as "黑色=clBlack": the part before the sign
// is for reading, and ColorFromText takes the part after it. A kind without choices adds nothing
// and returns false.
bool FillPickList(PropTypeKind type, QStringList& values) {
    if (type == PropTypeKind::Boolean) {
        for (const TNameMapEntry& entry : BooleanMap()) values << QString::fromUtf8(entry.DispName);
        return true;
    }
    if (type == PropTypeKind::Color) {
        for (const TNameMapEntry& entry : ColorMap())
            values << QString::fromUtf8(entry.DispName) + QLatin1Char('=') + QString::fromUtf8(entry.OrgName);
        return true;
    }
    return false;
}

}  // namespace kest
