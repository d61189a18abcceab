#pragma once
// Tbaseform: the base of every module window and its road to the data
// service: named pool datasets, queries, single statements, batches and the
// operation log. The business reads and writes live in foundation/records,
// by table group; the methods below by their old names only hand over to
// them, so that a window written against those names keeps working.
//
// Texts are QString here and UTF-8 std::string below this class.
//
// The show, create and close behaviour of the windows (rights, captions,
// hidden columns, grid layouts) lives in a file of its own; FormCreate,
// FormShow and FormClose are its hooks, which every module window calls
// first from its own handlers. FormShow never throws: what it cannot read
// leaves the window with its designed look.
#include "CorvaClient/foundation/models/customer_models.h"
#include "CorvaClient/foundation/models/instock_models.h"
#include "CorvaClient/foundation/models/oper_type.h"
#include "CorvaClient/foundation/models/quote_models.h"
#include "CorvaClient/foundation/models/sales_models.h"
#include "CorvaClient/foundation/models/stock_models.h"
#include "CorvaClient/foundation/records/operation_log.h"
#include "CorvaClient/foundation/records/shared_lists.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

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

    // ---- the road to the data service -------------------------------------------
    TClientDataSet* GetAnQuery(const QString& qryname);
    // Fills CDS with the rows of the SELECT; later posts and deletes of CDS
    // become statements. A refused statement raises rd::RemoteError.
    void QuerySql(const QString& sql, TClientDataSet* CDS);
    // False only when the link could not be logged in again.
    bool ExecAnSql(const QString& sql);
    // All lines in one transaction: stored whole or not at all.
    bool ExecBatchSql(const QStringList& sqls);
    QString QueryOneField(const QString& sql);
    // A row of the operation log on its own; a change writes its row in its
    // own batch instead (records::GuardedBatch::Log).
    void AddLog(const QString& OPName, const QString& OldData, const QString& NewData, int OpType);
    template <class TOld, class TNew>
    void AddLog(const QString& OPName, const TOld* OldData, const TNew* NewData, int OpType) {
        AddLog(OPName, records::LogText(OldData), records::LogText(NewData), OpType);
    }

    // ---- by their old names: see foundation/records ------------------------------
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
    bool addCustomer(TModelcustomer& value);
    QList<TModelCustomerMan> GetLinkManlist(const QString& guid);
    bool AddLinkManList(QList<TModelCustomerMan>& value);

    bool SaveStocks(const QList<TModelsimpleIC>& stocks, bool checkdump, QLabel* note);
    bool CleanStock(const QString& wherestr);

    bool AddQuotePrice(TModelQuotePrice& quoteprice);
    bool UpdateQuotePrice(TModelQuotePrice& Quoteprice);
    bool AddQuoteBao(const QString& quotepriceguid, const QString& baocmpcode, const QString& baolinkman,
                     const QString& baophone, const QString& quoteprice, const QString& remark,
                     const QString& addusername, int adduserid);

    bool AddBuyOrder(const TModelInstockEx& order);
    bool AddBuyMainOrder(const TModelInstockOrder& order);
    bool UpdateBuyMainOrder(const TModelInstockOrder& order);
    bool AddBuydetailOrder(const TModelInstockOrderDetail& detail);
    bool DelBuyMainOrder(const QString& Guid);
    bool DelBuyDetailOrder(const QString& Guid);
    TModelInstockEx GetBuyOrder(const QString& OrderGuid);
    QList<TModelInstockOrderDetail> GetBuyDetailOrders(const QString& OrderGuid);

    bool AddSellOrder(const TModelSellOrderEx& order);
    bool AddMainSellOrder(const TModelSellOrder& order);
    bool UpdateMainSellOrder(const TModelSellOrder& order);
    bool AddDetailSellOrder(const TModelSellOrderDetail& detail);
    bool DelMainsellOrder(const QString& Guid);
    bool DelDetailSellOrder(const QString& Guid);
    TModelSellOrderEx GetSellOrder(const QString& guid);
    QList<TModelSellOrderDetail> GetSellOrderDetail(const QString& guid);

    bool AddjiagongOrder(const TModelSellOrderEx& order);
    bool AddMainjiagongOrder(const TModelSellOrder& order);
    bool AddDetailjiagongOrder(const TModelSellOrderDetail& detail);

    QString GetMaxSellOrderNum();
    QString GetMaxBuyOrderNum();
    QString Getmaxjiagongordernum();

protected:
    // A window whose own show handler does not run the show step gets it
    // once that handler is done, so that rights, captions and hidden
    // columns reach every window.
    bool event(QEvent* event) override;

    // The pool dataset of the user-name list.
    TClientDataSet* tmpusercds = nullptr;

private:
    int showSteps_ = 0;  // how often the show step ran
};
