// The protocol client against a real data service on a loopback port.
#include "remotedata/protocol/rmo_client.h"

#include "remotedata/dataset/client_data_set.h"
#include "remotedata/files/file_utils.h"
#include "remotedata/protocol/protocol.h"
#include "testing/service_fixture.h"
#include "testing/temp_folder.h"
#include "testing/test_client.h"
#include "remotedata/text/text_codec.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// The record an upload of a ".txt" file goes with.
FileTrans RecordOf(const std::filesystem::path& file) {
    // The file is stored under this name later, so the record is made from the file itself. Only
    // the name and the extension are set here.
    FileTrans record;
    record.Filename = FileMD5Hex(file.string());
    record.Fileext = ".txt";
    return record;
}

class RmoClientTest : public svctest::ServiceTest {
protected:
    // The base fixture is set up before the service starts, and the port is read only once the
    // service runs.
    void SetUp() override {
        ServiceTest::SetUp();
        StartService();
        // The same port after a restart, so the client finds the service again.
        options_.port = Port();
    }
    // The client goes first, so that it is destroyed while the fixture it talks to still exists.
    void TearDown() override {
        client_.reset();
        ServiceTest::TearDown();
    }
    // Ticks are driven by the test, one OnReconnectTimer per tick.
    TRmoClient& Client() {
        // Made on first use, so a test that needs another key or a running timer can put its own
        // client in client_ beforehand. The 0 leaves the ticks to the test.
        if (!client_) client_ = std::make_unique<TRmoClient>(rd::kDefaultLoginKey, 0);
        return *client_;
    }
    bool Login(const std::string& password = "admin") {
        return Client().ConnToSvr("127.0.0.1", Port(), "admin", password);
    }
    // Waits until the client has seen the link drop before starting again; otherwise a test could
    // go on with a link that still looks alive. A failed ASSERT leaves only this helper, not the
    // test that called it.
    void RestartService() {
        StopService();
        ASSERT_TRUE(svctest::Eventually([&] { return !Client().IsConnected(); }));
        StartService();
    }
    std::unique_ptr<TRmoClient> client_;
};

TEST_F(RmoClientTest, AnAcceptedLoginRunsStatements) {
    ASSERT_TRUE(Login());
    EXPECT_TRUE(Client().FisConning);
    EXPECT_TRUE(Client().TimerEnabled());
    // The result 1 means success and is not a row count: "select 1" and a batch of two inserts
    // return it too. The row is therefore checked in the database.
    EXPECT_EQ(Client().ExeSQl("insert into StockHistory(QryKeyWord,AddUserID) values('LM358',1)"), 1);
    EXPECT_EQ(Count("select count(*) from StockHistory where QryKeyWord='LM358'"), 1);
}

TEST_F(RmoClientTest, AWrongPasswordClosesTheLinkAndStopsKeepAliveAndRelogin) {
    ASSERT_TRUE(Login());
    // The second login goes out on a client that is already logged in, so a refusal must also take
    // down the link that worked before.
    EXPECT_FALSE(Login("wrong"));
    EXPECT_TRUE(Client().FIsDisConn);
    EXPECT_FALSE(Client().FisConning);
    EXPECT_EQ(Client().Socketptr, 0);
    for (int tick = 0; tick < 3; ++tick) {
        Client().OnReconnectTimer();
        // TimerTag is 0 while no re-login runs. After a refusal the ticks must leave it so,
        // because repeating the same password would only be refused again.
        EXPECT_EQ(Client().TimerTag, 0) << "a re-login thread was started";
    }
    EXPECT_EQ(Client().Socketptr, 0);
    EXPECT_FALSE(Client().FisConning);
}

// The service closes a refused login's link at once, so the transport's
// report of that close races the client's own clean-up; a client freed
// right after must never be reached by that report (run under valgrind or
// a sanitiser to see a late one).
TEST_F(RmoClientTest, AClientFreedAfterRefusedLoginsIsNotReachedByTheirCloseReports) {
    struct Round {
        std::vector<std::string> passwords;  // in order, on one client object
        bool lastAccepted;
    };
    // Each repeat makes six logins, four of them refused, so ten repeats give 40 closes to race
    // with. The accepted logins at the end check that a late report of an earlier close does not
    // hit the new link.
    const std::vector<Round> rounds = {
        {{"wrong"}, false},
        {{"wrong", "admin"}, true},
        {{"wrong", "wrong", "admin"}, true},
    };
    for (int repeat = 0; repeat < 10; ++repeat) {
        for (const Round& round : rounds) {
            auto client = std::make_unique<TRmoClient>(rd::kDefaultLoginKey, 0);
            for (std::size_t i = 0; i < round.passwords.size(); ++i) {
                bool last = i + 1 == round.passwords.size();
                bool accepted = client->ConnToSvr("127.0.0.1", Port(), "admin", round.passwords[i]);
                // Only the last login of a round can succeed: for "wrong", "admin" the results are
                // false and then true.
                ASSERT_EQ(accepted, last && round.lastAccepted) << "repeat " << repeat << ", login " << i;
            }
            if (round.lastAccepted) EXPECT_EQ(client->ExeSQl("select 1"), 1);
            // Freed at once, without waiting for the close to be reported; a pause here would hide
            // the race.
            client.reset();
        }
    }
    // The transport still serves a new client after all those closes.
    ASSERT_TRUE(Login());
    EXPECT_EQ(Client().ExeSQl("select 1"), 1);
}

TEST_F(RmoClientTest, ALoginOnALiveLinkIsCheckedByTheServiceAgain) {
    // The stored password is encrypted with the same key the client uses, so that the service can
    // match it with what the login sends.
    Exec("insert into UserAccount(Username,UserPwd,AccountStatus) values('clerk','" +
         DesEncryptToHex("pw", rd::kDefaultLoginKey) + "',1)");
    ASSERT_TRUE(Login());
    EXPECT_TRUE(Client().ConnToSvr("127.0.0.1", Port(), "clerk", "pw"));
    EXPECT_EQ(Client().Facc, "clerk");
    EXPECT_EQ(Client().ExeSQl("select 1"), 1);
    // The refusal counts even though the same account was logged in a moment ago, and it ends the
    // link.
    EXPECT_FALSE(Client().ConnToSvr("127.0.0.1", Port(), "clerk", "nope"));
    EXPECT_FALSE(Client().IsConnected());
}

TEST_F(RmoClientTest, AKeyOtherThanTheServicesIsRefused) {
    // The account and the password are right; only the key differs, so the encrypted password does
    // not match. The answer is false and not an exception, as with a wrong password.
    client_ = std::make_unique<TRmoClient>("another key", 0);
    EXPECT_FALSE(Login());
}

TEST_F(RmoClientTest, AfterARestartTheNextTickLogsInAgain) {
    ASSERT_TRUE(Login());
    RestartService();
    Client().OnReconnectTimer();
    // The tick logs in on another thread. TimerTag returns to 0 after a failed attempt too, so
    // FisConning is needed to tell success.
    ASSERT_TRUE(svctest::Eventually([&] { return Client().TimerTag == 0 && Client().FisConning.load(); }));
    EXPECT_GT(Client().Socketptr, 0);
    EXPECT_EQ(Client().ExeSQl("select 1"), 1);
}

TEST_F(RmoClientTest, AStatementAfterARestartLogsInItself) {
    ASSERT_TRUE(Login());
    RestartService();
    // No tick comes before this, so the request itself has to find the link gone and log in with
    // the account it used before. The count below shows that the insert ran once and was not
    // repeated.
    EXPECT_EQ(Client().ExeSQl("insert into StockHistory(QryKeyWord,AddUserID) values('after',1)"), 1);
    EXPECT_TRUE(Client().FisConning);
    EXPECT_EQ(Count("select count(*) from StockHistory where QryKeyWord='after'"), 1);
}

TEST_F(RmoClientTest, AFailedConnectDoesNotStopALaterLogin) {
    ASSERT_TRUE(Login());
    StopService();
    ASSERT_TRUE(svctest::Eventually([&] { return !Client().IsConnected(); }));
    // FAIL returns from the test and throws nothing the handler would catch, so a missing
    // exception is still reported.
    try {
        Client().ExeSQl("select 1");
        FAIL() << "no exception";
    } catch (const rd::RemoteError& e) {
        EXPECT_STREQ(e.what(), rd::kConnectFailed);
    }
    // A failed attempt by the timer must not block later ones either. The test waits for its
    // thread to end before the service starts, so the login afterwards belongs to the statement.
    Client().OnReconnectTimer();
    ASSERT_TRUE(svctest::Eventually([&] { return Client().TimerTag == 0; }));
    StartService();
    EXPECT_EQ(Client().ExeSQl("select 1"), 1);
}

TEST_F(RmoClientTest, AStatementMeetingARunningReloginWaitsForIt) {
    ASSERT_TRUE(Login());
    RestartService();
    Client().OnReconnectTimer();
    // Whichever takes the connection first, the statement goes out on one
    // login and its reply is read whole.
    EXPECT_EQ(Client().ExeSQl("select 1"), 1);
    ASSERT_TRUE(svctest::Eventually([&] { return Client().TimerTag == 0; }));
    // A second statement would show any reply bytes the first one or the login had left behind.
    EXPECT_EQ(Client().ExeSQl("select 2"), 1);
}

TEST_F(RmoClientTest, TheRealTimerLogsInAgainAfterARestart) {
    // A timer interval other than 0, and no call of OnReconnectTimer here: the client's own timer
    // has to notice the lost link.
    client_ = std::make_unique<TRmoClient>(rd::kDefaultLoginKey, 50);
    ASSERT_TRUE(Login());
    RestartService();
    ASSERT_TRUE(svctest::Eventually([&] { return Client().IsConnected() && Client().FisConning.load(); }));
    EXPECT_EQ(Client().ExeSQl("select 1"), 1);
}


// Requests on several threads and the re-login timer race stops and starts
// of the service in the same process: no request waits for ever, each one
// is answered or fails with the client's usual errors, and after every start
// the client is served again.
TEST_F(RmoClientTest, RequestsRacingRestartsEndEachTimeAndTheClientIsServedAgain) {
    constexpr int kRounds = 25;
    // Made before the threads start, because Client() creates the object on first use and does so
    // without a lock.
    client_ = std::make_unique<TRmoClient>(rd::kDefaultLoginKey, 5);
    ASSERT_TRUE(Login());
    std::atomic<bool> done{false};
    std::atomic<int> answered{0};
    std::mutex unexpectedMutex;
    std::vector<std::string> unexpected;
    const std::vector<std::function<bool()>> requests = {
        [&] { return Client().ExeSQl("select 1") == 1; },
        [&] {
            // The data set is local to the call, so the threads share only the client.
            TClientDataSet ds;
            return Client().OpenAndataSet("select 1 as One", &ds) && ds.RecordCount() == 1;
        },
        [&] { return Client().BathExecSqls({"select 1", "select 2"}) == 1; },
    };
    std::vector<std::thread> senders;
    for (const auto& request : requests) {
        // Takes its own copy of the request; the counters and the list are shared by reference.
        senders.emplace_back([&, request] {
            // A cut link may show as a failed request or as a damaged compressed reply, and both
            // are dropped. Other exceptions are kept, since letting one leave the thread would end
            // the process.
            while (!done) {
                try {
                    if (request()) ++answered;
                } catch (const rd::RemoteError&) {
                } catch (const rd::CompressedStreamError&) {
                } catch (const std::exception& e) {
                    std::lock_guard lock(unexpectedMutex);
                    unexpected.push_back(e.what());
                }
            }
        });
    }
    // A failed ASSERT returns from the test early, and destroying a joinable std::thread ends the
    // process. Declared after the threads, this object is destroyed before them, so it stops and
    // joins them on every way out.
    struct JoinAtEnd {
        std::atomic<bool>& done;
        std::vector<std::thread>& threads;
        ~JoinAtEnd() {
            done = true;
            for (auto& thread : threads) thread.join();
        }
    } joinAtEnd{done, senders};

    for (int round = 0; round < kRounds; ++round) {
        StopService();
        StartService();
        // Read after the start, so that only answers counted from here on satisfy the wait.
        const int before = answered;
        ASSERT_TRUE(svctest::Eventually([&] { return answered > before; })) << "nothing answered after start " << round;
    }
    // The senders still run here. The lock is declared after joinAtEnd and so is released before
    // the join, which lets a sender waiting for it finish.
    std::lock_guard lock(unexpectedMutex);
    // front() is evaluated only when the check fails, so it is not called on an empty list.
    EXPECT_TRUE(unexpected.empty()) << unexpected.front();
}

TEST_F(RmoClientTest, ARejectedStatementRaisesTheServiceTextAndTheNextOneWorks) {
    ASSERT_TRUE(Login());
    try {
        Client().ExeSQl("insert into NoSuchTable values(1)");
        FAIL() << "no exception";
    } catch (const rd::RemoteError& e) {
        // The service's own message arrives with the exception, and the link stays usable
        // afterwards.
        EXPECT_NE(std::string(e.what()).find("NoSuchTable"), std::string::npos) << e.what();
    }
    EXPECT_EQ(Client().ExeSQl("select 1"), 1);
}

TEST_F(RmoClientTest, ARequestWithoutAnyLoginFailsToConnect) {
    // Without an earlier login there is no account to log in with. 70000 is above the largest
    // port, 65535, and gives the same error type; neither attempt turns the timer on.
    EXPECT_THROW(Client().ExeSQl("select 1"), rd::RemoteError);
    EXPECT_THROW(Client().ConnToSvr("127.0.0.1", 70000, "admin", "admin"), rd::RemoteError);
    EXPECT_FALSE(Client().TimerEnabled());
}

TEST_F(RmoClientTest, AQueryWithoutRowsOpensTheDatasetWithItsFields) {
    ASSERT_TRUE(Login());
    TClientDataSet ds;
    // A condition that is never true gives a result with columns but no rows, which must still
    // count as opened.
    ASSERT_TRUE(Client().OpenAndataSet("select StockID, Pmodel from Stock where 1=0", &ds));
    EXPECT_TRUE(ds.Active());
    EXPECT_EQ(ds.RecordCount(), 0);
    ASSERT_EQ(ds.FieldCount(), 2);
    EXPECT_EQ(ds.Fields(1).FieldName(), "Pmodel");
    // The client keeps the statement for each data set, and it can be asked for by the set's
    // address.
    EXPECT_EQ(Client().SelectOf(&ds), "select StockID, Pmodel from Stock where 1=0");
}

TEST_F(RmoClientTest, ABatchRunsInOneTransaction) {
    ASSERT_TRUE(Login());
    EXPECT_THROW(Client().BathExecSqls({"insert into StockHistory(QryKeyWord,AddUserID) values('b1',1)",
                                        "insert into NoSuchTable values(1)",
                                        "insert into StockHistory(QryKeyWord,AddUserID) values('b3',1)"}),
                 rd::RemoteError);
    // The first insert was valid, so a count of 0 shows that it was rolled back with the failed
    // one.
    EXPECT_EQ(Count("select count(*) from StockHistory"), 0);
    EXPECT_EQ(Client().BathExecSqls({"insert into StockHistory(QryKeyWord,AddUserID) values('型号',1)",
                                     "insert into StockHistory(QryKeyWord,AddUserID) values('b2',1)"}),
              1);
    EXPECT_EQ(Count("select count(*) from StockHistory where QryKeyWord='型号'"), 1);
}

TEST_F(RmoClientTest, NextIdOfAnUnknownTableRaisesAndReadsNoId) {
    ASSERT_TRUE(Login());
    EXPECT_THROW(Client().GetNewId("ID", "NoSuchTable"), rd::RemoteError);
    // Had the client taken the error for an id, the bytes it expected would be out of step and
    // this request would fail.
    EXPECT_EQ(Client().ExeSQl("select 1"), 1);
    const auto next = Count("select isnull(max(StockID),0) from Stock") + 1;
    EXPECT_EQ(Client().GetNewId("StockID", "Stock"), next);
}

TEST_F(RmoClientTest, PushesSentAtTheMomentOfRequestsAreReadPastAndEveryReplyIsItsOwn) {
    ASSERT_TRUE(Login());
    // The same account on a second link: pushes to it go to the first.
    svctest::TestClient sender(Port());
    ASSERT_EQ(sender.Login("admin", "admin"), 1001);
    ASSERT_EQ(Client().ExeSQl("create table Ids (ID int null)"), 1);
    // The receiver's account comes first in the text and the file name after a full-width comma.
    const std::string offer = rd::TextFrame(rd::kCmdRelayFileOffer, rd::AnsiFromUtf8("admin，file.pdf"));
    for (int round = 1; round <= 1000; ++round) {
        sender.Send(offer);
        if (round % 2) {
            ASSERT_EQ(Client().ExeSQl("select 1"), 1) << round;
        } else {
            // Even rounds ask for an id, so round 2 expects 1 and round 1000 expects 500. Nothing
            // is inserted into Ids, so the number must rise by each request alone, and a reply
            // taken by the wrong request would show.
            ASSERT_EQ(Client().GetNewId("ID", "Ids"), round / 2) << round;
        }
    }
}

TEST_F(RmoClientTest, ALoginLeftUnansweredIsALinkFailureAndTheReloginGoesOn) {
    // A service that is stopping closes new links without an answer.
    asio::io_context io;
    // Port 0 lets the system pick a free port, which the client reads from the acceptor.
    asio::ip::tcp::acceptor closer(io, {asio::ip::make_address("127.0.0.1"), 0});
    std::thread peer([&] {
        asio::ip::tcp::socket s(io);
        closer.accept(s);
        char b[64];
        asio::error_code ec;
        // Reading first means that the login was sent before the close. Errors go to ec, because
        // an exception leaving this thread would end the process.
        s.read_some(asio::buffer(b), ec);  // the login message
        s.close();
    });
    try {
        Client().ConnToSvr("127.0.0.1", closer.local_endpoint().port(), "admin", "admin");
        // Not FAIL, which would return before the join below and destroy a running thread.
        ADD_FAILURE() << "an unanswered login was taken as an answer";
    } catch (const rd::RemoteError& e) {
        EXPECT_STREQ(e.what(), rd::kConnectFailed);
    }
    peer.join();
    // Only a refusal by the service sets this flag. Here nothing was answered, so logging in again
    // stays allowed.
    EXPECT_FALSE(Client().FIsDisConn);
    // The next login, to the service that came back, goes through.
    EXPECT_TRUE(Login());
}

TEST_F(RmoClientTest, ReConnWithAHostNameDoesNotConnect) {
    EXPECT_FALSE(Client().ReConn("localhost", Port(), "admin", "admin"));
    EXPECT_EQ(Client().Socketptr, 0);
    EXPECT_TRUE(Client().ReConn("127.0.0.1", Port(), "admin", "admin"));
}

TEST_F(RmoClientTest, AnUploadedFileComesBackByItsName) {
    ASSERT_TRUE(Login());
    rdtest::TempFolder temp("rmo");
    std::filesystem::path source = temp.Write("offer.txt", "price list 12.5");
    const FileTrans record = RecordOf(source);
    ASSERT_TRUE(Client().UploadFile(source, record));

    // The folder does not exist yet; the download has to make it.
    Client().DownloadFolder = temp.path() / "Files";
    const std::string name = record.Filename + ".txt";
    ASSERT_TRUE(Client().DownloadFile(name));
    EXPECT_EQ(rdtest::ReadFileBytes(Client().DownloadFolder / name), "price list 12.5");
}

TEST_F(RmoClientTest, ARefusedUploadReportsFailure) {
    ASSERT_TRUE(Login());
    rdtest::TempFolder temp("rmo");
    std::filesystem::path source = temp.Write("offer.txt", "price list");
    // The service keeps shared files in a folder that is a plain file here.
    std::filesystem::remove_all(folder_ / "Files");
    // The stream is a temporary, so the file is written and closed by the end of this statement,
    // before the upload starts.
    std::ofstream(folder_ / "Files") << "in the way";
    const FileTrans record = RecordOf(source);
    EXPECT_FALSE(Client().UploadFile(source, record));
    EXPECT_EQ(Client().ExeSQl("select 1"), 1);
    // A missing local file is an exception, while a refusal by the service is a false result.
    EXPECT_THROW(Client().UploadFile(temp.path() / "missing.txt", record), rd::RemoteError);
}

TEST_F(RmoClientTest, ADownloadThatCannotBeStoredReportsFailure) {
    ASSERT_TRUE(Login());
    rdtest::TempFolder temp("rmo");
    std::filesystem::path source = temp.Write("offer.txt", "price list");
    const FileTrans record = RecordOf(source);
    ASSERT_TRUE(Client().UploadFile(source, record));
    // The download folder cannot be made: a plain file stands in its place.
    temp.Write("Files", "in the way");
    Client().DownloadFolder = temp.path() / "Files";
    EXPECT_FALSE(Client().DownloadFile(record.Filename + ".txt"));
    // The reply has to be read to its end although it could not be stored; otherwise its rest
    // would be taken for this answer.
    EXPECT_EQ(Client().ExeSQl("select 1"), 1);
}

TEST_F(RmoClientTest, AnUnknownOrClimbingDownloadReportsFailure) {
    ASSERT_TRUE(Login());
    rdtest::TempFolder temp("rmo");
    Client().DownloadFolder = temp.path() / "Files";
    EXPECT_FALSE(Client().DownloadFile("NoSuchFile.txt"));
    // A failed download must not leave an empty file behind.
    EXPECT_FALSE(std::filesystem::exists(Client().DownloadFolder / "NoSuchFile.txt"));
    // A name that climbs out of the download folder is not asked for.
    EXPECT_FALSE(Client().DownloadFile("../outside.txt"));
    EXPECT_FALSE(std::filesystem::exists(temp.path() / "outside.txt"));
    EXPECT_EQ(Client().ExeSQl("select 1"), 1);
}

TEST_F(RmoClientTest, APushedTextIsDroppedBeforeTheNextRequest) {
    ASSERT_TRUE(Login());
    TRmoClient other(rd::kDefaultLoginKey, 0);
    ASSERT_TRUE(other.ConnToSvr("127.0.0.1", Port(), "admin", "admin"));
    other.SendCustomCommand(rd::kCmdBroadcast, "收到请回复");
    // The push has to have arrived before the next request is sent; otherwise the test could pass
    // without anything to drop.
    ASSERT_TRUE(svctest::Eventually([&] { return Client().ReceiveLength() > 0; }));
    EXPECT_EQ(Client().ExeSQl("select 1"), 1);
    TClientDataSet ds;
    ASSERT_TRUE(Client().OpenAndataSet("select 7 as n", &ds));
    // The value proves that the reply belongs to this query and not to the one before.
    EXPECT_EQ(ds.Fields(0).AsInteger(), 7);
}

TEST_F(RmoClientTest, KeepAliveTicksHoldAnIdleLinkOpen) {
    ASSERT_TRUE(Login());
    for (int tick = 0; tick < 3; ++tick) {
        Client().OnReconnectTimer();
        EXPECT_TRUE(Client().FisConning);
    }
    // The ticks kept the existing link and started no re-login.
    EXPECT_EQ(Client().TimerTag, 0);
    EXPECT_EQ(Client().ExeSQl("select 1"), 1);
}

}  // namespace
