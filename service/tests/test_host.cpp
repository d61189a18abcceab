// Start and stop of the service on its data folder.
#include "platform/tsql/database_impl.h"
#include "platform/tsql/engine.h"
#include "platform/service/process.h"
#include "remotedata/protocol/protocol.h"
#include "testing/temp_folder.h"
#include "testing/service_fixture.h"
#include "testing/stock_search_sql.h"
#include "testing/test_client.h"
#include "service/rmodb_svr.h"

#include <asio.hpp>
#include <fstream>
#include <sstream>
#include <thread>

using svctest::TestClient;
namespace fs = std::filesystem;

namespace {

using HostTest = svctest::ServiceTest;

// Login answers 1001 when it accepts the name and password and 1002 when it refuses them, as the
// password test below shows.
TEST_F(HostTest, AFreshFolderGetsItsDatabaseTheAdministratorAndTheStartBackup) {
    StartService();
    EXPECT_TRUE(fs::exists(folder_ / "sys.ini"));
    EXPECT_TRUE(fs::exists(folder_ / "mybak.bak"));
    EXPECT_EQ(Count("select count(*) from UserAccount where Username='admin' and UserType=1"), 1);
    // The upgrade script finds every table in place.
    EXPECT_EQ(Count("select count(*) from sysobjects where name='HistoryMessage'"), 1);
    TestClient c(Port());
    EXPECT_EQ(c.Login("admin", "admin"), 1001);
}

TEST_F(HostTest, TheStopWritesItsBackupAndARestartKeepsTheData) {
    StartService();
    {
        // The inner scope ends this client's connection before the service is stopped.
        TestClient c(Port());
        ASSERT_EQ(c.Login("admin", "admin"), 1001);
        ASSERT_EQ(c.Exec("create table Kept (ID int null)"), 1);
        ASSERT_EQ(c.Exec("insert into Kept values(1)"), 1);
    }
    // The planted text makes the overwrite visible. A check that backup.bak exists would pass even
    // if the stop wrote nothing, so the content is compared as well.
    std::ofstream(folder_ / "backup.bak") << "an old backup";
    StopService();
    EXPECT_TRUE(fs::exists(folder_ / "backup.bak"));
    EXPECT_NE(rdtest::ReadFileBytes(folder_ / "backup.bak"), "an old backup");
    StartService();
    EXPECT_EQ(Count("select count(*) from Kept"), 1);
    // Still one account: the second start finds the administrator in place and adds no other.
    EXPECT_EQ(Count("select count(*) from UserAccount"), 1);
}

TEST_F(HostTest, TheStopEndsEveryConnectionAndLogsItsUserOff) {
    StartService();
    TestClient c(Port());
    ASSERT_EQ(c.Login("admin", "admin"), 1001);
    // The test waits for the online mark before it stops the service. Without that wait, the 0
    // read at the end could mean that the mark had never been set.
    ASSERT_TRUE(
        svctest::Eventually([&] { return Count("select Onlinestatus from UserAccount where Username='admin'") == 1; }));
    StopService();
    EXPECT_TRUE(c.ClosedByPeer());
    StartService();
    EXPECT_EQ(Count("select Onlinestatus from UserAccount where Username='admin'"), 0);
}

TEST_F(HostTest, TheInitialPasswordIsASettingAndUnusedKeysAreLoggedOnce) {
    // The settings must be on disk before StartService, because the service reads them as it
    // starts.
    std::ofstream(folder_ / "sys.ini") << "[System]\r\nAdminPassword=s3cret\r\nDBServer=10.0.0.1\r\nPs=x\r\n";
    StartService();
    TestClient wrong(Port());
    EXPECT_EQ(wrong.Login("admin", "admin"), 1002);
    TestClient right(Port());
    EXPECT_EQ(right.Login("admin", "s3cret"), 1001);
    const std::string log = rdtest::ReadFileBytes(folder_ / "mylog.log");
    EXPECT_NE(log.find("are ignored"), std::string::npos) << log;
    // The configured password must not reach the log, even though the log does speak about keys
    // from the same file.
    EXPECT_EQ(log.find("s3cret"), std::string::npos);
}

TEST_F(HostTest, KeptResultRowsBoundsWhatTheStockSearchKeeps) {
    // Without the key the service keeps results by default, and with 0 it keeps none. Each pass is
    // a full start and stop on the same folder, with only sys.ini rewritten.
    const struct {
        const char* settings;
        bool keeps;
    } cases[] = {{"[System]\r\n", true}, {"[System]\r\nKeptResultRows=0\r\n", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings);
        std::ofstream(folder_ / "sys.ini") << c.settings;
        StartService();
        // The data folder, and so the rows, stay from one start to the next.
        if (Count("select count(*) from Stock") == 0) {
            // The quotes are part of the string, so it can be spliced into both inserts. The same
            // GUID ties the line of 7 pieces to its audited, unfinished order.
            const std::string order = "'{00000000-0000-0000-0000-0000000000B1}'";
            Exec("insert into Stock(Pmodel,PQuantity) values('SI8601',5)");
            Exec("insert into DingBuyOrder(DingGUID,OrderCode,Audited,Finished,IsCanceled) values(" + order +
                 ",'D1',1,0,0)");
            Exec("insert into DingBuyOrderDetail(DetailGUID,DingGUID,PModel,PQuantity,PPrice) values(newid()," +
                 order + ",'SI8601',7,1)");
        }
        TestClient client(Port());
        ASSERT_EQ(client.Login("admin", "admin"), 1001);
        const std::string search = svctest::StockSearchSql("Stockid,PModel,DingBuyQuantity", "SI86");
        // The search runs twice so that the second run has something kept to use. Both packets
        // must be equal in either case.
        const auto first = client.Query(search);
        ASSERT_TRUE(first.has_value());
        EXPECT_EQ(client.Query(search), first) << "kept or not, the answer is the same";
        // This reference points into the running service's database, so the counters are read
        // before StopService.
        const auto& clock = service_->DataModel()->Database()->impl().writeClock;
        EXPECT_EQ(clock.keptMade > 0, c.keeps);
        if (!c.keeps) EXPECT_EQ(clock.keptRows, 0);
        StopService();
    }
}

TEST_F(HostTest, DBnameNamesTheDatabaseFile) {
    std::ofstream(folder_ / "sys.ini") << "[System]\r\nDBname=Shop2\r\n";
    StartService();
    EXPECT_TRUE(fs::exists(folder_ / "corvadata" / "Shop2.db"));
}

TEST_F(HostTest, ADatabaseNameThatLeavesTheDataFolderIsRefused) {
    std::ofstream(folder_ / "sys.ini") << "[System]\r\nDBname=../outside\r\n";
    // The service is built by hand here so that the result of ServiceStart can be checked
    // directly.
    service_ = std::make_unique<TICCORVA>(options_);
    EXPECT_FALSE(service_->ServiceStart());
    // Database files go into corvadata with ".db" added, so "../outside" would come out as
    // outside.db directly in the data folder. That is the path checked here.
    EXPECT_FALSE(fs::exists(folder_ / "outside.db"));
}

TEST_F(HostTest, AStartThatCannotOpenItsPortIsReportedAsFailed) {
    asio::io_context io;
    // Port 0 lets the system choose a free port. The acceptor listens on it until the test ends,
    // so the service cannot bind the same one.
    asio::ip::tcp::acceptor taken(io, {asio::ip::tcp::v4(), 0});
    options_.port = taken.local_endpoint().port();
    service_ = std::make_unique<TICCORVA>(options_);
    EXPECT_FALSE(service_->ServiceStart());
    EXPECT_NE(rdtest::ReadFileBytes(folder_ / "mylog.log").find("did not start"), std::string::npos);
}

TEST(HostProgramTest, TheDaemonReportsAFailedStartByItsExitStatus) {
    const fs::path folder = svctest::FreshFolder("daemon");
    svctest::ServiceProcessGuard guard(folder);
    asio::io_context io;
    asio::ip::tcp::acceptor taken(io, {asio::ip::tcp::v4(), 0});
    // The daemon is a separate process that options_ cannot reach, so the port is passed through
    // sys.ini.
    std::ofstream(folder / "sys.ini") << "[System]\r\nServerPort=" << taken.local_endpoint().port() << "\r\n";
    EXPECT_EQ(platform::RunAndWait(CORVA_SERVICE_PROGRAM, {"--daemon", "--folder", folder.string()}), 1);
    EXPECT_FALSE(fs::exists(folder / "ICCORVA.pid"));
    // With the port free, the same command on the same folder succeeds. This shows that the port
    // caused the first failure and that the failed start left nothing behind to block a later one.
    taken.close();
    EXPECT_EQ(platform::RunAndWait(CORVA_SERVICE_PROGRAM, {"--daemon", "--folder", folder.string()}), 0);
    EXPECT_TRUE(fs::exists(folder / "ICCORVA.pid"));
}

TEST_F(HostTest, AStopLetsTheRequestInFlightFinish) {
    StartService();
    TestClient c(Port());
    ASSERT_EQ(c.Login("admin", "admin"), 1001);
    ASSERT_EQ(c.Exec("create table Big (ID int null)"), 1);
    std::vector<std::string> lines;
    for (int i = 0; i < 2000; ++i) lines.push_back("insert into Big values(" + std::to_string(i) + ")");
    // Another writer holds the write lock, so the batch is surely in flight,
    // waiting on its pool entry, when the stop comes.
    auto holder = service_->DataModel()->Database()->OpenSession();
    // The lock must be taken before the batch is sent. Otherwise the batch could finish before the
    // stop begins, and nothing would be in flight.
    holder->Begin();
    holder->Execute("insert into Big values(-1)");
    c.Send(rd::BatchExecFrame(lines));
    // One pool entry in use means the service has received the batch and begun on it. Stopping
    // earlier could end the connection with the request still unread.
    ASSERT_TRUE(svctest::Eventually([&] { return service_->Server()->DBPoolsMM().InUse() == 1; }));
    // The stop needs a thread of its own because it waits for the batch, which waits for the lock
    // held here. Called directly, it would block before the Rollback that frees both.
    std::thread stop([&] { StopService(); });
    // The rollback also takes back the row with -1, so the final count is 2000 and not 2001.
    holder->Rollback();
    stop.join();
    // The session belongs to the stopped service's database, so it is let go before the next start
    // opens the same file.
    holder.reset();
    EXPECT_EQ(c.Status(), 1);
    EXPECT_TRUE(c.ClosedByPeer());
    StartService();
    EXPECT_EQ(Count("select count(*) from Big"), 2000);
}

// A copy of a backup file opened as a database, so the file itself stays
// as the service wrote it.
std::int64_t RowsInBackup(const fs::path& backup, const std::string& table) {
    const fs::path copy = backup.string() + ".read";
    fs::copy_file(backup, copy, fs::copy_options::overwrite_existing);
    std::int64_t n = -1;
    {
        // The inner scope closes the database before its copy is removed.
        auto db = tsql::Database::Open(copy.string());
        auto rs = db->OpenSession()->Query("select count(*) from " + table);
        n = rs.rows.at(0).at(0).integer;
    }
    fs::remove(copy);
    return n;
}

TEST_F(HostTest, AFailedStartLeavesTheBackupsOfTheLastGoodState) {
    StartService();
    Exec("create table Kept (ID int null)");
    Exec("insert into Kept values(1)");
    StopService();
    // The first start wrote mybak.bak before the table Kept existed. Only a second start gives a
    // start backup that holds the table and its row.
    StartService();  // mybak.bak: one row
    StopService();   // backup.bak: one row
    ASSERT_EQ(RowsInBackup(folder_ / "mybak.bak", "Kept"), 1);
    ASSERT_EQ(RowsInBackup(folder_ / "backup.bak", "Kept"), 1);
    // The database changes outside a good start (as a half-done upgrade
    // would change it), and then the start fails.
    {
        // The database now holds two rows while both backups hold one, so a backup rewritten from
        // here on would show itself by a count of 2.
        auto db = tsql::Database::Open((folder_ / "corvadata" / "ICcorva.db").string());
        db->OpenSession()->Execute("insert into Kept values(2)");
    }
    svctest::HeldPort taken;
    asio::io_context io;
    asio::ip::tcp::acceptor listening(io, {asio::ip::tcp::v4(), taken.Port()});
    options_.port = taken.Port();
    service_ = std::make_unique<TICCORVA>(options_);
    ASSERT_FALSE(service_->ServiceStart());
    // The stop after a failed start is part of the test: it must not replace backup.bak either.
    StopService();
    EXPECT_EQ(RowsInBackup(folder_ / "mybak.bak", "Kept"), 1);
    EXPECT_EQ(RowsInBackup(folder_ / "backup.bak", "Kept"), 1);
    EXPECT_FALSE(fs::exists(folder_ / "mybak.bak.pending"));
}

TEST_F(HostTest, ADatabaseFileThatCannotBeOpenedFailsTheStartAndIsLeftAsItWas) {
    const std::string garbage = "not a database at all";
    svctest::PutFile(folder_ / "corvadata" / "ICcorva.db", garbage);
    service_ = std::make_unique<TICCORVA>(options_);
    EXPECT_FALSE(service_->ServiceStart());
    StopService();
    // The file is compared byte for byte, so neither the failed start nor the stop may have
    // repaired, replaced or extended it.
    EXPECT_EQ(rdtest::ReadFileBytes(folder_ / "corvadata" / "ICcorva.db"), garbage);
    EXPECT_NE(rdtest::ReadFileBytes(folder_ / "mylog.log").find("is not available"), std::string::npos);
    std::string dated;
    // The log wanted here has a name of eight characters plus ".log", 12 in all. Collecting every
    // such file avoids working out the current name, which could change during the test. mylog.log
    // has 9 characters and is left out.
    for (const auto& e : fs::directory_iterator(folder_))
        if (e.path().filename().string().size() == 12 && e.path().extension() == ".log")
            dated += rdtest::ReadFileBytes(e.path());
    EXPECT_NE(dated.find("Connect To db error"), std::string::npos) << dated;
    EXPECT_FALSE(fs::exists(folder_ / "backup.bak"));
    EXPECT_FALSE(fs::exists(folder_ / "mybak.bak"));
}

}  // namespace
