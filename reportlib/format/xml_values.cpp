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
    return child.isNull() ? QString() : ElementText(child);
}

bool IsOn(const QString& text) {
    return text.trimmed() == QLatin1String("1");
}

QString DecimalText(double value) {
    return QString::number(value, 'g', 15);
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
