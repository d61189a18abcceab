#pragma once
// The three-level stock match: the one stock row a document line moves.
// Level 1 compares the whole stock key, level 2 leaves packaging and
// marking out, level 3 the supplier code as well; an empty attribute of
// the line matches any stock value. The documents differ in which model
// they compare and in which terms levels 1 and 3 carry.
#include "CorvaClient/trade/posting/posting_types.h"

#include <QString>
#include <QStringList>

class TClientDataSet;
class Tbaseform;

namespace posting {

struct MatchRule {
    bool replacementModel = true;  // a non-blank replacement model is compared
    bool markingAtLevel1 = true;
    bool locationAtLevel3 = true;
    bool withValues = true;  // the cost, quantity and weight are read too
};

// Sales orders: the delivered model, the full key.
inline constexpr MatchRule kSalesMatch{};
// In-stock orders: the ordered model; the order's supplier is the line's.
inline constexpr MatchRule kInStockMatch{false, true, true, true};
// Returns: the model as returned, no marking, level 3 by part alone.
inline constexpr MatchRule kReturnMatch{false, false, false, true};
// Processing orders: the delivered model, level 3 by part alone.
inline constexpr MatchRule kProcessingMatch{true, true, false, true};

// The model the line moves under the rule.
QString MatchedModel(const StockLine& line, const MatchRule& rule);
// " Where Pmodel=..." and the terms of the level (1, 2 or 3).
QString MatchWhere(const StockLine& line, const MatchRule& rule, int level);
// The three levels in one statement, the lowest level first.
QString StockMatchSql(const StockLine& line, const MatchRule& rule);
// The three levels of the lines first .. first+count-1 in one statement,
// each row under its line's index (LN), ordered by line and level.
QString StockMatchManySql(const QList<StockLine>& lines, int first, int count, const MatchRule& rule);
// The first row of a match result.
Hit FirstHit(const TClientDataSet& result, const MatchRule& rule);

// Runs the match of every line through the window's road, on the pool
// dataset of that name, many lines to a statement.
QList<Hit> MatchLines(Tbaseform& road, const QString& poolName, const QList<StockLine>& lines, const MatchRule& rule);

}  // namespace posting
