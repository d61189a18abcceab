#pragma once
// What the postings of trade documents read: an order or return line as the
// stock sees it, the stock row a line moves, and who posts when. Plain values
// so that the statement composers are tested as tables without a window.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace posting {

// One document line. The supplier code is the line's own, except on an
// in-stock order, where the order's supplier stands in for it.
struct StockLine {
    qint64 detailId = 0;
    QString model, replaceModel, brand, dateCode, package, location, supplierCode, packaging, marking;
    double quantity = 0;
    double weight = 0;
    double cost = 0;
    double listPrice = 0;  // the stock's list price (a return: its unit price)
    QString memo, unit, description, description2, description3;
};

// The stock row a line matched, with its values as read.
struct StockHit {
    int level = 0;
    qint64 stockId = 0;
    double cost = 0;
    double quantity = 0;
    double weight = 0;
};
using Hit = std::optional<StockHit>;

// Who posts, and the client's time written as the audit time. New GUIDs
// come from `newGuid` when set (tests), else are fresh.
struct Poster {
    int userId = 0;
    QString userName;
    QDateTime now;
    std::function<QString()> newGuid;
    QString NewGuid() const;
    // "yyyy-MM-dd HH:mm:ss" of `now`, quoted.
    QString QuotedNow() const;
};

// A batch and the text the operation log keeps of it. A batch that must not
// be sent says why in `refusal` and holds no statements.
struct PostingBatch {
    QStringList statements;
    QString detail;
    QString refusal;
};

}  // namespace posting
