// The row objects: property names are the column names the business methods
// read and write by, and every property stores what it is given.
#include <gtest/gtest.h>

#include <QMetaProperty>
#include <QStringList>

#include "CorvaClient/foundation/baseform/login_state.h"
#include "CorvaClient/foundation/models/account_models.h"
#include "CorvaClient/foundation/models/customer_models.h"
#include "CorvaClient/foundation/models/instock_models.h"
#include "CorvaClient/foundation/models/quote_models.h"
#include "CorvaClient/foundation/models/sales_models.h"
#include "CorvaClient/foundation/models/stock_models.h"

namespace {

// Pairs a class's meta object with the property names it must have, in order of declaration.
struct ModelColumns {
    const QMetaObject* meta;
    QStringList columns;
};

// These are property names, so ICID is listed although its class info maps it to the column
// StockID. A property added, renamed or moved in a class has to be changed here as well, or the
// name test fails.
const ModelColumns kModels[] = {
    {&TModelsimpleIC::staticMetaObject,
     {"ICID",         "ICGUID",     "PModel",       "PProductor",  "PProductDate",  "PPackage",
      "PQuantity",    "Weight",     "PCostPrice",   "PPrice",      "StoreLocation", "Marking",
      "PMemo",        "Packaging",  "CompanyCode",  "Punit",       "WarnQuantity",  "AddUserID",
      "UpdateUserID", "UpdateTime", "ReplaceModel", "Description", "Description2",  "Description3"}},
    {&TModelcustomer::staticMetaObject,
     {"CustomerID",   "CustomerGuid", "CompanyName",  "Homepage",    "Address",         "LinkMan",       "Phone",
      "Fax",          "Bank",         "BankCount",    "CompanyCode", "PrimaryBusiness", "CustomerLevel", "Postcode",
      "Introduction", "Remark",       "CustomerType", "AddUserID",   "AddUserName",     "CreateTime",    "UpdateTime",
      "UpdateUserid", "OrderTimes",   "Xingyong",     "zq"}},
    {&TModelCustomerMan::staticMetaObject,
     {"ContactID", "ContactGUID", "Name", "Position", "Telephone", "Mobile", "Email", "QQ", "Msn", "CustomerGUID"}},
    {&TModelQuotePrice::staticMetaObject,
     {"QuotePriceID", "QuotePriceGUID", "PModel",      "PProductor",  "PProductDate", "PPackage",     "PQuantity",
      "CompanyCode",  "Linkman",        "Phone",       "ExpectPrice", "QuotePrice",   "Remark",       "Description",
      "Description2", "AddUserID",      "AddUserName", "CreateTime",  "Updatetime",   "UpdateUserid", "Finished",
      "OrderLevel",   "Huoqi",          "Baocmpcode",  "BaoLinkman",  "Baophone",     "Quotetype"}},
    {&TModelInstockOrder::staticMetaObject,
     {"InStockID", "InStockGUID", "OrderCode",   "CompanyCode", "CompanyName",   "Linkman",        "Phone",
      "Fax",       "Address",     "InStockDate", "BuyerUserID", "BuyerUserName", "PayCurrency",    "huirate",
      "PayMethod", "PayAmount",   "TotalAmount", "TaxRate",     "ReceiveMan",    "CarriageAmount", "OthersAmount",
      "Remark",    "CreateTime",  "AddUserID",   "AddUserName", "Audited"}},
    {&TModelInstockOrderDetail::staticMetaObject, {"InStockDetailGUID",
                                                   "InStockDetailID",
                                                   "PModel",
                                                   "PProductor",
                                                   "PProductDate",
                                                   "PPackage",
                                                   "Punit",
                                                   "PQuantity",
                                                   "Weight",
                                                   "PCostPrice",
                                                   "PPrice",
                                                   "StoreLocation",
                                                   "CompanyCode",
                                                   "PayAmount",
                                                   "PayTaxAmount",
                                                   "PMemo",
                                                   "Packaging",
                                                   "Marking",
                                                   "Description",
                                                   "Description2",
                                                   "Description3",
                                                   "InstockGuid"}},
    {&TModelSellOrder::staticMetaObject,
     {"SalesOrderID",   "SalesOrderGUID", "OrderCode",     "CompanyCode", "CompanyName",
      "Linkman",        "Phone",          "Fax",           "Address",     "OrderDate",
      "SalesStatus",    "SalesDate",      "ReleaseMethod", "SalesUserID", "SalesUserName",
      "SalePart",       "Deliverdate",    "DepositAmount", "PayCurrency", "huirate",
      "PayMethod",      "PayAmount",      "NeedPay",       "TaxRate",     "Deliveryman",
      "CarriageAmount", "OthersAmount",   "ReceMoneyman",  "moneydate",   "Remark",
      "CreateTime",     "AddUserID",      "AddUserName",   "Audited"}},
    {&TModelSellOrderDetail::staticMetaObject,
     {"SalesOrderDetailGUID",
      "SalesOrderDetailID",
      "PModel",
      "PProductor",
      "PPackage",
      "PProductDate",
      "Packaging",
      "PQuantity",
      "Weight",
      "PCostPrice",
      "PPrice",
      "Psellprice",
      "StoreLocation",
      "Marking",
      "CompanyCode",
      "PaymentAmount",
      "PaymentTaxAmount",
      "ReplaceModel",
      "PMemo",
      "SalesOrderGuid",
      "Punit",
      "yunfei",
      "Huikou",
      "Qitafei",
      "Description",
      "Description2"}},
    {&TmodelBank::staticMetaObject, {"BankID", "BankGuid", "Bankname", "Accountname", "Passport", "Balance"}},
    {&TUserinfo::staticMetaObject,
     {"Userid", "Username", "UserPwd", "UserType", "RealName", "ValidationType", "ComputerGUID", "Onlinestatus",
      "LastLoginTime", "LastLoginIP", "LoginTimes"}},
    {&TDepartInfo::staticMetaObject, {"DepartID", "DepartName", "ManagerUserID"}},
    {&TCurrency::staticMetaObject,
     {"ID", "Name", "CurrencyCode", "Rate", "Publish", "Displayorder", "Createtime", "UpdateTime"}},
};

// propertyCount and property(i) include inherited properties, the base's first, so a derived class
// lists its head's names before its own.
QStringList PropertyNames(const QMetaObject* meta) {
    QStringList names;
    for (int i = 0; i < meta->propertyCount(); ++i) names << QString::fromLatin1(meta->property(i).name());
    return names;
}

// A value of the property's type that differs from the type's zero.
QVariant SampleValue(QMetaType type, int index) {
    // The result depends only on type and index, so the same call can produce the value to write
    // and, later, the value to expect. A property of a new type needs a case here.
    switch (type.id()) {
        case QMetaType::QString:
            // A non-ASCII character and a quote are included, as texts must come back unchanged.
            return QStringLiteral("值'%1").arg(index);
        case QMetaType::Int:
            return 1000 + index;
        case QMetaType::Short:
            // The extra -1 keeps index 0 from giving zero: Finished, at index 20 of
            // TModelQuotePrice, gets -21. The cast makes the variant hold a qint16, the property's
            // own type.
            return QVariant::fromValue<qint16>(static_cast<qint16>(-index - 1));
        case QMetaType::Double:
            return 0.1 + index;
        case QMetaType::Bool:
            return true;
        case QMetaType::QDateTime:
            // The index is used as the second, so it has to stay below 60 to give a valid,
            // distinct time.
            return QDateTime(QDate(2024, 3, 5), QTime(10, 0, index));
        case QMetaType::QDate:
            // The remainder keeps the day between 1 and 28: moneydate, at index 28 of
            // TModelSellOrder, gets 1 March.
            return QDate(2024, 3, 1 + index % 28);
        default:
            // An invalid variant makes the caller's type check fail with the property's name,
            // instead of letting an untested type pass.
            return {};
    }
}

// Writes a distinct value into every property, then reads all back, so two
// properties wired to one field would show.
void ExpectRoundTrip(const QMetaObject* meta, void* gadget) {
    // The gadget pointer is untyped, so it must point to an object of the class that meta
    // describes. A failed ASSERT returns from this function at once, and the properties left over
    // are not checked.
    for (int i = 0; i < meta->propertyCount(); ++i) {
        QMetaProperty p = meta->property(i);
        QVariant value = SampleValue(p.metaType(), i);
        ASSERT_TRUE(value.isValid()) << p.name() << " has an unexpected type " << p.typeName();
        ASSERT_TRUE(p.writeOnGadget(gadget, value)) << p.name();
    }
    // Reading starts only after the last write. If properties 2 and 3 shared a field, reading 2
    // would then give the value for 3; reading straight after each write would hide that.
    for (int i = 0; i < meta->propertyCount(); ++i) {
        QMetaProperty p = meta->property(i);
        EXPECT_EQ(p.readOnGadget(gadget), SampleValue(p.metaType(), i)) << p.name();
    }
}

// The check for emptiness must come first, while the object is untouched, because the round trip
// overwrites every property.
template <class T>
void ExpectNewObjectEmptyAndRoundTrip() {
    T object;
    const QMetaObject* meta = &T::staticMetaObject;
    for (int i = 0; i < meta->propertyCount(); ++i) {
        QMetaProperty p = meta->property(i);
        QVariant value = p.readOnGadget(&object);
        // A variant built from the type alone holds that type's default: 0, false, an empty text
        // or a null date. A number member left without its initialiser could hold anything and
        // fail here.
        EXPECT_EQ(value, QVariant(p.metaType()))
            << meta->className() << "." << p.name() << " is not empty on a new object";
    }
    ExpectRoundTrip(meta, &object);
}

}  // namespace

TEST(Models, PropertyNamesAreTheColumnNamesInOrder) {
    // Lists are compared element by element, so a changed order fails just like a missing name.
    // The class name is added to the message because all classes share this one loop.
    for (const ModelColumns& m : kModels) EXPECT_EQ(PropertyNames(m.meta), m.columns) << m.meta->className();
}

// Each class is named by hand, since the template needs the type itself to create an object. A new
// row class belongs both here and in kModels.
TEST(Models, NewObjectsAreEmptyAndEveryPropertyKeepsItsValue) {
    ExpectNewObjectEmptyAndRoundTrip<TModelsimpleIC>();
    ExpectNewObjectEmptyAndRoundTrip<TModelcustomer>();
    ExpectNewObjectEmptyAndRoundTrip<TModelCustomerMan>();
    ExpectNewObjectEmptyAndRoundTrip<TModelQuotePrice>();
    ExpectNewObjectEmptyAndRoundTrip<TModelInstockOrder>();
    ExpectNewObjectEmptyAndRoundTrip<TModelInstockOrderDetail>();
    ExpectNewObjectEmptyAndRoundTrip<TModelInstockEx>();
    ExpectNewObjectEmptyAndRoundTrip<TModelSellOrder>();
    ExpectNewObjectEmptyAndRoundTrip<TModelSellOrderDetail>();
    // The head's properties are reached through the address of the derived object. This works
    // because the head is its first and only base, so both start at the same address.
    ExpectNewObjectEmptyAndRoundTrip<TModelSellOrderEx>();
    ExpectNewObjectEmptyAndRoundTrip<TmodelBank>();
    ExpectNewObjectEmptyAndRoundTrip<TUserinfo>();
    ExpectNewObjectEmptyAndRoundTrip<TDepartInfo>();
    ExpectNewObjectEmptyAndRoundTrip<TCurrency>();
}

TEST(Models, OrderWithLinesHasTheHeadsPropertiesAndOwnsItsLines) {
    // Equal names mean that the lines are not a property: code that goes through the properties of
    // an order sees the head alone and has to handle Stocks separately.
    EXPECT_EQ(PropertyNames(&TModelSellOrderEx::staticMetaObject), PropertyNames(&TModelSellOrder::staticMetaObject));
    EXPECT_EQ(PropertyNames(&TModelInstockEx::staticMetaObject), PropertyNames(&TModelInstockOrder::staticMetaObject));

    TModelSellOrderEx order;
    for (int i = 0; i < 3; ++i) {
        TModelSellOrderDetail line;
        line.PModel = QStringLiteral("LM%1").arg(i);
        order.Stocks.append(line);
    }
    // QList shares its data on copying and separates it on the first write, so changing the copy's
    // line must leave the original at LM0. A list of pointers would show the change in both
    // orders.
    TModelSellOrderEx copy = order;
    copy.Stocks[0].PModel = QStringLiteral("changed");
    // ASSERT rather than EXPECT, because the next check indexes the list and needs it to hold an
    // element.
    ASSERT_EQ(order.Stocks.size(), 3);
    EXPECT_EQ(order.Stocks[0].PModel, QStringLiteral("LM0"));
    EXPECT_TRUE(TModelInstockEx{}.Stocks.isEmpty());
}

// Nothing is set up here, so the test sees the start values only as long as no earlier test in the
// same process has changed them.
TEST(LoginState, NobodyIsLoggedInBeforeTheFirstLogin) {
    EXPECT_EQ(CurrentUserId, 0);
    EXPECT_EQ(CurrentUserType, 0);
    EXPECT_TRUE(CurrentUserName.isEmpty());
    EXPECT_TRUE(PrivilegeList.isEmpty());
    EXPECT_TRUE(GridColumnList.isEmpty());
    // The server defaults point to the local machine, so a client that has not been configured
    // connects to itself.
    EXPECT_EQ(RemoteServerIp, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(RemoteServerPort, 8889);
    EXPECT_EQ(SellPrintRows, 6);
    EXPECT_EQ(BuyPrintRows, 6);
    // The cache table is a pointer that starts as null, so it has to be set before its first use.
    EXPECT_EQ(StockCacheTable, nullptr);
}
