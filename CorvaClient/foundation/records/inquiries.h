#pragma once
// Inquiries (QuotePrice) and their offers (QuoteBao).
#include "CorvaClient/foundation/models/quote_models.h"

#include <QString>
#include <QStringList>

namespace records {

// A new inquiry, with its offer when it holds an offered price. The texts
// are cut to their columns, the creation time and the finished mark are
// set in `inquiry`.
QStringList NewInquiryStatements(TModelQuotePrice& inquiry);
// The stored inquiry changed; the update time, user and finished mark are
// set in `inquiry`.
QString InquiryUpdate(TModelQuotePrice& inquiry);
// An offer to an inquiry, and the inquiry marked finished.
QStringList OfferStatements(const QString& quotepriceguid, const QString& baocmpcode, const QString& baolinkman,
                            const QString& baophone, const QString& quoteprice, const QString& remark,
                            const QString& addusername, int adduserid);

}  // namespace records
