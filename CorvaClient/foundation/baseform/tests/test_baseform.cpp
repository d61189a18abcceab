// The base window's data access and business methods against a real data
// service on a loopback port: the exact statements each method sends and the
// rows it leaves behind.
#include "CorvaClient/foundation/baseform/baseform.h"

#include "remotedata/dataset/client_data_set.h"
#include "remotedata/dataset/db_mrg.h"
#include "testing/gui_test_env.h"
#include "CorvaClient/foundation/controls/kest_label_edit.h"
#include "CorvaClient/foundation/baseform/login_state.h"
#include "remotedata/text/machine_text.h"
#include "remotedata/protocol/protocol.h"
#include "remotedata/protocol/rmo_helper.h"
#include "testing/service_fixture.h"
#include "CorvaClient/foundation/baseform/sql_forms.h"
#include "CorvaClient/foundation/records/document_numbers.h"
#include "CorvaClient/foundation/records/guarded_batch.h"
#include "CorvaClient/foundation/records/order_records.h"

#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QRegularExpression>

#include <functional>

namespace {

class TestForm : public Tbaseform {};

QDateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s));
}

// Each test gets a service of its own, a logged-in connection and a window. The window's methods
// reach the service through process-wide pointers and read the user, the rights and the cached
// lists from globals, so SetUp puts these into a known state. A test may change them freely, since
// the next SetUp sets them again.
class BaseformTest : public svctest::ServiceTest {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        StartService();
        helper_ = std::make_unique<TRmoHelper>(Port(), rd::kDefaultLoginKey, 0);
        // A failed login ends SetUp here; the test body is then skipped, but TearDown still runs
        // and must cope with members that were not created.
        ASSERT_TRUE(helper_->ReConnSvr("127.0.0.1", Port(), "admin", "admin"));
        pool_ = std::make_unique<TDBMrg>(5, TDBMrg::Countdown::Manual);
        // The globals only borrow these objects; the fixture owns them and clears the pointers
        // before it frees them.
        ClientRmoHelper = helper_.get();
        ClientDBMrg = pool_.get();
        CurrentUserId = 1;
        CurrentUserName = QStringLiteral("admin");
        // Tests start as an administrator. Those about an ordinary user set the type to 0
        // themselves.
        CurrentUserType = 1;
        GridColumnList.clear();
        SellOrderCodeMode = BuyOrderCodeMode = 0;
        // These two caches outlive a test. Left filled, they would keep the methods that read them
        // from sending a request, and the captured statements would depend on which test ran
        // before.
        UserNameCache.clear();
        CurrencyList.Clear();
        form_ = std::make_unique<TestForm>();
    }
    void TearDown() override {
        // The window goes first, while the connection and the pool it works with still exist. The
        // service is stopped last, after its client is gone.
        form_.reset();
        ClientRmoHelper = nullptr;
        ClientDBMrg = nullptr;
        helper_.reset();
        pool_.reset();
        ServiceTest::TearDown();
    }

    // "command: text" per statement sent while `action` ran, with new GUIDs,
    // the current date-time and this computer's name made readable.
    QStringList Capture(const std::function<void()>& action) {
        QStringList sent;
        // One request can carry several texts, as a batch does. Each becomes a line of its own
        // under the same command number, so the list shows the order of the statements but not
        // where a batch ends.
        helper_->SetOnSend([&](const rd::SentRequest& r) {
            for (const auto& text : r.texts)
                sent << QString::number(r.command) + QStringLiteral(": ") + Normalised(QString::fromStdString(text));
        });
        action();
        // The callback holds a reference to the local list and must be removed before this
        // returns. An action that throws would skip the removal, so StatementTest catches
        // exceptions inside the action it passes.
        helper_->SetOnSend(nullptr);
        return sent;
    }
    // Replaces what differs from run to run or from computer to computer, so that the rest can be
    // compared letter by letter with a stored file.
    static QString Normalised(QString text) {
        // Only upper-case GUIDs in braces match, the form NewGuidText gives. The lookahead leaves
        // out those that begin with B0000000, C0000000 or D0000000, which belong to the sample
        // documents: they are fixed and have to show in the expected text.
        static const QRegularExpression guid(
            QStringLiteral("\\{(?![BCD]0000000)[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}"));
        const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        // The time is optional because a date-time at midnight is written as the date alone. Only
        // today's date is replaced; a sample date such as '2024-03-05' stays and is compared.
        text.replace(QRegularExpression(QStringLiteral("'") + today + QStringLiteral("( \\d\\d:\\d\\d:\\d\\d)?'")),
                     QStringLiteral("'NOW'"));
        text.replace(guid, QStringLiteral("{NEW}"));
        const QString host = QString::fromStdString(GetComputerNameText());
        // With an empty name the pattern would be '' and each empty text in a statement would turn
        // into 'HOST'.
        if (!host.isEmpty()) text.replace(QStringLiteral("'") + host + QStringLiteral("'"), QStringLiteral("'HOST'"));
        return text;
    }
    std::string One(const std::string& sql) { return Scalar(sql).ToString(); }
    TestForm& F() { return *form_; }
    std::unique_ptr<TRmoHelper> helper_;
    std::unique_ptr<TDBMrg> pool_;
    std::unique_ptr<TestForm> form_;
};

// ---- sample documents ----------------------------------------------------------

TModelInstockEx BuyOrder() {
    // The values are picked to strain the statement forms: a name with a quote, an address with a
    // line break, a date at midnight beside one with a time. Tests that change the order work on a
    // copy, since each call builds a new one.
    TModelInstockEx o;
    o.InStockGUID = QStringLiteral("{B0000000-0000-0000-0000-000000000001}");
    o.OrderCode = QStringLiteral("RK202403050001");
    o.CompanyCode = QStringLiteral("SUP01");
    o.CompanyName = QStringLiteral("深圳华强");
    o.Linkman = QStringLiteral("O'Neil");
    o.Phone = QStringLiteral("0755-1");
    o.Address = QStringLiteral("一楼\r\n二楼");
    o.InStockDate = At(2024, 3, 5);
    o.BuyerUserID = 1;
    o.BuyerUserName = QStringLiteral("admin");
    o.PayCurrency = QStringLiteral("人民币");
    o.PayMethod = QStringLiteral("现金");
    o.PayAmount = 100;
    o.TotalAmount = 117.5;
    o.TaxRate = 17;
    o.ReceiveMan = QStringLiteral("张三");
    o.CarriageAmount = 5.25;
    o.CreateTime = At(2024, 3, 5, 9, 30);
    o.AddUserID = 1;
    o.AddUserName = QStringLiteral("admin");
    o.huirate = 6.5;
    for (int i = 1; i <= 3; ++i) {
        TModelInstockOrderDetail d;
        d.InStockDetailGUID = QStringLiteral("{B0000000-0000-0000-0000-00000000010%1}").arg(i);
        d.PModel = QStringLiteral("LM358-%1").arg(i);
        d.PProductor = QStringLiteral("TI");
        // Gives 1.006, 2.012 and 3.018. Three decimals show whether a writer rounds; the test that
        // reads the order back expects 3.018 in the third line.
        d.PQuantity = 1.006 * i;
        // As a double this sum is not exactly 0.3 but 0.30000000000000004, so a number form with
        // too many digits would show in the statement.
        d.PCostPrice = 0.1 + 0.2;
        d.PayAmount = 12.5;
        d.PayTaxAmount = 14.625;
        d.InstockGuid = o.InStockGUID;
        o.Stocks << d;
    }
    return o;
}

// Like BuyOrder this holds awkward values: a quote in the company name, a percent sign in the
// remark and amounts with more decimals than are kept. All three lines carry the order's GUID,
// which is how they are found again.
TModelSellOrderEx SellOrder() {
    TModelSellOrderEx o;
    o.SalesOrderGUID = QStringLiteral("{C0000000-0000-0000-0000-000000000001}");
    o.OrderCode = QStringLiteral("CK202403050012");
    o.CompanyCode = QStringLiteral("CUS01");
    o.CompanyName = QStringLiteral("客户'一");
    o.OrderDate = At(2024, 3, 5, 14, 5, 6);
    o.SalesStatus = 2;
    o.SalesDate = At(2024, 3, 6);
    o.ReleaseMethod = QStringLiteral("货运");
    o.SalesUserID = 7;
    o.SalesUserName = QStringLiteral("李四");
    o.Deliverdate = At(2024, 3, 7);
    o.DepositAmount = 10;
    o.PayCurrency = QStringLiteral("美元");
    o.PayMethod = QStringLiteral("挂欠");
    o.PayAmount = 0;
    // Five decimals, one more than survives: the order reads back with 1234.5679.
    o.NeedPay = 1234.56789;
    o.TaxRate = 13;
    o.CarriageAmount = 1.5;
    o.Remark = QStringLiteral("50% off");
    o.CreateTime = At(2024, 3, 5, 14, 5, 6);
    o.AddUserID = 1;
    o.AddUserName = QStringLiteral("admin");
    o.moneydate = QDate(2024, 4, 5);
    o.huirate = 7.1234;
    for (int i = 1; i <= 3; ++i) {
        TModelSellOrderDetail d;
        d.SalesOrderDetailGUID = QStringLiteral("{C0000000-0000-0000-0000-00000000010%1}").arg(i);
        d.PModel = QStringLiteral("NE555-%1").arg(i);
        // A processing line stores this as 1.01 and a sales line as 1.006, so one sample shows
        // both roundings.
        d.PQuantity = 1.006;
        d.Weight = 0.5;
        d.PCostPrice = 2;
        d.Psellprice = 3.25;
        d.PaymentAmount = 3.2695;
        d.PaymentTaxAmount = 3.69454;
        d.SalesOrderGuid = o.SalesOrderGUID;
        d.Punit = QStringLiteral("PCS");
        d.yunfei = 0.1;
        o.Stocks << d;
    }
    return o;
}

// The offered price is the parameter because it decides two things: whether the inquiry counts as
// finished and whether an offer row goes with it.
TModelQuotePrice Inquiry(const QString& offered) {
    TModelQuotePrice q;
    q.QuotePriceGUID = QStringLiteral("{D0000000-0000-0000-0000-000000000001}");
    // Ten characters longer than AddQuotePrice keeps, so the cut to 50 shows.
    q.PModel = QString(60, QLatin1Char('M'));
    q.PProductor = QStringLiteral("ADI");
    q.PQuantity = 1.006;
    q.CompanyCode = QStringLiteral("CUS01");
    q.Linkman = QStringLiteral("王五");
    q.ExpectPrice = QStringLiteral("1.2");
    q.QuotePrice = offered;
    q.Remark = QStringLiteral("急");
    q.AddUserID = 1;
    q.AddUserName = QStringLiteral("admin");
    q.OrderLevel = QStringLiteral("A");
    q.Huoqi = QStringLiteral("现货");
    q.Quotetype = 1;
    q.Baocmpcode = QStringLiteral("SUP01");
    q.BaoLinkman = QStringLiteral("赵六");
    return q;
}

// ---- exact statements ----------------------------------------------------------

// The statements a case sends, one "command: text" per line, are kept in
// golden/<case>.sql beside the tests. CORVA_UPDATE_GOLDEN=1 writes what was
// sent instead, for a change that means to alter them.
struct StatementCase {
    // Serves as the test's name and as the name of its golden file, so it must be unique and made
    // of letters, digits or underscores.
    const char* name;
    std::function<void(TestForm&)> call;
};

QString GoldenPath(const char* name) {
    return QStringLiteral(CORVA_TEST_DATA_DIR "/golden/") + QString::fromUtf8(name) + QStringLiteral(".sql");
}

// A missing file is reported as a failure and read as no lines. The comparison then fails too and
// prints the statements that were sent.
QStringList Golden(const char* name) {
    QFile file(GoldenPath(name));
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "no golden file " << GoldenPath(name).toStdString();
        return {};
    }
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    // WriteGolden ends each line with a line feed, so "a\nb\n" splits into "a", "b" and an empty
    // rest. An empty file likewise becomes an empty list, which fits a case that sends nothing.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

// Replaces the whole file. The form of one statement per line holds because SqlT writes a line
// break inside a value as a char() join; a raw one would be read back as two statements.
void WriteGolden(const char* name, const QStringList& lines) {
    QFile file(GoldenPath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    for (const QString& line : lines) file.write(line.toUtf8() + '\n');
}

class StatementTest : public BaseformTest, public ::testing::WithParamInterface<StatementCase> {};

TEST_P(StatementTest, SendsExactlyTheseStatements) {
    // The text is what counts here, whatever the service makes of it.
    QStringList sent = Capture([&] {
        // Many cases name rows or keys that do not exist, and the service may refuse them. The
        // request has been recorded by then, and catching here lets Capture remove its callback.
        try {
            GetParam().call(F());
        } catch (const std::exception&) {
        }
    });
    // In this mode the comparison below reads what was just written, so it passes; the difference
    // has to be looked at in the changed files.
    if (qEnvironmentVariableIsSet("CORVA_UPDATE_GOLDEN")) WriteGolden(GetParam().name, sent);
    EXPECT_EQ(sent, Golden(GetParam().name));
}

// Each case calls one method with fixed input. Cases that change globals such as CurrentUserType
// or SellOrderCodeMode need not restore them, because SetUp runs before each case. A new case
// needs its golden file, which a run with CORVA_UPDATE_GOLDEN set creates.
INSTANTIATE_TEST_SUITE_P(
    Methods, StatementTest,
    ::testing::Values(
        StatementCase{"AddLogText",
                      [](TestForm& f) { f.AddLog(QStringLiteral("登录成功!"), QString(), QStringLiteral("admin"), 0); }},
        StatementCase{"AddLogObjects",
                      [](TestForm& f) {
                          TModelSellOrder order;
                          order.PayAmount = 12.5;
                          order.SalesStatus = 2;
                          order.OrderCode = QStringLiteral("CK1");
                          order.OrderDate = At(2024, 3, 5, 10);
                          // The cast gives the missing old row a type; a bare nullptr would not
                          // say which kind of row is meant. This is the log call of a row that has
                          // no earlier state.
                          f.AddLog(QStringLiteral("修改销售单"), static_cast<TModelSellOrder*>(nullptr), &order, 2);
                      }},
        StatementCase{"UserNames", [](TestForm& f) { f.GetUserNameList(); }},
        StatementCase{"Banks", [](TestForm& f) { f.Getbanklist(); }},
        StatementCase{"Currencies", [](TestForm& f) { f.GetCurrencyList(); }},
        StatementCase{"CustomersOfAnAdministrator", [](TestForm& f) { f.GetAllCustomer(); }},
        StatementCase{"CustomersOfAUser",
                      [](TestForm& f) {
                          CurrentUserType = 0;
                          f.GetAllCustomer();
                      }},
        StatementCase{"SuppliersOfAUserWithTheRight",
                      [](TestForm& f) {
                          CurrentUserType = 0;
                          // Granted only for this case: SetUp empties the list again, so the next
                          // case shows the same call without the right.
                          GridColumnList << QStringLiteral("lookallprovider");
                          f.GetAllProvider();
                      }},
        StatementCase{"SuppliersOfAUser",
                      [](TestForm& f) {
                          CurrentUserType = 0;
                          f.GetAllProvider();
                      }},
        StatementCase{"CompanyCodes", [](TestForm& f) { f.GetAllCompanyCode(); }},
        StatementCase{"AddHistory", [](TestForm& f) { f.AddQryhistory(QStringLiteral("LM'358")); }},
        StatementCase{"History", [](TestForm& f) { f.Getqryhistory(); }},
        StatementCase{"CustomerByGuid", [](TestForm& f) { f.GetCustomer(QStringLiteral("{X'}")); }},
        StatementCase{"CustomerByCode", [](TestForm& f) { f.GetCustomerByCode(QStringLiteral("C1"), 2); }},
        StatementCase{"CustomerExists", [](TestForm& f) { f.CustomerExists(QStringLiteral("C1"), 1); }},
        StatementCase{"AddCustomer",
                      [](TestForm& f) {
                          TModelcustomer c;
                          c.CompanyName = QStringLiteral("华强ABC电子");
                          c.CompanyCode = QStringLiteral("C9");
                          c.CustomerType = 1;
                          c.zq = 30;
                          c.Xingyong = 5000.5;
                          f.addCustomer(c);
                      }},
        StatementCase{"ContactsOfOneCustomer", [](TestForm& f) { f.GetLinkManlist(QStringLiteral("{G}")); }},
        StatementCase{"AllContacts", [](TestForm& f) { f.GetLinkManlist(QString()); }},
        StatementCase{"AddContacts",
                      [](TestForm& f) {
                          TModelCustomerMan man;
                          man.CustomerGUID = QStringLiteral("{G}");
                          // The quote shows that contact texts are quoted like other values.
                          man.Name = QStringLiteral("D'Arcy");
                          man.QQ = QStringLiteral("123");
                          QList<TModelCustomerMan> list{man};
                          f.AddLinkManList(list);
                      }},
        StatementCase{"CleanAllStock", [](TestForm& f) { f.CleanStock(QStringLiteral("  ")); }},
        StatementCase{"CleanSomeStock", [](TestForm& f) { f.CleanStock(QStringLiteral("where Pmodel='X'")); }},
        StatementCase{"SaveStockInserts",
                      [](TestForm& f) {
                          // Traces StockInsertSql: the maker is a single space and the weight is
                          // 0, so both columns are left out, while the price of 0 is still
                          // written. The memo's line break must not split the statement. With
                          // checkdump false no lookup comes before the insert.
                          TModelsimpleIC line;
                          line.ICGUID = QStringLiteral("{S1}");
                          line.PModel = QStringLiteral("LM358");
                          line.PProductor = QStringLiteral(" ");
                          line.PQuantity = 1e-5;
                          line.PCostPrice = 1234567.125;
                          line.Weight = 0;
                          line.PMemo = QStringLiteral("a\nb");
                          f.SaveStocks({line}, false, nullptr);
                      }},
        StatementCase{"QuotePriceWithoutOffer",
                      [](TestForm& f) {
                          TModelQuotePrice q = Inquiry(QStringLiteral(" "));
                          f.AddQuotePrice(q);
                      }},
        StatementCase{"QuotePriceWithOffer",
                      [](TestForm& f) {
                          TModelQuotePrice q = Inquiry(QStringLiteral("12"));
                          f.AddQuotePrice(q);
                      }},
        StatementCase{"UpdateQuotePrice",
                      [](TestForm& f) {
                          TModelQuotePrice q = Inquiry(QStringLiteral("12"));
                          // Inquiry's model of 60 characters is replaced because UpdateQuotePrice
                          // does not shorten it, unlike AddQuotePrice.
                          q.PModel = QStringLiteral("AD620");
                          q.Description = QStringLiteral("d1");
                          f.UpdateQuotePrice(q);
                      }},
        StatementCase{"AddOffer",
                      [](TestForm& f) {
                          f.AddQuoteBao(QStringLiteral("{Q}"), QStringLiteral("S1"), QStringLiteral("L"),
                                        QStringLiteral("P"), QStringLiteral("9.9"), QStringLiteral("r"),
                                        QStringLiteral("admin"), 1);
                      }},
        StatementCase{"AddBuyOrder", [](TestForm& f) { f.AddBuyOrder(BuyOrder()); }},
        StatementCase{"AddBuyMainOrder", [](TestForm& f) { f.AddBuyMainOrder(BuyOrder()); }},
        StatementCase{"AddBuydetailOrder", [](TestForm& f) { f.AddBuydetailOrder(BuyOrder().Stocks[1]); }},
        StatementCase{"UpdateBuyMainOrder", [](TestForm& f) { f.UpdateBuyMainOrder(BuyOrder()); }},
        StatementCase{"UpdateBuyOrder",
                      [](TestForm& f) {
                          TModelInstockEx o = BuyOrder();
                          // Two lines remain, enough to show how lines follow each other in the
                          // golden text.
                          o.Stocks.removeLast();
                          records::GuardedBatch(records::OrderReplacement(records::kInStockOrders, o)).SendQuietly(f);
                      }},
        StatementCase{"DelBuyMainOrder", [](TestForm& f) { f.DelBuyMainOrder(QStringLiteral("{B}")); }},
        StatementCase{"DelBuyDetailOrder", [](TestForm& f) { f.DelBuyDetailOrder(QStringLiteral("{B}")); }},
        StatementCase{"DelBuyOrder", [](TestForm& f) { records::GuardedBatch(records::OrderDeletion(records::kInStockOrders, QStringLiteral("{B}"))).SendQuietly(f); }},
        StatementCase{"GetBuyOrderUnknown", [](TestForm& f) { f.GetBuyOrder(QStringLiteral("{B}")); }},
        StatementCase{"GetBuyDetailOrders", [](TestForm& f) { f.GetBuyDetailOrders(QStringLiteral("{B}")); }},
        StatementCase{"AddSellOrder",
                      [](TestForm& f) {
                          TModelSellOrderEx o = SellOrder();
                          o.Stocks.removeLast();
                          f.AddSellOrder(o);
                      }},
        StatementCase{"AddMainSellOrder", [](TestForm& f) { f.AddMainSellOrder(SellOrder()); }},
        StatementCase{"AddDetailSellOrder", [](TestForm& f) { f.AddDetailSellOrder(SellOrder().Stocks[2]); }},
        StatementCase{"UpdateMainSellOrder", [](TestForm& f) { f.UpdateMainSellOrder(SellOrder()); }},
        StatementCase{"UpdateSellOrderDeletesAndWritesTheLinesFirst",
                      [](TestForm& f) {
                          TModelSellOrderEx o = SellOrder();
                          // One line keeps the expected text short; the order in which old lines,
                          // new lines and head are written is what the case fixes.
                          o.Stocks = {o.Stocks[0]};
                          records::GuardedBatch(records::OrderReplacement(records::kSalesOrders, o)).SendQuietly(f);
                      }},
        StatementCase{"DelMainsellOrder", [](TestForm& f) { f.DelMainsellOrder(QStringLiteral("{S}")); }},
        StatementCase{"DelDetailSellOrder", [](TestForm& f) { f.DelDetailSellOrder(QStringLiteral("{S}")); }},
        StatementCase{"DelSellOrder", [](TestForm& f) { records::GuardedBatch(records::OrderDeletion(records::kSalesOrders, QStringLiteral("{S}"))).SendQuietly(f); }},
        StatementCase{"GetSellOrderUnknown", [](TestForm& f) { f.GetSellOrder(QStringLiteral("{S}")); }},
        StatementCase{"GetSellOrderDetail", [](TestForm& f) { f.GetSellOrderDetail(QStringLiteral("{S}")); }},
        StatementCase{"AddjiagongOrder",
                      [](TestForm& f) {
                          TModelSellOrderEx o = SellOrder();
                          o.Stocks = {o.Stocks[0]};
                          f.AddjiagongOrder(o);
                      }},
        StatementCase{"AddDetailjiagongOrder", [](TestForm& f) { f.AddDetailjiagongOrder(SellOrder().Stocks[1]); }},
        StatementCase{"LastSellCodeOfToday", [](TestForm& f) { f.GetMaxSellOrderNum(); }},
        StatementCase{"LastSellCodeRunning",
                      [](TestForm& f) {
                          // Mode 1 numbers without regard to the day, so the question sent differs
                          // from that of mode 0, which looks at today's orders.
                          SellOrderCodeMode = 1;
                          f.GetMaxSellOrderNum();
                      }},
        StatementCase{"LastBuyCodeOfToday", [](TestForm& f) { f.GetMaxBuyOrderNum(); }},
        StatementCase{"LastBuyCodeRunning",
                      [](TestForm& f) {
                          BuyOrderCodeMode = 1;
                          f.GetMaxBuyOrderNum();
                      }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BaseformTest, TheProcessingReaderAsksForTodayOfTheClientClock) {
    // The expected text is built from the running date, since Normalised replaces only quoted
    // dates and here year, month and day go out as bare numbers. They are not padded: the fifth of
    // March gives 3 and 5.
    const QDate today = QDate::currentDate();
    QStringList sent = Capture([&] { F().Getmaxjiagongordernum(); });
    EXPECT_EQ(sent, QStringList{QStringLiteral("2: SELECT top  1 OrderCode FROM JiaGongOrder where "
                                               "convert(varchar,year(createtime))=%1 and convert(smallint,month("
                                               "createtime))=%2 and convert(smallint,day(createtime))=%3 order by "
                                               "createtime desc")
                                    .arg(today.year())
                                    .arg(today.month())
                                    .arg(today.day())});
}

// ---- data access -------------------------------------------------------------------

TEST_F(BaseformTest, WindowsShareAPoolDatasetByName) {
    // Datasets belong to the pool and not to a window. Opening a query under a name replaces the
    // rows that any other user of that name still reads, so a method has to finish with "tmpqry"
    // before it calls another that takes it.
    TestForm other;
    EXPECT_EQ(F().GetAnQuery(QStringLiteral("tmpqry")), other.GetAnQuery(QStringLiteral("tmpqry")));
    EXPECT_NE(F().GetAnQuery(QStringLiteral("tmpqry")), F().GetAnQuery(QStringLiteral("qry")));
}

// True means that the service carried out the statement, not that a row changed. A caller who must
// know whether the row was there has to ask for it separately.
TEST_F(BaseformTest, AnUpdateThatMatchesNoRowStillSucceeds) {
    EXPECT_TRUE(F().ExecAnSql(QStringLiteral("update Stock set PQuantity=1 where StockID=-5")));
}

// The refused statement stands between two good ones. A count of 0 shows that the first was undone
// and the third left no row either. The failure arrives as an exception, not as false.
TEST_F(BaseformTest, ABatchWithAFailingStatementAppliesNothing) {
    EXPECT_THROW(F().ExecBatchSql({QStringLiteral("insert into StockHistory(QryKeyWord) values('1')"),
                                   QStringLiteral("insert into NoSuchTable values(1)"),
                                   QStringLiteral("insert into StockHistory(QryKeyWord) values('3')")}),
                 std::exception);
    EXPECT_EQ(Count("select count(*) from StockHistory"), 0);
    // An empty batch has nothing that could fail and counts as success.
    EXPECT_TRUE(F().ExecBatchSql({}));
}

// With two rows the value of the first one counts, so the order in the query decides. No row gives
// an empty text and only a failing query throws; a caller cannot tell a missing row from an empty
// value.
TEST_F(BaseformTest, OneFieldIsTheFirstValueOrEmpty) {
    Exec("insert into StockHistory(QryKeyWord) values('first')");
    Exec("insert into StockHistory(QryKeyWord) values('second')");
    EXPECT_EQ(F().QueryOneField(QStringLiteral("select QryKeyWord from StockHistory order by HistoryID")),
              QStringLiteral("first"));
    EXPECT_EQ(F().QueryOneField(QStringLiteral("select QryKeyWord from StockHistory where 1=0")), QString());
    EXPECT_THROW(F().QueryOneField(QStringLiteral("select x from NoSuchTable")), std::exception);
}

// A percent sign could be taken for a placeholder while the statement is filled, and a quote could
// end the text early. Both must reach the table as they were typed.
TEST_F(BaseformTest, ValuesWithPercentAndQuotesArriveUnchanged) {
    ASSERT_TRUE(F().AddQryhistory(QStringLiteral("50% O'Neil")));
    EXPECT_EQ(One("select QryKeyWord from StockHistory"), "50% O'Neil");
}

// ---- operation log, lists, customers -------------------------------------------------

TEST_F(BaseformTest, TheLoginLogRowHoldsAnEmptyOldTextAndTheComputerName) {
    // An empty old text is stored as an empty text. The last check shows that the column RequestIp
    // receives the computer's name.
    F().AddLog(QStringLiteral("登录成功!"), QString(), QStringLiteral("admin"), 0);
    EXPECT_EQ(One("select OperateName from OperationLog"), "登录成功!");
    EXPECT_EQ(One("select OldData from OperationLog"), "");
    EXPECT_EQ(One("select NewData from OperationLog"), "admin");
    EXPECT_EQ(One("select OperateType from OperationLog"), "0");
    EXPECT_EQ(One("select RequestIp from OperationLog"), GetComputerNameText());
}

// The log text joins the row's values with commas and leaves out empty texts, so the memo adds a
// part to the second text and the parts have no fixed positions. Numbers are rounded to four
// decimals without trailing zeros: 2.123456 becomes 2.1235 and 10 stays 10.
TEST_F(BaseformTest, TheLogOfTwoRowsHoldsTheirTextsAndNumbers) {
    TModelsimpleIC before;
    before.PModel = QStringLiteral("LM358");
    before.PQuantity = 10;
    // Set to show that the row's number does not go into the text: no 12 appears in either
    // expected value.
    before.ICID = 12;
    TModelsimpleIC after = before;
    after.PQuantity = 2.123456;
    after.PMemo = QStringLiteral("改");
    F().AddLog(QStringLiteral("修改库存"), &before, &after, 2);
    EXPECT_EQ(One("select OldData from OperationLog"), "LM358,10,0,0,0,0");
    EXPECT_EQ(One("select NewData from OperationLog"), "LM358,2.1235,0,0,0,改,0");
    EXPECT_EQ(One("select OperateType from OperationLog"), "2");
}

// Caption and content follow each other without any separator, in the order in which the edits
// were created. The edit on the panel is a grandchild of the window and is passed over, so a
// window that groups its edits on panels gets no text from them. The window owns the widgets and
// deletes them.
TEST_F(BaseformTest, LabelledEditsDirectlyOnTheWindowMakeTheLogText) {
    auto* model = new TKestLabelEdit(&F());
    model->EditLabel()->setText(QStringLiteral("型号:"));
    model->setText(QStringLiteral("LM358"));
    auto* panel = new QWidget(&F());
    auto* inside = new TKestLabelEdit(panel);
    inside->EditLabel()->setText(QStringLiteral("隐藏:"));
    inside->setText(QStringLiteral("x"));
    auto* brand = new TKestLabelEdit(&F());
    brand->EditLabel()->setText(QStringLiteral("品牌:"));
    brand->setText(QStringLiteral("TI"));
    EXPECT_EQ(F().GetAllKestlabelEditString(), QStringLiteral("型号:LM358品牌:TI"));
}

TEST_F(BaseformTest, TheBankListIsReadAnewUnderItsGuids) {
    Exec("insert into Ebank(BankGuid,Bankname,Balance) values('{A0000000-0000-0000-0000-000000000001}','工行',10.5)");
    F().Getbanklist();
    ASSERT_EQ(BankList.Count(), 1);
    // Stored with an upper-case A and looked up with a lower-case one: the keys of this list
    // compare without regard to case.
    const TmodelBank* first = BankList.Find(QStringLiteral("{a0000000-0000-0000-0000-000000000001}"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Bankname, QStringLiteral("工行"));
    EXPECT_EQ(first->Balance, 10.5);
    Exec("insert into Ebank(BankGuid,Bankname,Balance) values('{A0000000-0000-0000-0000-000000000002}','建行',0)");
    // A second call reads the table again and shows the new bank, unlike the currency list, which
    // is kept once it has been read.
    F().Getbanklist();
    EXPECT_EQ(BankList.Count(), 2);
}

// Three rows separate the two conditions. S1 is a supplier entered by user 1, S2 one entered by
// user 2, and C1 is a customer. User 1 gets S1 alone without the right; as an administrator he
// gets both suppliers but still not C1. Each call replaces what the list held.
TEST_F(BaseformTest, AUserWithoutTheRightSeesOnlyHisOwnSuppliers) {
    Exec(
        "insert into Customer(CustomerGUID,CompanyCode,CompanyName,CustomerType,AddUserID) "
        "values('{1}','S1','乙',2,1)");
    Exec(
        "insert into Customer(CustomerGUID,CompanyCode,CompanyName,CustomerType,AddUserID) "
        "values('{2}','S2','甲',2,2)");
    Exec(
        "insert into Customer(CustomerGUID,CompanyCode,CompanyName,CustomerType,AddUserID) "
        "values('{3}','C1','丙',1,1)");
    CurrentUserType = 0;
    F().GetAllProvider();
    ASSERT_EQ(ProviderList.Count(), 1);
    EXPECT_EQ(ProviderList.Key(0), QStringLiteral("S1"));
    CurrentUserType = 1;
    F().GetAllProvider();
    EXPECT_EQ(ProviderList.Count(), 2);
}

// A code may occur once per customer type: the second C9 of type 1 is refused, while C9 of type 2
// is accepted. That makes two rows at the end.
TEST_F(BaseformTest, CustomersAreAddedOncePerCodeAndType) {
    TModelcustomer c;
    c.CompanyCode = QStringLiteral("C9");
    c.CompanyName = QStringLiteral("华强ABC电子");
    c.CustomerType = 1;
    c.Xingyong = 5000;
    c.zq = 30;
    ASSERT_TRUE(F().addCustomer(c));
    // The new GUID is written into the caller's object, which can then be used to read the row
    // back.
    EXPECT_FALSE(c.CustomerGuid.isEmpty());
    TModelcustomer again = c;
    // Emptied so that a GUID filled in by the refused call would be noticed.
    again.CustomerGuid.clear();
    EXPECT_FALSE(F().addCustomer(again));
    EXPECT_TRUE(again.CustomerGuid.isEmpty()) << "nothing is filled in when nothing is written";
    again.CustomerType = 2;
    EXPECT_TRUE(F().addCustomer(again));
    EXPECT_EQ(Count("select count(*) from Customer where CompanyCode='C9'"), 2);
    // The search key takes the initials of the Chinese characters and keeps Latin letters: 华强
    // gives HQ, ABC stays, 电子 gives DZ.
    EXPECT_EQ(One("select Py from Customer where CustomerType=1"), "HQABCDZ");

    TModelcustomer read = F().GetCustomer(c.CustomerGuid);
    EXPECT_EQ(read.CompanyName, c.CompanyName);
    EXPECT_EQ(read.zq, 30);
    EXPECT_EQ(read.Xingyong, 5000);
    EXPECT_EQ(read.AddUserName, QStringLiteral("admin"));
    EXPECT_EQ(F().GetCustomerByCode(QStringLiteral("C9"), 2).CustomerGuid, again.CustomerGuid);
    // A code that is not found gives a default record and no exception. Callers recognise it by
    // its empty GUID.
    TModelcustomer unknown = F().GetCustomerByCode(QStringLiteral("nobody"), 1);
    EXPECT_TRUE(unknown.CustomerGuid.isEmpty());
    EXPECT_EQ(unknown.CustomerID, 0);
}

TEST_F(BaseformTest, ContactsAreStoredAndReadBack) {
    TModelCustomerMan a;
    a.CustomerGUID = QStringLiteral("{C}");
    a.Name = QStringLiteral("张三");
    a.Mobile = QStringLiteral("139");
    TModelCustomerMan b = a;
    b.Name = QStringLiteral("O'Brien");
    QList<TModelCustomerMan> list{a, b};
    ASSERT_TRUE(F().AddLinkManList(list));
    // AddLinkManList fills in the new GUIDs in the list it is given, which is why the list is
    // passed as a variable.
    EXPECT_FALSE(list[0].ContactGUID.isEmpty());
    // Only contacts of the given customer come back, and an unknown customer gives an empty list.
    QList<TModelCustomerMan> read = F().GetLinkManlist(QStringLiteral("{C}"));
    ASSERT_EQ(read.size(), 2);
    EXPECT_EQ(read[1].Name, QStringLiteral("O'Brien"));
    EXPECT_EQ(read[0].CustomerGUID, QStringLiteral("{C}"));
    EXPECT_TRUE(F().GetLinkManlist(QStringLiteral("{none}")).isEmpty());
}

// Twelve keywords are stored, so K1 and K2 fall out and K3 to K12 remain. The ten are chosen from
// the newest end but returned with the oldest first, which makes the latest search the last entry.
TEST_F(BaseformTest, TheHistoryHoldsTheTenNewestKeywordsOldestFirst) {
    for (int i = 1; i <= 12; ++i) ASSERT_TRUE(F().AddQryhistory(QStringLiteral("K%1").arg(i)));
    QStringList expected;
    for (int i = 3; i <= 12; ++i) expected << QStringLiteral("K%1").arg(i);
    EXPECT_EQ(F().Getqryhistory(), expected);
}

TEST_F(BaseformTest, UserNamesAndCurrenciesAreReadOnce) {
    EXPECT_EQ(F().GetUserNameList(), QStringList{QStringLiteral("admin")});
    Exec("insert into Currency(Name,CurrencyCode,Rate,Published,DisplayOrder) values('美元','USD',7.1,1,2)");
    Exec("insert into Currency(Name,CurrencyCode,Rate,Published,DisplayOrder) values('港币','HKD',0.9,0,1)");
    F().GetCurrencyList();
    // The count is taken from the list and not fixed, because the table may hold currencies
    // besides the two added here.
    const int count = CurrencyList.Count();
    ASSERT_GE(count, 2);
    Exec("insert into Currency(Name,CurrencyCode,Rate,Published,DisplayOrder) values('欧元','EUR',7.8,0,3)");
    // Both lists are filled by now, so no request may go out. The euro added above therefore stays
    // unseen until the list is cleared, which is the price of asking the service only once.
    QStringList sent = Capture([&] {
        F().GetCurrencyList();
        F().GetUserNameList();
    });
    EXPECT_TRUE(sent.isEmpty());
    EXPECT_EQ(CurrencyList.Count(), count);
}

// One row has a code, one only spaces and one none at all. Spaces and null both count as no code.
TEST_F(BaseformTest, CompanyCodesOfTheStockLeaveOutBlanks) {
    Exec("insert into Stock(Pmodel,CompanyCode) values('A','S1')");
    Exec("insert into Stock(Pmodel,CompanyCode) values('B','  ')");
    Exec("insert into Stock(Pmodel) values('C')");
    EXPECT_EQ(F().GetAllCompanyCode(), QStringList{QStringLiteral("S1")});
}

// ---- stock save and clean ----------------------------------------------------------------

TModelsimpleIC StockLine(const QString& model, double quantity) {
    TModelsimpleIC line;
    // The GUID is derived from the model: its hash modulo 10^12, padded to twelve digits, so 12345
    // would give 000000012345. Lines of the same model therefore share a GUID, and tests have to
    // tell such rows apart by their count or quantity.
    line.ICGUID =
        QStringLiteral("{00000000-0000-0000-0000-%1}").arg(qHash(model) % 1000000000000ULL, 12, 10, QLatin1Char('0'));
    line.PModel = model;
    line.PProductor = QStringLiteral("TI");
    line.PQuantity = quantity;
    return line;
}

struct BatchCase {
    int lines;
    QList<int> batches;
};

class StockBatchTest : public BaseformTest, public ::testing::WithParamInterface<BatchCase> {};

// One path stores stock lines: batches of five hundred, each whole or not at
// all, and the count shown is what is stored.
TEST_P(StockBatchTest, LinesGoInBatchesOfFiveHundred) {
    QList<TModelsimpleIC> lines;
    for (int i = 0; i < GetParam().lines; ++i) lines << StockLine(QStringLiteral("M%1").arg(i), 1);
    QList<int> batches;
    helper_->SetOnSend([&](const rd::SentRequest& r) {
        // Lookups and other requests pass through the same callback, so only batches are noted,
        // each with its number of statements.
        if (r.command == rd::kCmdBatchExec) batches << static_cast<int>(r.texts.size());
    });
    QLabel note;
    EXPECT_TRUE(F().SaveStocks(lines, false, &note));
    helper_->SetOnSend(nullptr);
    EXPECT_EQ(batches, GetParam().batches);
    EXPECT_EQ(Count("select count(*) from Stock"), GetParam().lines);
    EXPECT_EQ(note.text(), QStringLiteral("成功处理库存数：%1").arg(GetParam().lines));
}

INSTANTIATE_TEST_SUITE_P(Counts, StockBatchTest,
                         ::testing::Values(BatchCase{1, {1}}, BatchCase{31, {31}}, BatchCase{501, {500, 1}}));

// The line names model and maker but no store location, so the stored location L does not hinder
// the match. Packaging is not compared either: the line says 散装, yet the row is found and keeps
// 卷带, because a merge changes quantity, weight and given prices only.
TEST_F(BaseformTest, AMatchingRowTakesTheQuantityAndWeight) {
    Exec(
        "insert into Stock(Pmodel,PProductor,StoreLocation,PQuantity,Weight,PCostPrice,PPrice,Packaging) "
        "values('M','B','L',10,null,1.5,3,'卷带')");
    TModelsimpleIC line;
    line.PModel = QStringLiteral("M");
    line.PProductor = QStringLiteral("B");
    line.Packaging = QStringLiteral("散装");
    line.PQuantity = 2.5;
    line.Weight = 0.75;
    ASSERT_TRUE(F().SaveStocks({line}, true, nullptr));
    EXPECT_EQ(Count("select count(*) from Stock"), 1);
    EXPECT_EQ(Scalar("select PQuantity from Stock").ToDouble(), 12.5);
    // A null weight counts as 0.
    EXPECT_EQ(Scalar("select Weight from Stock").ToDouble(), 0.75);
    EXPECT_EQ(Scalar("select PCostPrice from Stock").ToDouble(), 1.5) << "a cost of 0 keeps the stored one";
    EXPECT_EQ(One("select Packaging from Stock"), "卷带");

    // Now above 0, the cost replaces the stored 1.5. The line's list price is still 0, so the
    // stored 3 remains.
    line.PCostPrice = 2.5;
    ASSERT_TRUE(F().SaveStocks({line}, true, nullptr));
    EXPECT_EQ(Scalar("select PCostPrice from Stock").ToDouble(), 2.5);
    EXPECT_EQ(Scalar("select PPrice from Stock").ToDouble(), 3);
}

TEST_F(BaseformTest, TwoEqualNewLinesOfOneBatchBothBecomeRows) {
    // The match looks at stored rows only, and the second batch is stored
    // after both lines were looked up.
    ASSERT_TRUE(F().SaveStocks({StockLine(QStringLiteral("NE555"), 1), StockLine(QStringLiteral("LM358"), 1),
                                StockLine(QStringLiteral("LM358"), 2)},
                               true, nullptr));
    EXPECT_EQ(Count("select count(*) from Stock where Pmodel='LM358'"), 2);
    // A line after the batch that stored the model merges into it.
    ASSERT_TRUE(F().SaveStocks({StockLine(QStringLiteral("NE555"), 4)}, true, nullptr));
    EXPECT_EQ(Count("select count(*) from Stock where Pmodel='NE555'"), 1);
    // The first save stored 1 and the second line adds 4 to the same row.
    EXPECT_EQ(Scalar("select PQuantity from Stock where Pmodel='NE555'").ToDouble(), 5);
}

TEST_F(BaseformTest, ARefusedBatchStopsTheRestAndWhatIsStoredIsCounted) {
    QList<TModelsimpleIC> lines;
    for (int i = 0; i < 520; ++i) lines << StockLine(QStringLiteral("M%1").arg(i), 1);
    lines[505].PModel = QString(60, QLatin1Char('X'));  // wider than the column
    QLabel note;
    EXPECT_FALSE(F().SaveStocks(lines, false, &note));
    EXPECT_EQ(Count("select count(*) from Stock"), 500);
    EXPECT_EQ(note.text(), QStringLiteral("成功处理库存数：500"));
}

// The condition is passed with its "where". The second call has none and clears the table of
// whatever is left.
TEST_F(BaseformTest, CleanStockWithAndWithoutCondition) {
    Exec("insert into Stock(Pmodel) values('A')");
    Exec("insert into Stock(Pmodel) values('B')");
    ASSERT_TRUE(F().CleanStock(QStringLiteral("where Pmodel='A'")));
    EXPECT_EQ(Count("select count(*) from Stock"), 1);
    ASSERT_TRUE(F().CleanStock(QString()));
    EXPECT_EQ(Count("select count(*) from Stock"), 0);
}

// ---- inquiries -------------------------------------------------------------------------------

TEST_F(BaseformTest, AnInquiryWithABlankOfferHasNoOfferRow) {
    // A single space counts as no offer: the inquiry stays unfinished and no row goes into
    // QuoteBao.
    TModelQuotePrice q = Inquiry(QStringLiteral(" "));
    ASSERT_TRUE(F().AddQuotePrice(q));
    // The model is shortened in the caller's object as well, so the window afterwards holds the
    // same text as the table.
    EXPECT_EQ(q.PModel.size(), 50);
    EXPECT_EQ(One("select Finished from QuotePrice"), "0");
    EXPECT_EQ(One("select PModel from QuotePrice"), std::string(50, 'M'));
    EXPECT_EQ(Count("select count(*) from QuoteBao"), 0);
}

TEST_F(BaseformTest, AnInquiryWithAnOfferGetsAnOfferRowAtItsCreateTime) {
    TModelQuotePrice q = Inquiry(QStringLiteral("12"));
    ASSERT_TRUE(F().AddQuotePrice(q));
    EXPECT_EQ(One("select Finished from QuotePrice"), "1");
    // The join on equal times shows that the offer row takes the inquiry's creation time and does
    // not read the clock again, which could give a later second.
    EXPECT_EQ(Count("select count(*) from QuoteBao b join QuotePrice q on b.QuotePriceGUID=q.QuotePriceGUID "
                    "where b.AddTime=q.CreateTime and b.QuotePrice='12'"),
              1);
    // A further offer is a new row beside the first; it does not replace it.
    ASSERT_TRUE(F().AddQuoteBao(q.QuotePriceGUID, QStringLiteral("S2"), QStringLiteral("L"), QString(),
                                QStringLiteral("11"), QString(), QStringLiteral("admin"), 1));
    EXPECT_EQ(Count("select count(*) from QuoteBao"), 2);
    q.PModel = QStringLiteral("AD620");
    // Taking the offer away makes the inquiry unfinished again, so the flag follows the text at
    // each update.
    q.QuotePrice = QString();
    ASSERT_TRUE(F().UpdateQuotePrice(q));
    EXPECT_EQ(One("select PModel from QuotePrice"), "AD620");
    EXPECT_EQ(One("select Finished from QuotePrice"), "0");
    // An update does not shorten the model. Sixty characters do not fit the column and the refusal
    // arrives as an exception.
    q.PModel = QString(60, QLatin1Char('Z'));
    EXPECT_THROW(F().UpdateQuotePrice(q), std::exception);
}

// ---- documents --------------------------------------------------------------------------------

TEST_F(BaseformTest, ALineBreakInAValueKeepsItsStatementWhole) {
    // The sample address holds a carriage return with a line feed, and the memo below has each of
    // them alone. All three forms must come back as they were, neither dropped nor turned into
    // pairs.
    ASSERT_TRUE(F().AddBuyOrder(BuyOrder()));
    EXPECT_EQ(One("select Address from InStockOrder"), "一楼\r\n二楼");
    TModelsimpleIC line = StockLine(QStringLiteral("M1"), 1);
    line.PMemo = QStringLiteral("a\nb\rc");
    ASSERT_TRUE(F().SaveStocks({line}, false, nullptr));
    EXPECT_EQ(One("select PMemo from Stock"), "a\nb\rc");
}

// Goes through the life of a receipt: stored, read, written back unchanged and deleted. Writing
// back what was read must change nothing, since that is what happens when a user opens an order
// and saves it without an edit.
TEST_F(BaseformTest, AnInStockOrderComesBackAsItWasStored) {
    TModelInstockEx order = BuyOrder();
    order.Address = QStringLiteral("一楼");
    ASSERT_TRUE(F().AddBuyOrder(order));

    TModelInstockEx read = F().GetBuyOrder(order.InStockGUID);
    EXPECT_EQ(read.OrderCode, order.OrderCode);
    EXPECT_EQ(read.Linkman, order.Linkman);
    EXPECT_EQ(read.Address, order.Address);
    EXPECT_EQ(read.InStockDate, order.InStockDate);
    EXPECT_EQ(read.CreateTime, order.CreateTime);
    EXPECT_EQ(read.TotalAmount, 117.5);
    EXPECT_EQ(read.huirate, 6.5);
    ASSERT_EQ(read.Stocks.size(), 3);
    // The third sample quantity, 3 times 1.006, comes back with all three decimals.
    EXPECT_EQ(read.Stocks[2].PQuantity, 3.018);
    EXPECT_EQ(read.Stocks[2].PayTaxAmount, 14.625);
    EXPECT_EQ(read.Stocks[2].InstockGuid, order.InStockGUID);

    // Saved back unchanged, the stored order stays as it was.
    ASSERT_TRUE(records::GuardedBatch(records::OrderReplacement(records::kInStockOrders, read)).SendQuietly(F()));
    TModelInstockEx again = F().GetBuyOrder(order.InStockGUID);
    EXPECT_EQ(again.huirate, 6.5);
    // Still three lines: the replacement removed the old ones before or while it wrote the new
    // ones, or there would be six.
    EXPECT_EQ(again.Stocks.size(), 3);
    EXPECT_EQ(again.Stocks[0].PModel, QStringLiteral("LM358-1"));

    ASSERT_TRUE(
        records::GuardedBatch(records::OrderDeletion(records::kInStockOrders, order.InStockGUID)).SendQuietly(F()));
    // Deleting an order takes its lines along, so both tables are empty.
    EXPECT_EQ(Count("select count(*) from InStockOrder"), 0);
    EXPECT_EQ(Count("select count(*) from InStockOrderDetail"), 0);
}

// A null rate must not stop the reading of an order. It comes back as 0, so code that divides by
// the rate has to test it first.
TEST_F(BaseformTest, AnOrderWithoutARateReadsRateZero) {
    TModelInstockEx order = BuyOrder();
    ASSERT_TRUE(F().AddBuyOrder(order));
    Exec("update InStockOrder set Rate=null");
    EXPECT_EQ(F().GetBuyOrder(order.InStockGUID).huirate, 0.0);
}

struct RefusedDocumentCase {
    const char* name;
    // Otherwise the index of the line to spoil; the sample documents have three lines, so 0 to 2
    // are possible.
    int refusedLine;  // -1: the header
};

class RefusedDocumentTest : public BaseformTest, public ::testing::WithParamInterface<RefusedDocumentCase> {};

// Spoils one value so that the database refuses it: an order code of 80 characters for the head,
// or a model of 60 for a line. In the case ThirdLine the head and two lines are acceptable, so
// empty tables show that these were undone too. The three methods report the refusal as false and
// do not throw.
TEST_P(RefusedDocumentTest, ARefusedStatementLeavesNothingOfTheDocument) {
    TModelSellOrderEx sell = SellOrder();
    TModelInstockEx buy = BuyOrder();
    TModelSellOrderEx jiagong = SellOrder();
    const QString tooLong(60, QLatin1Char('X'));
    if (GetParam().refusedLine < 0) {
        sell.OrderCode = buy.OrderCode = jiagong.OrderCode = QString(80, QLatin1Char('9'));
    } else {
        sell.Stocks[GetParam().refusedLine].PModel = tooLong;
        buy.Stocks[GetParam().refusedLine].PModel = tooLong;
        jiagong.Stocks[GetParam().refusedLine].PModel = tooLong;
    }
    EXPECT_FALSE(F().AddSellOrder(sell));
    EXPECT_FALSE(F().AddBuyOrder(buy));
    EXPECT_FALSE(F().AddjiagongOrder(jiagong));
    for (const char* table :
         {"SalesOrder", "SalesOrderDetail", "InStockOrder", "InStockOrderDetail", "JiaGongOrder", "JiaGongDetail"})
        EXPECT_EQ(Count(std::string("select count(*) from ") + table), 0) << table;
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusedDocumentTest,
                         ::testing::Values(RefusedDocumentCase{"Header", -1}, RefusedDocumentCase{"ThirdLine", 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// Checks the values that reading must not lose, then writes the order back as it was read. A field
// that the update writes but the reader forgets would be blanked by this round trip.
TEST_F(BaseformTest, ASalesOrderComesBackWithEverythingItsUpdateWrites) {
    const TModelSellOrderEx order = SellOrder();
    ASSERT_TRUE(F().AddSellOrder(order));
    TModelSellOrderEx read = F().GetSellOrder(order.SalesOrderGUID);
    EXPECT_EQ(read.CompanyName, order.CompanyName);
    EXPECT_EQ(read.SalesUserID, 7);
    EXPECT_EQ(read.huirate, 7.1234);
    EXPECT_EQ(read.moneydate, order.moneydate);
    EXPECT_EQ(read.OrderDate, order.OrderDate);
    EXPECT_EQ(read.NeedPay, 1234.5679);
    ASSERT_EQ(read.Stocks.size(), 3);
    EXPECT_EQ(read.Stocks[0].PQuantity, 1.006);
    EXPECT_EQ(read.Stocks[0].PaymentAmount, 3.2695);
    EXPECT_EQ(read.Stocks[0].SalesOrderGuid, order.SalesOrderGUID);
    EXPECT_EQ(read.Stocks[1].PModel, QStringLiteral("NE555-2"));

    // Puts user, rate, sum and number of lines into one text, so that a single comparison before
    // and after the replacement shows a lost value as well as lines stored twice.
    auto rowsText = [&] {
        return One("select OrderCode+'|'+convert(varchar,SalesUserID)+'|'+convert(varchar,Rate) from SalesOrder") +
               "/" +
               One("select convert(varchar,sum(PaymentAmount))+'|'+convert(varchar,count(*)) from SalesOrderDetail "
                   "where SalesOrderGUID='{C0000000-0000-0000-0000-000000000001}'");
    };
    const std::string before = rowsText();
    ASSERT_TRUE(records::GuardedBatch(records::OrderReplacement(records::kSalesOrders, read)).SendQuietly(F()));
    EXPECT_EQ(rowsText(), before);

    ASSERT_TRUE(
        records::GuardedBatch(records::OrderDeletion(records::kSalesOrders, order.SalesOrderGUID)).SendQuietly(F()));
    EXPECT_EQ(Count("select count(*) from SalesOrder"), 0);
    EXPECT_EQ(Count("select count(*) from SalesOrderDetail"), 0);
}

TEST_F(BaseformTest, AnUnknownOrderReadsAsEmptyEvenWithLinesLeftUnderItsGuid) {
    // Lines whose head is gone are no order: neither kind reads them.
    const QString gone = QStringLiteral("{C0000000-0000-0000-0000-00000000AAAA}");
    Exec("insert into SalesOrderDetail(SalesOrderDetailGUID,SalesOrderGUID,PModel) values(newid(),'" +
         gone.toStdString() + "','LM358')");
    Exec("insert into InStockOrderDetail(InStockDetailGUID,InStockGUID,PModel) values(newid(),'" +
         gone.toStdString() + "','LM358')");
    // Confirms that the line is there and that the detail reader finds it by GUID alone. The empty
    // orders below are thus due to the missing head and not to missing lines.
    ASSERT_EQ(F().GetSellOrderDetail(gone).size(), 1);
    TModelSellOrderEx sale = F().GetSellOrder(gone);
    EXPECT_TRUE(sale.SalesOrderGUID.isEmpty());
    EXPECT_TRUE(sale.OrderCode.isEmpty());
    EXPECT_TRUE(sale.Stocks.isEmpty());
    TModelInstockEx receipt = F().GetBuyOrder(gone);
    EXPECT_TRUE(receipt.InStockGUID.isEmpty());
    EXPECT_TRUE(receipt.Stocks.isEmpty());
}

// The same line of 1.006 goes through both writers: the processing order stores 1.01, the sales
// order 1.006. Quantities of the two tables can differ for this reason alone.
TEST_F(BaseformTest, AProcessingLineKeepsTwoDecimalsOfItsQuantityASalesLineAll) {
    TModelSellOrderEx order = SellOrder();
    order.Stocks = {order.Stocks[0]};
    ASSERT_TRUE(F().AddjiagongOrder(order));
    ASSERT_TRUE(F().AddSellOrder(order));
    EXPECT_EQ(Scalar("select PQuantity from JiaGongDetail").ToDouble(), 1.01);
    EXPECT_EQ(Scalar("select PQuantity from SalesOrderDetail").ToDouble(), 1.006);
}

// These methods send head and lines one by one, so nothing ties them together. A refused line
// leaves the head and the earlier line in place, as the update after it shows, and a caller has to
// deal with a half-stored order himself.
TEST_F(BaseformTest, TheOldStatementByStatementWritersStillWork) {
    TModelSellOrderEx order = SellOrder();
    ASSERT_TRUE(F().AddMainSellOrder(order));
    ASSERT_TRUE(F().AddDetailSellOrder(order.Stocks[0]));
    order.Stocks[1].PModel = QString(60, QLatin1Char('X'));
    EXPECT_FALSE(F().AddDetailSellOrder(order.Stocks[1]));
    order.Remark = QStringLiteral("改");
    ASSERT_TRUE(F().UpdateMainSellOrder(order));
    EXPECT_EQ(One("select Remark from SalesOrder"), "改");
    // Lines are removed before their head, so an interruption between the two calls does not leave
    // lines without an order.
    ASSERT_TRUE(F().DelDetailSellOrder(order.SalesOrderGUID));
    ASSERT_TRUE(F().DelMainsellOrder(order.SalesOrderGUID));
    EXPECT_EQ(Count("select count(*) from SalesOrder"), 0);

    TModelInstockEx buy = BuyOrder();
    buy.Address.clear();
    ASSERT_TRUE(F().AddBuyMainOrder(buy));
    ASSERT_TRUE(F().AddBuydetailOrder(buy.Stocks[0]));
    // Processing orders have tables of their own, so the sales order deleted above can be stored
    // here under the same GUID.
    ASSERT_TRUE(F().AddMainjiagongOrder(order));
    ASSERT_TRUE(F().AddDetailjiagongOrder(order.Stocks[0]));
    EXPECT_EQ(Count("select count(*) from InStockOrderDetail"), 1);
    EXPECT_EQ(Count("select count(*) from JiaGongDetail"), 1);
    ASSERT_TRUE(F().DelBuyDetailOrder(buy.InStockGUID));
    ASSERT_TRUE(F().DelBuyMainOrder(buy.InStockGUID));
    EXPECT_EQ(Count("select count(*) from InStockOrder"), 0);
}

// ---- document numbers ----------------------------------------------------------------------------

TEST_F(BaseformTest, TheLastCodeOfTodayIsTheOneWithTheHighestRow) {
    // In mode 0 only orders created today count: the one of 2020 is ignored, and of CK0007 and
    // CK0008 the later row wins. No order today gives an empty text, from which numbering starts
    // afresh.
    SellOrderCodeMode = 0;
    EXPECT_EQ(F().GetMaxSellOrderNum(), QString());
    Exec("insert into SalesOrder(SalesOrderGUID,OrderCode,CreateTime) values('{1}','CK202001010099','2020-01-01')");
    Exec("insert into SalesOrder(SalesOrderGUID,OrderCode,CreateTime) values('{2}','CK0007',getdate())");
    Exec("insert into SalesOrder(SalesOrderGUID,OrderCode,CreateTime) values('{3}','CK0008',getdate())");
    EXPECT_EQ(F().GetMaxSellOrderNum(), QStringLiteral("CK0008"));
    SellOrderCodeMode = 1;
    // In mode 1 the day does not matter. OLD1 was inserted last and wins although its date is from
    // 2020, so the row's position decides, not the date and not the code.
    Exec("insert into SalesOrder(SalesOrderGUID,OrderCode,CreateTime) values('{4}','OLD1','2020-01-01')");
    EXPECT_EQ(F().GetMaxSellOrderNum(), QStringLiteral("OLD1"));
    TModelSellOrderEx jiagong = SellOrder();
    jiagong.Stocks.clear();
    // The reader of processing numbers looks at today only; with the sample's date of 2024 the
    // order would not be found.
    jiagong.CreateTime = QDateTime::currentDateTime();
    ASSERT_TRUE(F().AddjiagongOrder(jiagong));
    EXPECT_EQ(F().Getmaxjiagongordernum(), jiagong.OrderCode);
}

struct CodeCase {
    const char* last;
    const char* prefix;
    int mode;
    const char* next;  // nullptr: no number can follow
};

class OrderCodeTest : public ::testing::TestWithParam<CodeCase> {};

TEST_P(OrderCodeTest, FollowsTheLastCode) {
    // The date is passed in, so the expected codes do not depend on the day of the run.
    auto next = records::NextOrderCode(QString::fromUtf8(GetParam().last), QString::fromUtf8(GetParam().prefix),
                                         GetParam().mode, QDate(2024, 3, 5));
    if (!GetParam().next) {
        // The message is put together only when the check fails, and just then there is a value to
        // read.
        EXPECT_FALSE(next.has_value()) << next->toStdString();
        return;
    }
    ASSERT_TRUE(next.has_value());
    EXPECT_EQ(*next, QString::fromUtf8(GetParam().next));
}

// Without a last code numbering starts at 0001, after the date in mode 0 and right after the
// prefix in mode 1. Mode 0 writes prefix and date anew and raises the counter, which does not
// start again on a new day: JG202403040007 gives JG202403050008. The counter may grow, so 9999 is
// followed by 10000. Mode 1 raises the number at the end and keeps its width: CK7 gives CK8. Codes
// without a usable counter, such as CKABC, or JG7 in mode 0, have no successor.
INSTANTIATE_TEST_SUITE_P(
    Cases, OrderCodeTest,
    ::testing::Values(CodeCase{"", "CK", 0, "CK202403050001"}, CodeCase{"  ", "RK", 1, "RK0001"},
                      CodeCase{"CK202403050012", "CK", 0, "CK202403050013"},
                      CodeCase{"CK202403059999", "CK", 0, "CK2024030510000"},
                      CodeCase{"CK202403050012", "CK", 1, "CK202403050013"}, CodeCase{"CK7", "CK", 1, "CK8"},
                      CodeCase{"RK202403050012", "XS", 0, "XS202403050013"}, CodeCase{"CK2024ABCD", "CK", 0, nullptr},
                      CodeCase{"CKABC", "CK", 1, nullptr}, CodeCase{"JG202403040007", "JG", 0, "JG202403050008"},
                      CodeCase{"JG7", "JG", 0, nullptr}));

TEST(SqlForms, NumbersKeepThePointUnderACommaLocale) {
    // Remembers the process-wide default locale, which is put back at the end; otherwise later
    // tests would run under the German one.
    const QLocale before;
    // German writes 1234.5 with a comma. Inside a statement that comma would separate two values
    // and shift the ones after it.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(baseform::SqlN(1234.5), QStringLiteral("1234.5"));
    EXPECT_EQ(baseform::SqlF2(1234.5), QStringLiteral("1234.50"));
    EXPECT_EQ(baseform::SqlF4(0.125), QStringLiteral("0.1250"));
    TModelsimpleIC line;
    line.PQuantity = 2.5;
    // The model is empty and left out, so the text begins with the quantity.
    EXPECT_EQ(records::LogText(&line), QStringLiteral("2.5,0,0,0,0"));
    QLocale::setDefault(before);
}

// One second past midnight is enough to bring the time back into the text. The GUID has 32 digits,
// 4 hyphens and 2 braces, which makes 38 characters.
TEST(SqlForms, DateTimesLeaveOutMidnight) {
    EXPECT_EQ(baseform::SqlDT(At(2024, 3, 5)), QStringLiteral("'2024-03-05'"));
    EXPECT_EQ(baseform::SqlDT(At(2024, 3, 5, 0, 0, 1)), QStringLiteral("'2024-03-05 00:00:01'"));
    EXPECT_EQ(baseform::SqlD(QDate(2024, 12, 31)), QStringLiteral("'2024-12-31'"));
    EXPECT_EQ(baseform::NewGuidText().size(), 38);
}

}  // namespace
