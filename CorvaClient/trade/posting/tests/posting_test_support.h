#pragma once
// What the posting tests share: a poster whose new GUIDs are numbered, so
// that statement texts compare exactly, and lines built in one call.
#include "CorvaClient/trade/posting/posting_types.h"

#include <QDateTime>

namespace postingtest {

inline posting::Poster NumberedPoster(int userId = 1, const QString& userName = QStringLiteral("admin")) {
    posting::Poster p;
    p.userId = userId;
    p.userName = userName;
    p.now = QDateTime(QDate(2024, 3, 7), QTime(9, 30, 5));
    auto counter = std::make_shared<int>(0);
    p.newGuid = [counter] { return QStringLiteral("{G%1}").arg(++*counter); };
    return p;
}

inline posting::StockLine Line(const QString& model, double quantity, double weight = 0, double cost = 0) {
    posting::StockLine l;
    l.model = model;
    l.quantity = quantity;
    l.weight = weight;
    l.cost = cost;
    return l;
}

}  // namespace postingtest
