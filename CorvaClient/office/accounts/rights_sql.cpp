/*
 * Builds the statements that read one department's rights and the batch that replaces them, with
 * the title and text for the log. Rows read from the three tables go through Unlisted, which picks
 * out those the dialog has no item for. They come back in RightsChoice beside what is ticked, and
 * RightsApplyStatements deletes the old rows and inserts both groups. A choice without its kept
 * lists would therefore drop those rows.
 */
#include "CorvaClient/office/accounts/rights_sql.h"

#include "CorvaClient/foundation/baseform/sql_forms.h"

using namespace baseform;

namespace accounts {

// The positions matter: RightsChoice::dataBoxes stores indices into this list,
// RightsApplyStatements compares them with 3, and TRuleFrm ties boxes 4 and 5 to box 3. An entry
// put in front of these would shift them all.
const QList<DataRight>& DataRights() {
    static const QList<DataRight> rights = {
        {QStringLiteral("查看成本价"), {QStringLiteral("PcostPrice")}, QStringLiteral("允许查看成本价")},
        {QStringLiteral("查看客户供应商资料"), {QStringLiteral("CompanyCode")}, QStringLiteral("允许查看客户供应商资料")},
        {QStringLiteral("查看定价"), {QStringLiteral("PPrice")}, QStringLiteral("允许查看定价")},
        {QStringLiteral("查看他人询价"), {QStringLiteral("OtherOperateQuotePrice")},
         QStringLiteral("允许操作其他用户的询报价")},
        {QStringLiteral("询价详情"), {QStringLiteral("Otherxundetail")}, QStringLiteral("其他用户询价详细")},
        {QStringLiteral("报价详情"), {QStringLiteral("Otherbaodetail")}, QStringLiteral("其他用户报价详细")},
        {QStringLiteral("查看所有客户"), {QStringLiteral("LookAllCustomer")}, QStringLiteral("查看所有客户信息")},
        {QStringLiteral("查看所有供应商"), {QStringLiteral("LookAllProvider")}, QStringLiteral("查看所有供应商信息")},
        {QStringLiteral("所有销售记录"), {QStringLiteral("LookAllSaleRecords")}, QStringLiteral("查看所有销售记录")},
        {QStringLiteral("所有采购记录"), {QStringLiteral("LookAllBuyRecords")}, QStringLiteral("查看所有采购记录")},
        {QStringLiteral("查看利润"), {QStringLiteral("lirunrate"), QStringLiteral("lirun")}, QStringLiteral("查看利润")},
    };
    return rights;
}

// The 11 boxes give 12 keys, because the last box has two. Both count as listed, so neither
// lirunrate nor lirun ends up among the kept rows.
QStringList DataRightKeys() {
    QStringList keys;
    for (const DataRight& right : DataRights()) keys << right.keys;
    return keys;
}

QString StoredFunctionRightsSql(int departId) {
    return QStringLiteral("select ItemName,CnName from UserPrivilege  where DepartID=") + SqlI(departId);
}

QString StoredHiddenColumnsSql(int departId) {
    return QStringLiteral("select ColName from HideColumn  where DepartID=") + SqlI(departId);
}

QString StoredDataRightsSql(int departId) {
    return QStringLiteral("select DepartiD,Colname from UserGrid  where DepartID=") + SqlI(departId);
}

// Stored order and duplicates survive. With stored keys A, B, X and listed keys a, b, only X is
// returned.
QList<RightItem> Unlisted(const QList<RightItem>& stored, const QStringList& listedKeys) {
    QList<RightItem> kept;
    for (const RightItem& item : stored)
        if (!listedKeys.contains(item.key, Qt::CaseInsensitive)) kept << item;
    return kept;
}

QStringList Unlisted(const QStringList& stored, const QStringList& listedKeys) {
    QStringList kept;
    for (const QString& key : stored)
        if (!listedKeys.contains(key, Qt::CaseInsensitive)) kept << key;
    return kept;
}

// The deletes must come first, or they would remove the new rows as well. With nothing ticked and
// nothing kept, the batch is just the three deletes and leaves the department without rights.
QStringList RightsApplyStatements(const RightsChoice& choice) {
    const QString id = SqlI(choice.departId);
    QStringList batch = {QStringLiteral("delete userprivilege where DepartiD=") + id,
                         QStringLiteral("delete UserGrid where DepartiD=") + id,
                         QStringLiteral("delete HideColumn where DepartiD=") + id};
    // arg() with three texts replaces the markers in one pass, so a "%2" inside a key or caption
    // stays as it is.
    for (const RightItem& item : choice.functions + choice.keptFunctions)
        batch << QStringLiteral("Insert into userprivilege(DepartID,ItemName,Cnname)values(%1,%2,%3)")
                     .arg(id, SqlT(item.key), SqlT(item.caption));
    QStringList hiddenKeys;
    for (const RightItem& item : choice.hidden) hiddenKeys << item.key;
    for (const QString& key : hiddenKeys + choice.keptHidden)
        batch << QStringLiteral("Insert into HideColumn(DepartID,ColName)values(%1,%2)").arg(id, SqlT(key));
    // One box can write several rows: box 10 inserts lirunrate and then lirun. The test for 3
    // changes only the letter case of the statement.
    for (int box : choice.dataBoxes)
        for (const QString& key : DataRights().at(box).keys)
            batch << (box < 3 ? QStringLiteral("Insert Into UserGrid(DepartiD,Colname)values(")
                              : QStringLiteral("Insert into UserGrid(DepartID,Colname)Values(")) +
                         id + QLatin1Char(',') + SqlT(key) + QLatin1Char(')');
    for (const QString& key : choice.keptData)
        batch << QStringLiteral("Insert into UserGrid(DepartID,Colname)Values(") + id + QLatin1Char(',') + SqlT(key) +
                     QLatin1Char(')');
    return batch;
}

QString RightsLogTitle(const QString& departName) {
    return QStringLiteral("编辑用户组") + departName + QStringLiteral("的权限");
}

// Names only what is ticked; the kept rights are left out. Two captions A and B with data box 2
// give "A,B;允许查看定价".
QString RightsLogText(const RightsChoice& choice) {
    QStringList named;
    for (const RightItem& item : choice.functions + choice.hidden) named << item.caption;
    QString text = named.join(QLatin1Char(','));
    for (int box : choice.dataBoxes) text += QLatin1Char(';') + DataRights().at(box).logLabel;
    return text;
}

}  // namespace accounts
