// The sales order list and the audit on 100,000 sales orders with 1,000,000
// lines and 1,000,000 stock rows, through the data service of this process
// on loopback:
//   bench_orders [orders] [parts.tsv]
// The list is timed from the click on "查询" to the painted grid; the audit
// of a 50-line order from its stock match to the committed batch, and as
// the list's action with the list shown again; the stock query's any-match
// search with 100,000 open order lines from the Enter key to the painted grid.
#include "CorvaClient/foundation/baseform/baseform.h"
#include "CorvaClient/foundation/baseform/login_state.h"
#include "CorvaClient/foundation/grid/list_grid.h"
#include "CorvaClient/foundation/modules/shell_dialogs.h"
#include "CorvaClient/trade/posting/audit_sql.h"
#include "CorvaClient/trade/posting/document_actions.h"
#include "CorvaClient/trade/posting/order_lines.h"
#include "CorvaClient/trade/posting/stock_match.h"
#include "CorvaClient/trade/sales/order_qry_sell_form.h"
#include "CorvaClient/trade/stock/stock_qry_form.h"
#include "bench/client_session.h"
#include "bench/loopback_service.h"
#include "remotedata/dataset/client_data_set.h"
#include "remotedata/dataset/db_mrg.h"
#include "remotedata/protocol/rmo_helper.h"
#include "remotedata/text/sql_value.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>

using Clock = std::chrono::steady_clock;

namespace {

// Milliseconds with their fraction, so that short steps do not round to zero.
double Ms(Clock::time_point since) {
    return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

struct Times {
    double best, median, worst;
};

// Each run is timed on its own and the results are sorted, which puts the best first and the worst
// last. At least one run is required, since an empty vector has no front. Seven runs take the
// fourth value as the median, and an even number takes the upper of the two middle ones.
Times Run(int runs, const std::function<void()>& step) {
    std::vector<double> t;
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        step();
        t.push_back(Ms(start));
    }
    std::sort(t.begin(), t.end());
    return {t.front(), t[t.size() / 2], t.back()};
}

void Print(const char* name, int rows, const Times& t) {
    std::printf("%-52s %8d %9.1f %9.1f %9.1f\n", name, rows, t.best, t.median, t.worst);
}

// An empty batch sends nothing, so callers can call this once more after their loop whether or not
// statements are left. The vector comes back empty for the next group.
void Send(TRmoHelper& db, std::vector<std::string>& batch) {
    if (!batch.empty()) db.BathExecSqls(batch);
    batch.clear();
}

// The parts once, then the table doubled at other locations up to `rows`.
void FillStock(TRmoHelper& db, const std::vector<std::string>& models, long rows) {
    const char* brands[] = {"TI", "ST", "ADI", "NXP", "ON", "MICROCHIP"};
    std::vector<std::string> batch;
    // Stops at whichever ends first, the part list or the rows asked for, so a small run does not
    // overfill the table.
    for (std::size_t i = 0; i < models.size() && long(i) < rows; ++i) {
        // The values cycle with the index: part 10 gets brand ON, quantity 110, cost 2.25 and
        // company GY10. The part number comes from a file and may hold a quote character, hence
        // SqlQuoted; the other texts are built here. This first pass lies at location A1.
        batch.push_back(
            "insert into Stock(StockGUID,Pmodel,PProductor,PPackage,PQuantity,PCostPrice,PPrice,CompanyCode,"
            "StoreLocation,Weight,UpdateTime) values(newid()," +
            rd::SqlQuoted(models[i]) + ",'" + brands[i % 6] + "','SOP8'," + std::to_string(100 + i % 500) + "," +
            std::to_string(1 + i % 9) + ".25,3,'GY" + std::to_string(i % 40) + "','A1',1,getdate())");
        if (batch.size() == 1000) Send(db, batch);
    }
    Send(db, batch);
    // StoreLocation is left out because each doubling writes a new one. The same string serves as
    // insert list and select list, so the positions cannot drift apart.
    const std::string columns =
        "StockGUID,Pmodel,PProductor,PPackage,PQuantity,PCostPrice,PPrice,CompanyCode,Weight,UpdateTime";
    // With 3,000 parts and 10,000 rows wanted, the first step copies 3,000 rows to A2 and the
    // second min(6000, 4000) = 4,000 to A3. A location thus stands for one doubling, and A3 can
    // hold a part twice, once from A1 and once from A2. LoadModels returns at least one part, so
    // `have` does not start at zero when rows are wanted.
    for (long have = long(std::min<std::size_t>(models.size(), rows)), copy = 2; have < rows; have *= 2, ++copy)
        db.ExecAnSql("insert into Stock(" + columns + ",StoreLocation) select top " +
                     std::to_string(std::min(have, rows - have)) + " " + columns + ",'A" + std::to_string(copy) +
                     "' from Stock");
}

// 1,000 orders of 10 lines over the last ten days, then copied, each copy
// ten days further back, up to `orders`.
void FillOrders(TRmoHelper& db, const std::vector<std::string>& models, long orders) {
    std::vector<std::string> batch;
    const long base = std::min(orders, 1000L);
    for (long i = 0; i < base; ++i) {
        // A GUID that can be worked out from the row number lets the detail lines, and later the
        // copies, name their order without reading it back.
        const std::string guid = "SO" + std::to_string(i);
        // One order in seven carries 华强电子 in its name, 143 of the first 1,000, which gives the
        // search for "华强" in main its hits. The code repeats after 200 orders while the name
        // ending follows 7, so one customer code can appear with both endings.
        const std::string customer = "客户" + std::to_string(i % 200) + (i % 7 == 0 ? "华强电子" : "电子有限公司");
        batch.push_back(
            "insert into SalesOrder(SalesOrderGUID,OrderCode,CompanyCode,CompanyName,SalesUserName,NeedPay,"
            "PayAmount,AddUserID,AddUserName,CreateTime,OrderDate,SalesStatus,Audited) values('" +
            guid + "','SD" + std::to_string(100000 + i) + "','C" + std::to_string(i % 200) + "','" + customer +
            "','li',100,0,1,'admin',dateadd(day,-" + std::to_string(i % 10) + ",getdate()),getdate(),2,1)");
        for (int l = 0; l < 10; ++l)
            batch.push_back(
                "insert into SalesOrderDetail(SalesOrderDetailGUID,SalesOrderGUID,PModel,PProductor,PPackage,"
                "PQuantity,PPrice,PSellPrice,PCostPrice,Weight,PaymentAmount,PaymentTaxAmount,yunfei,huikou,"
                "qitafei) values(newid(),'" +
                guid + "'," + rd::SqlQuoted(models[(i * 10 + l) % models.size()]) +
                ",'TI','SOP8',10,1,1,0.5,0,10,10,0,0,0)");
        // An order adds 11 statements, so this sends 100 orders at a time. The test stands after
        // the inner loop, which keeps an order and its ten lines in one batch.
        if (batch.size() >= 1100) Send(db, batch);
    }
    Send(db, batch);
    // Only whole copies of the base are made. For 100,000 orders `copy` runs from 1 to 99; with
    // fewer than 1,000 orders the base is everything and no copy follows.
    for (long copy = 1; base * (copy + 1) <= orders; ++copy) {
        const std::string k = std::to_string(copy);
        // Both selects are limited to the base rows by ID, so a copy does not copy earlier copies;
        // this counts on a new table whose IDs start at 1. Head and lines get the same suffix,
        // which keeps them joined: copy 3 turns SO5 into SO5-3 in both tables. The base covers
        // days 0 to 9, so copy 3 covers days 30 to 39 without overlap.
        db.BathExecSqls(
            {"insert into SalesOrder(SalesOrderGUID,OrderCode,CompanyCode,CompanyName,SalesUserName,NeedPay,PayAmount,"
             "AddUserID,AddUserName,CreateTime,OrderDate,SalesStatus,Audited) select SalesOrderGUID+'-" +
                 k + "',OrderCode+'-" + k +
                 "',CompanyCode,CompanyName,SalesUserName,NeedPay,PayAmount,AddUserID,AddUserName,dateadd(day,-" +
                 std::to_string(10 * copy) +
                 ",CreateTime),OrderDate,SalesStatus,Audited from SalesOrder where SalesOrderID<=" +
                 std::to_string(base),
             "insert into "
             "SalesOrderDetail(SalesOrderDetailGUID,SalesOrderGUID,PModel,PProductor,PPackage,PQuantity,PPrice,"
             "PSellPrice,PCostPrice,Weight,PaymentAmount,PaymentTaxAmount,yunfei,huikou,qitafei) select "
             "SalesOrderDetailGUID,SalesOrderGUID+'-" +
                 k +
                 "',PModel,PProductor,PPackage,PQuantity,PPrice,PSellPrice,PCostPrice,Weight,PaymentAmount,"
                 "PaymentTaxAmount,yunfei,huikou,qitafei from SalesOrderDetail where SalesOrderDetailID<=" +
                 std::to_string(base * 10)});
    }
}

// Audited, open orders placed before goods move: half purchase, half sales.
void FillOpenOrders(TRmoHelper& db, long lines) {
    // The word is part of the table names: DingBuyOrder with DingBuyOrderDetail, then
    // DingSellOrder with DingSellOrderDetail.
    for (const char* kind : {"Buy", "Sell"}) {
        const std::string head = std::string("Ding") + kind + "Order", detail = head + "Detail";
        // An order holds 1,000 lines, so 100,000 lines make 50 orders of each kind.
        for (long done = 0, order = 0; done < lines / 2; done += 1000, ++order) {
            // The leading B or C keeps the GUIDs of the two kinds apart. Sell order 7 gets
            // {C0000000-0000-0000-0000-000000000007}.
            const std::string guid =
                rd::SqlQuoted("{" + std::string(std::string(kind) == "Buy" ? "B" : "C") + "0000000-0000-0000-0000-" +
                              [&] {
                                  // Twelve digits, the length of the last group of a GUID, and the
                                  // closing zero byte.
                                  char n[13];
                                  std::snprintf(n, sizeof n, "%012ld", order);
                                  return std::string(n);
                              }() +
                              "}");
            // The lines are taken from Stock, so FillStock must have run first, with IDs counted
            // from 1. `between` includes both ends, hence the +1: order 2 takes stock rows 2001 to
            // 3000. Both kinds use the same stock rows.
            db.BathExecSqls({"insert into " + head + "(DingGUID,OrderCode,Audited,Finished,IsCanceled) values(" + guid +
                                 ",'D" + std::to_string(order) + "',1,0,0)",
                             "insert into " + detail +
                                 "(DetailGUID,PModel,PProductor,PPackage,PQuantity,PPrice,DingGUID) "
                                 "select newid(),Pmodel,PProductor,PPackage,5,1," +
                                 guid + " from Stock where StockID between " + std::to_string(done + 1) + " and " +
                                 std::to_string(done + 1000)});
        }
    }
}

// A 50-line order, not audited, its code its GUID; its parts picked from
// the list at a stride so that they spread over the stock.
void AddOrderToAudit(TRmoHelper& db, const std::string& guid, const std::vector<std::string>& models, int first,
                     int stride) {
    // The head is written with Audited 0, which leaves it open for the audit, while the orders of
    // FillOrders start with 1. Using the GUID as order code lets main find the order through the
    // list's order number field.
    std::vector<std::string> batch = {
        "insert into SalesOrder(SalesOrderGUID,OrderCode,CompanyCode,CompanyName,SalesUserName,NeedPay,PayAmount,"
        "AddUserID,AddUserName,CreateTime,OrderDate,SalesStatus,Audited) values('" +
        guid + "','" + guid + "','C1','客户','li',500,50,1,'admin',getdate(),getdate(),2,0)"};
    // With first 50 and stride 13 the lines use parts 650, 663 and so on up to 1287, wrapped at
    // the end of the list. The cast makes the multiplication run in size_t instead of int.
    for (int l = 0; l < 50; ++l)
        batch.push_back(
            "insert into SalesOrderDetail(SalesOrderDetailGUID,SalesOrderGUID,PModel,PProductor,PPackage,StoreLocation,"
            "PQuantity,PPrice,PSellPrice,PCostPrice,Weight,PaymentAmount,PaymentTaxAmount,yunfei,huikou,qitafei) "
            "values(newid(),'" +
            guid + "'," + rd::SqlQuoted(models[std::size_t(first + l) * stride % models.size()]) +
            ",'TI','SOP8','A1',2,1,1,0,0.1,2,2,0,0,0)");
    Send(db, batch);
}

}  // namespace

int main(int argc, char** argv) {
    const long orders = argc > 1 ? std::atol(argv[1]) : 100000;
    const char* partsFile = argc > 2 ? argv[2] : CORVA_PARTS_FILE;
    // Must precede QApplication, which reads the variable when it is constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::LoopbackService service("bench_orders_");
    if (!service.Start()) return 1;
    bench::AdminSession session(service.Port());
    if (!session.LogIn()) return 1;
    TRmoHelper& helper = session.Helper();
    // Messages are answered with true at once. Nobody is there to close a box, so one that waited
    // would hold up the run and spoil the timing.
    modules::SetMessageHandler([](const modules::MessageRequest&) { return true; });

    const std::vector<std::string> models = bench::LoadModels(partsFile);
    auto start = Clock::now();
    // The order of the fills matters: the open order lines are selected from the stock rows
    // written here.
    FillStock(helper, models, orders * 10);
    FillOrders(helper, models, orders);
    FillOpenOrders(helper, 100000);
    std::printf("%ld stock rows, %ld sales orders with %ld lines, 100000 open order lines: filled in %.1f s\n\n",
                orders * 10, orders, orders * 10, Ms(start) / 1000);
    std::printf("%-52s %8s %9s %9s %9s\n", "", "rows", "best ms", "median", "worst");

    // ---- the sales order list -----------------------------------------------------------
    TOrder_QrySellForm list;
    list.resize(1400, 900);
    list.show();
    // Handles the events that showing the window has posted, so that their cost does not fall into
    // the first timed query.
    QApplication::processEvents();
    // The click is delivered before mouseClick returns, and repaint() then draws without waiting
    // for the event loop, so both parts lie inside the measured time.
    auto query = [&] {
        QTest::mouseClick(list.BtnFind, Qt::LeftButton);
        list.gridmaster->View()->viewport()->repaint();
    };
    // Run is finished before RecordCount is read, so the printed count is that of the last query.
    auto listed = [&](const char* name) {
        const Times t = Run(7, query);
        Print(name, list.Orders()->RecordCount(), t);
    };
    listed("sales list, default query (30 days)");
    list.edtbuyer->setText(QStringLiteral("华强"));
    listed("sales list, customer name contains");
    // The field now holds a customer code. C17 is one of the codes FillOrders writes, and also the
    // beginning of C170 to C179.
    list.BuyerType->setCurrentIndex(0);
    list.edtbuyer->setText(QStringLiteral("C17"));
    listed("sales list, customer code");
    // The customer field is emptied before the order number is set, so that the next search has
    // one condition to meet and not two.
    list.edtbuyer->clear();
    list.BuyerType->setCurrentIndex(1);
    // Order 500 of the base has this code; its copies have it too, followed by -1, -2 and so on.
    list.edtordercode->setText(QStringLiteral("SD100500"));
    listed("sales list, order number prefix");
    list.edtordercode->clear();

    // ---- the audit of a 50-line order ----------------------------------------------------------
    Tbaseform road;
    std::vector<double> postings, actions;
    // An audit changes the order it posts, so each run gets a new one. `first` moves on by 50 per
    // run, so run 1 continues in the part list where run 0 stopped.
    for (int run = 0; run < 7; ++run) {
        const std::string guid = "AUDIT" + std::to_string(run);
        AddOrderToAudit(helper, guid, models, run * 50, 13);
        TClientDataSet head, lines;
        road.QuerySql(QString::fromStdString("select * from SalesOrder where SalesOrderGUID='" + guid + "'"), &head);
        // SalesHeadOf below gets the data set itself, not a row, so the cursor is put on the
        // order's head first.
        head.First();
        road.QuerySql(posting::OrderLinesSql(posting::OrderKind::Sales, QString::fromStdString(guid)), &lines);
        // The clock starts when head and lines are already loaded. It covers reading the lines,
        // the stock match, building the statements and committing them.
        const auto t = Clock::now();
        const QList<posting::StockLine> stockLines = posting::StockLinesOf(lines);
        // The match is an argument of this call, so its queries run before the batch is put
        // together.
        const posting::PostingBatch audit = posting::SalesAuditBatch(
            posting::SalesHeadOf(head), stockLines,
            posting::MatchLines(road, QStringLiteral("tmpsellqryquerystock"), stockLines, posting::kSalesMatch),
            posting::SessionPoster());
        road.ExecBatchSql(audit.statements);
        postings.push_back(Ms(t));
    }
    std::sort(postings.begin(), postings.end());
    Print("audit of a 50-line order: match and batch", 50,
          {postings.front(), postings[postings.size() / 2], postings.back()});
    // The codes begin with ACT so that the list's order number search does not meet the AUDIT
    // orders above, and stride 17 picks a different spread of parts.
    for (int run = 0; run < 5; ++run) {
        const std::string guid = "ACT" + std::to_string(run);
        AddOrderToAudit(helper, guid, models, run * 50, 17);
        list.edtordercode->setText(QString::fromStdString("ACT" + std::to_string(run)));
        // The search that brings the new order into the list is done before the clock starts, so
        // the action's own time is measured.
        QTest::mouseClick(list.BtnFind, Qt::LeftButton);
        const auto t = Clock::now();
        // The action is looked up by its object name, and findChild returns null for an unknown
        // one, so this text must follow a renaming in the form.
        list.findChild<QAction*>(QStringLiteral("actauditSellOrder"))->trigger();
        list.gridmaster->View()->viewport()->repaint();
        actions.push_back(Ms(t));
    }
    std::sort(actions.begin(), actions.end());
    Print("audit of a 50-line order: the list's action, shown again", 50,
          {actions.front(), actions[actions.size() / 2], actions.back()});
    list.edtordercode->clear();

    // ---- the stock query with open order lines ---------------------------------------------------
    TStockQryForm stock;
    stock.resize(1400, 900);
    stock.show();
    QApplication::processEvents();
    // A part that is really in the list, a third of the way in, so the search text is taken from
    // existing data.
    const std::string probe = models[models.size() / 3];
    // Dropping the first and last character gives a text that lies inside the part number: LM358
    // becomes M35. Numbers of four characters or fewer are used whole, since little would be left
    // to search for.
    const QString middle = QString::fromStdString(probe.size() > 4 ? probe.substr(1, probe.size() - 2) : probe);
    stock.anyradio->setChecked(true);
    stock.KeyMemo->setPlainText(middle);
    // The text stays in the field, so all seven runs repeat the same search.
    const Times anyMatch = Run(7, [&] {
        QTest::keyClick(stock.KeyMemo, Qt::Key_Return);
        stock.GridStock->View()->viewport()->repaint();
    });
    Print("stock query, any match, 100000 open order lines", stock.Stock()->RecordCount(), anyMatch);
    // Cleared before the return destroys the session and then the service, which are declared
    // above.
    ClientRmoHelper = nullptr;
    ClientDBMrg = nullptr;
    return 0;
}
