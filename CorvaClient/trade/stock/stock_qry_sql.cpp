/*
 * Builds the SQL text of the stock search and its detail lists; nothing is executed here. Each
 * filter helper returns either an empty string or a piece starting with " and (", so StockWhere
 * can append them one after another. StockQuerySql joins stock, customers and open order
 * quantities into one derived table, with the column list before it and the conditions after it.
 * The two detail functions take a finished where clause, such as StockDetailWhere makes, and add
 * the user restriction and the order.
 */
#include "CorvaClient/trade/stock/stock_qry_sql.h"

#include "CorvaClient/foundation/baseform/sql_forms.h"
#include "remotedata/text/value_text.h"

using baseform::SqlN;
using baseform::SqlT;

namespace stock {
namespace {

// Columns of the free filters by item index: cbbbrand, and cbblocation and
// cbbpackage. "%" and "_" typed by the user act as wildcards on purpose.
const char* const kBrandColumns[] = {"Pproductor", "pproductdate", "ppackage"};
// Serves both the location and the package filter, so a change of order here shifts the meaning of
// both choice lists.
const char* const kLocationColumns[] = {"storelocation", "packaging", "CompanyCode", "Pproductor",
                                        "pproductdate",  "ppackage",  "Marking"};
// Indexed by priceChoice, so the same pair of bounds limits the cost price (0), the price (1) or
// the quantity (2).
const char* const kRangeColumns[] = {"Pcostprice", "PPrice", "Pquantity"};

// N is taken from the array itself, so the range check follows when a table grows. An index
// outside the table, -1 included, gives an empty name, which PrefixFilter and RangeBound take as
// "no filter".
template <std::size_t N>
QString ColumnOf(const char* const (&columns)[N], int choice) {
    return choice >= 0 && choice < int(N) ? QString::fromLatin1(columns[choice]) : QString();
}

// Only the emptiness test trims; the pattern is built from the text as typed, with "%" added at
// its end.
QString PrefixFilter(const QString& column, const QString& text) {
    if (column.isEmpty() || text.trimmed().isEmpty()) return {};
    return QStringLiteral(" and (") + column + QStringLiteral(" like ") + SqlT(text + QLatin1Char('%')) +
           QLatin1Char(')');
}

// Zero stands for "no bound", so a typed 0 leaves that side of the range open just as an empty
// edit does.
QString RangeBound(const QString& column, const char* op, const QString& text) {
    const double value = StrToFloatOrZero(text.toStdString());
    if (value == 0 || column.isEmpty()) return {};
    return QStringLiteral(" and (") + column + QLatin1String(op) + SqlN(value) + QLatin1Char(')');
}

// Sums what is still open per model, brand, package and date code: order lines of 100 with 30 done
// and 50 with null done give 70 + 50 = 120. The first argument names the sum column, which must
// differ between the buy and the sell statement because StockQuerySql selects both side by side.
// Null in the finished or cancelled flag counts as not set.
QString OpenQuantitySql(const char* sum, const char* head, const char* detail, const char* done) {
    // A line nothing of which has arrived yet still has an empty received
    // (sent) quantity: its whole quantity is open.
    return QStringLiteral(
               "select sum(quantity) %1,pmodel,pproductor,ppackage,pproductdate from (select %2.Dingguid,"
               "Pquantity-isnull(%4,0) as quantity,pmodel,pproductor,ppackage,pproductdate  from %2 left "
               "join %3 on %2.DingGuid=%3.DingGuid where Audited=1 and ((Finished=0 or finished is null) "
               "and (Iscanceled=0 or iscanceled is null))) as ding  group by "
               "pmodel,pproductor,ppackage,pproductdate")
        .arg(QLatin1String(sum), QLatin1String(head), QLatin1String(detail), QLatin1String(done));
}

// The alias must be the one given to the derived table just before this text. In SQL null = null
// is not true, so without isnull a part lacking a package would find no open quantity.
QString JoinOnPart(const char* alias) {
    // Missing and empty attributes match each other, the brand included: an
    // order line without a brand still counts for a stock row without one.
    return QStringLiteral(
               "on Stock.pmodel=%1.pmodel and isnull(stock.PProductor,'')=isnull(%1.Pproductor,'') "
               "and isnull(stock.ppackage,'')=isnull(%1.ppackage,'') and "
               "isnull(stock.pproductDate,'')=isnull(%1.pproductdate,'') ")
        .arg(QLatin1String(alias));
}

}  // namespace

// Stockid comes first whatever the grid shows, so grid column i is result column i + 1. Fields
// PModel, TotalMoney give "Stockid,PModel,PCostPrice*PQuantity as TotalMoney". Names go in
// unquoted and must be columns of the derived table.
QString StockColumnList(const QStringList& fields) {
    QString list = QStringLiteral("Stockid");
    bool amountDone = false;
    for (const QString& field : fields) {
        list += QLatin1Char(',');
        if (!amountDone && field.compare(QLatin1String("TotalMoney"), Qt::CaseInsensitive) == 0) {
            list += QStringLiteral("PCostPrice*PQuantity as TotalMoney");
            amountDone = true;
        } else {
            list += field;
        }
    }
    return list;
}

// Each non-blank line is looked for in the model and in the replacement model, and one hit is
// enough. Keywords are appended to the list, which is not cleared first.
QString StockKeyCondition(const QStringList& lines, KeyMatch match, QStringList* keywords) {
    QString condition;
    for (const QString& line : lines) {
        const QString t = line.trimmed();
        // A blank line must not get through: with Contains it would become the pattern "%%", which
        // matches every model that is not null.
        if (t.isEmpty()) continue;
        if (!condition.isEmpty()) condition += QStringLiteral(" or ");
        switch (match) {
            case KeyMatch::Prefix: {
                const QString v = SqlT(t + QLatin1Char('%'));
                condition += QStringLiteral(" PModel like ") + v + QStringLiteral(" Or ReplaceModel like ") + v;
                break;
            }
            case KeyMatch::Exact:
                condition += QStringLiteral(" PModel=") + SqlT(t) + QStringLiteral(" Or ReplaceModel =") + SqlT(t);
                break;
            case KeyMatch::Contains: {
                const QString v = SqlT(QLatin1Char('%') + t + QLatin1Char('%'));
                condition += QStringLiteral(" PModel like ") + v + QStringLiteral(" Or ReplaceModel like ") + v;
                break;
            }
        }
        if (keywords) *keywords << line;
    }
    // The outer brackets hold the "or" chain together; "and" binds tighter, so without them the
    // later filters would apply to the last alternative alone.
    return condition.trimmed().isEmpty() ? QString() : QStringLiteral(" and (") + condition + QLatin1Char(')');
}

// The constant first condition lets every later piece start with "and", whichever of them are
// empty.
QString StockWhere(const StockSearch& s, QStringList* keywords) {
    QString where = QStringLiteral(" where (1=1)") + StockKeyCondition(s.keyLines, s.match, keywords);
    // This drops rows with a null quantity too, not just zero and negative ones.
    if (s.hideEmpty) where += QStringLiteral(" and (PQuantity>0)");
    // With date2 = 2024-05-31 the upper limit is UpdateTime < 2024-06-01.
    if (s.byDate) {
        // The whole last day, its last second and its fractions included.
        where += QStringLiteral(" and (UpdateTime>=") + SqlT(s.date1.toString(QStringLiteral("yyyy-MM-dd"))) +
                 QStringLiteral(" and UpdateTime<") + SqlT(s.date2.addDays(1).toString(QStringLiteral("yyyy-MM-dd"))) +
                 QLatin1Char(')');
    }
    where += PrefixFilter(ColumnOf(kBrandColumns, s.brand.choice), s.brand.text);
    where += PrefixFilter(ColumnOf(kLocationColumns, s.location.choice), s.location.text);
    where += PrefixFilter(ColumnOf(kLocationColumns, s.package.choice), s.package.text);
    // Both bounds share this column; an unknown choice empties it and so drops both.
    const QString range = ColumnOf(kRangeColumns, s.priceChoice);
    where += RangeBound(range, ">=", s.price1);
    where += RangeBound(range, "<=", s.price2);
    return where;
}

QString OpenBuyQuantitySql() {
    return OpenQuantitySql("DingBuyQuantity", "DingBuyOrder", "DingBuyOrderDetail", "RecvQuantity");
}

QString OpenSellQuantitySql() {
    return OpenQuantitySql("DingSellQuantity", "DingSellOrder", "DingSellOrderDetail", "SendQuantity");
}

// The conditions stand outside the derived table st because pmodel, pproductor and the like occur
// in stock, buy and sell alike and would be ambiguous inside. The left joins keep stock rows that
// have no company or no open orders; their joined columns are null.
QString StockQuerySql(const StockSearch& search, QStringList* keywords) {
    // A code kept both as a customer and as a supplier is one company here:
    // joining Customer directly would list such a stock row twice.
    return QStringLiteral("select ") + StockColumnList(search.fields) +
           QStringLiteral(
               " from (select stock.*,companyname,phone,DingBuyQuantity,DingSellQuantity From Stock left "
               "join (select companycode,max(companyname) companyname,max(phone) phone from Customer "
               "group by companycode) customer on stock.Companycode=customer.companycode left join (") +
           OpenBuyQuantitySql() + QStringLiteral(")buy ") + JoinOnPart("buy") + QStringLiteral(" left join (") +
           OpenSellQuantitySql() + QStringLiteral(")Sell ") + JoinOnPart("sell") + QStringLiteral(" ) st ") +
           StockWhere(search, keywords) + QStringLiteral(" order by UpdateTime desc,PModel ");
}

// The model is always compared, even when empty, while an empty brand, date code or package is
// left out and so matches any value.
QString StockDetailWhere(const QString& model, const QString& brand, const QString& dateCode, const QString& package) {
    QString where = QStringLiteral(" where (Pmodel=") + SqlT(model) + QLatin1Char(')');
    if (!brand.isEmpty()) where += QStringLiteral("and(PProductor=") + SqlT(brand) + QLatin1Char(')');
    if (!dateCode.isEmpty()) where += QStringLiteral("and(PProductDate=") + SqlT(dateCode) + QLatin1Char(')');
    if (!package.isEmpty()) where += QStringLiteral("and(PPackage=") + SqlT(package) + QLatin1Char(')');
    return where;
}

// The where text must already contain a where clause, since the user restriction is appended with
// "and". Sorting comes before the cut to 30, so the newest orders are the ones kept.
QString SalesDetailSql(const QString& where, bool seeAll, int userId) {
    QString sql = QStringLiteral(
                      "SELECT top 30 [OrderCode],a.[CompanyCode],[CompanyName],[SalesUserName],[CreateTime],"
                      "[AddUserName],pmodel,pproductor,PProductDate,PPackage,pquantity,pSellprice,[Weight] "
                      "FROM [SalesOrder]a left join salesorderdetail b  on a.salesorderguid "
                      "=b.salesorderguid ") +
                  where;
    if (!seeAll) sql += QStringLiteral(" and (a.AddUserID=") + QString::number(userId) + QLatin1Char(')');
    return sql + QStringLiteral(" Order by Createtime Desc ");
}

// Without seeAll a user gets the quotes they entered and also those where they entered the joined
// Quotebao row. The brackets keep this "Or" from undoing the conditions in the where text.
QString QuoteDetailSql(const QString& where, bool seeAll, int userId) {
    QString sql = QStringLiteral(
                      "SELECT top 30 [PModel],[PQuantity],[PProductor],[PProductDate],[PPackage],"
                      "[ExpectPrice],b.[QuotePrice],[CompanyCode],[Linkman],[Phone],b.[Remark],"
                      "b.[AddUserName],[addTime],baocmpcode,baolinkman FROM [QuotePrice]a left join "
                      "Quotebao b on a.quotepriceguid=b.quotepriceguid ") +
                  where;
    if (!seeAll)
        sql += QStringLiteral(" and (a.AddUserID=") + QString::number(userId) + QStringLiteral(" Or B.AddUserID=") +
               QString::number(userId) + QLatin1Char(')');
    return sql + QStringLiteral(" Order by Createtime Desc ");
}

}  // namespace stock
