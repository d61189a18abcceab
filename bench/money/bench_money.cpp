// The money windows on 1,000,000 ledger rows and 200,000 receivables, with
// the data service of this process on loopback:
//   bench_money [ledger rows] [receivables]
// The ledger spans ten years (about 8,300 rows a month) and the receivables
// 2,000 customers. Timed: 收支查询统计 for one month and 销售应收款 for one
// customer, each from the key press to the painted grid, the statements
// alone through the service, and one batch settlement of 500 receivables.
#include "CorvaClient/foundation/baseform/baseform.h"
#include "CorvaClient/foundation/baseform/login_state.h"
#include "CorvaClient/foundation/grid/list_grid.h"
#include "CorvaClient/office/money/ledger_sql.h"
#include "CorvaClient/office/money/money_need_frm.h"
#include "CorvaClient/office/money/money_qry_frm.h"
#include "CorvaClient/office/money/settlement_sql.h"
#include "bench/client_session.h"
#include "bench/loopback_service.h"
#include "remotedata/dataset/client_data_set.h"
#include "remotedata/dataset/db_mrg.h"
#include "remotedata/protocol/rmo_helper.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>

using Clock = std::chrono::steady_clock;
using namespace money;

namespace {

// The steady clock does not follow changes of the system time, and the double period keeps
// fractions of a millisecond.
double Ms(Clock::time_point since) {
    return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

// Numbers repeat after 2000 and are padded to four digits, so rows 123 and 2123 both belong to
// customer "0123". The callers put "C" before it for the code and "客户" for the name; main searches
// for "客户0123" and relies on this form.
std::string Customer(long i) {
    char code[16];
    std::snprintf(code, sizeof code, "%04ld", i % 2000);
    return code;
}

// The first `base` rows one by one, then the table doubled until it holds
// `rows`; `copy` inserts `take` more rows from those there.
void Fill(TRmoHelper& db, long rows, long base, const std::function<std::string(long)>& row,
          const std::function<std::string(long take)>& copy) {
    // Statements go out in groups of 1000 rather than one request per row. With a base of 3,650
    // that makes three full groups, and the remaining 650 are sent after the loop.
    std::vector<std::string> batch;
    for (long i = 0; i < std::min(rows, base); ++i) {
        batch.push_back(row(i));
        if (batch.size() == 1000) {
            db.BathExecSqls(batch);
            batch.clear();
        }
    }
    if (!batch.empty()) db.BathExecSqls(batch);
    // The smaller of the two numbers caps the last step. For 10,000 rows from 3,650, the first
    // copy adds 3,650 and the second min(7300, 2700) = 2,700; `have` then becomes 14,600, more
    // than the table holds, which just ends the loop. `base` must be above zero, since doubling
    // zero would not end.
    for (long have = std::min(rows, base); have < rows; have *= 2) db.ExecAnSql(copy(std::min(have, rows - have)));
}

void FillLedger(TRmoHelper& db, long rows) {
    // 3,650 rows, one a day over ten years back from today; the copies keep
    // the days, so every month holds its share.
    Fill(
        db, rows, 3650,
        [](long i) {
            const std::string c = Customer(i);
            // Two rows in three are 销售收款 with ItemID -1 and CagOrIcm 1, the third is 房租 with
            // ItemID 4 and CagOrIcm 0. Row 1000 has 1000 % 3 = 1, so it is a 销售收款 of 20.25, dated
            // 1000 days back and not audited.
            return "insert into ChargeDetail(CompanyCode,CompanyName,OrderCode,ItemID,Pitem,Description,TotalCount,"
                   "CagOrIcm,AddUserName,AddTime,Audited) values('C" +
                   c + "','客户" + c + "','S" + std::to_string(i) + "'," + (i % 3 ? "-1,'销售收款'" : "4,'房租'") +
                   ",''," + std::to_string(10 + i % 990) + ".25," + (i % 3 ? "1" : "0") + ",'admin',dateadd(day,-" +
                   std::to_string(i) + ",getdate())," + std::to_string(i % 2) + ")";
        },
        [](long take) {
            // SQL pairs the inserted and the selected columns by position, so both lists must keep
            // the same order. Order codes are copied unchanged here, unlike those of the
            // receivables.
            return "insert into ChargeDetail(CompanyCode,CompanyName,OrderCode,ItemID,Pitem,Description,TotalCount,"
                   "CagOrIcm,AddUserName,AddTime,Audited) select top " +
                   std::to_string(take) +
                   " CompanyCode,CompanyName,OrderCode,ItemID,Pitem,Description,TotalCount,CagOrIcm,AddUserName,"
                   "AddTime,Audited from ChargeDetail";
        });
}

// The base of 2000 equals the number of customers, so the first pass gives each of them one
// receivable and every full doubling doubles that share. At 200,000 rows this averages 100 per
// customer.
void FillReceivables(TRmoHelper& db, long rows) {
    // Two in five are settled; the copies take new GUIDs and order numbers.
    Fill(
        db, rows, 2000,
        [](long i) {
            const std::string c = Customer(i);
            const std::string due = std::to_string(100 + i % 900);
            // Settled rows write the same `due` into NeedPay and Payed, so the two compare as
            // equal; the others have Payed 0. Row 7 is open with 107 due, row 5 is settled at 105.
            // Main finds the open ones by NeedPay<>Payed and MoneyType=1.
            return "Insert into Moneyneed(NeedGuid,OrderCode,Companycode,Companyname,SalesUsername,NeedPay,Payed,"
                   "Adduserid,Addusername,Moneytype,MoneyDate,Remark,CreateTime)values(newid(),'S" +
                   std::to_string(i) + "','C" + c + "','客户" + c + "','李四'," + due + "," + (i % 5 < 2 ? due : "0") +
                   ",1,'admin',1,getdate(),'',dateadd(day,-" + std::to_string(i) + ",getdate()))";
        },
        [](long take) {
            // The suffix is the NeedID of the row copied from: "S5" held under NeedID 6 becomes
            // "S5-6". A later copy of that row gets a further suffix, so the codes stay apart
            // through all doublings.
            return "insert into MoneyNeed(NeedGuid,OrderCode,Companycode,Companyname,SalesUsername,NeedPay,Payed,"
                   "Adduserid,Addusername,Moneytype,MoneyDate,Remark,CreateTime) select top " +
                   std::to_string(take) +
                   " newid(),OrderCode+'-'+convert(varchar(10),NeedID),Companycode,Companyname,SalesUsername,NeedPay,"
                   "Payed,Adduserid,Addusername,Moneytype,MoneyDate,Remark,CreateTime from MoneyNeed";
        });
}

struct Times {
    double best, median, worst;
};

// `runs` must be at least 1, because the first and last elements are read without a check. After
// sorting, seven runs give the median at index 3; a single run gives the same value three times.
// The first run counts like the others, there is no warm-up.
Times Time(int runs, const std::function<void()>& work) {
    std::vector<double> t;
    for (int i = 0; i < runs; ++i) {
        auto start = Clock::now();
        work();
        t.push_back(Ms(start));
    }
    std::sort(t.begin(), t.end());
    return {t.front(), t[t.size() / 2], t.back()};
}

void Row(const char* name, int rows, Times t) {
    std::printf("%-46s %8d %9.1f %9.1f %9.1f\n", name, rows, t.best, t.median, t.worst);
}

}  // namespace

int main(int argc, char** argv) {
    const long ledgerRows = argc > 1 ? std::atol(argv[1]) : 1000000;
    const long receivables = argc > 2 ? std::atol(argv[2]) : 200000;
    // Qt picks its platform while QApplication is constructed, so this has to be set before; the
    // windows then need no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Destruction runs in reverse order, so the session, declared later, goes while the service
    // still runs. The early returns below also pass through these destructors, which stop the
    // service and remove its folder.
    bench::LoopbackService service("bench_money_");
    if (!service.Start()) return 1;
    bench::AdminSession session(service.Port());
    if (!session.LogIn()) return 1;
    TRmoHelper& helper = session.Helper();

    auto start = Clock::now();
    FillLedger(helper, ledgerRows);
    FillReceivables(helper, receivables);
    std::printf("ledger rows: %ld, receivables: %ld, filled in %.1f s\n\n", ledgerRows, receivables, Ms(start) / 1000);

    std::printf("%-46s %8s %9s %9s %9s\n", "", "rows", "best ms", "median ms", "worst ms");
    Tbaseform road;
    TClientDataSet ds;
    const QDate today = QDate::currentDate();
    const QDate monthStart = today.addMonths(-5).addDays(1 - today.day());
    LedgerSearch month;
    month.date1 = monthStart;
    month.date2 = monthStart.addMonths(1).addDays(-1);
    // The row count is given as 0 and printed on a line of its own, because C++ does not fix the
    // order in which arguments are evaluated: a RecordCount() beside Time() could be read before
    // the runs.
    Row("service: ledger of a month", 0, Time(7, [&] {
            // All runs and the later queries share `ds`, so it is closed before it is filled
            // again; the closing is part of the measured time.
            ds.Close();
            road.QuerySql(LedgerQuerySql(month), &ds);
        }));
    std::printf("%-46s %8d\n", "  (rows)", ds.RecordCount());
    NeedSearch customer;
    customer.keyKind = 1;
    // This is the name FillReceivables writes for rows whose number modulo 2000 is 123.
    customer.key = QStringLiteral("客户0123");
    customer.date1 = customer.date2 = today;
    Row("service: receivables of one customer", 0, Time(7, [&] {
            ds.Close();
            road.QuerySql(NeedQuerySql(customer), &ds);
        }));
    std::printf("%-46s %8d\n", "  (rows)", ds.RecordCount());

    {
        // The block destroys this window before the next one is opened and timed.
        TMoneyQryfrm ledger;
        ledger.resize(1400, 900);
        ledger.show();
        ledger.datetime1->setDate(month.date1);
        ledger.datetime2->setDate(month.date2);
        const Times t = Time(7, [&] {
            QTest::keyClick(ledger.KeyEdit, Qt::Key_Return);
            // repaint() paints before it returns, where update() would only post a request and
            // leave the painting outside the measured time.
            ledger.gridMoney->View()->viewport()->repaint();
        });
        // The count is read after Time() has returned, so it belongs to the last run.
        Row("收支查询统计, a month, key press to painted grid", ledger.List()->RecordCount(), t);
    }
    {
        TMoneyNeedFrm need;
        need.MoneyType = Receivable;
        need.resize(1400, 900);
        need.show();
        need.KeyEdit->setText(customer.key);
        need.datetime1->setDate(need.datetime2->date());  // every date
        const Times t = Time(7, [&] {
            QTest::keyClick(need.KeyEdit, Qt::Key_Return);
            need.gridMoney->View()->viewport()->repaint();
        });
        Row("销售应收款, one customer, key press to painted grid", need.List()->RecordCount(), t);
    }

    // 500 open receivables and their orders, settled whole in one batch.
    ds.Close();
    road.QuerySql(
        "select top 500 NeedGuid,OrderCode,CompanyCode,CompanyName,NeedPay-Payed as Notpay from MoneyNeed "
        "where NeedPay<>Payed and MoneyType=1",
        &ds);
    QList<OpenNeed> marked;
    std::vector<std::string> orders;
    for (ds.First(); !ds.Eof(); ds.Next()) {
        // The fields are read by position and fill OpenNeed in its member order, so the select
        // list, these indexes and the struct must change together.
        OpenNeed n{QString::fromStdString(ds.Fields(0).AsString()), QString::fromStdString(ds.Fields(1).AsString()),
                   QString::fromStdString(ds.Fields(2).AsString()), QString::fromStdString(ds.Fields(3).AsString()),
                   Amount::FromDecimal(ds.Fields(4).AsDecimal())};
        marked << n;
        // The fill made receivables but no sales orders, so the orders the settlement refers to
        // are added here, outside the measured time. The open receivables have Payed 0, so the
        // rest written as NeedPay is the full sum due.
        orders.push_back(
            "insert into SalesOrder(SalesOrderGUID,OrderCode,CompanyCode,NeedPay,PayAmount,Audited) "
            "values(newid(),'" +
            n.orderCode.toStdString() + "','" + n.companyCode.toStdString() + "'," + n.rest.Text().toStdString() +
            ",0,1)");
    }
    helper.BathExecSqls(orders);
    // The amount paid is the total of all marked rests, which leaves none of them partly settled.
    const BatchPlan plan = PlanBatch(marked, TotalOf(marked));
    const QStringList batch = BatchSettlementStatements(Receivable, plan, QStringLiteral("bench"), "admin");
    // One run only: the batch changes the receivables it was planned for, so a repeat would
    // measure different work. Best, median and worst are therefore equal.
    const Times settle = Time(1, [&] { road.ExecBatchSql(batch); });
    // The rows column shows the number of statements in the batch here, not the 500 receivables.
    Row("batch settlement of 500 receivables", int(batch.size()), settle);
    // Both globals are cleared while the session and the service still exist; those are destroyed
    // on return.
    ClientRmoHelper = nullptr;
    ClientDBMrg = nullptr;
    return 0;
}
