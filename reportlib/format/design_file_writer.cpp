/*
 * Writes a report as definition XML and puts it into a file. Write builds the whole text in m_out,
 * starting afresh on each call: page settings first, then the report's items, with Open, Value and
 * Close making the tags. Element names and, in places, their order have to suit DesignFileReader,
 * because Save loads the bytes into a scratch form before it touches the target file. m_bandTop
 * moves down as bands are written and gives the next one its stored position.
 */
#include "reportlib/format/design_file_writer.h"

#include "platform/system/file_io.h"
#include "reportlib/format/design_file_reader.h"
#include "reportlib/format/xml_values.h"
#include "reportlib/model/reportfrm.h"

#include <QBuffer>

namespace kest {
namespace {

// A text is written with what XML can hold of it: a control character
// pasted into a caption must not make the whole template unreadable.
QString Escaped(const QString& text) {
    const QString kept = XmlCharsOf(text);
    QString out;
    out.reserve(kept.size());
    // One pass over the source characters keeps the new ampersands from being escaped again: "a&b"
    // becomes "a&amp;b". Quotes stay as they are, which is enough for text between tags.
    for (const QChar c : kept) {
        switch (c.unicode()) {
            case '&':
                out += QStringLiteral("&amp;");
                break;
            case '<':
                out += QStringLiteral("&lt;");
                break;
            case '>':
                out += QStringLiteral("&gt;");
                break;
            default:
                out += c;
        }
    }
    return out;
}

// JPEG data and Windows bitmap files are what the reader loads.
bool IsReadableStream(const QByteArray& bytes) {
    return bytes.startsWith("\xFF\xD8\xFF") || bytes.startsWith("BM");
}

}  // namespace

const char* BandElementOf(const TQRBand& band) {
    return InfoOf(band.BandType()).element;
}

QByteArray PictureStream(const TQRImage& image) {
    // A readable stream goes out unchanged, without a new encoding. Without a decoded image there
    // is nothing to convert, so the stored bytes are returned even when they are empty. Other
    // pictures are converted to BMP below.
    if (IsReadableStream(image.Picture()) || image.Image().isNull()) return image.Picture();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.Image().save(&buffer, "BMP");
    return bytes;
}

QByteArray DesignFileWriter::Write(const TQuickRep& report) {
    m_out = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<Root>");
    SavePageSet(report);
    // Bands lie one below the other from the top margin, as the designer
    // shows them.
    m_bandLeft = qRound(MmToDesign(report.MarginMm(0)));
    m_bandTop = qRound(MmToDesign(report.MarginMm(2)));
    // Bands and page controls are written in item order, which also decides the band positions.
    // Items of other classes are left out.
    for (QObject* item : report.Items()) {
        if (const auto* band = qobject_cast<const TQRBand*>(item))
            SaveBandElement(*band);
        else if (const auto* control = dynamic_cast<const TQRPrintable*>(item))
            SaveChild(*control);
    }
    m_out += QStringLiteral("</Root>\r\n");
    return m_out.toUtf8();
}

// The bytes are read back before they replace the file, so that a save
// never puts a template that cannot be loaded over one that can.
void DesignFileWriter::Save(const TQuickRep& report, const QString& path) {
    const QByteArray bytes = Write(report);
    ReadBack(bytes);
    platform::ReplaceFileDurably(path.toStdString(), std::string_view(bytes.constData(), bytes.size()));
}

void DesignFileWriter::ReadBack(const QByteArray& bytes) {
    // Always throws, so the code after a call to it is not reached.
    const auto refuse = [](const QString& why) {
        throw std::runtime_error(QStringLiteral("模板未保存：写出的内容无法读回（%1）").arg(why).toStdString());
    };
    QDomDocument doc;
    QString message;
    int line = 0;
    int column = 0;
    if (!doc.setContent(bytes, &message, &line, &column))
        refuse(QStringLiteral("第 %1 行第 %2 列：%3").arg(line).arg(column).arg(message));
    // A scratch form and list take the result, so that neither the report being saved nor the
    // designer's field list changes.
    TReportfrm scratch;
    std::optional<QStringList> fields;
    try {
        // The hooks carry no pictureFailed, so a picture that does not load does not stop the
        // save; only an exception does.
        DesignFileReader(scratch, fields, ReaderHooks{}).Load(doc);
    } catch (const std::exception& e) {
        refuse(QString::fromStdString(e.what()));
    }
}

void DesignFileWriter::SavePageSet(const TQuickRep& report) {
    Open("PageSet");
    SaveFont(report);
    SaveFrame(report);
    // Units, PageSize and Orientation have to be written as integers, because PageNumber throws on
    // a fraction when they are read.
    Value("Units", report.Units);
    Value("PageSize", report.PageSize());
    Value("Orientation", report.Orientation);
    Value("PageHeight", DecimalText(report.PageHeight()));
    Value("PageWidth", DecimalText(report.PageWidth()));
    Value("LeftMargin", DecimalText(report.LeftMargin()));
    Value("RightMargin", DecimalText(report.RightMargin()));
    Value("TopMargin", DecimalText(report.TopMargin()));
    Value("BottomMargin", DecimalText(report.BottomMargin()));
    Flag("XmlFirstHead", report.XmlFirstHead);
    Flag("XmlLastFoot", report.XmlLastFoot);
    Close("PageSet");
}

void DesignFileWriter::SaveFont(const TQRStyledBase& source) {
    Value("Font", source.Font);
    Value("FontSize", source.FontSize);
    Color("FontColor", source.FontColor);
    Flag("Bold", source.Bold);
    Flag("Italic", source.Italic);
    Flag("UnderLine", source.UnderLine);
    Flag("StrikeOut", source.StrikeOut);
}

void DesignFileWriter::SaveFrame(const TQRFramedBase& source) {
    Flag("DrawBottom", source.DrawBottom);
    Flag("DrawLeft", source.DrawLeft);
    Flag("DrawRight", source.DrawRight);
    Flag("DrawTop", source.DrawTop);
    Color("LineColor", source.LineColor);
    Value("LineWidth", source.LineWidth);
}

void DesignFileWriter::SaveBandElement(const TQRBand& band) {
    const char* element = BandElementOf(band);
    Open(element);
    SaveFont(band);
    SaveFrame(band);
    // Calculated for the file from the margins and the bands written before; the band's own
    // position is not asked for.
    Value("Left", m_bandLeft);
    Value("Top", m_bandTop);
    Value("Height", band.Height);
    Value("Width", band.Width);
    // With a top margin of 38 and heights of 40 and 60, the bands are stored at 38 and 78, and the
    // next would be at 138.
    m_bandTop += band.Height;
    if (band.Controls().empty()) {
        // The reader treats this like a band that has no Childs element.
        m_out += QStringLiteral("<Childs/>");
    } else {
        Open("Childs");
        for (const TQRPrintable* control : band.Controls()) SaveChild(*control);
        Close("Childs");
    }
    Close(element);
}

void DesignFileWriter::SaveChild(const TQRPrintable& control) {
    const ControlKindInfo& info = InfoOf(control.Kind());
    const TQRBase& object = control.Object();
    Open("Child", info.typeName);
    // The casts are unchecked and rest on the hasFont and hasFrame flags in the kind's table
    // entry.
    if (info.hasFont) SaveFont(static_cast<const TQRStyledBase&>(object));
    if (info.hasFrame) SaveFrame(static_cast<const TQRFramedBase&>(object));
    Value("Name", object.objectName());
    switch (control.Kind()) {
        case ControlKind::StaticText:
            Value("Text", static_cast<const TQRLabel&>(object).Text);
            SaveTextLook(static_cast<const TQRTextBase&>(object));
            break;
        case ControlKind::DynamicText:
            Value("Field", static_cast<const TQRDBText&>(object).Field);
            SaveTextLook(static_cast<const TQRTextBase&>(object));
            break;
        case ControlKind::MultiText: {
            QString text;
            // The break after the last line is needed: SplitLines removes one final break, so a
            // memo that ends in an empty line keeps that line.
            for (const QString& line : static_cast<const TQRMemo&>(object).Lines) text += line + QStringLiteral("\r\n");
            Value("Text", text);
            SaveTextLook(static_cast<const TQRTextBase&>(object));
            break;
        }
        case ControlKind::SysData: {
            const auto& sys = static_cast<const TQRSysData&>(object);
            Value("XmlSysData", sys.XmlSysData);
            Value("XmlExptText", sys.XmlExptText);
            SaveTextLook(sys);
            break;
        }
        case ControlKind::Picture: {
            const auto& image = static_cast<const TQRImage&>(object);
            // Base64 characters all fit into Latin-1 and none of them needs escaping.
            Value("Picture", QString::fromLatin1(PictureStream(image).toBase64()));
            Flag("Stretch", image.Stretch);
            SaveGeometry(image);
            Flag("AutoSize", image.AutoSize);
            break;
        }
        case ControlKind::Shape: {
            const auto& shape = static_cast<const TQRShape&>(object);
            Color("BrushColor", shape.BrushColor);
            Value("BrushStyle", shape.BrushStyle);
            Color("PenColor", shape.PenColor);
            Value("PenStyle", shape.PenStyle);
            Value("LineWidth", shape.LineWidth);
            SaveGeometry(shape);
            // Beyond the elements older readers know; they skip it.
            Value("Shape", shape.Shape);
            break;
        }
        case ControlKind::QRPGrid: {
            const auto& grid = static_cast<const TQRPGrid&>(object);
            Color("CellColor", grid.CellColor);
            Color("ColumnColor", grid.ColumnColor);
            Color("RowColor", grid.RowColor);
            Color("BrushColor", grid.BrushColor);
            Value("BrushStyle", grid.BrushStyle);
            Color("PenColor", grid.PenColor);
            Value("PenStyle", grid.PenStyle);
            // Has to follow the LineWidth that SaveFrame writes for the frame, since the reader
            // tells the two apart by order alone.
            Value("LineWidth", grid.PenWidth);
            Flag("Transparent", grid.Transparent);
            SaveGeometry(grid);
            break;
        }
        case ControlKind::FrameLine:
            SaveGeometry(object);
            break;
    }
    Close("Child");
}

void DesignFileWriter::SaveTextLook(const TQRTextBase& control) {
    Color("Color", control.Color);
    // The reader takes Transparent and AutoSize as on unless they hold "0", so an off flag has to
    // be written out rather than omitted.
    Flag("Transparent", control.Transparent);
    SaveGeometry(control);
    Flag("AutoSize", control.AutoSize);
    Value("Alignment", control.Alignment);
}

void DesignFileWriter::SaveGeometry(const TQRBase& control) {
    Value("Left", control.Left);
    Value("Top", control.Top);
    Value("Height", control.Height);
    Value("Width", control.Width);
}

void DesignFileWriter::Value(const char* name, const QString& text) {
    // An empty value still leaves its element in the file, in the short form.
    if (text.isEmpty()) {
        m_out += QLatin1Char('<') + QLatin1String(name) + QStringLiteral("/>");
        return;
    }
    Open(name);
    m_out += Escaped(text);
    Close(name);
}

void DesignFileWriter::Color(const char* name, TColor color) {
    Value(name, ColorToString(color));
}

void DesignFileWriter::Open(const char* name, const char* ctrlType) {
    m_out += QLatin1Char('<') + QLatin1String(name);
    // The type name goes in without escaping, so the names in the table must be free of quotes,
    // ampersands and angle brackets.
    if (ctrlType) m_out += QStringLiteral(" CtrlType=\"") + QLatin1String(ctrlType) + QLatin1Char('"');
    m_out += QLatin1Char('>');
}

// Open elements are not tracked; the caller has to close with the name it opened, innermost first.
void DesignFileWriter::Close(const char* name) {
    m_out += QStringLiteral("</") + QLatin1String(name) + QLatin1Char('>');
}

}  // namespace kest
