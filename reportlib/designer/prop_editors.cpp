#include "reportlib/designer/prop_editors.h"

#include "reportlib/designer/design_hook.h"
#include "reportlib/designer/strings_editor_dlg.h"
#include "reportlib/format/xml_values.h"
#include "reportlib/model/report_color.h"

#include <QMetaProperty>

#include <limits>
#include <map>

namespace kest {
namespace {

const QString kInvalidValue = QStringLiteral("Invalid property value");

QMetaProperty MetaOf(const QObject* object, const QByteArray& prop) {
    const QMetaObject* meta = object->metaObject();
    return meta->property(meta->indexOfProperty(prop.constData()));
}

class TEXIntegerPropEditor : public TEXPropEditor {
public:
    using TEXPropEditor::TEXPropEditor;
    QString ValueText() const override { return QString::number(Read().toLongLong()); }
    void SetValueText(const QString& value) override {
        WriteAll(IntegerFromText(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    }
};

// Colours are stored as 32-bit numbers; the row shows their names.
class TEXColorPropEditor : public TEXPropEditor {
public:
    using TEXPropEditor::TEXPropEditor;
    int Attributes() const override { return xaValueList | xaMultiSelect | xaOwnerDrawList; }
    PropTypeKind TypeKind() const override { return PropTypeKind::Color; }
    QString ValueText() const override { return ColorToString(Read().toUInt()); }
    void SetValueText(const QString& value) override { WriteAll(ColorFromText(value)); }
    void ListValues(QStringList& list) const override {
        for (const TNameMapEntry& entry : ColorMap()) list << QString::fromUtf8(entry.OrgName);
    }
};

class TEXBoolPropEditor : public TEXPropEditor {
public:
    using TEXPropEditor::TEXPropEditor;
    int Attributes() const override { return xaValueList | xaMultiSelect | xaDropDownList; }
    PropTypeKind TypeKind() const override { return PropTypeKind::Boolean; }
    QString ValueText() const override { return Read().toBool() ? QStringLiteral("True") : QStringLiteral("False"); }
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
    TEXEnumPropEditor(std::vector<QObject*> objects, QByteArray prop, QString caption, const QStringList& names)
        : TEXPropEditor(std::move(objects), std::move(prop), std::move(caption)), m_names(names) {}
    int Attributes() const override { return xaValueList | xaMultiSelect | xaDropDownList; }
    // A value beyond the type shows the name of its highest value.
    QString ValueText() const override {
        const int value = Read().toInt();
        return m_names.value(value < 0 || value >= m_names.size() ? m_names.size() - 1 : value);
    }
    void SetValueText(const QString& value) override {
        for (int i = 0; i < m_names.size(); ++i)
            if (m_names[i].compare(value, Qt::CaseInsensitive) == 0) return WriteAll(i);
        throw EDFPropEditor(kInvalidValue);
    }
    void ListValues(QStringList& list) const override { list << m_names; }

private:
    QStringList m_names;
};

class TEXFloatPropEditor : public TEXPropEditor {
public:
    using TEXPropEditor::TEXPropEditor;
    QString ValueText() const override { return QString::number(Read().toDouble(), 'g', 15); }
    void SetValueText(const QString& value) override {
        bool ok = false;
        const double number = value.trimmed().toDouble(&ok);
        if (!ok) throw EDFPropEditor(QStringLiteral("'%1' is not a valid floating point value").arg(value));
        WriteAll(number);
    }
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
    void SetValueText(const QString&) override {}
    bool EditDialog(QWidget* parent) override {
        TELStringsEditorDlg dialog(parent);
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
    int Attributes() const override { return xaNotNested; }
    void SetValueText(const QString& value) override {
        if (Designer) Designer->ValidateRename(Objects().front(), ValueText(), value);
        WriteAll(value);
    }
};

// The font of the model is kept in flat properties; the row gathers them
// the way a font object would show.
class TEXFontPropEditor : public TEXPropEditor {
public:
    using TEXPropEditor::TEXPropEditor;
    int Attributes() const override { return xaSubProps | xaMultiSelect | xaReadOnly; }
    QString ValueText() const override { return QStringLiteral("(TFont)"); }
    void SetValueText(const QString&) override {}
    bool AllEqual() const override { return true; }
    EditorList SubEditors() const override {
        static const std::pair<const char*, const char*> parts[] = {
            {"Name", "Font"},     {"Size", "FontSize"},       {"Color", "FontColor"},    {"Bold", "Bold"},
            {"Italic", "Italic"}, {"UnderLine", "UnderLine"}, {"StrikeOut", "StrikeOut"}};
        EditorList editors;
        for (const auto& [caption, prop] : parts)
            if (auto editor = MakePropEditor(Objects(), prop, QString::fromLatin1(caption)))
                editors.push_back(std::move(editor));
        return editors;
    }
};

}  // namespace

TEXPropEditor::TEXPropEditor(std::vector<QObject*> objects, QByteArray prop, QString caption)
    : m_objects(std::move(objects)),
      m_prop(std::move(prop)),
      m_caption(caption.isEmpty() ? QString::fromLatin1(m_prop) : std::move(caption)) {}

QString TEXPropEditor::ValueText() const {
    return Read().toString();
}

void TEXPropEditor::SetValueText(const QString& value) {
    WriteAll(value);
}

bool TEXPropEditor::AllEqual() const {
    for (std::size_t i = 1; i < m_objects.size(); ++i)
        if (Read(i) != Read()) return false;
    return true;
}

QVariant TEXPropEditor::Read(std::size_t i) const {
    return m_objects[i]->property(m_prop.constData());
}

// A text that the definition file cannot hold is refused here, where the
// user typed or pasted it, rather than lost at the save.
void TEXPropEditor::WriteAll(const QVariant& value) {
    const QStringList texts = value.typeId() == QMetaType::QStringList ? value.toStringList()
                              : value.typeId() == QMetaType::QString   ? QStringList{value.toString()}
                                                                       : QStringList{};
    for (const QString& text : texts)
        if (const auto c = FirstNonXmlChar(text))
            throw EDFPropEditor(QStringLiteral("文本含有模板无法保存的字符 U+%1").arg(uint(*c), 4, 16, QLatin1Char('0')).toUpper());
    for (QObject* object : m_objects) object->setProperty(m_prop.constData(), value);
    if (OnModified) OnModified();
}

qint64 IntegerFromText(const QString& text, qint64 low, qint64 high) {
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    if (!ok) throw EDFPropEditor(QStringLiteral("'%1' is not a valid integer value").arg(text));
    if (value < low || value > high)
        throw EDFPropEditor(QStringLiteral("Value must be between %1 and %2").arg(low).arg(high));
    return value;
}

QString CharToText(int code) {
    if (code >= 33 && code <= 127) return QString(QChar(code));
    return QStringLiteral("#%1").arg(code);
}

int CharFromText(const QString& text, int low, int high) {
    qint64 code = 0;
    if (text.size() == 1) {
        code = text.at(0).unicode();
    } else if (text.size() > 1) {
        bool ok = false;
        code = text.startsWith(QLatin1Char('#')) ? text.mid(1).toLongLong(&ok) : 0;
        if (!ok) throw EDFPropEditor(kInvalidValue);
    }
    if (code < low || code > high)
        throw EDFPropEditor(QStringLiteral("Value must be between %1 and %2").arg(low).arg(high));
    return static_cast<int>(code);
}

QString SetToText(quint32 members, const QStringList& names) {
    QStringList present;
    for (int i = 0; i < names.size() && i < 32; ++i)
        if (members & (1u << i)) present << names[i];
    return QLatin1Char('[') + present.join(QLatin1Char(',')) + QLatin1Char(']');
}

quint32 ColorFromText(const QString& text) {
    const qsizetype eq = text.indexOf(QLatin1Char('='));
    const QString value = eq >= 0 ? text.mid(eq + 1) : text;
    constexpr TColor kNoColor = 0xFFFFFFFF;
    const TColor named = StrToColorDef(value.trimmed(), kNoColor);
    if (named != kNoColor) return named;
    if (value.trimmed().startsWith(QLatin1Char('$'))) {
        bool ok = false;
        const uint hex = value.trimmed().mid(1).toUInt(&ok, 16);
        if (ok) return hex;
    }
    return static_cast<quint32>(
        IntegerFromText(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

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

std::unique_ptr<TEXPropEditor> MakePropEditor(const std::vector<QObject*>& objects, const QByteArray& prop,
                                              const QString& caption) {
    if (objects.empty()) return nullptr;
    if (prop == "objectName")
        return std::make_unique<TEXComponentNamePropEditor>(objects, prop, QStringLiteral("Name"));
    if (prop == "Font" && caption.isEmpty()) return std::make_unique<TEXFontPropEditor>(objects, prop);
    const QMetaProperty meta = MetaOf(objects.front(), prop);
    if (!meta.isValid() || !meta.isWritable()) return nullptr;
    if (const QStringList* names = EnumNamesOf(prop))
        return std::make_unique<TEXEnumPropEditor>(objects, prop, caption, *names);
    switch (meta.typeId()) {
        case QMetaType::Bool:
            return std::make_unique<TEXBoolPropEditor>(objects, prop, caption);
        case QMetaType::Int:
            return std::make_unique<TEXIntegerPropEditor>(objects, prop, caption);
        case QMetaType::UInt:
            return std::make_unique<TEXColorPropEditor>(objects, prop, caption);
        case QMetaType::Double:
            return std::make_unique<TEXFloatPropEditor>(objects, prop, caption);
        case QMetaType::QString:
            return std::make_unique<TEXStringPropEditor>(objects, prop, caption);
        case QMetaType::QStringList:
            return std::make_unique<TEXStringsPropEditor>(objects, prop, caption);
        default:
            return nullptr;
    }
}

}  // namespace kest
