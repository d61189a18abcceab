/*
 * Builds the SQL text for the inquiry and offer tables; nothing here runs a query. Small helpers
 * each return a condition or an empty text, and QuoteWhere and ExportSql append them to a where
 * clause that is true by itself. The helpers rely on the aliases Q for the inquiry and Bao for the
 * joined offer, so a select that uses them must define both. Column names and status texts are
 * read again by the query window and have to stay in step with it.
 */
#include "CorvaClient/trade/quote/quote_qry_sql.h"

#include "CorvaClient/foundation/baseform/sql_forms.h"

using baseform::SqlI;
using baseform::SqlT;

namespace quote {
namespace {

// Starts with and( without a leading space. That works because the text before it ends in a
// closing parenthesis, as the opening (1=1) and the other conditions do. The caller places the %
// signs.
QString Like(const char* column, const QString& pattern) {
    return QStringLiteral("and(") + QLatin1String(column) + QStringLiteral(" like ") + SqlT(pattern) +
           QLatin1Char(')');
}

QString DateRange(const char* column, const QDate& from, const QDate& to) {
    // An unset QDate is invalid, so a search without dates gets no date condition.
    if (!from.isValid() || !to.isValid() || from == to) return {};
    // The upper bound carries a time of 23:59:00. With a bare date the comparison would end at
    // midnight and drop what was created during the last day.
    return QStringLiteral(" and (") + QLatin1String(column) + QStringLiteral(" between ") + baseform::SqlD(from) +
           QStringLiteral(" and ") + SqlT(to.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:00 ")) +
           QLatin1Char(')');
}

// Limits a user to inquiries they created or where they created the joined offer. Which offers
// count depends on how the calling select joins Bao.
QString OwnRows(bool seeOthers, int userId) {
    if (seeOthers) return {};
    return QStringLiteral(" and (Q.AddUserID=") + SqlI(userId) + QStringLiteral(" Or Bao.AddUserID=") + SqlI(userId) +
           QLatin1Char(')');
}

// A null Finished falls into the else branch and reads as unfinished, matching the isnull test of
// the status filter. The window compares these exact texts to color rows and to decide whether
// offers are loaded, so they must change together.
const char* const kStatus = "case when Q.Finished=1 then '已完成' else '未完成' end as Finished";

}  // namespace

QString QuoteWhere(const QuoteSearch& s) {
    // The condition that is always true lets every later part begin with and, whichever filters
    // are set. OneQuoteSql also counts on a where being present.
    QString where = QStringLiteral(" where (1=1)");
    if (!s.productText.trimmed().isEmpty()) {
        // The numbers are the positions in the window's product list. Kinds 0 to 2 match from the
        // start of the field, so LM35 also finds LM358, whereas the year has to match exactly. A
        // blank text or another number adds no condition.
        switch (s.productKind) {
            case 0:
                where += Like("Q.pmodel", s.productText + QLatin1Char('%'));
                break;
            case 1:
                where += Like("Q.pproductor", s.productText + QLatin1Char('%'));
                break;
            case 2:
                where += Like("Q.Ppackage", s.productText + QLatin1Char('%'));
                break;
            case 3:
                where += QStringLiteral("and(Q.PProductDate=") + SqlT(s.productText) + QLatin1Char(')');
                break;
        }
    }
    if (!s.creator.isEmpty()) where += QStringLiteral("and(Q.AddUsername=") + SqlT(s.creator) + QLatin1Char(')');
    where += DateRange("Q.CreateTime", s.from, s.to);
    if (s.status == 1) where += QStringLiteral("and(Q.Finished=1)");
    // A null Finished counts as not quoted; a plain <>1 would drop those rows, since comparing
    // null is not true in SQL.
    if (s.status == 2) where += QStringLiteral("and(isnull(Q.Finished,0)<>1)");
    if (!s.remarkText.trimmed().isEmpty()) {
        // The remark filter reads the inquiry's own texts.
        static const char* const remark[] = {"Q.Remark", "Q.Description", "Q.Description2"};
        // The range test guards the array access, since a combo box without a selection reports
        // index -1.
        if (s.remarkKind >= 0 && s.remarkKind < 3)
            where += Like(remark[s.remarkKind], QLatin1Char('%') + s.remarkText + QLatin1Char('%'));
    }
    where += OwnRows(s.seeOthers, s.userId);
    // 0 stands for both types and adds nothing.
    if (s.quoteType == 1 || s.quoteType == 2) where += QStringLiteral(" and (Q.Quotetype=") + SqlI(s.quoteType) + QLatin1Char(')');
    if (!s.objectText.trimmed().isEmpty()) {
        static const char* const object[] = {"Q.CompanyCode", "Q.Linkman", "Q.Phone"};
        if (s.objectKind >= 0 && s.objectKind < 3)
            where += QLatin1Char(' ') + Like(object[s.objectKind], QLatin1Char('%') + s.objectText + QLatin1Char('%'));
    }
    return where;
}

// Both selects must keep QuotePriceGUID, AddUserID, quotetype, BaoID and baoUserID, because the
// window's actions and masking read them whichever view is shown. Remark differs: it is the
// offer's in the detailed list and the inquiry's in the summary.
QString QuoteListSql(const QuoteSearch& s) {
    // The detailed join gives a line per offer: three offers make three lines with the same GUID.
    // The left join keeps an inquiry without offers as one line with empty offer columns.
    if (s.detailed)
        return QStringLiteral(
                   "select Q.QuotePriceID,Q.QuotePriceGUID,Q.PModel,Q.PQuantity,Q.PProductor,Q.PProductDate,Q.PPackage,"
                   "Q.ExpectPrice,Q.CompanyCode,Q.Linkman,Q.Phone,Bao.Remark,Q.OrderLevel,Q.UpdateTime,Q.AddUserID,"
                   "Q.AddUserName,") +
               QString::fromUtf8(kStatus) +
               QStringLiteral(
                   ",Q.huoqi,Q.quotetype,Bao.BaoID,Bao.BaoCmpCode,Bao.BaoLinkMan,Bao.BaoPhone,Bao.QuotePrice,"
                   "Bao.AddUserID as baoUserID,Q.Description,Q.Description2 from QuotePrice Q left join QuoteBao Bao "
                   "on Bao.QuotePriceGUID=Q.QuotePriceGUID") +
               QuoteWhere(s) + QStringLiteral(" order by Q.UpdateTime desc");
    // The summary joins just the offer with the lowest baoID, so an inquiry stays one line: with
    // offers 12 and 15 it carries 12. The subquery sits in the on clause, which keeps inquiries
    // without offers in the list.
    return QStringLiteral(
               "select Q.QuotePriceID,Q.QuotePriceGUID,Q.PModel,Q.PQuantity,Q.PProductor,Q.PProductDate,Q.PPackage,"
               "Q.ExpectPrice,Q.CompanyCode,Q.Linkman,Q.Phone,Q.Remark,Q.OrderLevel,Q.CreateTime,Q.AddUserID,"
               "Q.AddUserName,") +
           QString::fromUtf8(kStatus) +
           QStringLiteral(
               ",Q.huoqi,Q.quotetype,Q.Description,Q.Description2,Bao.BaoID,Bao.baocmpcode,Bao.baolinkman,"
               "Bao.baophone,Bao.QuotePrice,Bao.AddUserID as baoUserID from QuotePrice Q left join QuoteBao Bao on "
               "Bao.baoID=(select min(baoID) from QuoteBao where QuotePriceGUID=Q.QuotePriceGUID)") +
           QuoteWhere(s) + QStringLiteral(" order by Q.UpdateTime desc");
}

QString OneQuoteSql(const QString& quoteGuid) {
    // A default-built search supplies the columns and the where clause. Any default that filters
    // would narrow this lookup as well.
    QuoteSearch all;
    QString sql = QuoteListSql(all);
    // Cuts the ordering off by length so that another condition can follow the where clause. The
    // literal must equal the tail that QuoteListSql appends, or the statement is cut in the wrong
    // place.
    sql.chop(QStringLiteral(" order by Q.UpdateTime desc").size());
    return sql + QStringLiteral(" and (Q.QuotePriceGUID=") + SqlT(quoteGuid) + QStringLiteral(") order by Q.CreateTime");
}

// AddUserID is selected although no column shows it: masking and the right to delete an offer
// depend on it, and baoID names the offer to delete.
QString OffersSql(const QString& quoteGuid) {
    return QStringLiteral(
               "select baoID,baocmpcode,baolinkman,baophone,quoteprice,addtime,Remark,Addusername,AddUserID from "
               "QuoteBao where quotepriceguid=") +
           SqlT(quoteGuid) + QStringLiteral(" order by baoID");
}

// Offers go before their inquiry, so no offer is left pointing to a removed GUID. The caller is
// expected to send both statements in one batch.
QStringList DeleteQuoteBatch(const QString& quoteGuid) {
    return {QStringLiteral("delete from quoteBao where QuotePriceGuid=") + SqlT(quoteGuid),
            QStringLiteral("delete from quoteprice where quotepriceguid=") + SqlT(quoteGuid)};
}

// Must run after the offer has been deleted, because it looks at what is left. If another offer
// remains, not exists is false and the inquiry stays finished.
QString ReopenWhenNoOfferSql(const QString& quoteGuid) {
    return QStringLiteral("update quoteprice set finished=0 where quotepriceguid=") + SqlT(quoteGuid) +
           QStringLiteral(" and not exists(select 1 from QuoteBao where QuotePriceGUID=") + SqlT(quoteGuid) +
           QLatin1Char(')');
}

QString StockForQuoteSql(const QString& model, const QString& brand, const QString& package, const QString& dateCode) {
    QString sql = QStringLiteral(
                      "select top 1 Pproductor,Ppackage,PproductDate,Packaging,StoreLocation,Marking,pcostprice,pprice,"
                      "Companycode from Stock where pmodel=") +
                  SqlT(model);
    // Blank attributes are left out of the condition, not compared with an empty text. An inquiry
    // that names just a model thus matches stock of any brand, package or date code.
    if (!brand.trimmed().isEmpty()) sql += QStringLiteral(" and Pproductor=") + SqlT(brand);
    if (!package.trimmed().isEmpty()) sql += QStringLiteral(" and Ppackage=") + SqlT(package);
    if (!dateCode.trimmed().isEmpty()) sql += QStringLiteral(" and PproductDate=") + SqlT(dateCode);
    return sql;
}

// The highest baoid is taken as the latest offer; the time of the offer is not consulted.
QString LatestOfferSql(const QString& quoteGuid) {
    return QStringLiteral("select top 1 quoteprice,remark from QuoteBao where QuotePriceGUID=") + SqlT(quoteGuid) +
           QStringLiteral(" order by baoid desc");
}

// Any one of the three is enough: user type 1, the grant for other users' inquiries, or being the
// creator.
bool MayWorkOn(int ownerId, int userId, bool administrator, bool otherOperate) {
    return administrator || otherOperate || ownerId == userId;
}

// Gives a row per offer, like the detailed list, and an inquiry without offers still appears once.
// The order of the selected columns must match ExportHeader, because nothing else ties a value to
// its title.
QString ExportSql(const ExportSearch& s) {
    QString where = QStringLiteral(" where (1=1)");
    if (s.status == 1) where += QStringLiteral(" and (Q.Finished=1)");
    if (s.status == 2) where += QStringLiteral(" and (isnull(Q.Finished,0)<>1)");
    // The operator is the inquiry's creator, as in the list.
    if (!s.creator.isEmpty()) where += QStringLiteral(" and (Q.AddUserName=") + SqlT(s.creator) + QLatin1Char(')');
    where += DateRange("Q.CreateTime", s.from, s.to);
    where += OwnRows(s.seeOthers, s.userId);
    return QStringLiteral(
               "select Q.PModel,Q.PQuantity,Q.PProductor,Q.PPackage,Q.PProductDate,Q.CompanyCode,Q.Linkman,Q.Phone,"
               "Q.ExpectPrice,Bao.QuotePrice,Q.huoqi,Q.orderlevel,Q.CreateTime,Q.Remark,Bao.baocmpcode,"
               "Bao.baolinkman,Bao.baophone,Bao.AddUserName,Bao.remark as BaoRemark from QuotePrice Q left join "
               "QuoteBao Bao on Bao.QuotePriceGUID=Q.QuotePriceGUID") +
           where;
}

// Holds 19 titles for the 19 columns of ExportSql, in the same order. The text is split at each
// comma, so a title cannot contain one.
QStringList ExportHeader() {
    return QStringLiteral(
               "型号,数量,品牌,封装,年份,询价编码,询价联系人,询价联系电话,期望价,报价,货期,等级,建立日期,备注,报价编码,"
               "报价联系人,报价联系电话,操作员,报价备注")
        .split(QLatin1Char(','));
}

}  // namespace quote
