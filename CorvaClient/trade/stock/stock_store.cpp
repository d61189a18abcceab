/*
 * Turns stock lines into SQL statements and runs them in slices, in list order. The result's count
 * moves on only after a slice has run, so on an error it still names the lines before the failed
 * slice.
 */
#include "CorvaClient/trade/stock/stock_store.h"

#include "CorvaClient/foundation/baseform/baseform.h"

namespace stock {

namespace {

constexpr int kLinesPerBatch = 500;

}  // namespace

StoreResult StoreStockLines(Tbaseform& form, const QList<TModelsimpleIC>& lines, bool checkdump,
                            const std::function<void(int stored)>& progress) {
    StoreResult result;
    TClientDataSet* lookup = form.GetAnQuery(QStringLiteral("tmpqry"));
    for (int start = 0; start < lines.size(); start += kLinesPerBatch) {
        // The last slice may be shorter: 1200 lines end at 500, 1000 and 1200.
        const int end = std::min<int>(start + kLinesPerBatch, int(lines.size()));
        QStringList batch;
        try {
            for (int i = start; i < end; ++i) batch << form.StockSaveStatement(lines[i], checkdump, lookup);
            if (!form.ExecBatchSql(batch)) {
                result.error = QStringLiteral("连接已断开");
                return result;
            }
        } catch (const std::exception& e) {
            result.error = QStringLiteral("型号") + lines[start].PModel + QStringLiteral("起的库存写入数据表失败: ") +
                           QString::fromStdString(e.what());
            return result;
        }
        result.stored = end;
        if (progress) progress(end);
    }
    return result;
}

}  // namespace stock
