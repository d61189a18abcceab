// A hard kill of the data service while four clients audit 1,000 sales
// orders: after the restart every order is either audited with its stock
// movement and its money rows, or not audited with none of them; the orders
// left are then audited, each exactly once.
#include "CorvaClient/trade/posting/audit_sql.h"
#include "CorvaClient/trade/posting/stock_match.h"
#include "platform/service/service_control.h"
#include "remotedata/dataset/client_data_set.h"
#include "remotedata/dataset/data_packet.h"
#include "testing/service_fixture.h"
#include "testing/test_client.h"

#include <signal.h>

#include <atomic>
#include <fstream>
#include <map>
#include <thread>

namespace fs = std::filesystem;

namespace {

constexpr int kOrders = 1000;
constexpr int kClients = 4;
// The setup writes this quantity as the literal 100 in its stock inserts, so the two change
// together.
constexpr double kStart = 100;

// Order i has two lines on stock rows of its own: 3 and 4 pieces; every
// other order notes 5 received before the audit.
posting::SalesHead Head(int i) {
    // The amounts 20 and 5 or 0 must equal those the setup inserts: the audit batch refuses an
    // order whose NeedPay or PayAmount differs from the head it was given.
    return {QStringLiteral("KILL-%1").arg(i),
            QStringLiteral("KO%1").arg(i),
            QStringLiteral("C1"),
            QStringLiteral("客户"),
            QStringLiteral("li"),
            20,
            i % 2 ? 5.0 : 0.0,
            QDate(2024, 4, 1)};
}

QList<posting::StockLine> Lines(int i) {
    QList<posting::StockLine> lines;
    for (int l = 0; l < 2; ++l) {
        posting::StockLine line;
        // The ids the detail rows get when they are numbered from 1 in insert order: order 0 has 1
        // and 2, order 3 has 7 and 8. The audit's guard looks the lines up by them, so the setup
        // has to insert the lines in this order.
        line.detailId = i * 2 + l + 1;
        line.model = QStringLiteral("KILL-%1-%2").arg(i).arg(l);
        line.quantity = 3 + l;
        line.weight = 0.5;
        line.cost = 1;
        lines << line;
    }
    return lines;
}

std::vector<std::string> Utf8(const QStringList& statements) {
    std::vector<std::string> lines;
    for (const QString& s : statements) lines.push_back(s.toStdString());
    return lines;
}

// Audits the orders from `first` on, every kClients-th, until the service
// goes; the count of batches the service confirmed.
int AuditFrom(unsigned short port, int first, std::atomic<bool>& stop) {
    // Client 1 takes orders 1, 5, 9 and so on, so no two clients work on the same order. The count
    // is a lower bound: a batch may be saved although its answer was lost with the service.
    int confirmed = 0;
    try {
        svctest::TestClient client(port);
        if (client.Login("admin", "admin") != 1001) return 0;
        // The empty generator lets the poster make real GUIDs.
        posting::Poster poster{1, QStringLiteral("admin"), QDateTime::currentDateTime(), {}};
        for (int i = first; i < kOrders && !stop; i += kClients) {
            const QList<posting::StockLine> lines = Lines(i);
            QList<posting::Hit> hits;
            for (const posting::StockLine& line : lines) {
                std::string error;
                const auto packet =
                    client.Query(posting::StockMatchSql(line, posting::kSalesMatch).toStdString(), &error);
                // A failed query is taken as the service having gone; the count so far still
                // stands.
                if (!packet) return confirmed;
                TClientDataSet rows;
                rows.LoadFromPacketBytes(*packet);
                hits << posting::FirstHit(rows, posting::kSalesMatch);
            }
            std::string error;
            // A refused batch gives another result than 1 and is not counted, which the second
            // round relies on.
            if (client.Batch(Utf8(posting::SalesAuditBatch(Head(i), lines, hits, poster).statements), &error) == 1)
                ++confirmed;
        }
    } catch (const std::exception&) {
        // The service went away under the client.
    }
    return confirmed;
}

int RunClients(unsigned short port, std::atomic<bool>& stop, std::atomic<int>& confirmed) {
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c) clients.emplace_back([&, c] { confirmed += AuditFrom(port, c, stop); });
    for (std::thread& t : clients) t.join();
    return confirmed;
}

// A failed query fails the test but returns no rows, so the caller goes on to its own checks.
std::vector<std::vector<rd::Variant>> Rows(svctest::TestClient& c, const std::string& sql) {
    std::string error;
    auto packet = c.Query(sql, &error);
    EXPECT_TRUE(packet) << error;
    return packet ? rd::DecodeDataPacket(*packet).rows : std::vector<std::vector<rd::Variant>>{};
}

// Every order whole or untouched; the number audited.
int CheckOrders(unsigned short port) {
    svctest::TestClient c(port);
    EXPECT_EQ(c.Login("admin", "admin"), 1001);
    std::map<std::string, bool> audited;
    for (const auto& r : Rows(c, "select OrderCode,isnull(Audited,0) from SalesOrder"))
        audited[r[0].ToString()] = r[1].ToInt64() != 0;
    std::map<std::string, int> needs, charges;
    // Orders without a row are missing from the counts; operator[] below then gives them 0, the
    // value expected of an untouched order.
    for (const auto& r : Rows(c, "select OrderCode,count(*) from MoneyNeed group by OrderCode"))
        needs[r[0].ToString()] = int(r[1].ToInt64());
    for (const auto& r : Rows(c, "select OrderCode,count(*) from ChargeDetail group by OrderCode"))
        charges[r[0].ToString()] = int(r[1].ToInt64());
    std::map<std::string, double> stock;
    for (const auto& r : Rows(c, "select Pmodel,PQuantity from Stock")) stock[r[0].ToString()] = r[1].ToDouble();
    EXPECT_EQ(int(audited.size()), kOrders);
    int done = 0;
    for (int i = 0; i < kOrders; ++i) {
        const std::string code = "KO" + std::to_string(i);
        const bool on = audited[code];
        done += on;
        EXPECT_EQ(needs[code], on ? 1 : 0) << code;
        // Reads as (on && i % 2) ? 1 : 0, because odd orders alone noted money before the audit
        // and get a ledger row for it.
        EXPECT_EQ(charges[code], on && i % 2 ? 1 : 0) << code;
        // An audited order leaves 97 and 96 pieces; an audit booked twice would leave 94 and 92.
        for (int l = 0; l < 2; ++l)
            EXPECT_DOUBLE_EQ(stock["KILL-" + std::to_string(i) + "-" + std::to_string(l)], kStart - (on ? 3 + l : 0))
                << code;
    }
    return done;
}

TEST(AuditCrashTest, AKillDuringAuditsFromFourClientsLeavesEveryOrderWholeOrUntouched) {
    const fs::path folder = svctest::FreshFolder("audit_crash");
    svctest::ServiceProcessGuard guard(folder);
    fs::copy_file(CORVA_SERVICE_PROGRAM, folder / "CorvaService");
    const svctest::HeldPort held;
    const unsigned short port = held.Port();
    // The stream is a temporary closed at the end of the statement, so the port is in the file
    // before the service starts.
    std::ofstream(folder / "sys.ini") << "[System]\r\nServerPort=" << port << "\r\n";
    platform::ServiceControl service(
        platform::ServiceRegistration::InFolder("ICCORVA", folder.string(), "CorvaService"));
    ASSERT_TRUE(service.Start());
    {
        svctest::TestClient c(port);
        ASSERT_EQ(c.Login("admin", "admin"), 1001);
        std::vector<std::string> batch;
        for (int i = 0; i < kOrders; ++i) {
            const posting::SalesHead h = Head(i);
            batch.push_back(
                "insert into SalesOrder(SalesOrderGUID,OrderCode,CompanyCode,CompanyName,SalesUserName,"
                "NeedPay,PayAmount,CreateTime,Audited) values('" +
                h.guid.toStdString() + "','" + h.code.toStdString() + "','C1','客户','li',20," + (i % 2 ? "5" : "0") +
                ",getdate(),0)");
            for (const posting::StockLine& l : Lines(i)) {
                batch.push_back(
                    "insert into SalesOrderDetail(SalesOrderGUID,PModel,PQuantity,Weight,PCostPrice) values('" +
                    h.guid.toStdString() + "','" + l.model.toStdString() + "'," + std::to_string(int(l.quantity)) +
                    ",0.5,1)");
                batch.push_back("insert into Stock(StockGUID,Pmodel,PQuantity,Weight,PCostPrice) values(newid(),'" +
                                l.model.toStdString() + "',100,10,1)");
            }
            // An order adds 5 statements, its head, two lines and two stock rows, so a batch goes
            // out after 100 orders.
            if (batch.size() >= 500) {
                ASSERT_EQ(c.Batch(batch), 1);
                batch.clear();
            }
        }
        // Sends the rest when the order count is no multiple of 100; with 1000 orders nothing is
        // left.
        if (!batch.empty()) ASSERT_EQ(c.Batch(batch), 1);
    }

    std::atomic<bool> stop{false};
    std::atomic<int> confirmed{0};
    std::thread killer([&] {
        // Some audits are through, others on their way, when the service dies.
        while (confirmed < kOrders / 3 && !stop) std::this_thread::sleep_for(std::chrono::microseconds(200));
        ::kill(service.Pid(), SIGKILL);
        stop = true;
    });
    RunClients(port, stop, confirmed);
    // Releases the killer if the clients ended before its count was reached; it then still sends
    // the kill, which the wait for Stopped below needs.
    stop = true;
    killer.join();
    ASSERT_TRUE(svctest::Eventually([&] { return service.State() == platform::ServiceState::Stopped; }));

    ASSERT_TRUE(service.Start());
    const int audited = CheckOrders(port);
    // A saved audit may lack its confirmation, but a confirmed one may not be missing after the
    // restart.
    EXPECT_GE(audited, confirmed.load());
    EXPECT_LT(audited, kOrders);

    // The rest from four clients again, the audited ones refused by their guard.
    std::atomic<bool> never{false};
    std::atomic<int> more{0};
    RunClients(port, never, more);
    // Audits already saved before the kill do not count in the second round, so the sum shows that
    // none was confirmed a second time.
    EXPECT_EQ(audited + more, kOrders);
    EXPECT_EQ(CheckOrders(port), kOrders);
}

}  // namespace
