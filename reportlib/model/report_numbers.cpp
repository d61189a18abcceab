#include "reportlib/model/report_numbers.h"

#include <QRegularExpression>

#include <cstdint>

namespace kest {

std::optional<int> IntegerOf(const QString& text) {
    QStringView s = QStringView(text).trimmed();
    bool negative = false;
    if (!s.isEmpty() && (s.front() == u'+' || s.front() == u'-')) {
        negative = s.front() == u'-';
        s = s.mid(1);
    }
    int base = 10;
    if (s.size() > 2 && s[0] == u'0' && (s[1] == u'x' || s[1] == u'X')) {
        base = 16;
        s = s.mid(2);
    } else if (s.size() > 1 && s[0] == u'$') {
        base = 16;
        s = s.mid(1);
    }
    if (s.isEmpty()) return std::nullopt;
    std::uint64_t magnitude = 0;
    for (QChar c : s) {
        // Only ASCII digits: the other Unicode digits are no part of the format.
        const char16_t u = c.unicode();
        int digit = -1;
        if (u >= u'0' && u <= u'9') digit = u - u'0';
        else if (base == 16 && u >= u'a' && u <= u'f') digit = u - u'a' + 10;
        else if (base == 16 && u >= u'A' && u <= u'F') digit = u - u'A' + 10;
        if (digit < 0) return std::nullopt;
        magnitude = magnitude * base + static_cast<unsigned>(digit);
        if (magnitude > 0xFFFFFFFFull) return std::nullopt;
    }
    if (base == 16) {
        const auto bits = static_cast<std::uint32_t>(magnitude);
        return static_cast<int>(negative ? 0u - bits : bits);
    }
    const std::int64_t value = negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return static_cast<int>(value);
}

std::optional<double> NumberOf(const QString& text) {
    static const QRegularExpression syntax(
        QStringLiteral("^[+-]?(?:[0-9]+(?:\\.[0-9]*)?|\\.[0-9]+)(?:[eE][+-]?[0-9]+)?$"));
    const QString trimmed = text.trimmed();
    if (!syntax.match(trimmed).hasMatch()) return std::nullopt;
    bool ok = false;
    // QString's own conversion is locale-free ("." only), which the format wants.
    const double value = trimmed.toDouble(&ok);
    if (!ok) return std::nullopt;
    return value;
}

}  // namespace kest
