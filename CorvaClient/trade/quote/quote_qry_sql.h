#pragma once
// The statements of the inquiry and offer list and of the inquiry export:
// a search state in, the exact T-SQL out. Every column that the inquiries
// and their offers share is named with its table, and every typed text is
// quoted with its quotes doubled.
#include <QDate>
#include <QString>
#include <QStringList>

namespace quote {

struct QuoteSearch {
    int productKind = 0;  // 型号, 品牌, 封装, 年份
    QString productText;
    QString creator;  // empty: everybody (全部)
    QDate from, to;
    int status = 0;  // 全部, 已报价, 未报价
    int remarkKind = 0;  // 备注, 描述一, 描述二
    QString remarkText;
    int quoteType = 0;  // 全部, 客户询价, 我的询价
    int objectKind = 0;  // 询价编码, 询价人, 询价电话
    QString objectText;
    bool detailed = false;  // one row per offer (显示详细信息)
    // Users who may not work on other users' inquiries see their own and
    // those they made an offer on.
    bool seeOthers = true;
    int userId = 0;
};

QString QuoteWhere(const QuoteSearch& search);
QString QuoteListSql(const QuoteSearch& search);
// One inquiry, as the dashboard's notice opens it.
QString OneQuoteSql(const QString& quoteGuid);
// The offers of one inquiry for its detail panel.
QString OffersSql(const QString& quoteGuid);
// An inquiry and all its offers, one batch.
QStringList DeleteQuoteBatch(const QString& quoteGuid);
// After an offer was deleted: the inquiry is open again once none is left.
QString ReopenWhenNoOfferSql(const QString& quoteGuid);
// The first stock row of the model (and of brand, package and date code
// where the inquiry names them) that a sales order line takes.
QString StockForQuoteSql(const QString& model, const QString& brand, const QString& package, const QString& dateCode);
QString LatestOfferSql(const QString& quoteGuid);

// Whether the user may change or offer on an inquiry of `ownerId`.
bool MayWorkOn(int ownerId, int userId, bool administrator, bool otherOperate);

// The inquiry export: by status, operator (the inquiry's creator) and period,
// under the same data rights as the list.
struct ExportSearch {
    int status = 0;
    QString creator;
    QDate from, to;
    bool seeOthers = true;
    int userId = 0;
};
QString ExportSql(const ExportSearch& search);
QStringList ExportHeader();

}  // namespace quote
