// sys.ini as the start reads it: defaults for a missing file or key, the
// typed readings, and the option keys written back.
#include "remotedata/files/cfger.h"
#include "CorvaClient/shell/client_config.h"
#include "CorvaClient/foundation/baseform/login_state.h"
#include "remotedata/text/text_codec.h"
#include "testing/shell_fixture.h"

#include <QFile>

namespace {

// The content of one sys.ini and the values that login state, window title and settings must have
// after it is read.
struct ConfigCase {
    const char* label;
    const char* content;  // nullptr: no file at all
    const char* ip;
    int port;
    const char* lastIp;
    const char* sn;
    const char* title;
    bool close2Hide;
    bool quotePrompt;
    // Defaulted so that the rows without this key can leave the value out.
    bool allowPlainHttp = false;
};

// A missing file and an empty one give the same defaults. A port of "abc" falls back to 8889
// instead of failing, and Close2Hide=2 counts as true although the program itself writes 1. The
// last row shows that section and key names match in any case, and its non-ASCII title checks the
// code page conversion.
const ConfigCase kCases[] = {
    {"missing file", nullptr, "127.0.0.1", 8889, "127.0.0.1", "", "VarunoCorvalink", false, false},
    {"empty file", "", "127.0.0.1", 8889, "127.0.0.1", "", "VarunoCorvalink", false, false},
    {"port not a number", "[System]\nRemotePort=abc\n", "127.0.0.1", 8889, "127.0.0.1", "", "VarunoCorvalink", false,
     false},
    {"close to tray 2", "[System]\nClose2Hide=2\nQuotePrompt=0\n", "127.0.0.1", 8889, "127.0.0.1", "",
     "VarunoCorvalink", true, false},
    {"every key, other case",
     "[system]\nremoteip=10.1.2.3\nREMOTEPORT=9000\nLastIP=10.1.2.4\nSn=K-1\nAppTitle=店\nquoteprompt="
     "1\nallowplainhttp=1\n",
     "10.1.2.3", 9000, "10.1.2.4", "K-1", "店", false, true, true},
};

class ClientConfigTest : public shelltest::ShellTest, public ::testing::WithParamInterface<ConfigCase> {};

TEST_P(ClientConfigTest, ReadsKeysIntoLoginState) {
    const ConfigCase& c = GetParam();
    // The open configuration is closed before its file is replaced, so that the open below reads
    // this row's content.
    CloseConfigFile();
    const std::string path = shell::ConfigFilePath();
    // Removing a file that does not exist is no error here, so the row without content needs no
    // special case.
    std::filesystem::remove(path);
    if (c.content) svctest::PutFile(path, rd::AnsiFromUtf8(c.content));  // the file is in the ANSI code page
    TCFGer& config = OpenConfigFile(path);
    const QString title = shell::LoadClientConfig(config);
    EXPECT_TRUE(QFile::exists(QString::fromStdString(path))) << "opening creates the file";
    EXPECT_EQ(RemoteServerIp, QString::fromUtf8(c.ip));
    EXPECT_EQ(RemoteServerPort, c.port);
    EXPECT_EQ(LastServerIp, QString::fromUtf8(c.lastIp));
    EXPECT_EQ(Sn, QString::fromUtf8(c.sn));
    EXPECT_EQ(title, QString::fromUtf8(c.title));
    EXPECT_EQ(Close2Hide, c.close2Hide);
    EXPECT_EQ(QuotePrompt, c.quotePrompt);
    // No row sets CachStock, so each must leave it at false.
    EXPECT_FALSE(CachStock);
    EXPECT_EQ(shell::Settings().allowPlainHttp, c.allowPlainHttp);
    EXPECT_EQ(shell::Settings().loginKey, "zk70926153") << "the built-in login key is the default";
}

// Test names may hold just letters, digits and underscores, so the labels are converted: "close to
// tray 2" becomes "close_to_tray_2".
INSTANTIATE_TEST_SUITE_P(Files, ClientConfigTest, ::testing::ValuesIn(kCases), [](const auto& info) {
    std::string name = info.param.label;
    // The cast below matters because isalnum is undefined for negative values, which a plain char
    // can have.
    for (char& ch : name)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
});

}  // namespace

namespace {

class OptionKeysTest : public shelltest::ShellTest {};

// Three of the six options are switched on and three stay off, so both written forms, 1 and 0, are
// checked.
TEST_F(OptionKeysTest, WrittenAsOneAndZeroAndReadBack) {
    LackStockPrompt = true;
    PayMoneyPrompt = true;
    CachStock = true;
    shell::WriteOptionKeys(*ConfigFile());
    // The keys have to be flushed to disk first, because the test reads the file itself and not
    // the configuration object.
    ConfigFile()->UpdateFile();
    QFile file(QString::fromStdString(shell::ConfigFilePath()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    for (const char* line :
         {"LackStockPrompt=1", "QuotePrompt=0", "RecvMoneyPrompt=0", "PayMoneyPrompt=1", "Close2Hide=0", "CachStock=1"})
        EXPECT_TRUE(text.contains(QLatin1String(line))) << line;
    // Cleared so that the true values below can come from the file alone and not from the
    // assignments above.
    LackStockPrompt = PayMoneyPrompt = CachStock = false;
    shell::LoadClientConfig(OpenConfigFile(shell::ConfigFilePath()));
    EXPECT_TRUE(LackStockPrompt);
    EXPECT_TRUE(PayMoneyPrompt);
    EXPECT_TRUE(CachStock);
}

}  // namespace
