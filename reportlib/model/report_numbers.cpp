/*
 * Parses definition numbers strictly, returning nullopt for malformed text instead of a default.
 */
#include "reportlib/model/report_numbers.h"

#include "platform/text/numbers.h"

#include <QRegularExpression>

#include <cstdint>

namespace kest {

std::optional<int> IntegerOf(const QString& text) {
    return platform::ParseInt32(text.trimmed().toStdString());
}

std::optional<double> NumberOf(const QString& text) {
    // Accepts "5." and ".5" but not "." or "nan"; being static, it is compiled once.
    static const QRegularExpression syntax(
        QStringLiteral("^[+-]?(?:[0-9]+(?:\\.[0-9]*)?|\\.[0-9]+)(?:[eE][+-]?[0-9]+)?$"));
    const QString trimmed = text.trimmed();
    if (!syntax.match(trimmed).hasMatch()) return std::nullopt;
    bool ok = false;
    // QString's own conversion is locale-free ("." only), which the format wants.
    const double value = trimmed.toDouble(&ok);
    // Well-formed text can still overflow, as "1e999" does.
    if (!ok) return std::nullopt;
    return value;
}

}  // namespace kest
