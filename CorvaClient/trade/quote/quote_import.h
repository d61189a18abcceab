#pragma once
// The rows of an inquiry import: which are taken, and the inquiry (with the
// offer it carries) that each becomes.
#include "CorvaClient/foundation/models/quote_models.h"

#include <QStringList>

#include <optional>

namespace quote {

inline constexpr int kImportColumns = 18;
QString ImportTemplateHeader();

struct Importer {
    QString ownCompanyCode, ownTelephone;
    int userId = 0;
    QString userName;
};

// A row with a model and a quantity that reads as a number (a trailing
// decimal point included); nothing otherwise. The inquiry belongs to the
// importing user.
std::optional<TModelQuotePrice> ImportedInquiry(const QStringList& cells, const Importer& importer);

}  // namespace quote
