/*
 * Builds the rows of the property inspector: editors that show a property shared by the selected
 * objects as text, parse text back and write it to all of them. CommonPropEditors first lets
 * GroupEditors make the group rows and note which flat properties they cover, then asks
 * MakePropEditor for an editor for each remaining common property. Most writes go through
 * WriteAll, which checks the value, sets every object and calls OnModified once if something
 * changed. Input that cannot be parsed is refused by throwing EDFPropEditor before anything is
 * written.
 */
#include "reportlib/designer/prop_editors.h"

#include "reportlib/designer/design_hook.h"
#include "reportlib/designer/strings_editor_dlg.h"
#include "reportlib/format/xml_values.h"
#include "reportlib/model/quick_rep.h"
#include "reportlib/model/report_color.h"
#include "reportlib/render/report_renderer.h"

#include <QApplication>
#include <QColorDialog>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QRegularExpression>
#include <QMetaProperty>
#include <QPainter>

#include <algorithm>
#include <limits>
#include <map>
#include <optional>

namespace kest {
namespace {

const QString kInvalidValue = QStringLiteral("Invalid property value");

struct SetMember {
    const char* name;  // as the platform spells the member
    const char* prop;  // the model's flag
};

// One row inside a group. TEXClassPropEditor looks at set first, then at band, then at props, so a
// part built on a set or a band leaves props empty.
struct GroupPart {
    const char* caption;
    std::vector<const char*> props;  // the first one the objects have
    const std::vector<SetMember>* set = nullptr;
    std::optional<BandKind> band;
    bool fontName = false;
};

// A property of the platform that the model keeps flat. key: the model
// property an object must have to show the group.
struct PropGroup {
    // Also serves as the row's property name, by which CommonPropEditors sorts it among the flat
    // properties.
    const char* name;
    const char* typeName;
    const char* key;
    std::vector<GroupPart> parts;
    const std::vector<SetMember>* set = nullptr;  // the group is itself a set
    bool font = false;
};

// The position of a member is its bit in TEXSetPropEditor::ValueText and its place in the text and
// among the sub rows.
const std::vector<SetMember> kFontStyles{
    {"fsBold", "Bold"}, {"fsItalic", "Italic"}, {"fsUnderline", "UnderLine"}, {"fsStrikeOut", "StrikeOut"}};
const std::vector<SetMember> kReportOptions{{"FirstPageHeader", "XmlFirstHead"}, {"LastPageFooter", "XmlLastFoot"}};

// Without props the model's property has the caption's own name, as with "DrawTop".
GroupPart Plain(const char* caption, std::vector<const char*> props = {}) {
    return {caption, props.empty() ? std::vector<const char*>{caption} : std::move(props)};
}

GroupPart BandSwitch(const char* caption, BandKind kind) {
    GroupPart part{caption, {}};
    part.band = kind;
    return part;
}

const std::vector<PropGroup>& PropGroups() {
    // Built once, on the first call, and not changed afterwards: TEXClassPropEditor keeps a
    // reference to an element of this list.
    static const std::vector<PropGroup> groups = [] {
        GroupPart fontName = Plain("Name", {"Font"});
        fontName.fontName = true;
        GroupPart style{"Style", {}, &kFontStyles};
        std::vector<PropGroup> list{
            {"Font", "TFont", "Font", {fontName, Plain("Size", {"FontSize"}), Plain("Color", {"FontColor"}), style}},
            {"Frame",
             "TQRFrame",
             "DrawTop",
             {Plain("Color", {"LineColor"}), Plain("Width", {"LineWidth"}), Plain("DrawBottom"), Plain("DrawLeft"),
              Plain("DrawRight"), Plain("DrawTop")}},
            {"Pen",
             "TPen",
             "PenColor",
             {Plain("Color", {"PenColor"}), Plain("Style", {"PenStyle"}), Plain("Width", {"PenWidth", "LineWidth"})}},
            {"Brush", "TBrush", "BrushColor", {Plain("Color", {"BrushColor"}), Plain("Style", {"BrushStyle"})}},
            {"Page",
             "TQRPage",
             "PageHeight",
             {Plain("Length", {"PageHeight"}), Plain("Width", {"PageWidth"}), Plain("LeftMargin"), Plain("TopMargin"),
              Plain("RightMargin"), Plain("BottomMargin"), Plain("Orientation"), Plain("PaperSize", {"PageSize"})}},
            {"Options", "TQuickRepOptions", "XmlFirstHead", {}, &kReportOptions},
            {"Bands",
             "TQuickRepBands",
             "XmlFirstHead",
             {BandSwitch("HasColumnHeader", BandKind::ColumnHeader), BandSwitch("hasDetail", BandKind::Detail),
              BandSwitch("HasPageFooter", BandKind::PageFooter), BandSwitch("HasPageHeader", BandKind::PageHeader),
              BandSwitch("HasSummary", BandKind::Summary), BandSwitch("HasTitle", BandKind::Title)}},
        };
        // Marks the Font group, which therefore has to stay first in the list; the mark is what
        // gives the row its font dialog.
        list.front().font = true;
        return list;
    }();
    return groups;
}

// Inherited properties count too. For an empty list the answer is true, which is why GroupEditors
// returns before asking.
bool HaveProperty(const std::vector<QObject*>& objects, const char* prop) {
    return std::all_of(objects.begin(), objects.end(),
                       [&](QObject* object) { return object->metaObject()->indexOfProperty(prop) >= 0; });
}

// The order of props is the order of preference: the pen's Width uses PenWidth where all objects
// have it, else LineWidth. Parts made of a set or a band have no props and give nullptr.
const char* PartProperty(const GroupPart& part, const std::vector<QObject*>& objects) {
    for (const char* prop : part.props)
        if (HaveProperty(objects, prop)) return prop;
    return nullptr;
}

// Declared ahead because TEXClassPropEditor creates these rows, while the class behind them is
// defined further down.
std::unique_ptr<TEXPropEditor> MakeBandSwitchEditor(const std::vector<QObject*>& objects, BandKind kind,
                                                    const QString& caption);

// An unknown name gives index -1 and with it an invalid QMetaProperty, so callers that may pass a
// group's name test isValid first.
QMetaProperty MetaOf(const QObject* object, const QByteArray& prop) {
    const QMetaObject* meta = object->metaObject();
    return meta->property(meta->indexOfProperty(prop.constData()));
}

class TEXIntegerPropEditor : public TEXPropEditor {
public:
    using TEXPropEditor::TEXPropEditor;
    QString ValueText() const override { return QString::number(Read().toLongLong()); }
    // Parses in 64 bits and holds the number to int's range before writing, so 3000000000 is
    // refused with a message that names the limits.
    void SetValueText(const QString& value) override {
        WriteAll(IntegerFromText(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    }
};

// Colours are stored as 32-bit numbers; the row shows their names.
class TEXColorPropEditor : public TEXPropEditor {
public:
    using TEXPropEditor::TEXPropEditor;
    int Attributes() const override { return xaValueList | xaDialog | xaMultiSelect | xaOwnerDrawList; }
    PropTypeKind TypeKind() const override { return PropTypeKind::Color; }
    QString ValueText() const override { return ColorToString(Read().toUInt()); }
    void SetValueText(const QString& value) override { WriteAll(ColorFromText(value)); }
    // Lists bare names such as "clBlack", whereas FillPickList gives "caption=name"; DrawListValue
    // and ColorFromText take both forms.
    void ListValues(QStringList& list) const override {
        for (const TNameMapEntry& entry : ColorMap()) list << QString::fromUtf8(entry.OrgName);
    }
    // An entry "caption=name" shows a swatch of the named colour and the
    // caption; any other entry is both.
    void MeasureListHeight(const QString&, const QFontMetrics& metrics, int& height) const override {
        height = metrics.height() + 2;
    }
    // Adds to the width passed in, while the height above is replaced: the swatch is a square next
    // to the text, so it needs room of its own.
    void MeasureListWidth(const QString&, const QFontMetrics& metrics, int& width) const override {
        width += metrics.height();
    }
    void DrawListValue(const QString& value, QPainter& painter, const QRect& rect, bool selected) const override {
        const int side = rect.height();
        const QString caption = value.section(QLatin1Char('='), 0, 0);
        // "黑色=clBlack" splits into the caption 黑色 and the name clBlack; without the sign the whole
        // entry is both.
        const QString name = value.contains(QLatin1Char('=')) ? value.section(QLatin1Char('='), 1) : value;
        painter.fillRect(rect.left(), rect.top(), side, side, painter.background());
        // ColorFromText throws before the pen is touched, so an entry without a colour still gets
        // its caption below, in the painter's own pen.
        try {
            const QColor color = ToQColor(ColorFromText(name));
            // In an entry 20 high the swatch is 18 by 18, one pixel in from each edge of its
            // square, and the caption starts 21 pixels from the left.
            const QRect swatch(rect.left() + 1, rect.top() + 1, side - 2, side - 2);
            painter.fillRect(swatch, color);
            const QPen text = painter.pen();
            painter.setPen(selected ? QColor(Qt::white) : SwatchFrame(color));
            painter.drawRect(swatch.adjusted(0, 0, -1, -1));
            // The caption is drawn with the pen that came in, not with the colour of the frame.
            painter.setPen(text);
        } catch (const EDFPropEditor&) {
            // an entry that names no colour gets no swatch
        }
        painter.drawText(QRect(rect.left() + side + 1, rect.top() + 1, rect.width() - side - 1, rect.height() - 1),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, caption);
    }
    bool EditDialog(QWidget* parent) override {
        // Opens on the first object's colour; WriteAll then gives the chosen one to all objects.
        // Accepting returns true even if the colour stayed the same, but OnModified is called only
        // on a change.
        QColorDialog dialog(ToQColor(Read().toUInt()), parent);
        dialog.setObjectName(QStringLiteral("ColorDialog"));
        dialog.setOption(QColorDialog::DontUseNativeDialog);
        if (dialog.exec() != QDialog::Accepted) return false;
        WriteAll(FromQColor(dialog.selectedColor()));
        return true;
    }
};

// A character as the platform spells one: the character itself when
// printable, else "#" and its code.
class TEXCharPropEditor : public TEXPropEditor {
public:
    using TEXPropEditor::TEXPropEditor;
    QString ValueText() const override { return CharToText(Read().value<QChar>().unicode()); }
    // The range is that of one QChar, a 16-bit unit: "A" is stored as 65, "#13" as 13 and an empty
    // text as 0.
    void SetValueText(const QString& value) override { WriteAll(QChar(CharFromText(value, 0, 0xFFFF))); }
};

// A font family, chosen from the families the machine has.
class TEXFontNamePropEditor : public TEXPropEditor {
public:
    using TEXPropEditor::TEXPropEditor;
    int Attributes() const override { return xaValueList | xaMultiSelect | xaSortList; }
    void ListValues(QStringList& list) const override { list << QFontDatabase::families(); }
};

class TEXBoolPropEditor : public TEXPropEditor {
public:
    using TEXPropEditor::TEXPropEditor;
    int Attributes() const override { return xaValueList | xaMultiSelect | xaDropDownList; }
    PropTypeKind TypeKind() const override { return PropTypeKind::Boolean; }
    // Spelled like the names in BooleanMap, where DisplayValueOf looks the text up.
    QString ValueText() const override { return Read().toBool() ? QStringLiteral("True") : QStringLiteral("False"); }
    // Takes the two words in any case. Numbers, an empty text and other words are refused, with
    // nothing written.
    void SetValueText(const QString& value) override {
        if (value.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            WriteAll(true);
        else if (value.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            WriteAll(false);
        else
            throw EDFPropEditor(kInvalidValue);
    }
    void ListValues(QStringList& list) const override { list << QStringLiteral("False") << QStringLiteral("True"); }
};

class TEXEnumPropEditor : public TEXPropEditor {
public:
    // names is copied into the editor, in the order of the stored numbers.
    TEXEnumPropEditor(std::vector<QObject*> objects, QByteArray prop, QString caption, const QStringList& names)
        : TEXPropEditor(std::move(objects), std::move(prop), std::move(caption)), m_names(names) {}
    int Attributes() const override { return xaValueList | xaMultiSelect | xaDropDownList; }
    // A value beyond the type shows the name of its highest value.
    QString ValueText() const override {
        const int value = Read().toInt();
        // Negative numbers fall to the last name as well: with the two names of Orientation, 5 and
        // -1 both show "poLandscape".
        return m_names.value(value < 0 || value >= m_names.size() ? m_names.size() - 1 : value);
    }
    // Writes the position of the name in the list, so that order must match the numbers the model
    // uses. Names match in any case, but only in full.
    void SetValueText(const QString& value) override {
        for (int i = 0; i < m_names.size(); ++i)
            if (m_names[i].compare(value, Qt::CaseInsensitive) == 0) return WriteAll(i);
        throw EDFPropEditor(kInvalidValue);
    }
    void ListValues(QStringList& list) const override { list << m_names; }

protected:
    const QStringList& Names() const { return m_names; }

private:
    QStringList m_names;
};

// The pen and brush styles draw a sample of each style before its name
// in the drop-down, as the colours draw their swatches.
class TEXStyleSamplePropEditor : public TEXEnumPropEditor {
public:
    using TEXEnumPropEditor::TEXEnumPropEditor;
    int Attributes() const override { return TEXEnumPropEditor::Attributes() | xaOwnerDrawList; }
    void MeasureListHeight(const QString&, const QFontMetrics& metrics, int& height) const override {
        height = metrics.height() + 2;
    }
    void MeasureListWidth(const QString&, const QFontMetrics& metrics, int& width) const override {
        // Room for the widest sample, the pen's, which is twice as wide as high. The brush's
        // square needs half of it.
        width += 2 * metrics.height();
    }
    // Draws the frame, clears the inside, then lets DrawSample paint there. SampleRect decides
    // only the outline, and the text starts right after it.
    void DrawListValue(const QString& value, QPainter& painter, const QRect& rect, bool) const override {
        const QRect sample = SampleRect(rect);
        // DrawSample may leave any pen or brush set; restoring lets the name be drawn in the
        // colours the list prepared, including those of a selected entry.
        painter.save();
        painter.setPen(painter.background().color());
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(sample.adjusted(0, 0, -1, -1));
        const QRect inside = sample.adjusted(1, 1, -1, -1);
        painter.fillRect(inside, QApplication::palette().color(QPalette::Base));
        // The style's number is the position of its name, the same number that SetValueText
        // stores.
        DrawSample(painter, inside, Names().indexOf(value));
        painter.restore();
        // QRect::right() is the last pixel inside. In an entry 100 wide and 20 high starting at 0,
        // the pen's sample ends at 39, and the text starts at 41 with a width of 59, so it ends at
        // 99.
        painter.drawText(QRect(sample.right() + 2, rect.top() + 1, rect.right() - sample.right() - 1, rect.height() - 1),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, value);
    }

protected:
    static QColor Ink() { return QApplication::palette().color(QPalette::Text); }
    // Gives the framed area within a list entry. DrawSample gets that area less one pixel on every
    // side, which keeps the pattern off the frame.
    virtual QRect SampleRect(const QRect& entry) const = 0;
    virtual void DrawSample(QPainter& painter, const QRect& inside, int style) const = 0;
};

// Two rows of the pen's line across the middle of a sample twice as wide
// as high.
class TEXPenStylePropEditor : public TEXStyleSamplePropEditor {
public:
    using TEXStyleSamplePropEditor::TEXStyleSamplePropEditor;

protected:
    QRect SampleRect(const QRect& entry) const override {
        return {entry.left(), entry.top(), 2 * entry.height(), entry.height()};
    }
    void DrawSample(QPainter& painter, const QRect& inside, int style) const override {
        // Width 0 is Qt's cosmetic pen: one pixel wide whatever the painter's scale. The two rows
        // drawn below make the line thick enough to tell the dashes apart.
        painter.setPen(QPen(Ink(), 0, QtPenStyle(style)));
        const int middle = inside.top() + inside.height() / 2;
        for (const int y : {middle, middle + 1})
            painter.drawLine(inside.left(), y, inside.right(), y);
    }
};

// A square filled with the brush's pattern.
class TEXBrushStylePropEditor : public TEXStyleSamplePropEditor {
public:
    using TEXStyleSamplePropEditor::TEXStyleSamplePropEditor;

protected:
    QRect SampleRect(const QRect& entry) const override {
        return {entry.left(), entry.top(), entry.height(), entry.height()};
    }
    void DrawSample(QPainter& painter, const QRect& inside, int style) const override {
        painter.fillRect(inside, QBrush(Ink(), QtBrushStyle(style)));
    }
};

class TEXFloatPropEditor : public TEXPropEditor {
public:
    using TEXPropEditor::TEXPropEditor;
    // 15 significant digits are as many as a double keeps for any decimal number, so 0.1 reads
    // "0.1" and not a long tail of digits.
    QString ValueText() const override { return QString::number(Read().toDouble(), 'g', 15); }
    void SetValueText(const QString& value) override {
        bool ok = false;
        const double number = value.trimmed().toDouble(&ok);
        if (!ok) throw EDFPropEditor(QStringLiteral("'%1' is not a valid floating point value").arg(value));
        WriteAll(number);
    }
    // Compares the numbers themselves, so two values that differ only past the 15 digits shown
    // still count as different.
    bool AllEqual() const override {
        for (std::size_t i = 1; i < Objects().size(); ++i)
            if (Read(i).toDouble() != Read().toDouble()) return false;
        return true;
    }
};

class TEXStringPropEditor : public TEXPropEditor {
public:
    using TEXPropEditor::TEXPropEditor;
    int Attributes() const override { return xaMultiSelect | xaAutoUpdate; }
};

// Lines of a multi-line text, edited in the string-list dialog.
class TEXStringsPropEditor : public TEXPropEditor {
public:
    using TEXPropEditor::TEXPropEditor;
    int Attributes() const override { return xaDialog | xaMultiSelect | xaReadOnly; }
    QString ValueText() const override { return QStringLiteral("(TStrings)"); }
    // The row's text is a fixed word, not the value; ignoring it keeps the lines from being
    // replaced by "(TStrings)". They change only through the dialog.
    void SetValueText(const QString&) override {}
    bool EditDialog(QWidget* parent) override {
        TELStringsEditorDlg dialog(parent);
        // The dialog starts from the first object's lines, and on OK all objects get the result,
        // even those whose lines were different.
        dialog.SetLines(Read().toStringList());
        if (!dialog.Execute()) return false;
        WriteAll(dialog.Lines());
        return true;
    }
};

// The name; no two objects share one, so it is not offered for several.
class TEXComponentNamePropEditor : public TEXPropEditor {
public:
    using TEXPropEditor::TEXPropEditor;
    // Without xaMultiSelect, CommonPropEditors drops the row when several objects are selected;
    // xaNotNested drops it below a reference to another object.
    int Attributes() const override { return xaNotNested; }
    void SetValueText(const QString& value) override {
        // The designer gets the old and the new name before the write, while the object still
        // carries the old one. Without a designer the name goes straight to WriteAll.
        if (Designer) Designer->ValidateRename(Objects().front(), ValueText(), value);
        WriteAll(value);
    }
};

// One member of a set, shown as True or False.
class TEXSetElemPropEditor : public TEXBoolPropEditor {
public:
    using TEXBoolPropEditor::TEXBoolPropEditor;
    int Attributes() const override { return xaValueList | xaMultiSelect | xaSortList; }
};

// A set of the platform (a font's style, the report's options) that the
// model keeps as one flag per member.
class TEXSetPropEditor : public TEXPropEditor {
public:
    // group is only the row's name, not a property of the model, so the reading and comparing of
    // the base class does not apply and both are done here through the members' flags.
    TEXSetPropEditor(std::vector<QObject*> objects, QByteArray group, std::vector<SetMember> members)
        : TEXPropEditor(std::move(objects), std::move(group)), m_members(std::move(members)) {}
    int Attributes() const override { return xaSubProps | xaMultiSelect | xaReadOnly; }
    QString ValueText() const override {
        quint32 present = 0;
        QStringList names;
        for (std::size_t i = 0; i < m_members.size(); ++i) {
            names << QLatin1String(m_members[i].name);
            // Bit i stands for member i of the first object. With Bold and UnderLine on, bits 0
            // and 2 give 5, and the text is "[fsBold,fsUnderline]".
            if (Objects().front()->property(m_members[i].prop).toBool()) present |= 1u << i;
        }
        return SetToText(present, names);
    }
    // The set changes through its sub rows, each of which writes one flag.
    void SetValueText(const QString&) override {}
    // Compares every flag of every object with the first object's, so a single differing member
    // makes the whole set differ.
    bool AllEqual() const override {
        for (const SetMember& member : m_members)
            for (QObject* object : Objects())
                if (object->property(member.prop) != Objects().front()->property(member.prop)) return false;
        return true;
    }
    bool FiltersSubRows() const override { return false; }
    // Each sub row is bound to the model's flag ("Bold") but captioned with the member's name
    // ("fsBold").
    EditorList SubEditors() const override {
        EditorList editors;
        for (const SetMember& member : m_members)
            editors.push_back(
                std::make_unique<TEXSetElemPropEditor>(Objects(), member.prop, QLatin1String(member.name)));
        return editors;
    }

private:
    std::vector<SetMember> m_members;
};

// A class-typed property of the platform (a pen, a brush, the page) that
// the model keeps in flat properties: the row shows the type and expands
// into its parts.
class TEXClassPropEditor : public TEXPropEditor {
public:
    // Keeps a reference to group, which must outlive the editor; the entries of PropGroups do.
    TEXClassPropEditor(std::vector<QObject*> objects, const PropGroup& group)
        : TEXPropEditor(std::move(objects), group.name), m_group(group) {}
    int Attributes() const override { return xaSubProps | xaMultiSelect | xaReadOnly; }
    QString ValueText() const override { return QStringLiteral("(%1)").arg(QLatin1String(m_group.typeName)); }
    void SetValueText(const QString&) override {}
    // The row shows only the type's name, which is the same for all objects; differences show in
    // the sub rows, which compare for themselves.
    bool AllEqual() const override { return true; }
    EditorList SubEditors() const override {
        EditorList editors;
        // A part for which the objects share no property, or for which MakePropEditor has no
        // editor, is left out. The font's name is singled out because MakePropEditor chooses by
        // property name and type and would not offer the list of families.
        for (const GroupPart& part : m_group.parts) {
            const QString caption = QLatin1String(part.caption);
            if (part.set)
                editors.push_back(std::make_unique<TEXSetPropEditor>(Objects(), part.caption, *part.set));
            else if (part.band)
                editors.push_back(MakeBandSwitchEditor(Objects(), *part.band, caption));
            else if (const char* prop = PartProperty(part, Objects()); prop && part.fontName)
                editors.push_back(std::make_unique<TEXFontNamePropEditor>(Objects(), prop, caption));
            else if (prop)
                if (auto editor = MakePropEditor(Objects(), prop, caption)) editors.push_back(std::move(editor));
        }
        return editors;
    }

private:
    const PropGroup& m_group;
};

// The family as a definition file names it: the machine lists a family
// that several foundries supply once per foundry, as "C059 [urw]".
QString WithoutFoundry(const QString& family) {
    // Matches only a bracketed suffix at the very end, with the space before it. Names without one
    // come back unchanged.
    static const QRegularExpression foundry(QStringLiteral(" \\[[^\\]]*\\]$"));
    return QString(family).remove(foundry);
}

// The face the object is drawn with, by its own name: a family whose
// plain face is "Roman" or "Book" has no "Normal" for the dialog to find,
// and the dialog would fall on the first face it lists (italic, bold...).
// A family the machine lacks is shown as the one that stands in for it.
QFont DrawnFont(const QObject& object) {
    // Describes the font as the model stores it, a family with two flags. QFontInfo then tells
    // which family and face Qt really uses for that request.
    QFont wanted(object.property("Font").toString());
    wanted.setBold(object.property("Bold").toBool());
    wanted.setItalic(object.property("Italic").toBool());
    const QFontInfo drawn(wanted);
    QFont font(drawn.family());
    // The face is chosen by its own name when the family lists it. Otherwise the flags for bold
    // and italic have to do, since a style name unknown to the family would select nothing.
    if (QFontDatabase::styles(drawn.family()).contains(drawn.styleName())) {
        font.setStyleName(drawn.styleName());
    } else {
        font.setBold(wanted.bold());
        font.setItalic(wanted.italic());
    }
    // Qt accepts only point sizes above zero, so a stored 0 is shown as 1.
    font.setPointSize(std::max(1, object.property("FontSize").toInt()));
    font.setUnderline(object.property("UnderLine").toBool());
    font.setStrikeOut(object.property("StrikeOut").toBool());
    return font;
}

// The font row also opens the font dialog on the first object's font; OK
// writes the chosen font to every object. What the dialog still shows as
// it was opened keeps the first object's spelling: its family name, and
// its bold and italic where the face offers no such face of its own.
class TEXFontPropEditor : public TEXClassPropEditor {
public:
    using TEXClassPropEditor::TEXClassPropEditor;
    int Attributes() const override { return TEXClassPropEditor::Attributes() | xaDialog; }
    // Three fonts play a part: the one stored in the first object, the one the dialog shows at the
    // start, and the one chosen. Only what differs between the last two counts as the user's
    // choice.
    bool EditDialog(QWidget* parent) override {
        const QObject& first = *Objects().front();
        QFontDialog dialog(parent);
        dialog.setObjectName(QStringLiteral("FontDialog"));
        dialog.setOption(QFontDialog::DontUseNativeDialog);
        dialog.setOption(QFontDialog::ScalableFonts);
        dialog.setCurrentFont(DrawnFont(first));
        // Read back from the dialog, which may settle on a different face than it was given.
        // Comparing with the font passed in could take that shift for a choice of the user.
        const QFont shown = dialog.currentFont();
        if (dialog.exec() != QDialog::Accepted) return false;
        const QFont chosen = dialog.selectedFont();
        const bool sameFamily = chosen.family() == shown.family();
        const bool sameFace = sameFamily && chosen.styleName() == shown.styleName();
        const QVariant family = sameFamily ? first.property("Font") : WithoutFoundry(chosen.family());
        // Bold and italic go by the face, not the family alone: picking another face in the same
        // family takes both flags from the chosen font.
        const QVariant bold = sameFace ? first.property("Bold") : chosen.bold();
        const QVariant italic = sameFace ? first.property("Italic") : chosen.italic();
        const std::pair<const char*, QVariant> font[] = {
            {"Font", family},
            {"FontSize", std::max(1, chosen.pointSize())},
            {"Bold", bold},
            {"Italic", italic},
            {"UnderLine", chosen.underline()},
            {"StrikeOut", chosen.strikeOut()},
        };
        // Written here and not through WriteAll, which takes one property at a time and could call
        // OnModified for each; this way the whole font is one change.
        bool changed = false;
        for (QObject* object : Objects())
            for (const auto& [prop, value] : font) {
                // The comparison has to come before the write, or each value would be compared
                // with itself. Once changed is true no more comparing is done, but the writing
                // goes on.
                changed = changed || object->property(prop) != value;
                object->setProperty(prop, value);
            }
        if (changed && OnModified) OnModified();
        // False when OK was pressed but nothing differed, unlike the colour dialog, which returns
        // true for any OK.
        return changed;
    }
};

// A reference to another object, shown and set by its name; set and the
// same for every object, it opens into the properties of the one it names.
class TEXComponentPropEditor : public TEXPropEditor {
public:
    using TEXPropEditor::TEXPropEditor;
    int Attributes() const override {
        int attributes = Writable() ? xaValueList | xaMultiSelect | xaSortList | xaComponentRef
                                    : xaMultiSelect | xaReadOnly | xaComponentRef;
        // Sub rows are offered only when the reference is set and common to all objects.
        // SubEditors relies on this, since it passes Component() on without a test.
        if (Component() && AllEqual()) attributes |= xaSubProps | xaVolatileSubProps;
        return attributes;
    }
    QString ValueText() const override { return Component() ? NameOf(Component()) : QString(); }
    // An empty text clears the reference. A name must lead to an object of the property's class or
    // one derived from it; an unknown name and an object of the wrong class are refused alike.
    void SetValueText(const QString& value) override {
        QObject* component = value.isEmpty() ? nullptr : ComponentOf(value);
        if (!value.isEmpty() && (!component || !component->metaObject()->inherits(&Class())))
            throw EDFPropEditor(kInvalidValue);
        QVariant reference = QVariant::fromValue(component);
        // The variant starts out holding a plain QObject pointer; converting it to the property's
        // own pointer type lets WriteAll compare and set like with like.
        reference.convert(MetaOf(Objects().front(), Property()).metaType());
        WriteAll(reference);
    }
    void ListValues(QStringList& list) const override { list << ComponentNames(Class()); }
    // Compares the objects pointed to, not their names; several objects without a reference count
    // as equal.
    bool AllEqual() const override {
        for (std::size_t i = 1; i < Objects().size(); ++i)
            if (Component(i) != Component()) return false;
        return true;
    }
    // The arguments leave out read-only properties other than references, and rows marked
    // xaNotNested, such as the name of the object referred to.
    EditorList SubEditors() const override { return CommonPropEditors({Component()}, false, true); }

private:
    QObject* Component(std::size_t i = 0) const { return Read(i).value<QObject*>(); }
    // The class the property is declared with, taken from the first object. It limits both the
    // names listed and the objects accepted.
    const QMetaObject& Class() const { return *MetaOf(Objects().front(), Property()).metaType().metaObject(); }
};

// A band of the report switched on (created, empty) or off (freed with its
// controls). The designer does it when there is one, so that nothing it
// shows keeps pointing at a band that went.
class TEXBandSwitchPropEditor : public TEXBoolPropEditor {
public:
    // The caption also serves as the property name. No property of the model stands behind it; the
    // state is whether the report has a band of this kind.
    TEXBandSwitchPropEditor(std::vector<QObject*> objects, BandKind kind, QString caption)
        : TEXBoolPropEditor(std::move(objects), caption.toLatin1(), caption), m_kind(kind) {}
    QString ValueText() const override { return Report().Band(m_kind) ? QStringLiteral("True") : QStringLiteral("False"); }
    bool AllEqual() const override { return true; }
    void SetValueText(const QString& value) override {
        bool on = false;
        if (value.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            on = true;
        else if (value.compare(QLatin1String("False"), Qt::CaseInsensitive) != 0)
            throw EDFPropEditor(kInvalidValue);
        // Choosing the state the band already has ends here, so nothing is created, freed or
        // reported as modified.
        if (on == bool(Report().Band(m_kind))) return;
        if (Designer)
            Designer->SwitchBand(m_kind, on);
        else if (on)
            Report().EnableBand(m_kind, QLatin1String(InfoOf(m_kind).baseName));
        else
            Report().DisableBand(m_kind);
        // Needed here because switching a band does not pass through WriteAll, which reports the
        // change for other rows.
        if (OnModified) OnModified();
    }

private:
    // Needs the first object to be a TQuickRep. The key of the Bands group, XmlFirstHead, decides
    // for which objects these rows are made.
    TQuickRep& Report() const { return *qobject_cast<TQuickRep*>(Objects().front()); }
    BandKind m_kind;
};

std::unique_ptr<TEXPropEditor> MakeBandSwitchEditor(const std::vector<QObject*>& objects, BandKind kind,
                                                    const QString& caption) {
    return std::make_unique<TEXBandSwitchPropEditor>(objects, kind, caption);
}

}  // namespace

// The caption falls back on m_prop and not on prop, which has been moved from by then; this relies
// on m_prop being declared before m_caption.
TEXPropEditor::TEXPropEditor(std::vector<QObject*> objects, QByteArray prop, QString caption)
    : m_objects(std::move(objects)),
      m_prop(std::move(prop)),
      m_caption(caption.isEmpty() ? QString::fromLatin1(m_prop) : std::move(caption)) {}

// Shows the first object's value; AllEqual tells whether it holds for the others too.
QString TEXPropEditor::ValueText() const {
    return Read().toString();
}

void TEXPropEditor::SetValueText(const QString& value) {
    WriteAll(value);
}

// With a single object there is nothing to compare, and the result is true.
bool TEXPropEditor::AllEqual() const {
    for (std::size_t i = 1; i < m_objects.size(); ++i)
        if (Read(i) != Read()) return false;
    return true;
}

QVariant TEXPropEditor::Read(std::size_t i) const {
    return m_objects[i]->property(m_prop.constData());
}

// The rows that show no property of their own (a group, a band switch)
// are written through their parts.
bool TEXPropEditor::Writable() const {
    return std::all_of(m_objects.begin(), m_objects.end(), [&](QObject* object) {
        const QMetaProperty meta = MetaOf(object, m_prop);
        return !meta.isValid() || meta.isWritable();
    });
}

// The three lookups go through optional callbacks. Without them no name leads to an object, an
// object's name is its objectName, and the list of names is empty.
QObject* TEXPropEditor::ComponentOf(const QString& name) const {
    return GetComponent ? GetComponent(name) : nullptr;
}

QString TEXPropEditor::NameOf(QObject* component) const {
    return GetComponentName ? GetComponentName(component) : component->objectName();
}

QStringList TEXPropEditor::ComponentNames(const QMetaObject& cls) const {
    return GetComponentNames ? GetComponentNames(cls) : QStringList();
}

// A text that the definition file cannot hold is refused here, where the
// user typed or pasted it, rather than lost at the save.
void TEXPropEditor::WriteAll(const QVariant& value) {
    if (!Writable()) throw EDFPropEditor(QStringLiteral("Property is read-only"));
    // Only strings and string lists are checked for characters; values of other types yield an
    // empty list and skip the loop.
    const QStringList texts = value.typeId() == QMetaType::QStringList ? value.toStringList()
                              : value.typeId() == QMetaType::QString   ? QStringList{value.toString()}
                                                                       : QStringList{};
    // All texts are checked before the first object is written, so a refusal leaves every object
    // as it was. The message gives the code in at least four hexadecimal digits: 0x1B reads
    // U+001B.
    for (const QString& text : texts)
        if (const auto c = FirstNonXmlChar(text))
            throw EDFPropEditor(QStringLiteral("文本含有模板无法保存的字符 U+%1").arg(uint(*c), 4, 16, QLatin1Char('0')).toUpper());
    bool changed = false;
    for (QObject* object : m_objects) {
        // Compared before setting, object by object. One object that differed is enough for the
        // single OnModified call after the loop; writing equal values calls nothing.
        changed = changed || object->property(m_prop.constData()) != value;
        object->setProperty(m_prop.constData(), value);
    }
    if (changed && OnModified) OnModified();
}

// A colour with any channel above 192 gets a black frame, the rest are framed in their own colour.
// Pure red (255, 0, 0) gets black, while (192, 192, 192) is just not above the limit and keeps its
// own.
QColor SwatchFrame(const QColor& color) {
    return color.red() > 192 || color.green() > 192 || color.blue() > 192 ? QColor(Qt::black) : color;
}

// Both limits are allowed values, and blanks around the number are ignored. Digits too many for 64
// bits fail as an invalid number, not as one out of range.
qint64 IntegerFromText(const QString& text, qint64 low, qint64 high) {
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    if (!ok) throw EDFPropEditor(QStringLiteral("'%1' is not a valid integer value").arg(text));
    if (value < low || value > high)
        throw EDFPropEditor(QStringLiteral("Value must be between %1 and %2").arg(low).arg(high));
    return value;
}

// 65 gives "A", while 10 gives "#10". The space, 32, is written "#32", since by itself it could
// not be seen in the row.
QString CharToText(int code) {
    if (code >= 33 && code <= 127) return QString(QChar(code));
    return QStringLiteral("#%1").arg(code);
}

// A single character stands for itself, even a digit or the sign: "5" is 53 and "#" is 35, while
// "#5" is 5. This reads back what CharToText writes. An empty text is code 0.
int CharFromText(const QString& text, int low, int high) {
    qint64 code = 0;
    if (text.size() == 1) {
        code = text.at(0).unicode();
    } else if (text.size() > 1) {
        bool ok = false;
        // Without a leading "#" ok stays false, so a longer text such as "65" is refused and not
        // taken as a code.
        code = text.startsWith(QLatin1Char('#')) ? text.mid(1).toLongLong(&ok) : 0;
        if (!ok) throw EDFPropEditor(kInvalidValue);
    }
    if (code < low || code > high)
        throw EDFPropEditor(QStringLiteral("Value must be between %1 and %2").arg(low).arg(high));
    return static_cast<int>(code);
}

QString SetToText(quint32 members, const QStringList& names) {
    QStringList present;
    // Stops at 32 names because members has 32 bits and a shift by 32 is undefined. The names come
    // out in list order, and no members give "[]".
    for (int i = 0; i < names.size() && i < 32; ++i)
        if (members & (1u << i)) present << names[i];
    return QLatin1Char('[') + present.join(QLatin1Char(',')) + QLatin1Char(']');
}

// Tries the forms in turn: a name, then hexadecimal after "$", then a decimal number. Anything
// before an equals sign is dropped first, so an entry picked from the list can be passed as it is.
quint32 ColorFromText(const QString& text) {
    const qsizetype eq = text.indexOf(QLatin1Char('='));
    const QString value = eq >= 0 ? text.mid(eq + 1) : text;
    // Marks "not a name". A text that really means this value is not lost: "$FFFFFFFF" and "-1"
    // are read by the steps below and give the same number.
    constexpr TColor kNoColor = 0xFFFFFFFF;
    const TColor named = StrToColorDef(value.trimmed(), kNoColor);
    if (named != kNoColor) return named;
    if (value.trimmed().startsWith(QLatin1Char('$'))) {
        bool ok = false;
        // "$FF" gives 255. Text after the sign that is not hexadecimal goes on to IntegerFromText,
        // which throws.
        const uint hex = value.trimmed().mid(1).toUInt(&ok, 16);
        if (ok) return hex;
    }
    // Read as a signed number and then wrapped to 32 bits, so -2147483643 becomes 0x80000005.
    // Decimal numbers above 2147483647 are refused; such colours need the "$" form.
    return static_cast<quint32>(
        IntegerFromText(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// The position of a name is the number stored in the property, so names must not be reordered or
// inserted in between. The pointer leads into a static map and stays valid; nullptr means the
// property has no names.
const QStringList* EnumNamesOf(const QByteArray& prop) {
    static const std::map<QByteArray, QStringList> kNames{
        {"Alignment", {"taLeftJustify", "taRightJustify", "taCenter"}},
        {"BrushStyle",
         {"bsSolid", "bsClear", "bsHorizontal", "bsVertical", "bsFDiagonal", "bsBDiagonal", "bsCross", "bsDiagCross"}},
        {"PenStyle",
         {"psSolid", "psDash", "psDot", "psDashDot", "psDashDotDot", "psClear", "psInsideFrame", "psUserStyle",
          "psAlternate"}},
        {"Shape", {"qrsRectangle", "qrsCircle", "qrsVertLine", "qrsHorLine", "qrsTopAndBottom", "qrsRightAndLeft"}},
        {"XmlSysData",
         {"qrsTime", "qrsDate", "qrsDateTime", "qrsPageNumber", "qrsReportTitle", "qrsDetailCount", "qrsDetailNo"}},
        {"XmlExptText", {"exptText", "exptNumeric", "exptFormula"}},
        {"Units", {"MM", "Inches", "Pixels", "Characters", "Native"}},
        {"Orientation", {"poPortrait", "poLandscape"}},
    };
    const auto it = kNames.find(prop);
    return it == kNames.end() ? nullptr : &it->second;
}

// Adds to covered each flat property a group takes over, so that CommonPropEditors does not show
// it a second time as a row of its own.
EditorList GroupEditors(const std::vector<QObject*>& objects, QSet<QByteArray>& covered) {
    EditorList editors;
    if (objects.empty()) return editors;
    for (const PropGroup& group : PropGroups()) {
        if (!HaveProperty(objects, group.key)) continue;
        // The key is entered by itself because it need not belong to a part: the Bands group is
        // shown by XmlFirstHead, yet its parts are band switches without properties.
        covered.insert(group.key);
        for (const GroupPart& part : group.parts) {
            // Only the alternative in use is covered. For objects with both PenWidth and LineWidth
            // the Pen group covers the first and leaves the other to the Frame group or a row of
            // its own.
            if (const char* prop = PartProperty(part, objects)) covered.insert(prop);
            if (part.set)
                for (const SetMember& member : *part.set) covered.insert(member.prop);
        }
        // Options is itself a set and has no parts; its members become the sub rows directly.
        if (group.set) {
            for (const SetMember& member : *group.set) covered.insert(member.prop);
            editors.push_back(std::make_unique<TEXSetPropEditor>(objects, group.name, *group.set));
        } else if (group.font) {
            editors.push_back(std::make_unique<TEXFontPropEditor>(objects, group));
        } else {
            editors.push_back(std::make_unique<TEXClassPropEditor>(objects, group));
        }
    }
    return editors;
}

// The order of the tests matters: the special name first, then references, then the read-only
// check, then properties with named values, and the plain type last. nullptr means that there is
// no row for the property, and callers skip it.
std::unique_ptr<TEXPropEditor> MakePropEditor(const std::vector<QObject*>& objects, const QByteArray& prop,
                                              const QString& caption, bool offerReadOnly) {
    if (objects.empty()) return nullptr;
    if (prop == "objectName")
        return std::make_unique<TEXComponentNamePropEditor>(objects, prop, QStringLiteral("Name"));
    const QMetaProperty meta = MetaOf(objects.front(), prop);
    // Only the first object is looked at; CommonPropEditors has made sure that the others have the
    // property with the same type.
    if (!meta.isValid() || !meta.isReadable()) return nullptr;
    const bool reference = meta.metaType().flags() & QMetaType::PointerToQObject;
    // Comes before the check for read-only properties, because a read-only reference still gets a
    // row that can open into the other object's properties.
    if (reference) return std::make_unique<TEXComponentPropEditor>(objects, prop, caption);
    if (!meta.isWritable() && !offerReadOnly) return nullptr;
    if (prop == "PenStyle") return std::make_unique<TEXPenStylePropEditor>(objects, prop, caption, *EnumNamesOf(prop));
    if (prop == "BrushStyle")
        return std::make_unique<TEXBrushStylePropEditor>(objects, prop, caption, *EnumNamesOf(prop));
    // Comes before the switch, where a property with named values would be taken for a plain
    // number if its type is int.
    if (const QStringList* names = EnumNamesOf(prop))
        return std::make_unique<TEXEnumPropEditor>(objects, prop, caption, *names);
    switch (meta.typeId()) {
        case QMetaType::Bool:
            return std::make_unique<TEXBoolPropEditor>(objects, prop, caption);
        case QMetaType::Int:
            return std::make_unique<TEXIntegerPropEditor>(objects, prop, caption);
        // Unsigned properties are taken to be colours, so an unsigned number of another meaning
        // would also get the colour list and dialog.
        case QMetaType::UInt:
            return std::make_unique<TEXColorPropEditor>(objects, prop, caption);
        case QMetaType::Double:
            return std::make_unique<TEXFloatPropEditor>(objects, prop, caption);
        case QMetaType::QString:
            return std::make_unique<TEXStringPropEditor>(objects, prop, caption);
        case QMetaType::QStringList:
            return std::make_unique<TEXStringsPropEditor>(objects, prop, caption);
        case QMetaType::QChar:
            return std::make_unique<TEXCharPropEditor>(objects, prop, caption);
        default:
            return nullptr;
    }
}

// objects must hold at least one object, since the first one supplies the list of properties to
// try. Properties that only later objects have are not common and need no look.
EditorList CommonPropEditors(const std::vector<QObject*>& objects, bool offerReadOnly, bool belowComponentRef) {
    QSet<QByteArray> covered;
    EditorList editors = GroupEditors(objects, covered);
    const QMetaObject* first = objects.front()->metaObject();
    for (int i = 0; i < first->propertyCount(); ++i) {
        const QByteArray name = first->property(i).name();
        const int type = first->property(i).typeId();
        if (covered.contains(name)) continue;
        // Name and type must both agree: a property that is an int in one object and a string in
        // another gets no row, as one editor could not write both.
        const bool common = std::all_of(objects.begin(), objects.end(), [&](QObject* object) {
            const QMetaObject* meta = object->metaObject();
            const int at = meta->indexOfProperty(name.constData());
            return at >= 0 && meta->property(at).typeId() == type;
        });
        if (!common) continue;
        auto editor = MakePropEditor(objects, name, {}, offerReadOnly);
        // With several objects, a row that does not allow multiple selection is dropped here; that
        // is how the name disappears.
        if (!editor || (objects.size() > 1 && !(editor->Attributes() & xaMultiSelect))) continue;
        if (belowComponentRef && (editor->Attributes() & xaNotNested)) continue;
        editors.push_back(std::move(editor));
    }
    // Sorts by property name, not caption, so the groups fall in among the flat rows and the name
    // is placed under "objectName". Rows with equal names keep their order, the group before the
    // flat property.
    std::stable_sort(editors.begin(), editors.end(), [](const auto& a, const auto& b) {
        return QString::fromLatin1(a->Property()).compare(QString::fromLatin1(b->Property()), Qt::CaseInsensitive) < 0;
    });
    return editors;
}

}  // namespace kest
