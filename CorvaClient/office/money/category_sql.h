#pragma once
// Categories of other income and expense. A name is unique once its
// surrounding blanks are gone, on adding and on renaming alike, and the
// batch that stores it checks that itself.
#include <QString>
#include <QStringList>

namespace money {

// What a CagOrIcm value is called: "支出" for 0, "收入" otherwise.
QString KindText(const QString& cagOrIcm);

QString CategoryListSql();
// The categories of one kind (1 income, 0 expense) for the entry dialogs.
QString CategoriesOfKindSql(int cagOrIcm);
QStringList AddCategoryStatements(const QString& name, int cagOrIcm);
QStringList RenameCategoryStatements(int itemId, const QString& name, int cagOrIcm);
QString CategoryNameSql(int itemId);
QString DeleteCategorySql(int itemId);

}  // namespace money
