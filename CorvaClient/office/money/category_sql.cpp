/*
 * Builds the statements for the income and expense categories, and leaves running them to the
 * caller. Adding and renaming begin with the name check, so a taken name stops the batch before
 * anything is written. The check and the write trim the name in the same way.
 */
#include "CorvaClient/office/money/category_sql.h"

#include "CorvaClient/foundation/baseform/sql_forms.h"
#include "CorvaClient/foundation/records/guarded_batch.h"

namespace money {

using baseform::SqlT;

namespace {

// TChargeItemfrm::Save compares the refusal with this same text, so both must change together.
const char* const kNameTaken = "名称已经存在";

QString NameTaken(const QString& name, int exceptId) {
    QString query = QStringLiteral("select ItemID from Cag_Item where Pitem=") + SqlT(name.trimmed());
    // A rename leaves out its own row; otherwise changing only the kind of category 5 would be
    // refused because of its own name. Adding passes 0, which excludes nothing.
    if (exceptId > 0) query += QStringLiteral(" and ItemID<>") + QString::number(exceptId);
    return records::RefuseIfExists(query, QString::fromUtf8(kNameTaken));
}

}  // namespace

QString KindText(const QString& cagOrIcm) {
    return cagOrIcm.trimmed() == QLatin1String("0") ? QStringLiteral("支出") : QStringLiteral("收入");
}

QString CategoryListSql() {
    return QStringLiteral("select ItemID,Pitem,CagOrIcm from Cag_Item");
}

QString CategoriesOfKindSql(int cagOrIcm) {
    return QStringLiteral("select ItemID,Pitem from Cag_Item where CagOrIcm=") + QString::number(cagOrIcm);
}

QStringList AddCategoryStatements(const QString& name, int cagOrIcm) {
    return {NameTaken(name, 0), QStringLiteral("insert into Cag_Item(Pitem,CagOrIcm)values(%1,%2)")
                                    .arg(SqlT(name.trimmed()), QString::number(cagOrIcm))};
}

QStringList RenameCategoryStatements(int itemId, const QString& name, int cagOrIcm) {
    // The row guard judges the update, so it has to come right after it.
    return {NameTaken(name, itemId),
            QStringLiteral("update Cag_Item set Pitem=%1,CagOrIcm=%2 where ItemID=%3")
                .arg(SqlT(name.trimmed()), QString::number(cagOrIcm), QString::number(itemId)),
            records::RefuseIfNoRow(QStringLiteral("该类目已被删除"))};
}

QString CategoryNameSql(int itemId) {
    return QStringLiteral("select Pitem from cag_item where ItemID=") + QString::number(itemId);
}

QString DeleteCategorySql(int itemId) {
    return QStringLiteral("delete from Cag_Item where ItemID=") + QString::number(itemId);
}

}  // namespace money
