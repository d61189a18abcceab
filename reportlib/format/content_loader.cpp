/*
 * Fills a report form with the data of one document. The data set must be open when
 * LoadContentFile runs; it is emptied, then the child elements of the XML root are walked in
 * order: Records elements become rows through LoadRecords, other elements go to FillValue, which
 * looks for a label or memo of the same name. An overprint flag blanks the layout before these
 * values arrive. Trouble with a single value is logged or skipped, while a closed data set ends
 * the load.
 */
#include "reportlib/format/content_loader.h"

#include "reportlib/model/qr_controls.h"
#include "reportlib/format/xml_values.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <stdexcept>

namespace kest {
namespace {

const QString kMemoBreak = QStringLiteral("#13#10");

// Names compare upper-cased in a to z only.
bool SameAsciiName(const QString& a, const QString& b) {
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        QChar x = a.at(i);
        QChar y = b.at(i);
        // 'b' (98) becomes 'B' (66). A letter outside a to z has to match exactly, so é and É
        // differ.
        if (x >= QLatin1Char('a') && x <= QLatin1Char('z')) x = QChar(x.unicode() - 32);
        if (y >= QLatin1Char('a') && y <= QLatin1Char('z')) y = QChar(y.unicode() - 32);
        if (x != y) return false;
    }
    return true;
}

}  // namespace

QStringList SplitLines(const QString& text) {
    // CR LF stands first so that it counts as one break. "a\r\nb\r\n" splits into a, b and an
    // empty piece, which is then removed; an empty text stays one empty line.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = text.split(lineBreak);
    if (lines.size() > 1 && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

// A final empty piece is kept here, unlike in SplitLines: "a#13#10" gives two lines, a and an
// empty one.
QStringList SplitMemoValue(const QString& text) {
    static const QRegularExpression breaks(QStringLiteral("#13#10|\r\n|\r|\n"));
    return text.split(breaks);
}

void LoadDbFields(TReportfrm& form, const QStringList& names, const LogSink& log) {
    QStringList named;
    for (const QString& name : names)
        if (!name.trimmed().isEmpty()) named << name;
    try {
        form.Createfields(named);
    } catch (const std::exception& e) {
        form.ds().Close();
        log(QStringLiteral("LoadDbFields Error ") + QString::fromStdString(e.what()));
    }
}

void CreateDesignFields(TReportfrm& form, const QStringList& names) {
    TMemTableEh& ds = form.ds();
    if (ds.Active() || names.isEmpty()) return;  // a second data band keeps the data set of the first
    ds.CreateTable(names, kDesignFieldWidth);
    ds.AppendRow();
    for (int i = 0; i < names.size(); ++i) ds.SetValue(i, QStringLiteral(" "));
}

void LoadContentFile(TReportfrm& form, const QString& path, const LogSink& log) {
    TMemTableEh& ds = form.ds();
    ds.EmptyTable();
    if (!ds.Active()) throw std::runtime_error("数据集处于关闭状态");
    // A path without a file is no error: the data set is left empty and the labels keep their
    // text.
    if (!QFileInfo(path).isFile()) return;
    const QDomDocument doc = LoadXmlFile(path);
    const QDomElement root = doc.documentElement();
    const QDomElement tao = root.firstChildElement(QStringLiteral("TaoPrint"));
    if (!tao.isNull() && tao.firstChildElement().isNull() && tao.text() == QLatin1String("1")) {
        form.Overprint = true;
        // Has to come before the loop, because it clears labels and memos and would wipe the
        // values that FillValue puts into them.
        ApplyOverprint(form.RepDesign());
    }
    for (QDomElement e = root.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        if (e.tagName() == QLatin1String("Records")) {
            LoadRecords(ds, e);
            continue;
        }
        try {
            FillValue(form.RepDesign(), e);
        } catch (const std::exception& failure) {
            log(QString::fromStdString(failure.what()));
        }
    }
}

void LoadRecords(TMemTableEh& ds, const QDomElement& records) {
    for (QDomElement row = records.firstChildElement(); !row.isNull(); row = row.nextSiblingElement()) {
        // The row is added before its values are looked at, so an element without a known field
        // still counts as a row.
        ds.AppendRow();
        for (QDomElement value = row.firstChildElement(); !value.isNull(); value = value.nextSiblingElement()) {
            const int field = ds.FieldIndex(value.tagName());
            if (field < 0) continue;
            try {
                ds.SetValue(field, ElementText(value));
            } catch (const std::exception&) {
                // a value that cannot be set is skipped; the row goes on
            }
        }
    }
}

void ApplyOverprint(TQuickRep& report) {
    for (TQRBand* band : report.Bands()) {
        band->DrawBottom = band->DrawLeft = band->DrawRight = band->DrawTop = false;
        band->LineWidth = 0;
        for (TQRPrintable* control : band->Controls()) {
            if (auto* label = dynamic_cast<TQRLabel*>(control))
                label->Text.clear();
            else if (auto* memo = dynamic_cast<TQRMemo*>(control))
                memo->Lines.clear();
            else if (auto* shape = dynamic_cast<TQRShape*>(control)) {
                shape->PenStyle = static_cast<int>(PenStyle::Clear);
                shape->LineWidth = 0;
            }
        }
    }
}

void FillValue(TQuickRep& report, const QDomElement& element) {
    const QString name = element.tagName();
    for (TQRBand* band : report.Bands()) {
        for (TQRPrintable* control : band->Controls()) {
            const ControlKind kind = control->Kind();
            if ((kind != ControlKind::StaticText && kind != ControlKind::MultiText) ||
                !SameAsciiName(control->Object().objectName(), name))
                continue;
            // Read only after a match, so an element that names no control cannot throw. The first
            // match in band order takes the text and later controls of the same name stay
            // unchanged.
            const QString text = ElementText(element);
            // The kind test above lets only labels and memos through, and the unchecked cast in
            // the else branch relies on that.
            if (auto* label = dynamic_cast<TQRLabel*>(control))
                label->Text = text;
            else
                static_cast<TQRMemo*>(control)->Lines = SplitMemoValue(text);
            return;
        }
    }
}

}  // namespace kest
