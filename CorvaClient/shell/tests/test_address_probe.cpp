// The login dialog's address probe against listeners on loopback: the
// configured address first, then the last one, then the lookup page.
#include "remotedata/files/cfger.h"
#include "CorvaClient/shell/client_config.h"
#include "testing/feed_server.h"
#include "CorvaClient/shell/login_form.h"
#include "CorvaClient/foundation/baseform/login_state.h"
#include "testing/shell_fixture.h"

#include <QLineEdit>
#include <QTcpServer>

namespace {

// 127.0.0.1 answers on the listener's port; 127.0.0.2 and 127.0.0.3 do not.
const char* const kUp = "127.0.0.1";
const char* const kDown = "127.0.0.2";
const char* const kDown2 = "127.0.0.3";

// One run of the probe: the addresses and key it starts from, and the address that RemoteServerIp
// and the dialog's edit must both show at the end.
struct ProbeCase {
    const char* label;
    const char* remote;
    const char* last;
    const char* sn;
    const char* lookupAnswer;  // nullptr: the lookup is not asked
    const char* expected;
};

class AddressProbeTest : public shelltest::ShellTest, public ::testing::WithParamInterface<ProbeCase> {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        ASSERT_TRUE(listener.listen(QHostAddress(QString::fromLatin1(kUp)), 0));
        RemoteServerPort = listener.serverPort();
    }
    void TearDown() override {
        // The settings outlive the test, so the lookup addresses are cleared before the next one
        // can ask a server that is gone.
        shell::Settings().lookupBase1.clear();
        shell::Settings().lookupBase2.clear();
        ShellTest::TearDown();
    }
    QTcpServer listener;
    svctest::FeedServer lookup;
    svctest::RefusingPort refusing;
};

TEST_P(AddressProbeTest, FindsTheAddressThatAnswers) {
    const ProbeCase& c = GetParam();
    RemoteServerIp = QLatin1String(c.remote);
    LastServerIp = QLatin1String(c.last);
    Sn = QLatin1String(c.sn);
    if (c.lookupAnswer) {
        lookup.Serve("/tools/corvaclient/webip/client.asp?sn=" + std::string(c.sn), c.lookupAnswer);
        shell::Settings().lookupBase1 = QString::fromStdString(refusing.Url());  // refused: the second is asked
        shell::Settings().lookupBase2 = QString::fromStdString(lookup.Base());
    }
    TLoginForm dialog;
    dialog.show();
    // Called directly, so the outcome does not depend on when the dialog's timer fires.
    dialog.tmrConnectCheckTimer();
    EXPECT_EQ(RemoteServerIp, QLatin1String(c.expected));
    EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("edtRemoteIP"))->text(), QLatin1String(c.expected));
    ConfigFile()->SetSecton("System");
    // The default "unset" comes back when the key is absent, which shows that a probe leaves the
    // file's LastIP alone.
    EXPECT_EQ(ConfigFile()->ReadString("LastIP", "unset"), "unset") << "only a login writes LastIP";
}

// Without a key the probe ends on the last address even if that is silent too: .2 and .3 give .3.
// With a key and a lookup answer that is silent, it returns to the configured address: .2, .3 and
// the answer .3 give .2.
INSTANTIATE_TEST_SUITE_P(Order, AddressProbeTest,
                         ::testing::Values(ProbeCase{"remote_answers", kUp, kDown, "", nullptr, kUp},
                                           ProbeCase{"only_last_answers", kDown, kUp, "", nullptr, kUp},
                                           ProbeCase{"none_answers_without_key", kDown, kDown2, "", nullptr, kDown2},
                                           ProbeCase{"lookup_finds_it", kDown, kDown2, "K1", kUp, kUp},
                                           ProbeCase{"lookup_address_silent", kDown, kDown2, "K2", kDown2, kDown}),
                         [](const auto& info) { return std::string(info.param.label); });

// Neither configured nor last address answers and both lookup pages refuse the connection, so the
// error reaches the caller. RemoteServerIp must still be the configured address by then, not the
// last one tried.
TEST_F(AddressProbeTest, FailingLookupLeavesTheAddressAndRaises) {
    RemoteServerIp = QLatin1String(kDown);
    LastServerIp = QLatin1String(kDown2);
    Sn = QStringLiteral("K3");
    shell::Settings().lookupBase1 = QString::fromStdString(refusing.Url());
    shell::Settings().lookupBase2 = QString::fromStdString(refusing.Url());
    TLoginForm dialog;
    EXPECT_THROW(dialog.tmrConnectCheckTimer(), std::runtime_error);
    EXPECT_EQ(RemoteServerIp, QLatin1String(kDown));
}

}  // namespace
