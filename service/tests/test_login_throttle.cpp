// Repeated failed logins are slowed down: the bookkeeping on a clock of the
// test's own, then a real service on loopback with clients on several
// loopback addresses.
#include "service/login_throttle.h"
#include "remotedata/crypto/des.h"
#include "remotedata/protocol/protocol.h"
#include "testing/service_fixture.h"
#include "testing/temp_folder.h"
#include "testing/test_client.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

using svc::LoginThrottle;
using svctest::TestClient;
using Ms = std::chrono::milliseconds;
namespace fs = std::filesystem;

namespace {

class ThrottleBook : public ::testing::Test {
protected:
    LoginThrottle throttle_;
    LoginThrottle::Clock::time_point now_ = LoginThrottle::Clock::time_point{} + std::chrono::hours(1);

    // One attempt, checked at its turn with the given outcome; its wait.
    Ms Attempt(const std::string& account, const std::string& address, bool correct) {
        const auto ticket = throttle_.Admit(account, address, now_);
        EXPECT_FALSE(ticket.refusedUnchecked);
        now_ = std::max(now_, ticket.checkAt);
        throttle_.Finish(ticket, correct ? LoginThrottle::Outcome::Accepted : LoginThrottle::Outcome::Refused, now_);
        return ticket.delay;
    }
    void Fail(const std::string& account, const std::string& address, int times) {
        for (int i = 0; i < times; ++i) Attempt(account, address, false);
    }
};

TEST_F(ThrottleBook, FiveFailuresAreFreeThenTheWaitDoublesUpToItsCap) {
    const Ms expected[] = {Ms(0),    Ms(0),    Ms(0),    Ms(0),    Ms(0),   Ms(250),
                           Ms(500),  Ms(1000), Ms(2000), Ms(4000), Ms(4000)};
    for (std::size_t i = 0; i < std::size(expected); ++i)
        EXPECT_EQ(Attempt("admin", "10.0.0.1", false), expected[i]) << "attempt " << i + 1;
}

struct AfterFailures {
    const char* name;
    const char* account;  // of the next attempt, after 7 failures of admin from 10.0.0.1 (the 8th waits 1 s)
    const char* address;
    bool successFirst;  // a correct login of admin from 10.0.0.1 came between
    Ms wait;
};

class ThrottleAfterFailures : public ThrottleBook, public ::testing::WithParamInterface<AfterFailures> {};

TEST_P(ThrottleAfterFailures, TheNextAttemptWaits) {
    const AfterFailures& c = GetParam();
    Fail("admin", "10.0.0.1", 7);
    if (c.successFirst) Attempt("admin", "10.0.0.1", true);
    EXPECT_EQ(throttle_.Admit(c.account, c.address, now_).delay, c.wait);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ThrottleAfterFailures,
    ::testing::Values(
        // the guessing address stays slow, for every account
        AfterFailures{"SameAddressSameAccount", "admin", "10.0.0.1", false, Ms(1000)},
        AfterFailures{"SameAddressOtherAccount", "lina", "10.0.0.1", false, Ms(1000)},
        // the owner elsewhere is never held up by someone else's guesses
        AfterFailures{"OtherAddressSameAccount", "admin", "10.0.0.2", false, Ms(0)},
        // the success wipes the failures it vouches for
        AfterFailures{"AfterASuccess", "admin", "10.0.0.1", true, Ms(0)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ThrottleBook, ALoginToOnesOwnAccountWipesNoGuessesAtAnother) {
    Fail("admin", "10.0.0.1", 7);
    EXPECT_EQ(Attempt("guest", "10.0.0.1", true), Ms(1000));
    EXPECT_EQ(Attempt("admin", "10.0.0.1", false), Ms(1000));
}

TEST_F(ThrottleBook, AnAddressThatFailedOnAnAttackedAccountGetsTheAccountsWait) {
    // Guesses spread over many addresses still slow the account down for
    // each address that guessed, while a fresh one goes at once.
    for (int i = 0; i < 8; ++i) Fail("admin", "10.0.1." + std::to_string(i), 1);
    EXPECT_EQ(throttle_.Admit("admin", "10.0.1.3", now_).delay, Ms(2000));
    // A case or trailing blanks make no other account.
    EXPECT_EQ(throttle_.Admit("ADMIN ", "10.0.1.4", now_).delay, Ms(2000));
    EXPECT_EQ(throttle_.Admit("admin", "10.0.2.1", now_).delay, Ms(0));
}

TEST_F(ThrottleBook, ParallelAttemptsOfOneAddressTakeTurnsAndTheQueueIsBounded) {
    Fail("admin", "10.0.0.1", 1);
    std::vector<LoginThrottle::Ticket> tickets;
    for (int i = 0; i < 11; ++i) tickets.push_back(throttle_.Admit("admin", "10.0.0.1", now_));
    // Four go at once beside the failure; the others, counted as failures
    // on their way, take turns one after the other; past four waiting,
    // refused unchecked.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(tickets[i].delay, Ms(0)) << i;
    EXPECT_EQ(tickets[4].checkAt - now_, Ms(250));
    EXPECT_EQ(tickets[5].checkAt - now_, Ms(250 + 500));
    EXPECT_EQ(tickets[6].checkAt - now_, Ms(250 + 500 + 1000));
    EXPECT_EQ(tickets[7].checkAt - now_, Ms(250 + 500 + 1000 + 2000));
    for (int i = 8; i < 11; ++i) EXPECT_TRUE(tickets[i].refusedUnchecked) << i;
    for (const auto& t : tickets) throttle_.Finish(t, LoginThrottle::Outcome::Abandoned, now_);
    // Abandoned attempts count as nothing; the next slowed attempt tells of
    // those refused unchecked before it.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Attempt("admin", "10.0.0.1", false), Ms(0));
    EXPECT_EQ(throttle_.Admit("admin", "10.0.0.1", now_).refusedBefore, 3);
}

TEST_F(ThrottleBook, AnOfficeLoggingInAtOnceFromOneAddressIsNotSlowed) {
    std::vector<LoginThrottle::Ticket> tickets;
    for (int i = 0; i < 22; ++i) tickets.push_back(throttle_.Admit("user" + std::to_string(i), "10.0.0.1", now_));
    // Sixteen on their way at once cost nothing, then the free failures.
    for (int i = 0; i < 21; ++i) EXPECT_EQ(tickets[i].delay, Ms(0)) << i;
    EXPECT_EQ(tickets[21].delay, Ms(250));
    for (const auto& t : tickets) throttle_.Finish(t, LoginThrottle::Outcome::Accepted, now_);
    EXPECT_EQ(throttle_.Admit("user0", "10.0.0.1", now_).delay, Ms(0));
}

TEST_F(ThrottleBook, FailuresAreForgottenAfterAQuarterOfAnHourAndTheBookStaysBounded) {
    Fail("admin", "10.0.0.1", 8);
    now_ += std::chrono::minutes(16);
    EXPECT_EQ(throttle_.Admit("admin", "10.0.0.1", now_).delay, Ms(0));

    svc::LoginPolicy small;
    small.maxTracked = 100;
    LoginThrottle bounded(small);
    for (int i = 0; i < 1000; ++i) {
        const auto t = bounded.Admit("user" + std::to_string(i), "10.1." + std::to_string(i / 250) + "." +
                                                                    std::to_string(i % 250),
                                     now_);
        bounded.Finish(t, LoginThrottle::Outcome::Refused, now_);
    }
    EXPECT_LE(bounded.TrackedAddresses(), 100u);
    EXPECT_LE(bounded.TrackedAccounts(), 100u);
}

// ---- against a real service ------------------------------------------------

class SlowedLoginTest : public svctest::ServiceTest {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        StartService();
    }
    // A login from `address`; its wait for the answer.
    Ms Login(const std::string& address, const std::string& password, std::int32_t expected) {
        TestClient c(Port(), address);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(c.Login("admin", password), expected);
        return std::chrono::duration_cast<Ms>(std::chrono::steady_clock::now() - start);
    }
    std::string Logs() const {
        std::string all;
        for (const auto& e : fs::directory_iterator(folder_))
            if (e.path().extension() == ".log") all += rdtest::ReadFileBytes(e.path());
        return all;
    }
    std::size_t SlowedLines() const {
        const std::string logs = Logs();
        std::size_t n = 0;
        for (auto at = logs.find("LoginSlowed:"); at != std::string::npos; at = logs.find("LoginSlowed:", at + 1)) ++n;
        return n;
    }
};

TEST_F(SlowedLoginTest, RepeatedFailuresAreSlowedWhileTheOwnerLogsInAtOnceFromElsewhere) {
    const std::string guesser = "127.0.0.1", owner = "127.0.0.2";
    for (int i = 0; i < 5; ++i) Login(guesser, "wrong", 1002);
    // Waits only ever get longer under load, so lower bounds hold.
    EXPECT_GE(Login(guesser, "wrong", 1002), Ms(200));
    EXPECT_GE(Login(guesser, "wrong", 1002), Ms(400));
    EXPECT_GE(Login(guesser, "wrong", 1002), Ms(800));
    EXPECT_GE(Login(guesser, "wrong", 1002), Ms(1600));

    // The next guess waits four seconds; meanwhile the owner logs in from
    // another machine and works, ahead of it.
    std::atomic<bool> guessAnswered{false};
    auto guess = std::async(std::launch::async, [&] {
        Login(guesser, "wrong", 1002);
        guessAnswered = true;
    });
    TestClient ownerClient(Port(), owner);
    EXPECT_EQ(ownerClient.Login("admin", "admin"), 1001);
    EXPECT_EQ(ownerClient.Exec("select 1"), 1);
    EXPECT_FALSE(guessAnswered);
    guess.get();

    const std::string logs = Logs();
    EXPECT_NE(logs.find("LoginSlowed:'admin' from 127.0.0.1"), std::string::npos) << logs;
    EXPECT_EQ(logs.find("from 127.0.0.2"), std::string::npos);
}

TEST_F(SlowedLoginTest, ASlowedLoginWithTheRightPasswordIsAcceptedAndItsRequestsAreServed) {
    for (int i = 0; i < 5; ++i) Login("127.0.0.1", "wrong", 1002);
    TestClient c(Port(), "127.0.0.1");
    // The login and a request sent right behind it, before the answer:
    // the request waits in the connection and is served after the login.
    c.Send(rd::LoginMessage("admin", DesEncryptToHex("admin", svctest::kLoginKey)) +
           rd::TextFrame(rd::kCmdExecSql, "select 1"));
    EXPECT_EQ(c.ReadInt32(), 1001);
    EXPECT_EQ(c.Status(), 1);
    // The success wiped this address's failures: the next failure is not
    // slowed.
    const std::size_t slowed = SlowedLines();
    Login("127.0.0.1", "wrong", 1002);
    EXPECT_EQ(SlowedLines(), slowed);
}

}  // namespace
