#pragma once
// The goods-movement query's statement: its filters in, the exact T-SQL out.
#include <QDate>
#include <QString>

namespace stock {

struct MovementSearch {
    bool administrator = false;  // anyone else sees only the movements he recorded
    int userId = 0;
    QString product;
    int productKey = 0;  // 型号, 品牌, 封装, 年份
    QString source, target;
    QString operatorName;  // empty: every operator
    QDate date1, date2;
};

QString MovementListSql(const MovementSearch& search);

}  // namespace stock
