#pragma once
// The default print templates that a new database is given (dist/templates,
// seeded into PrintTemplate by the data service): one plain business form
// per print item, laid out here from the item's head values, line fields and
// totals, so that all of them look alike and stay in the definition format.
#include "reportlib/model/reportfrm.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace kesttest {

struct FormItem {
    QString item;        // the print item (file item + ".xml")
    QString fields;      // the field list its print builder hands over
    QStringList values;  // single values of its content file, by element
};

// Every print item of the template table, and the express waybill.
const std::vector<FormItem>& FormItems();
// The item's template as the writer writes it.
QByteArray FormTemplate(const QString& item);
// Where the default templates are kept in the source tree.
QString FormTemplatesFolder();

}  // namespace kesttest
