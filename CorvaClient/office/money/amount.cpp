/*
 * Converts decimals, typed text and money columns to and from whole ten-thousandths, with
 * FromDecimal as the one place that rescales.
 */
#include "CorvaClient/office/money/amount.h"

#include "remotedata/dataset/field.h"

namespace money {

Amount Amount::FromDecimal(const rd::Decimal& value) {
    return FromUnits(value.Rescaled(kScale).units);
}

std::optional<Amount> Amount::Parse(const QString& text) {
    const std::optional<rd::Decimal> value = rd::Decimal::TryParse(text.trimmed().toStdString());
    if (!value) return std::nullopt;
    // A well-formed number can still fail to rescale; the caller then gets the same empty result
    // as for bad text.
    try {
        return FromDecimal(*value);
    } catch (const rd::DataSetError&) {
        return std::nullopt;
    }
}

Amount Amount::Of(const TField& field) {
    return field.IsNull() ? Amount() : FromDecimal(field.AsDecimal());
}

QString Amount::Text() const {
    // For example, 125000 units print as 12.5.
    return QString::fromStdString(rd::Decimal{units_, kScale}.ToString());
}

}  // namespace money
