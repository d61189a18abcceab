/*
 * Turns the XML of a report definition into settings, bands and controls of a form. Load walks the
 * root's children once, in file order: page settings, bands, and controls that sit directly on the
 * report. A control passes through LoadChild, which creates it, reads font and frame, names it and
 * then calls the reader for its kind. Dynamic texts add their field to a list shared with the
 * caller, from which the detail band builds the design data set. Absent values either keep what
 * the target holds or take a default, depending on the helper used.
 */
#include "reportlib/format/design_file_reader.h"

#include "reportlib/format/content_loader.h"
#include "reportlib/format/xml_values.h"


namespace kest {
namespace {

template <typename T>
T* As(TQRPrintable* control) {
    // Gives null when the control is of another class. The callers dereference the result at once,
    // so the entries in CtrlTypeNames must agree with the classes created for each kind.
    return dynamic_cast<T*>(control);
}

// Colour elements: a non-blank text is converted, a blank one leaves the
// value as it is.
void ReadColor(TColor& target, const QDomElement& e, const char* name, TColor fallback) {
    const QString text = ChildText(e, QLatin1String(name)).trimmed();
    if (!text.isEmpty()) target = StrToColorDef(text, fallback);
}

// Without an integer in the file the target keeps its value, whereas IntOr supplies a default.
void ReadInt(int& target, const QDomElement& e, const char* name) {
    if (const auto value = IntegerOf(ChildText(e, QLatin1String(name)))) target = *value;
}

int IntOr(const QDomElement& e, const char* name, int fallback) {
    return IntegerOf(ChildText(e, QLatin1String(name))).value_or(fallback);
}

// A style number within its table, or solid.
int StyleOr(const QDomElement& e, const char* name, int count) {
    const int value = IntOr(e, name, 0);
    // With a count of 8, the number 7 is accepted, while 8 and -1 both give 0.
    return value >= 0 && value < count ? value : 0;
}

// A number that must be an integer when it is a number at all; a number
// with a fraction fails the whole load.
std::optional<int> PageNumber(const QDomElement& e, const char* name) {
    const QString text = ChildText(e, QLatin1String(name));
    if (const auto value = IntegerOf(text)) return value;
    // "2.5" ends here with an exception. A text that is no number at all gives nullopt, which lets
    // the caller keep or choose its own value.
    if (NumberOf(text))
        throw std::runtime_error(
            QStringLiteral("'%1' is not a valid integer value for %2").arg(text, QLatin1String(name)).toStdString());
    return std::nullopt;
}

}  // namespace

// The match is case-sensitive, unlike that of CtrlType. In Load, an element without a band kind
// goes on to LoadChild.
std::optional<BandKind> BandKindOfElement(const QString& element) {
    for (const BandKindInfo& info : kBandKinds)
        if (element == QLatin1String(info.element)) return info.kind;
    return std::nullopt;
}

// The form and the field list are held by reference and must outlive the reader.
DesignFileReader::DesignFileReader(TReportfrm& form, std::optional<QStringList>& dbFieldlist, ReaderHooks hooks)
    : m_form(form), m_dbFieldlist(dbFieldlist), m_hooks(std::move(hooks)) {}

void DesignFileReader::Load(const QDomDocument& doc) {
    TQuickRep& report = m_form.RepDesign();
    for (const BandKindInfo& info : kBandKinds) report.DisableBand(info.kind);
    const QDomElement root = doc.documentElement();
    for (QDomElement e = root.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        if (e.tagName() == QLatin1String("PageSet"))
            LoadPageSet(e);
        else if (const auto kind = BandKindOfElement(e.tagName()))
            LoadBandElement(*kind, e);
        else
            LoadChild(report, e);
    }
}

void DesignFileReader::LoadPageSet(const QDomElement& e) {
    TQuickRep& report = m_form.RepDesign();
    if (const auto units = PageNumber(e, "Units")) report.Units = *units;
    // A definition without a usable PageSize becomes custom paper. The size is set before the
    // lengths, so that the file's own height and width are applied last.
    report.SetPageSize(PageNumber(e, "PageSize").value_or(kCustomPaper));
    if (const auto orientation = PageNumber(e, "Orientation")) report.Orientation = *orientation;
    const std::pair<const char*, void (TQuickRep::*)(double)> lengths[] = {
        {"PageHeight", &TQuickRep::SetPageHeight}, {"PageWidth", &TQuickRep::SetPageWidth},
        {"LeftMargin", &TQuickRep::SetLeftMargin}, {"RightMargin", &TQuickRep::SetRightMargin},
        {"TopMargin", &TQuickRep::SetTopMargin},   {"BottomMargin", &TQuickRep::SetBottomMargin},
    };
    for (const auto& [name, setter] : lengths)
        if (const auto value = NumberOf(ChildText(e, QLatin1String(name)))) (report.*setter)(*value);
    report.XmlFirstHead = IsOn(ChildText(e, QStringLiteral("XmlFirstHead")));
    report.XmlLastFoot = IsOn(ChildText(e, QStringLiteral("XmlLastFoot")));
    LoadFont(report, e);
    LoadFrame(report, e);
}

// Font name, size and colour keep their value when the file has none, but the four style flags are
// assigned on each call, whatever the target held.
void DesignFileReader::LoadFont(TQRStyledBase& target, const QDomElement& e) {
    const QString name = ChildText(e, QStringLiteral("Font")).trimmed();
    if (!name.isEmpty()) target.Font = name;
    ReadInt(target.FontSize, e, "FontSize");
    ReadColor(target.FontColor, e, "FontColor", clBlack);
    target.Bold = IsOn(ChildText(e, QStringLiteral("Bold")));
    target.Italic = IsOn(ChildText(e, QStringLiteral("Italic")));
    target.UnderLine = IsOn(ChildText(e, QStringLiteral("UnderLine")));
    target.StrikeOut = IsOn(ChildText(e, QStringLiteral("StrikeOut")));
}

void DesignFileReader::LoadFrame(TQRFramedBase& target, const QDomElement& e) {
    target.DrawBottom = IsOn(ChildText(e, QStringLiteral("DrawBottom")));
    target.DrawLeft = IsOn(ChildText(e, QStringLiteral("DrawLeft")));
    target.DrawRight = IsOn(ChildText(e, QStringLiteral("DrawRight")));
    target.DrawTop = IsOn(ChildText(e, QStringLiteral("DrawTop")));
    ReadColor(target.LineColor, e, "LineColor", clBlack);
    ReadInt(target.LineWidth, e, "LineWidth");
}

void DesignFileReader::LoadBandElement(BandKind kind, const QDomElement& e) {
    TQuickRep& report = m_form.RepDesign();
    TQRBand* band = report.Band(kind);
    // A second element of the same kind finds the band already there: its size and flags are
    // overwritten and its controls join the existing ones.
    if (!band) band = report.EnableBand(kind, UniqueName(QStringLiteral("T") + QLatin1String(InfoOf(kind).baseName)));
    LoadFont(*band, e);
    LoadFrame(*band, e);
    // Only the size is read; the Left and Top stored for a band are not used.
    band->Height = IntOr(e, "Height", 100);
    band->Width = IntOr(e, "Width", 100);
    const QDomElement childs = e.firstChildElement(QStringLiteral("Childs"));
    if (childs.firstChildElement().isNull()) return;
    LoadBandChilds(*band, childs);
    // Comes after the childs, because their dynamic texts fill the list from which the columns are
    // made.
    if (kind == BandKind::Detail && m_dbFieldlist) CreateDesignFields(m_form, *m_dbFieldlist);
}

void DesignFileReader::LoadBandChilds(TQRContainer& container, const QDomElement& childs) {
    for (QDomElement e = childs.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) LoadChild(container, e);
}

void DesignFileReader::LoadChild(TQRContainer& container, const QDomElement& e) {
    const QString type = e.attribute(QStringLiteral("CtrlType"));
    for (const ControlKindInfo& info : CtrlTypeNames) {
        if (type.compare(QLatin1String(info.typeName), Qt::CaseInsensitive) != 0) continue;
        auto* report = dynamic_cast<TQuickRep*>(&container);
        TQRPrintable* control = report ? report->AddPageControl(info.kind) : container.AddControl(info.kind);
        if (info.hasFont) LoadFont(*As<TQRStyledBase>(control), e);
        if (info.hasFrame) LoadFrame(*As<TQRFramedBase>(control), e);
        // The list must exist before LoadDynamicText runs, which dereferences it.
        if (info.kind == ControlKind::DynamicText && !m_dbFieldlist) m_dbFieldlist.emplace();
        // The name is needed before the kind's own reader runs: LoadDynamicText takes it as the
        // field when Field is blank.
        AssignName(container, *control, e);
        switch (info.kind) {
            case ControlKind::StaticText:
                LoadStaticText(*As<TQRLabel>(control), e);
                break;
            case ControlKind::DynamicText:
                LoadDynamicText(*As<TQRDBText>(control), e);
                break;
            case ControlKind::Picture:
                LoadPicture(*As<TQRImage>(control), e);
                break;
            case ControlKind::Shape:
                LoadShape(*As<TQRShape>(control), e);
                break;
            case ControlKind::QRPGrid:
                LoadQRPGrid(*As<TQRPGrid>(control), e);
                break;
            case ControlKind::FrameLine:
                LoadFrameLine(*As<TQRFrameline>(control), e);
                break;
            case ControlKind::MultiText:
                LoadMultiText(*As<TQRMemo>(control), e);
                break;
            case ControlKind::SysData:
                LoadSysData(*As<TQRSysData>(control), e);
                break;
        }
        return;
    }
}

void DesignFileReader::AssignName(TQRContainer& container, TQRPrintable& control, const QDomElement& e) {
    QString name;
    try {
        name = ChildText(e, QStringLiteral("Name")).trimmed();
    } catch (const std::runtime_error&) {
        name = QStringLiteral("?");  // not assignable: falls back below
    }
    // The time has a resolution of one second, so two unnamed controls of one kind in a container
    // can arrive at the same text; the check below then gives the second one a UniqueName.
    if (name.isEmpty())
        name = QLatin1String(InfoOf(control.Kind()).prefix) + m_hooks.now().toString(QStringLiteral("yyyyMMddhhmmss"));
    TQRPrintable* holder = container.FindControl(name);
    // The control has already been added to the container, so finding the control itself is no
    // clash.
    if (!IsIdentifier(name) || (holder && holder != &control)) name = UniqueName(QString());
    control.Object().setObjectName(name);
}

void DesignFileReader::LoadTextLook(TQRTextBase& control, const QDomElement& e) {
    ReadColor(control.Color, e, "Color", clWhite);
    // An absent element counts as on, here and for AutoSize: only "0" turns them off.
    control.Transparent = ChildText(e, QStringLiteral("Transparent")).trimmed() != QLatin1String("0");
    // The height held at this moment is the default for a file without one. LoadMultiText and
    // LoadSysData set it to 50 before they call.
    const int height = control.Height;
    LoadGeometry(control, e, height, 100);
    control.AutoSize = ChildText(e, QStringLiteral("AutoSize")).trimmed() != QLatin1String("0");
    if (const auto alignment = IntegerOf(ChildText(e, QStringLiteral("Alignment")));
        alignment && *alignment >= 0 && *alignment <= 2)
        control.Alignment = *alignment;
}

void DesignFileReader::LoadGeometry(TQRBase& control, const QDomElement& e, int defaultHeight, int defaultWidth) {
    control.Left = IntOr(e, "Left", 0);
    control.Top = IntOr(e, "Top", 0);
    control.Height = IntOr(e, "Height", defaultHeight);
    control.Width = IntOr(e, "Width", defaultWidth);
}

void DesignFileReader::LoadStaticText(TQRLabel& control, const QDomElement& e) {
    const QString text = ChildText(e, QStringLiteral("Text"));
    // Blanks around real text are kept, but a text of blanks only becomes empty.
    control.Text = text.trimmed().isEmpty() ? QString() : text;
    LoadTextLook(control, e);
}

void DesignFileReader::LoadDynamicText(TQRDBText& control, const QDomElement& e) {
    const QString field = ChildText(e, QStringLiteral("Field")).trimmed();
    control.Field = field.isEmpty() ? control.objectName() : field;
    bool known = false;
    // Upper and lower case count as the same field: after "Name", a control with "NAME" adds no
    // entry, though it keeps its own spelling in Field.
    for (const QString& name : *m_dbFieldlist) known = known || name.compare(control.Field, Qt::CaseInsensitive) == 0;
    if (!known) m_dbFieldlist->append(control.Field);
    LoadTextLook(control, e);
}

void DesignFileReader::LoadPicture(TQRImage& control, const QDomElement& e) {
    const QString text = ChildText(e, QStringLiteral("Picture")).trimmed();
    // A picture that fails is reported through the hook, if one is set, and the load goes on. A
    // blank element does not reach SetPicture.
    if (!text.isEmpty() && !control.SetPicture(QByteArray::fromBase64(text.toLatin1())) && m_hooks.pictureFailed)
        m_hooks.pictureFailed(QStringLiteral("Bitmap image is not valid"));
    control.Stretch = IsOn(ChildText(e, QStringLiteral("Stretch")));
    LoadGeometry(control, e, 100, 100);
    control.AutoSize = ChildText(e, QStringLiteral("AutoSize")).trimmed() != QLatin1String("0");
}

void DesignFileReader::LoadShape(TQRShape& control, const QDomElement& e) {
    ReadColor(control.BrushColor, e, "BrushColor", clWhite);
    control.BrushStyle = StyleOr(e, "BrushStyle", 8);
    ReadColor(control.PenColor, e, "PenColor", clBlack);
    control.PenStyle = StyleOr(e, "PenStyle", 9);
    control.LineWidth = IntOr(e, "LineWidth", 1);
    LoadGeometry(control, e, 100, 100);
    // Files of older writers carry no outline kind: a rectangle.
    control.Shape = StyleOr(e, "Shape", kShapeTypeCount);
}

void DesignFileReader::LoadQRPGrid(TQRPGrid& control, const QDomElement& e) {
    // These three convert a blank text as well, where ReadColor would leave the colour alone.
    control.CellColor = StrToColorDef(ChildText(e, QStringLiteral("CellColor")).trimmed(), clWhite);
    control.ColumnColor = StrToColorDef(ChildText(e, QStringLiteral("ColumnColor")).trimmed(), clWhite);
    control.RowColor = StrToColorDef(ChildText(e, QStringLiteral("RowColor")).trimmed(), clWhite);
    ReadColor(control.BrushColor, e, "BrushColor", clWhite);
    control.BrushStyle = StyleOr(e, "BrushStyle", 8);
    ReadColor(control.PenColor, e, "PenColor", clBlack);
    control.PenStyle = StyleOr(e, "PenStyle", 9);
    // The grid's own LineWidth follows the frame's one of the same name.
    const QDomElement frameWidth = e.firstChildElement(QStringLiteral("LineWidth"));
    // With LineWidth 1 followed by LineWidth 3, the frame has the 1 and the pen takes the 3. A
    // single element serves both, and with none the pen is 1 wide.
    const QDomElement penWidth = frameWidth.nextSiblingElement(QStringLiteral("LineWidth"));
    const QDomElement& source = penWidth.isNull() ? frameWidth : penWidth;
    control.PenWidth = source.isNull() ? 1 : IntegerOf(ElementText(source)).value_or(1);
    control.Transparent = ChildText(e, QStringLiteral("Transparent")).trimmed() != QLatin1String("0");
    LoadGeometry(control, e, 100, 200);
}

void DesignFileReader::LoadFrameLine(TQRFrameline& control, const QDomElement& e) {
    LoadGeometry(control, e, 100, 20);
}

void DesignFileReader::LoadMultiText(TQRMemo& control, const QDomElement& e) {
    const QString text = ChildText(e, QStringLiteral("Text"));
    // SaveChild ends each line with a break, the last one too. SplitLines drops the empty piece
    // behind it, so two lines come back as two.
    control.Lines = text.trimmed().isEmpty() ? QStringList() : SplitLines(text);
    // Serves as the default height in LoadTextLook; set after that call it would overwrite the
    // file's value.
    control.Height = 50;
    LoadTextLook(control, e);
}

void DesignFileReader::LoadSysData(TQRSysData& control, const QDomElement& e) {
    const QString sys = ChildText(e, QStringLiteral("XmlSysData")).trimmed();
    if (!sys.isEmpty()) {
        // A text that is present but no integer counts as 0, while an integer outside the range
        // leaves XmlSysData unchanged.
        const int value = IntegerOf(sys).value_or(0);
        if (value >= 0 && value < kSysDataCount) control.XmlSysData = value;
    }
    const QString export_ = ChildText(e, QStringLiteral("XmlExptText")).trimmed();
    if (!export_.isEmpty()) {
        const int value = IntegerOf(export_).value_or(0);
        if (value >= 0 && value < kExportTypeCount) control.XmlExptText = value;
    }
    control.Height = 50;
    LoadTextLook(control, e);
}

}  // namespace kest
