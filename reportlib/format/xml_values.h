#pragma once
// Reading single values out of the definition and content documents.
#include "reportlib/model/report_numbers.h"

#include <QDomElement>
#include <QString>

#include <optional>

namespace kest {

// The text of the first child element of that name (case counts); an empty
// text when there is none. Throws std::runtime_error when the element holds
// elements instead of a text.
QString ChildText(const QDomElement& parent, const QString& name);
// The element's own text; throws the same way.
QString ElementText(const QDomElement& element);

// "1" after trimming.
bool IsOn(const QString& text);

// Decimal text in the shortest general form with up to 15 significant
// digits and "." whatever the locale.
QString DecimalText(double value);

// XML 1.0 holds tabs, line breaks and the characters from U+0020 on, less
// the surrogate code points and U+FFFE and U+FFFF; nothing else, not even
// as a character reference.
bool IsXmlChar(char32_t c);
// The first character of text that XML cannot hold, if any.
std::optional<char32_t> FirstNonXmlChar(const QString& text);
// text without the characters XML cannot hold.
QString XmlCharsOf(const QString& text);

// Parses a whole file; throws std::runtime_error naming the file, line and
// column when it is not well-formed XML.
QDomDocument LoadXmlFile(const QString& path);

}  // namespace kest
