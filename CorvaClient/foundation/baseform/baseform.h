#pragma once
// Tbaseform: the base of every module window. Its methods are the only road
// from a window to the data service: named pool datasets, queries, single
// statements and batches, and the business writes and reads that many
// windows share (operation log, shared lists, customers, stock, orders,
// quotations, document numbers).
//
// Texts are QString here and UTF-8 std::string below this class.
//
// The show, create and close behaviour of the windows (rights, captions,
// hidden columns, grid layouts) lives in a file of its own; FormCreate,
// FormShow and FormClose are its hooks, which every module window calls
// first from its own handlers.
#include "CorvaClient/foundation/models/models.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QMetaObject>
#include <QMetaProperty>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

class QLabel;
class TClientDataSet;
class TDBMrg;
class TRmoHelper;

// The two process-wide data objects, created by the main window at start and
// kept until the process ends; windows never free them.
extern TRmoHelper* ClientRmoHelper;
extern TDBMrg* ClientDBMrg;

// Lets the posting of dataset edits tell the user why it refused a post or
// delete ("无法自动提交，请先执行select", "SQL语句错误！") in a message box.
void ShowPostingMessages(TRmoHelper& helper);

// A process-wide list of objects under text keys that compare without regard
// to case; the first object added under a key stays.
template <class T>
class TKeyedList {
public:
    int Count() const { return static_cast<int>(keys_.size()); }
    bool IsEmpty() const { return keys_.isEmpty(); }
    void Clear() {
        keys_.clear();
        items_.clear();
    }
    int IndexOf(const QString& key) const {
        for (int i = 0; i < keys_.size(); ++i)
            if (keys_[i].compare(key, Qt::CaseInsensitive) == 0) return i;
        return -1;
    }
    // False (and nothing added) when the key is present.
    bool Add(const QString& key, const T& item) {
        if (IndexOf(key) >= 0) return false;
        keys_.append(key);
        items_.append(item);
        return true;
    }
    void Remove(const QString& key) {
        int i = IndexOf(key);
        if (i >= 0) {
            keys_.removeAt(i);
            items_.removeAt(i);
        }
    }
    const QString& Key(int i) const { return keys_[i]; }
    const T& Item(int i) const { return items_[i]; }
    const T* Find(const QString& key) const {
        int i = IndexOf(key);
        return i < 0 ? nullptr : &items_[i];
    }

private:
    QStringList keys_;
    QList<T> items_;
};

extern QStringList UserNameCache;
extern TKeyedList<TmodelBank> BankList;
extern TKeyedList<TCurrency> CurrencyList;
extern TKeyedList<TModelcustomer> CustomerList;
extern TKeyedList<TModelcustomer> ProviderList;

class Tbaseform : public QWidget {
    Q_OBJECT
public:
    explicit Tbaseform(QWidget* parent = nullptr);
    ~Tbaseform() override;

    // Hooks of the windows' own create, show and close handlers.
    virtual void FormCreate();
    virtual void FormShow();
    virtual void FormClose();
    // Enables the right-governed actions of f by the user's rights.
    void Checkrule(QWidget* f);

    // ---- data access --------------------------------------------------------
    TClientDataSet* GetAnQuery(const QString& qryname);
    // Fills CDS with the rows of the SELECT; later posts and deletes of CDS
    // become statements. A refused statement raises rd::RemoteError.
    void QuerySql(const QString& sql, TClientDataSet* CDS);
    // False only when the link could not be logged in again.
    bool ExecAnSql(const QString& sql);
    // All lines in one transaction: stored whole or not at all.
    bool ExecBatchSql(const QStringList& sqls);
    QString QueryOneField(const QString& sql);

    // ---- operation log, shared lists, customers --------------------------------
    void AddLog(const QString& OPName, const QString& OldData, const QString& NewData, int OpType);
    // The rows as log texts: texts and numbers of the objects' properties.
    template <class TOld, class TNew>
    void AddLog(const QString& OPName, const TOld* OldData, const TNew* NewData, int OpType) {
        AddLog(OPName, ObjectLogText(OldData), ObjectLogText(NewData), OpType);
    }
    template <class T>
    static QString ObjectLogText(const T* object) {
        return object ? GadgetLogText(T::staticMetaObject, object) : QString();
    }
    static QString GadgetLogText(const QMetaObject& meta, const void* gadget);

    QString GetAllKestlabelEditString() const;
    QStringList GetUserNameList();
    void Getbanklist();
    void GetCurrencyList();
    void GetAllCustomer();
    void GetAllProvider();
    QStringList GetAllCompanyCode();
    bool AddQryhistory(const QString& keyword);
    QStringList Getqryhistory();
    TModelcustomer GetCustomer(const QString& gid);
    bool CustomerExists(const QString& Companycode, int Customertype);
    TModelcustomer GetCustomerByCode(const QString& code, int CustomerType);
    // Fills the GUID (when empty), creator and times into `value`.
    bool addCustomer(TModelcustomer& value);
    QList<TModelCustomerMan> GetLinkManlist(const QString& guid);
    // Fills empty contact GUIDs into the list.
    bool AddLinkManList(QList<TModelCustomerMan>& value);

    // ---- stock ------------------------------------------------------------------
    // False when any of its batches failed.
    bool SaveStocks(const QList<TModelsimpleIC>& stocks, bool checkdump, QLabel* note);
    // The statement that stores one line: with `checkdump`, an addition to
    // the matching row when there is one (looked up through `ds`), else an
    // insert.
    QString StockSaveStatement(const TModelsimpleIC& line, bool checkdump, TClientDataSet* ds);
    static QString StockInsertSql(const TModelsimpleIC& line);
    bool CleanStock(const QString& wherestr);

    // ---- inquiries and offers -------------------------------------------------
    bool AddQuotePrice(TModelQuotePrice& quoteprice);
    bool UpdateQuotePrice(TModelQuotePrice& Quoteprice);
    bool AddQuoteBao(const QString& quotepriceguid, const QString& baocmpcode, const QString& baolinkman,
                     const QString& baophone, const QString& quoteprice, const QString& remark,
                     const QString& addusername, int adduserid);

    // ---- in-stock orders ------------------------------------------------------
    // A document goes as one batch: header and lines stored together or not
    // at all.
    // `guards` go first in the batch: statements that refuse it (a number
    // stored meanwhile by another user).
    bool AddBuyOrder(const TModelInstockEx& order, const QStringList& guards = {});
    bool AddBuyMainOrder(const TModelInstockOrder& order);
    bool UpdateBuyMainOrder(const TModelInstockOrder& order);
    bool AddBuydetailOrder(const TModelInstockOrderDetail& detail);
    bool DelBuyMainOrder(const QString& Guid);
    bool DelBuyDetailOrder(const QString& Guid);
    // The stored order replaced by `order` (header and lines) in one batch.
    bool UpdateBuyOrder(const TModelInstockEx& order);
    // Header and lines deleted in one batch.
    bool DelBuyOrder(const QString& Guid);
    TModelInstockEx GetBuyOrder(const QString& OrderGuid);
    QList<TModelInstockOrderDetail> GetBuyDetailOrders(const QString& OrderGuid);

    // ---- sales orders -----------------------------------------------------------
    bool AddSellOrder(const TModelSellOrderEx& order, const QStringList& guards = {});
    bool AddMainSellOrder(const TModelSellOrder& order);
    bool UpdateMainSellOrder(const TModelSellOrder& order);
    bool AddDetailSellOrder(const TModelSellOrderDetail& detail);
    bool DelMainsellOrder(const QString& Guid);
    bool DelDetailSellOrder(const QString& Guid);
    bool UpdateSellOrder(const TModelSellOrderEx& order);
    bool DelSellOrder(const QString& Guid);
    TModelSellOrderEx GetSellOrder(const QString& guid);
    QList<TModelSellOrderDetail> GetSellOrderDetail(const QString& guid);

    // ---- processing orders ------------------------------------------------------
    bool AddjiagongOrder(const TModelSellOrderEx& order, const QStringList& guards = {});
    bool AddMainjiagongOrder(const TModelSellOrder& order);
    bool AddDetailjiagongOrder(const TModelSellOrderDetail& detail);

    // ---- document numbers -------------------------------------------------------
    // The last stored code ("" when there is none).
    QString GetMaxSellOrderNum();
    QString GetMaxBuyOrderNum();
    QString Getmaxjiagongordernum();
    // The code that follows `lastCode`: mode 0 prefix, date and a four-digit
    // daily sequence; mode 1 a running number. Nothing when the last code
    // does not end in a number (mode 0) or holds no digit (mode 1).
    static std::optional<QString> NextOrderCode(const QString& lastCode, const QString& prefix, int mode,
                                                const QDate& today);

protected:
    // A plain message to the user (a message box; tests override it).
    virtual void ShowMessage(const QString& text);

    // The pool dataset of the user-name list.
    TClientDataSet* tmpusercds = nullptr;

private:
    // Sends one statement, or the statements as one batch; a failure gives
    // false (and its message to the dated log when `logFailure`).
    bool WriteOrFalse(const QStringList& statements, bool asBatch, bool logFailure);
    TModelcustomer CustomerFromQuery(const QString& sql, bool withCredit);
};
