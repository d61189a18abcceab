/*
 * Builds the SQL for inquiries and their offers and hands it back as text; nothing is sent from
 * here. The functions that take a record first set its times and finished mark, then turn it into
 * statements through the table descriptions, so the caller's record afterwards holds what was
 * written. The finished mark follows the offered price, except when an offer is added on its own,
 * which sets it directly.
 */
#include "CorvaClient/foundation/records/inquiries.h"

#include "CorvaClient/foundation/baseform/login_state.h"
#include "CorvaClient/foundation/baseform/sql_forms.h"
#include "CorvaClient/foundation/records/record_map.h"

namespace records {

namespace {

// The descriptions close the column list: a new inquiry keeps what was
// typed into them, as a changed one always has.
const TableMap& InquiryTable() {
    // There is no QuotePrice column here: the offered price of a new inquiry is stored through its
    // offer row. Without update strings this description serves inserts only.
    static const TableMap table{
        "insert into QuotePrice(",
        ")values(",
        {{"[QuotePriceGUID]"},        {"[PModel]"},           {"[PProductor]"},          {"[PProductDate]"},
         {"[PPackage]", Form::T, " "}, {"[PQuantity]", Form::F2}, {"[CompanyCode]"},       {"[Linkman]"},
         {"[Phone]"},                 {"[ExpectPrice]"},      {"[Remark]"},              {"[AddUserID]", Form::I, " "},
         {"[AddUserName]"},           {"[CreateTime]", Form::DT}, {"[Finished]", Form::I}, {"[OrderLevel]"},
         {"huoqi"},                   {"quotetype", Form::I}, {"UpdateTime", Form::DT},  {"UpdateUserID", Form::I},
         {"description"},             {"description2"}},
    };
    return table;
}

const TableMap& InquiryChangeTable() {
    // The key must stay the first entry, because UpdateSql leaves that one out of the SET list and
    // writes it after the where. The insert strings are null since only updates use this
    // description.
    static const TableMap table{
        nullptr,
        nullptr,
        {{"QuotePriceGUID"}, {"PModel"},      {"PProductor"},         {"PProductDate"},       {"PPackage"},
         {"PQuantity", Form::F2}, {"CompanyCode"}, {"Linkman"},       {"Phone"},              {"ExpectPrice"},
         {"QuotePrice"},     {"Remark"},      {"AddUserID", Form::I}, {"AddUserName"},        {"UpdateTime", Form::DT},
         {"UpdateUserID", Form::I}, {"Finished", Form::I}, {"OrderLevel"}, {"Huoqi"},         {"description"},
         {"description2"}},
        "Update QuotePrice Set ",
        " where QuotePriceGUID=",
    };
    return table;
}

const TableMap& OfferTable() {
    // Filled from the inquiry record itself, so price, remark and creator of the offer are the
    // inquiry's own; AddTime is handed in as a given value.
    static const TableMap table{
        "Insert into QuoteBao(",
        ")Values(",
        {{"QuotePriceGUID"}, {"BaoCmpCode"}, {"BaoLinkMan"}, {"BaoPhone"}, {"QuotePrice"}, {"AddTime", Form::DT},
         {"Remark"}, {"AddUserID", Form::I}, {"AddUserName"}},
    };
    return table;
}

void MarkFinished(TModelQuotePrice& inquiry) {
    // A price of blanks only counts as none and gives 0; any other text, even "0", gives 1.
    inquiry.Finished = inquiry.QuotePrice.trimmed().isEmpty() ? 0 : 1;
}

}  // namespace

QStringList NewInquiryStatements(TModelQuotePrice& inquiry) {
    inquiry.CreateTime = QDateTime::currentDateTime();
    // The cuts come before any statement is built, so a PModel of 60 characters is written as its
    // first 50.
    for (QString* text : {&inquiry.PModel, &inquiry.PProductor, &inquiry.PProductDate, &inquiry.PPackage,
                          &inquiry.Linkman, &inquiry.Phone})
        *text = text->left(50);
    inquiry.CompanyCode = inquiry.CompanyCode.left(30);
    inquiry.Huoqi = inquiry.Huoqi.left(20);
    // Has to run before the insert, which writes Finished, and before the test that adds the
    // offer.
    MarkFinished(inquiry);
    QStringList statements{InsertSql(InquiryTable(), inquiry,
                                     {{QStringLiteral("UpdateTime"), baseform::SqlDT(QDateTime::currentDateTime())},
                                      {QStringLiteral("UpdateUserID"), baseform::SqlI(CurrentUserId)}})};
    // The offer takes the creation time set above, so both rows carry the same moment.
    if (inquiry.Finished == 1)
        statements << InsertSql(OfferTable(), inquiry,
                                {{QStringLiteral("AddTime"), baseform::SqlDT(inquiry.CreateTime)}});
    return statements;
}

QString InquiryUpdate(TModelQuotePrice& inquiry) {
    // Whatever the caller had in these fields is overwritten before UpdateSql reads the record.
    inquiry.Updatetime = QDateTime::currentDateTime();
    inquiry.UpdateUserid = CurrentUserId;
    MarkFinished(inquiry);
    return UpdateSql(InquiryChangeTable(), inquiry);
}

QStringList OfferStatements(const QString& quotepriceguid, const QString& baocmpcode, const QString& baolinkman,
                            const QString& baophone, const QString& quoteprice, const QString& remark,
                            const QString& addusername, int adduserid) {
    using namespace baseform;
    // Values match the column list by position, so a new column needs its value at the same place.
    // The second statement marks the inquiry finished whatever the price text holds.
    return {QStringLiteral("insert into quotebao(quotepriceguid,baocmpcode,baolinkman,baophone,quoteprice,AddTime,"
                           "remark,adduserid,addusername)values(") +
                QStringList{SqlT(quotepriceguid), SqlT(baocmpcode), SqlT(baolinkman), SqlT(baophone),
                            SqlT(quoteprice), SqlDT(QDateTime::currentDateTime()), SqlT(remark), SqlI(adduserid),
                            SqlT(addusername)}
                    .join(QLatin1Char(',')) +
                QLatin1Char(')'),
            QStringLiteral("Update Quoteprice set Finished=1 where Quotepriceguid=") + SqlT(quotepriceguid)};
}

}  // namespace records
