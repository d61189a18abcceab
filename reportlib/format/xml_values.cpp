/*
 * Reads single values out of XML elements, formats numbers, filters characters that XML cannot
 * hold and parses whole files. A missing child reads as empty text, while an element of the wrong
 * shape or a file that does not parse throws.
 */
#include "reportlib/format/xml_values.h"

#include <QFile>

#include <stdexcept>

namespace kest {

QString ElementText(const QDomElement& element) {
    if (!element.firstChildElement().isNull())
        throw std::runtime_error("Element \"" + element.tagName().toStdString() + "\" holds elements, not a text");
    return element.text();
}

QString ChildText(const QDomElement& parent, const QString& name) {
    const QDomElement child = parent.firstChildElement(name);
    // A missing child and an empty one look alike to the caller.
    return child.isNull() ? QString() : ElementText(child);
}

bool IsOn(const QString& text) {
    // Other spellings such as "true" or "01" count as off.
    return text.trimmed() == QLatin1String("1");
}

QString DecimalText(double value) {
    // 0.1 gives "0.1"; large values take an exponent, so 1e20 gives "1e+20".
    return QString::number(value, 'g', 15);
}

bool IsXmlChar(char32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

std::optional<char32_t> FirstNonXmlChar(const QString& text) {
    // toUcs4 joins surrogate pairs first, so a character beyond U+FFFF is tested as one code point
    // and not refused as two surrogates.
    for (const char32_t c : text.toUcs4())
        if (!IsXmlChar(c)) return c;
    return std::nullopt;
}

// toUcs4 turns a lone surrogate into U+FFFD, which XML holds: a pasted
// half of a pair is kept as the replacement character.
QString XmlCharsOf(const QString& text) {
    // Text with nothing to drop is returned as it is, lone surrogates included, since the
    // rebuilding below is then skipped.
    if (!FirstNonXmlChar(text)) return text;
    QList<uint> kept;
    for (const char32_t c : text.toUcs4())
        if (IsXmlChar(c)) kept.append(c);
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(kept.constData()), kept.size());
}

QDomDocument LoadXmlFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot open " + path.toStdString() + ": " + file.errorString().toStdString());
    QDomDocument doc;
    QString message;
    int line = 0;
    int column = 0;
    if (!doc.setContent(&file, &message, &line, &column))
        throw std::runtime_error(QStringLiteral("%1 is not well-formed XML (line %2, column %3): %4")
                                     .arg(path)
                                     .arg(line)
                                     .arg(column)
                                     .arg(message)
                                     .toStdString());
    return doc;
}

}  // namespace kest
