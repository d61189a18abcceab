// The service's sys.ini, read as the client reads its own: an empty value
// gives the default, integers may be hexadecimal.
#include "testing/temp_folder.h"
#include "testing/service_fixture.h"
#include "service/service_log.h"
#include "service/settings.h"

namespace fs = std::filesystem;

namespace {

struct SettingsCase {
    const char* text;
    int port;
    std::string dbName;
    std::string loginKey;
    bool allowPlainHttp;
    // True where reading the text must leave a mylog.log behind; only the existence of that file
    // is compared, not its words.
    bool ignoredKeysLogged;
};

TEST(ServiceSettings, AreReadWithDefaultsForMissingAndEmptyValues) {
    // Section and key names match in any case, and 0x2329 is 9001 (8192 + 768 + 32 + 9).
    // AllowPlainHttp=2 counts as true, while 12ab and abc fall back to 8889 and false. Blanks
    // around 9001 are dropped, and an empty DBServer is not logged.
    const SettingsCase cases[] = {
        {"[System]\r\n", 8889, "ICcorva", "zk70926153", false, false},
        {"[System]\r\nServerPort=\r\nDBname=\r\nLoginKey=\r\nAllowPlainHttp=\r\nDBServer=\r\n", 8889, "ICcorva",
         "zk70926153", false, false},
        {"[system]\r\nserverport=0x2329\r\ndbname=Other\r\nAllowPlainHttp=2\r\n", 9001, "Other", "zk70926153", true,
         false},
        {"[System]\r\nServerPort=12ab\r\nAllowPlainHttp=abc\r\nUser=sa\r\n", 8889, "ICcorva", "zk70926153", false,
         true},
        {"[System]\r\nServerPort= 9001 \r\nLoginKey=abcdefgh\r\n", 9001, "ICcorva", "abcdefgh", false, false},
    };
    for (const auto& c : cases) {
        // A row needs a folder without the log of the row before: the fourth leaves a mylog.log
        // and the fifth expects none.
        const fs::path folder = svctest::FreshFolder("settings");
        svctest::PutFile(folder / "sys.ini", c.text);
        // Constructing the log must not create its file by itself, or the rows that expect none
        // would fail.
        svc::ServiceLog log(folder);
        const svc::ServiceSettings s = svc::LoadSettings(folder, log);
        EXPECT_EQ(s.ServerPort, c.port) << c.text;
        EXPECT_EQ(s.DBname, c.dbName) << c.text;
        EXPECT_EQ(s.LoginKey, c.loginKey) << c.text;
        EXPECT_EQ(s.AllowPlainHttp, c.allowPlainHttp) << c.text;
        EXPECT_EQ(fs::exists(folder / "mylog.log"), c.ignoredKeysLogged) << c.text;
        // Reading never rewrites the file.
        EXPECT_EQ(rdtest::ReadFileBytes(folder / "sys.ini"), c.text);
        fs::remove_all(folder);
    }
}

TEST(ServiceSettings, AMissingFileIsCreatedAndEveryValueIsItsDefault) {
    const fs::path folder = svctest::FreshFolder("settings-missing");
    svc::ServiceLog log(folder);
    const svc::ServiceSettings s = svc::LoadSettings(folder, log);
    // The test puts no file here, so LoadSettings itself must have written it.
    EXPECT_TRUE(fs::exists(folder / "sys.ini"));
    EXPECT_EQ(s.ServerPort, 8889);
    EXPECT_EQ(s.UpdateServer, "");
    EXPECT_FALSE(s.AllowPlainHttp);
    fs::remove_all(folder);
}

}  // namespace
