/*
 * Plain value types that hold rows in memory, with no logic of their own: nothing here loads,
 * saves, checks or totals anything. Members are public and double as Qt properties, so a value can
 * be reached directly or by name through the meta-object. Orders come in two layers, the bare head
 * and a derived class that adds a list of lines; a line points back to its head by a GUID text
 * which the caller has to fill in. A new object starts with zeros, false, empty texts and null
 * dates, so an unset number and a stored zero look the same.
 */
#pragma once
// Row objects that carry one database row between the windows and the base
// window's business methods. Every property is named exactly like the column
// it carries, so code that fills or writes a row can go by the property names
// (QMetaObject of the gadget) instead of a hand-written column list; only the
// stock line's ICID and ICGUID stand for StockID and StockGUID.
//
// Types: texts are QString, amounts, quantities and rates double, date-times
// QDateTime (a new object holds the null date-time), dates QDate.
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

// A stock line (table Stock).
class TModelsimpleIC {
    // Q_GADGET gives the class a staticMetaObject without making it a QObject, so objects stay
    // copyable but have no signals. The header has to go through moc. A new column needs both a
    // member and a Q_PROPERTY line: with the member alone the code compiles, yet a walk over the
    // properties passes it by.
    Q_GADGET
    Q_PROPERTY(qint32 ICID MEMBER ICID)
    Q_PROPERTY(QString ICGUID MEMBER ICGUID)
    Q_PROPERTY(QString PModel MEMBER PModel)
    Q_PROPERTY(QString PProductor MEMBER PProductor)
    Q_PROPERTY(QString PProductDate MEMBER PProductDate)
    Q_PROPERTY(QString PPackage MEMBER PPackage)
    Q_PROPERTY(double PQuantity MEMBER PQuantity)
    Q_PROPERTY(double Weight MEMBER Weight)
    Q_PROPERTY(double PCostPrice MEMBER PCostPrice)
    Q_PROPERTY(double PPrice MEMBER PPrice)
    Q_PROPERTY(QString StoreLocation MEMBER StoreLocation)
    Q_PROPERTY(QString Marking MEMBER Marking)
    Q_PROPERTY(QString PMemo MEMBER PMemo)
    Q_PROPERTY(QString Packaging MEMBER Packaging)
    Q_PROPERTY(QString CompanyCode MEMBER CompanyCode)
    Q_PROPERTY(QString Punit MEMBER Punit)
    Q_PROPERTY(double WarnQuantity MEMBER WarnQuantity)
    Q_PROPERTY(qint32 AddUserID MEMBER AddUserID)
    Q_PROPERTY(qint32 UpdateUserID MEMBER UpdateUserID)
    Q_PROPERTY(QString UpdateTime MEMBER UpdateTime)
    Q_PROPERTY(QString ReplaceModel MEMBER ReplaceModel)
    Q_PROPERTY(QString Description MEMBER Description)
    Q_PROPERTY(QString Description2 MEMBER Description2)
    Q_PROPERTY(QString Description3 MEMBER Description3)
public:
    qint32 ICID = 0;
    QString ICGUID;
    QString PModel;
    QString PProductor;
    // Held as text, not as a date, so any wording fits, but comparing two values compares
    // characters: "10/2023" sorts before "9/2023".
    QString PProductDate;
    QString PPackage;
    // Being a double, it can hold fractions, but sums are not exact: 0.1 + 0.2 gives
    // 0.30000000000000004. Compare calculated quantities and amounts with a tolerance instead of
    // ==.
    double PQuantity = 0;
    double Weight = 0;
    double PCostPrice = 0;
    double PPrice = 0;
    QString StoreLocation;
    QString Marking;
    QString PMemo;
    QString Packaging;
    QString CompanyCode;
    QString Punit;
    double WarnQuantity = 0;
    qint32 AddUserID = 0;
    qint32 UpdateUserID = 0;
    // A QString here, whereas UpdateTime of TModelcustomer and TCurrency is a QDateTime; code that
    // handles properties by name must look at the type, since an unset value is an empty text here
    // and a null date-time there.
    QString UpdateTime;
    QString ReplaceModel;
    QString Description;
    QString Description2;
    QString Description3;
};

// A customer or a supplier (table Customer).
class TModelcustomer {
    // Qt looks property names up with regard to case, and spelling differs between the classes:
    // LinkMan here is Linkman in the inquiries and order heads, UpdateUserid here is UpdateUserID
    // in the stock line. indexOfProperty returns -1 for the wrong spelling.
    Q_GADGET
    Q_PROPERTY(qint32 CustomerID MEMBER CustomerID)
    Q_PROPERTY(QString CustomerGuid MEMBER CustomerGuid)
    Q_PROPERTY(QString CompanyName MEMBER CompanyName)
    Q_PROPERTY(QString Homepage MEMBER Homepage)
    Q_PROPERTY(QString Address MEMBER Address)
    Q_PROPERTY(QString LinkMan MEMBER LinkMan)
    Q_PROPERTY(QString Phone MEMBER Phone)
    Q_PROPERTY(QString Fax MEMBER Fax)
    Q_PROPERTY(QString Bank MEMBER Bank)
    Q_PROPERTY(QString BankCount MEMBER BankCount)
    Q_PROPERTY(QString CompanyCode MEMBER CompanyCode)
    Q_PROPERTY(QString PrimaryBusiness MEMBER PrimaryBusiness)
    Q_PROPERTY(QString CustomerLevel MEMBER CustomerLevel)
    Q_PROPERTY(QString Postcode MEMBER Postcode)
    Q_PROPERTY(QString Introduction MEMBER Introduction)
    Q_PROPERTY(QString Remark MEMBER Remark)
    Q_PROPERTY(qint32 CustomerType MEMBER CustomerType)
    Q_PROPERTY(qint32 AddUserID MEMBER AddUserID)
    Q_PROPERTY(QString AddUserName MEMBER AddUserName)
    Q_PROPERTY(QDateTime CreateTime MEMBER CreateTime)
    Q_PROPERTY(QDateTime UpdateTime MEMBER UpdateTime)
    Q_PROPERTY(qint32 UpdateUserid MEMBER UpdateUserid)
    Q_PROPERTY(qint32 OrderTimes MEMBER OrderTimes)
    Q_PROPERTY(double Xingyong MEMBER Xingyong)
    Q_PROPERTY(qint32 zq MEMBER zq)
public:
    qint32 CustomerID = 0;
    QString CustomerGuid;
    QString CompanyName;
    QString Homepage;
    QString Address;
    QString LinkMan;
    QString Phone;
    QString Fax;
    QString Bank;
    QString BankCount;
    QString CompanyCode;
    QString PrimaryBusiness;
    QString CustomerLevel;
    QString Postcode;
    QString Introduction;
    QString Remark;
    // One class serves both sides, told apart by this value. A new object holds 0, which is
    // neither of the two, so it has to be set before the row can count as one.
    qint32 CustomerType = 0;  // 1 customer, 2 supplier
    qint32 AddUserID = 0;
    QString AddUserName;
    QDateTime CreateTime;
    QDateTime UpdateTime;
    qint32 UpdateUserid = 0;
    qint32 OrderTimes = 0;
    double Xingyong = 0;  // credit limit, 0 = none
    qint32 zq = 0;        // payment term in days
};

// A contact person of a customer or supplier (table CustomerMan).
class TModelCustomerMan {
    // A contact is an object of its own and TModelcustomer holds no list of them; the link is the
    // GUID text alone, so a company's contacts have to be found by that value.
    Q_GADGET
    Q_PROPERTY(qint32 ContactID MEMBER ContactID)
    Q_PROPERTY(QString ContactGUID MEMBER ContactGUID)
    Q_PROPERTY(QString Name MEMBER Name)
    Q_PROPERTY(QString Position MEMBER Position)
    Q_PROPERTY(QString Telephone MEMBER Telephone)
    Q_PROPERTY(QString Mobile MEMBER Mobile)
    Q_PROPERTY(QString Email MEMBER Email)
    Q_PROPERTY(QString QQ MEMBER QQ)
    Q_PROPERTY(QString Msn MEMBER Msn)
    Q_PROPERTY(QString CustomerGUID MEMBER CustomerGUID)
public:
    qint32 ContactID = 0;
    QString ContactGUID;
    QString Name;
    QString Position;
    QString Telephone;
    QString Mobile;
    QString Email;
    QString QQ;
    QString Msn;
    QString CustomerGUID;  // the company's CustomerGuid
};

// An inquiry with its offer (tables QuotePrice and QuoteBao).
class TModelQuotePrice {
    Q_GADGET
    Q_PROPERTY(qint32 QuotePriceID MEMBER QuotePriceID)
    Q_PROPERTY(QString QuotePriceGUID MEMBER QuotePriceGUID)
    Q_PROPERTY(QString PModel MEMBER PModel)
    Q_PROPERTY(QString PProductor MEMBER PProductor)
    Q_PROPERTY(QString PProductDate MEMBER PProductDate)
    Q_PROPERTY(QString PPackage MEMBER PPackage)
    Q_PROPERTY(double PQuantity MEMBER PQuantity)
    Q_PROPERTY(QString CompanyCode MEMBER CompanyCode)
    Q_PROPERTY(QString Linkman MEMBER Linkman)
    Q_PROPERTY(QString Phone MEMBER Phone)
    Q_PROPERTY(QString ExpectPrice MEMBER ExpectPrice)
    Q_PROPERTY(QString QuotePrice MEMBER QuotePrice)
    Q_PROPERTY(QString Remark MEMBER Remark)
    Q_PROPERTY(QString Description MEMBER Description)
    Q_PROPERTY(QString Description2 MEMBER Description2)
    Q_PROPERTY(qint32 AddUserID MEMBER AddUserID)
    Q_PROPERTY(QString AddUserName MEMBER AddUserName)
    Q_PROPERTY(QDateTime CreateTime MEMBER CreateTime)
    Q_PROPERTY(QDateTime Updatetime MEMBER Updatetime)
    Q_PROPERTY(qint32 UpdateUserid MEMBER UpdateUserid)
    Q_PROPERTY(qint16 Finished MEMBER Finished)
    Q_PROPERTY(QString OrderLevel MEMBER OrderLevel)
    Q_PROPERTY(QString Huoqi MEMBER Huoqi)
    Q_PROPERTY(QString Baocmpcode MEMBER Baocmpcode)
    Q_PROPERTY(QString BaoLinkman MEMBER BaoLinkman)
    Q_PROPERTY(QString Baophone MEMBER Baophone)
    Q_PROPERTY(qint16 Quotetype MEMBER Quotetype)
public:
    qint32 QuotePriceID = 0;
    QString QuotePriceGUID;
    QString PModel;
    QString PProductor;
    QString PProductDate;
    QString PPackage;
    double PQuantity = 0;
    QString CompanyCode;
    QString Linkman;
    QString Phone;
    QString ExpectPrice;
    QString QuotePrice;
    QString Remark;
    QString Description;
    QString Description2;
    qint32 AddUserID = 0;
    QString AddUserName;
    QDateTime CreateTime;
    QDateTime Updatetime;
    qint32 UpdateUserid = 0;
    // A 16-bit number and not a bool, unlike Audited of the order heads; values outside -32768 to
    // 32767 do not fit.
    qint16 Finished = 0;
    QString OrderLevel;
    QString Huoqi;  // delivery time
    // The offer: company code, contact, phone and kind of the offering side.
    QString Baocmpcode;
    QString BaoLinkman;
    QString Baophone;
    qint16 Quotetype = 0;
};

// Head of an in-stock order (table InStockOrder).
class TModelInstockOrder {
    Q_GADGET
    Q_PROPERTY(qint32 InStockID MEMBER InStockID)
    Q_PROPERTY(QString InStockGUID MEMBER InStockGUID)
    Q_PROPERTY(QString OrderCode MEMBER OrderCode)
    Q_PROPERTY(QString CompanyCode MEMBER CompanyCode)
    Q_PROPERTY(QString CompanyName MEMBER CompanyName)
    Q_PROPERTY(QString Linkman MEMBER Linkman)
    Q_PROPERTY(QString Phone MEMBER Phone)
    Q_PROPERTY(QString Fax MEMBER Fax)
    Q_PROPERTY(QString Address MEMBER Address)
    Q_PROPERTY(QDateTime InStockDate MEMBER InStockDate)
    Q_PROPERTY(qint32 BuyerUserID MEMBER BuyerUserID)
    Q_PROPERTY(QString BuyerUserName MEMBER BuyerUserName)
    Q_PROPERTY(QString PayCurrency MEMBER PayCurrency)
    Q_PROPERTY(double huirate MEMBER huirate)
    Q_PROPERTY(QString PayMethod MEMBER PayMethod)
    Q_PROPERTY(double PayAmount MEMBER PayAmount)
    Q_PROPERTY(double TotalAmount MEMBER TotalAmount)
    Q_PROPERTY(double TaxRate MEMBER TaxRate)
    Q_PROPERTY(QString ReceiveMan MEMBER ReceiveMan)
    Q_PROPERTY(double CarriageAmount MEMBER CarriageAmount)
    Q_PROPERTY(double OthersAmount MEMBER OthersAmount)
    Q_PROPERTY(QString Remark MEMBER Remark)
    Q_PROPERTY(QDateTime CreateTime MEMBER CreateTime)
    Q_PROPERTY(qint32 AddUserID MEMBER AddUserID)
    Q_PROPERTY(QString AddUserName MEMBER AddUserName)
    Q_PROPERTY(bool Audited MEMBER Audited)
public:
    qint32 InStockID = 0;
    // Lines refer to this text rather than to InStockID, so an order can be linked to its lines
    // before it has a number; it has to be set before it is copied into them.
    QString InStockGUID;
    QString OrderCode;
    QString CompanyCode;
    QString CompanyName;
    QString Linkman;
    QString Phone;
    QString Fax;
    QString Address;
    QDateTime InStockDate;
    qint32 BuyerUserID = 0;
    QString BuyerUserName;
    QString PayCurrency;
    // Starts at 0 and not at 1: an amount of 100 multiplied by an unset rate becomes 0, and
    // divided by it becomes infinite.
    double huirate = 0;  // exchange rate
    QString PayMethod;
    // Stored figures, not calculated ones: changing TaxRate, CarriageAmount, OthersAmount or the
    // lines leaves PayAmount and TotalAmount as they were until the caller sets them anew.
    double PayAmount = 0;
    double TotalAmount = 0;
    double TaxRate = 0;
    QString ReceiveMan;
    double CarriageAmount = 0;
    double OthersAmount = 0;
    QString Remark;
    QDateTime CreateTime;
    qint32 AddUserID = 0;
    QString AddUserName;
    // A new order starts unaudited. The flag blocks nothing by itself: every member can still be
    // changed, so callers have to go by it, as the modes of TOperType describe.
    bool Audited = false;
};

// A line of an in-stock order (table InStockOrderDetail).
class TModelInstockOrderDetail {
    Q_GADGET
    Q_PROPERTY(QString InStockDetailGUID MEMBER InStockDetailGUID)
    Q_PROPERTY(qint32 InStockDetailID MEMBER InStockDetailID)
    Q_PROPERTY(QString PModel MEMBER PModel)
    Q_PROPERTY(QString PProductor MEMBER PProductor)
    Q_PROPERTY(QString PProductDate MEMBER PProductDate)
    Q_PROPERTY(QString PPackage MEMBER PPackage)
    Q_PROPERTY(QString Punit MEMBER Punit)
    Q_PROPERTY(double PQuantity MEMBER PQuantity)
    Q_PROPERTY(double Weight MEMBER Weight)
    Q_PROPERTY(double PCostPrice MEMBER PCostPrice)
    Q_PROPERTY(double PPrice MEMBER PPrice)
    Q_PROPERTY(QString StoreLocation MEMBER StoreLocation)
    Q_PROPERTY(QString CompanyCode MEMBER CompanyCode)
    Q_PROPERTY(double PayAmount MEMBER PayAmount)
    Q_PROPERTY(double PayTaxAmount MEMBER PayTaxAmount)
    Q_PROPERTY(QString PMemo MEMBER PMemo)
    Q_PROPERTY(QString Packaging MEMBER Packaging)
    Q_PROPERTY(QString Marking MEMBER Marking)
    Q_PROPERTY(QString Description MEMBER Description)
    Q_PROPERTY(QString Description2 MEMBER Description2)
    Q_PROPERTY(QString Description3 MEMBER Description3)
    Q_PROPERTY(QString InstockGuid MEMBER InstockGuid)
public:
    QString InStockDetailGUID;
    qint32 InStockDetailID = 0;
    QString PModel;
    QString PProductor;
    QString PProductDate;
    QString PPackage;
    QString Punit;
    double PQuantity = 0;
    double Weight = 0;
    double PCostPrice = 0;
    double PPrice = 0;
    QString StoreLocation;
    QString CompanyCode;
    double PayAmount = 0;
    double PayTaxAmount = 0;
    QString PMemo;
    QString Packaging;
    QString Marking;
    QString Description;
    QString Description2;
    QString Description3;
    // Appending a line to Stocks does not fill this in. The name is spelled differently from the
    // head's property, so copying by equal names does not fill it either; assign it explicitly for
    // each line.
    QString InstockGuid;  // the head's InStockGUID
};

// An in-stock order head with its lines. The lines are held by value, so the
// order owns them outright: copying the order copies them, destroying it
// destroys each line once.
class TModelInstockEx : public TModelInstockOrder {
    // A Q_GADGET of its own gives the derived class its own meta-object. propertyCount() there
    // includes the 26 inherited properties, while propertyOffset() is already 26, so a loop that
    // starts at the offset sees none of them.
    Q_GADGET
public:
    // Not a Q_PROPERTY, so a walk over the properties covers the head alone and the lines need a
    // loop of their own. Assigning the order to a TModelInstockOrder drops the list, and since the
    // base has no virtual destructor, an order made with new must be deleted through its own type.
    QList<TModelInstockOrderDetail> Stocks;
};

// Head of a sales order (tables SalesOrder and, for processing orders,
// JiaGongOrder).
class TModelSellOrder {
    // Two pairs of tables share this head and its line type, and no member says which pair a row
    // belongs to, so the caller has to keep track of it.
    Q_GADGET
    Q_PROPERTY(qint32 SalesOrderID MEMBER SalesOrderID)
    Q_PROPERTY(QString SalesOrderGUID MEMBER SalesOrderGUID)
    Q_PROPERTY(QString OrderCode MEMBER OrderCode)
    Q_PROPERTY(QString CompanyCode MEMBER CompanyCode)
    Q_PROPERTY(QString CompanyName MEMBER CompanyName)
    Q_PROPERTY(QString Linkman MEMBER Linkman)
    Q_PROPERTY(QString Phone MEMBER Phone)
    Q_PROPERTY(QString Fax MEMBER Fax)
    Q_PROPERTY(QString Address MEMBER Address)
    Q_PROPERTY(QDateTime OrderDate MEMBER OrderDate)
    Q_PROPERTY(qint32 SalesStatus MEMBER SalesStatus)
    Q_PROPERTY(QDateTime SalesDate MEMBER SalesDate)
    Q_PROPERTY(QString ReleaseMethod MEMBER ReleaseMethod)
    Q_PROPERTY(qint32 SalesUserID MEMBER SalesUserID)
    Q_PROPERTY(QString SalesUserName MEMBER SalesUserName)
    Q_PROPERTY(QString SalePart MEMBER SalePart)
    Q_PROPERTY(QDateTime Deliverdate MEMBER Deliverdate)
    Q_PROPERTY(double DepositAmount MEMBER DepositAmount)
    Q_PROPERTY(QString PayCurrency MEMBER PayCurrency)
    Q_PROPERTY(double huirate MEMBER huirate)
    Q_PROPERTY(QString PayMethod MEMBER PayMethod)
    Q_PROPERTY(double PayAmount MEMBER PayAmount)
    Q_PROPERTY(double NeedPay MEMBER NeedPay)
    Q_PROPERTY(double TaxRate MEMBER TaxRate)
    Q_PROPERTY(QString Deliveryman MEMBER Deliveryman)
    Q_PROPERTY(double CarriageAmount MEMBER CarriageAmount)
    Q_PROPERTY(double OthersAmount MEMBER OthersAmount)
    Q_PROPERTY(QString ReceMoneyman MEMBER ReceMoneyman)
    Q_PROPERTY(QDate moneydate MEMBER moneydate)
    Q_PROPERTY(QString Remark MEMBER Remark)
    Q_PROPERTY(QDateTime CreateTime MEMBER CreateTime)
    Q_PROPERTY(qint32 AddUserID MEMBER AddUserID)
    Q_PROPERTY(QString AddUserName MEMBER AddUserName)
    Q_PROPERTY(bool Audited MEMBER Audited)
public:
    qint32 SalesOrderID = 0;
    QString SalesOrderGUID;
    QString OrderCode;
    QString CompanyCode;
    QString CompanyName;
    QString Linkman;
    QString Phone;
    QString Fax;
    QString Address;
    QDateTime OrderDate;
    qint32 SalesStatus = 0;
    QDateTime SalesDate;
    QString ReleaseMethod;
    qint32 SalesUserID = 0;
    QString SalesUserName;
    QString SalePart;
    QDateTime Deliverdate;
    double DepositAmount = 0;
    QString PayCurrency;
    double huirate = 0;
    QString PayMethod;
    double PayAmount = 0;
    double NeedPay = 0;
    double TaxRate = 0;
    QString Deliveryman;
    double CarriageAmount = 0;
    double OthersAmount = 0;
    QString ReceMoneyman;
    // The one QDate in this header: a day without a time, so compare it with the date-time members
    // by way of their date().
    QDate moneydate;
    QString Remark;
    QDateTime CreateTime;
    qint32 AddUserID = 0;
    QString AddUserName;
    bool Audited = false;
};

// A line of a sales order (tables SalesOrderDetail and JiaGongDetail).
class TModelSellOrderDetail {
    // Compared with the in-stock line, there is no Description3, while Psellprice, ReplaceModel
    // and the charges yunfei, Huikou and Qitafei are added; a copy by property name between the
    // two has no counterpart for these.
    Q_GADGET
    Q_PROPERTY(QString SalesOrderDetailGUID MEMBER SalesOrderDetailGUID)
    Q_PROPERTY(qint32 SalesOrderDetailID MEMBER SalesOrderDetailID)
    Q_PROPERTY(QString PModel MEMBER PModel)
    Q_PROPERTY(QString PProductor MEMBER PProductor)
    Q_PROPERTY(QString PPackage MEMBER PPackage)
    Q_PROPERTY(QString PProductDate MEMBER PProductDate)
    Q_PROPERTY(QString Packaging MEMBER Packaging)
    Q_PROPERTY(double PQuantity MEMBER PQuantity)
    Q_PROPERTY(double Weight MEMBER Weight)
    Q_PROPERTY(double PCostPrice MEMBER PCostPrice)
    Q_PROPERTY(double PPrice MEMBER PPrice)
    Q_PROPERTY(double Psellprice MEMBER Psellprice)
    Q_PROPERTY(QString StoreLocation MEMBER StoreLocation)
    Q_PROPERTY(QString Marking MEMBER Marking)
    Q_PROPERTY(QString CompanyCode MEMBER CompanyCode)
    Q_PROPERTY(double PaymentAmount MEMBER PaymentAmount)
    Q_PROPERTY(double PaymentTaxAmount MEMBER PaymentTaxAmount)
    Q_PROPERTY(QString ReplaceModel MEMBER ReplaceModel)
    Q_PROPERTY(QString PMemo MEMBER PMemo)
    Q_PROPERTY(QString SalesOrderGuid MEMBER SalesOrderGuid)
    Q_PROPERTY(QString Punit MEMBER Punit)
    Q_PROPERTY(double yunfei MEMBER yunfei)
    Q_PROPERTY(double Huikou MEMBER Huikou)
    Q_PROPERTY(double Qitafei MEMBER Qitafei)
    Q_PROPERTY(QString Description MEMBER Description)
    Q_PROPERTY(QString Description2 MEMBER Description2)
public:
    QString SalesOrderDetailGUID;
    qint32 SalesOrderDetailID = 0;
    QString PModel;
    QString PProductor;
    QString PPackage;
    QString PProductDate;
    QString Packaging;
    double PQuantity = 0;
    double Weight = 0;
    double PCostPrice = 0;
    double PPrice = 0;
    double Psellprice = 0;
    QString StoreLocation;
    QString Marking;
    QString CompanyCode;
    double PaymentAmount = 0;
    double PaymentTaxAmount = 0;
    QString ReplaceModel;
    QString PMemo;
    // The same rule as for in-stock lines: spelled unlike the head's property and not set by
    // adding the line to Stocks.
    QString SalesOrderGuid;  // the head's SalesOrderGUID
    QString Punit;
    double yunfei = 0;   // freight
    double Huikou = 0;   // rebate
    double Qitafei = 0;  // other fee
    QString Description;
    QString Description2;
};

// A sales order head with its lines, owned by value as in TModelInstockEx.
class TModelSellOrderEx : public TModelSellOrder {
    Q_GADGET
public:
    // QList shares its storage between copies until one is changed, so passing an order by value
    // does not copy the lines at once; the first non-const access to a shared list, even a
    // non-const operator[], does. Loop over a const list when only reading.
    QList<TModelSellOrderDetail> Stocks;
};

// A cash or bank account (table Ebank).
class TmodelBank {
    Q_GADGET
    Q_PROPERTY(qint32 BankID MEMBER BankID)
    Q_PROPERTY(QString BankGuid MEMBER BankGuid)
    Q_PROPERTY(QString Bankname MEMBER Bankname)
    Q_PROPERTY(QString Accountname MEMBER Accountname)
    Q_PROPERTY(QString Passport MEMBER Passport)
    Q_PROPERTY(double Balance MEMBER Balance)
public:
    qint32 BankID = 0;
    QString BankGuid;
    QString Bankname;
    QString Accountname;
    QString Passport;  // account number
    // A plain figure in this object: changing it books nothing, and two objects of the same
    // account can hold different balances.
    double Balance = 0;
};

// A user account (table UserAccount).
class TUserinfo {
    Q_GADGET
    Q_PROPERTY(qint32 Userid MEMBER Userid)
    Q_PROPERTY(QString Username MEMBER Username)
    Q_PROPERTY(QString UserPwd MEMBER UserPwd)
    Q_PROPERTY(qint32 UserType MEMBER UserType)
    Q_PROPERTY(QString RealName MEMBER RealName)
    Q_PROPERTY(qint32 ValidationType MEMBER ValidationType)
    Q_PROPERTY(QString ComputerGUID MEMBER ComputerGUID)
    Q_PROPERTY(qint32 Onlinestatus MEMBER Onlinestatus)
    Q_PROPERTY(QDateTime LastLoginTime MEMBER LastLoginTime)
    Q_PROPERTY(QString LastLoginIP MEMBER LastLoginIP)
    Q_PROPERTY(qint32 LoginTimes MEMBER LoginTimes)
public:
    qint32 Userid = 0;
    QString Username;
    // QString compares with regard to case, so a text to be compared with this one must be in
    // upper-case hexadecimal as well.
    QString UserPwd;      // upper-case hexadecimal DES text, never the password
    qint32 UserType = 0;  // 1 administrator
    QString RealName;
    qint32 ValidationType = 0;  // 2 bound to one computer
    QString ComputerGUID;       // network-address text of that computer
    qint32 Onlinestatus = 0;
    QDateTime LastLoginTime;
    QString LastLoginIP;
    qint32 LoginTimes = 0;
};

// A department or group (table UserDepart).
class TDepartInfo {
    Q_GADGET
    Q_PROPERTY(qint32 DepartID MEMBER DepartID)
    Q_PROPERTY(QString DepartName MEMBER DepartName)
    Q_PROPERTY(qint32 ManagerUserID MEMBER ManagerUserID)
public:
    qint32 DepartID = 0;
    QString DepartName;
    // The default already means that a new department has no manager.
    qint32 ManagerUserID = 0;  // 0 for none
};

// A currency (table Currency). Publish carries the column Published.
class TCurrency {
    Q_GADGET
    Q_PROPERTY(qint32 ID MEMBER ID)
    Q_PROPERTY(QString Name MEMBER Name)
    Q_PROPERTY(QString CurrencyCode MEMBER CurrencyCode)
    Q_PROPERTY(double Rate MEMBER Rate)
    Q_PROPERTY(bool Publish MEMBER Publish)
    Q_PROPERTY(qint32 Displayorder MEMBER Displayorder)
    Q_PROPERTY(QDateTime Createtime MEMBER Createtime)
    Q_PROPERTY(QDateTime UpdateTime MEMBER UpdateTime)
public:
    qint32 ID = 0;
    QString Name;
    QString CurrencyCode;
    // 0 until set, as with huirate in the order heads, so test it before dividing.
    double Rate = 0;
    bool Publish = false;
    qint32 Displayorder = 0;
    QDateTime Createtime;
    QDateTime UpdateTime;
};

// The mode a document entry window is opened in.
enum TOperType {
    // The values run 0, 1, 2, and the names are visible without a prefix, since the enum is
    // unscoped. A zero-initialized variable therefore means a new document; putting a mode in
    // front or between would shift the numbers.
    OTAdd,   // a new document
    OTmodi,  // change a stored document that is not audited
    OTLook,  // show an audited document, no saving
};
