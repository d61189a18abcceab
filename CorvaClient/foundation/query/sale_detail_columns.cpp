/*
 * Builds the column list of the sales detail panels from a table of field names and titles, afresh
 * on each call, so a caller may change its copy.
 */
#include "CorvaClient/foundation/query/sale_detail_columns.h"

#include <utility>

namespace querykit {

QList<TListGridColumn> SaleDetailColumns() {
    // The order here is the order of the columns in the returned list. The first text must match a
    // field of the query's rows, the second is the heading.
    const std::pair<const char*, const char*> fields[] = {{"OrderCode", "销售订单|订单号"},
                                                          {"pmodel", "型号"},
                                                          {"pproductor", "品牌"},
                                                          {"PPackage", "封装"},
                                                          {"PProductDate", "年份"},
                                                          {"pquantity", "数量"},
                                                          {"Weight", "重量"},
                                                          {"pSellprice", "售价"},
                                                          {"CompanyCode", "客户编码"},
                                                          {"SalesUserName", "销售员"},
                                                          {"CreateTime", "开单日期"},
                                                          {"AddUserName", "操作员"}};
    QList<TListGridColumn> columns;
    for (const auto& [field, title] : fields) {
        // Only the field and title are filled in; no tag or right is set for any column, the price
        // included.
        TListGridColumn column{QLatin1String(field), QString::fromUtf8(title)};
        // The creation time is the one column given a format of its own.
        if (column.field == QLatin1String("CreateTime")) column.format = QStringLiteral("yyyy-mm-dd");
        columns << column;
    }
    return columns;
}

}  // namespace querykit
