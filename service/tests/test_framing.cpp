// Malformed frames and silent connections: each ends or is answered, and
// every other client goes on.
#include "remotedata/protocol/protocol.h"
#include "testing/service_fixture.h"
#include "testing/test_client.h"
#include "remotedata/transport/wire.h"
#include "service/rmodb_svr.h"

using svctest::TestClient;

namespace {

std::string Head(std::int32_t length) {
    std::string s;
    rd::PutInt32BE(s, length);
    rd::PutInt32BE(s, length);
    return s;
}

class FramingTest : public svctest::ServiceTest {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        StartService();
    }
    std::unique_ptr<TestClient> LoggedIn() {
        auto c = std::make_unique<TestClient>(Port());
        EXPECT_EQ(c->Login("admin", "admin"), 1001);
        return c;
    }
};

class BadLengthTest : public FramingTest, public ::testing::WithParamInterface<std::int32_t> {};

TEST_P(BadLengthTest, EndsOnlyThatConnection) {
    auto bystander = LoggedIn();
    auto bad = LoggedIn();
    bad->Send(Head(GetParam()) + rd::TextFrame(1, "select 1"));
    EXPECT_TRUE(bad->ClosedByPeer());
    EXPECT_EQ(bystander->Exec("select 1"), 1);
}

INSTANTIATE_TEST_SUITE_P(Lengths, BadLengthTest,
                         ::testing::Values(-1, -2147483647 - 1, 0, 3, 0x7fffffff, 64 * 1024 * 1024));

TEST_F(FramingTest, AFrameWhoseFieldsDoNotFitItsLengthIsAnsweredAndTheNextFrameIsRead) {
    auto c = LoggedIn();
    // Command 1 whose text claims 100 bytes inside a 12-byte body.
    std::string fields;
    rd::PutInt32BE(fields, 100);
    fields += "abcd";
    c->Send(rd::Frame(1, fields) + rd::TextFrame(1, "select 1"));
    EXPECT_EQ(c->Status(), -1);
    EXPECT_EQ(c->Status(), 1);
}

TEST_F(FramingTest, ASilentConnectionIsClosedAfterTheIdleLimitAndItsUserGoesOffline) {
    auto c = LoggedIn();
    ASSERT_TRUE(
        svctest::Eventually([&] { return Count("select Onlinestatus from UserAccount where Username='admin'") == 1; }));
    AdvanceClock(std::chrono::milliseconds(29000));
    // Still open: a request is answered.
    EXPECT_EQ(c->Exec("select 1"), 1);
    // The reply's completion may still count as traffic after the clock
    // moved, so the clock keeps moving until the sweep has closed it.
    AdvanceClock(std::chrono::milliseconds(30500));
    EXPECT_TRUE(svctest::Eventually([&] {
        AdvanceClock(std::chrono::milliseconds(100));
        return Count("select Onlinestatus from UserAccount where Username='admin'") == 0;
    }));
    EXPECT_TRUE(c->ClosedByPeer());
}

TEST_F(FramingTest, KeepAlivesAloneKeepAConnectionOpenPastTheIdleLimit) {
    auto c = LoggedIn();
    ASSERT_EQ(service_->Server()->Socket()->Connections().size(), 1u);
    auto held = service_->Server()->Socket()->Connections().front();
    // A witness with no traffic after its login: the idle limit ends it.
    auto silent = LoggedIn();
    for (int i = 0; i < 4; ++i) {
        const int before = held->Client().RcvCount;
        c->Send(rd::BareFrame(rd::kCmdKeepAlive));
        ASSERT_TRUE(svctest::Eventually([&] { return held->Client().RcvCount > before; }));
        AdvanceClock(std::chrono::milliseconds(20000));
    }
    // 80 seconds of the service's clock have passed, with nothing but the
    // keep-alives on the wire.
    EXPECT_TRUE(silent->ClosedByPeer());
    EXPECT_EQ(c->Exec("select 1"), 1);
}

}  // namespace
