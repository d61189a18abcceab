/*
 * Gives the heading line of the import template and turns one row of cells into an inquiry. The
 * order of the titles is the order in which the cells are read by index, so the two must change
 * together.
 */
#include "CorvaClient/trade/quote/quote_import.h"

#include "CorvaClient/foundation/baseform/sql_forms.h"
#include "remotedata/text/value_text.h"

namespace quote {

QString ImportTemplateHeader() {
    return QStringLiteral(
        "*型号,*数量,品牌,封装,年份,询价编码,联系人,电话,期望价,报价,货期,等级,建立日期,备注,报价编码,报价联系人,"
        "报价联系电话,操作员");
}

std::optional<TModelQuotePrice> ImportedInquiry(const QStringList& c, const Importer& importer) {
    // QStringList::value gives an empty string past the end, so a short row is rejected here or
    // gets blank fields, with no index error.
    const QString quantity = c.value(1).trimmed();
    if (c.value(0).trimmed().isEmpty() || quantity.isEmpty() || !IsPartialFloatText(quantity.toStdString()))
        return std::nullopt;
    TModelQuotePrice q;
    q.QuotePriceGUID = baseform::NewGuidText();
    q.PModel = c.value(0);
    q.PQuantity = StrToFloatOrZero(quantity.toStdString());
    q.PProductor = c.value(2);
    q.PPackage = c.value(3);
    q.PProductDate = c.value(4);
    q.CompanyCode = c.value(5);
    q.Linkman = c.value(6);
    q.Phone = c.value(7);
    q.ExpectPrice = c.value(8);
    q.QuotePrice = c.value(9);
    q.Huoqi = c.value(10);
    q.OrderLevel = c.value(11);
    // Columns 12 and 17, the creation date and the operator, are not read; the operator comes from
    // the importer instead.
    q.Remark = c.value(13);
    if (q.CompanyCode != importer.ownCompanyCode) {
        q.Quotetype = 1;
        q.Baocmpcode = importer.ownCompanyCode;
        q.BaoLinkman = importer.userName;
        q.Baophone = importer.ownTelephone;
    } else {
        q.Quotetype = 2;
        q.Baocmpcode = c.value(14);
        q.BaoLinkman = c.value(15);
        q.Baophone = c.value(16);
    }
    q.AddUserID = importer.userId;
    q.AddUserName = importer.userName;
    return q;
}

}  // namespace quote
