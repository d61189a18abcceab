/*
 * Exercises TCFGer and the program-wide configuration object against real files in a temporary
 * folder. The tests write a file as UTF-8 text converted to the ANSI code page, act on it through
 * the class, and compare the bytes on disk after converting them back. Inner scopes matter in
 * several of them: leaving one destroys the object, which triggers the save.
 */
#include "remotedata/files/cfger.h"
#include "remotedata/text/text_codec.h"

#include "testing/temp_folder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

namespace fs = std::filesystem;

// The fixture only picks the path; a test that wants an existing file calls WriteFile before it
// builds a TCFGer.
class Cfger : public ::testing::Test {
protected:
    void SetUp() override {
        // The Chinese sample text has to survive the conversion both ways, which needs code page
        // 936.
        rd::SetAnsiCodePage("936");
        path_ = (dir_ / "sys.ini").string();
    }
    // Runs before dir_ is destroyed, so a configuration object left open by a failed test neither
    // saves into a deleted folder nor reaches the next test.
    void TearDown() override { CloseConfigFile(); }

    void WriteFile(const std::string& utf8) { std::ofstream(path_, std::ios::binary) << rd::AnsiFromUtf8(utf8); }
    std::string FileText() const { return rd::Utf8FromAnsi(rdtest::ReadFileBytes(path_)); }

    rdtest::TempFolder dir_{"cfger"};
    std::string path_;
};

TEST_F(Cfger, MissingFileIsCreatedEmptyAndEveryReadGivesItsDefault) {
    TCFGer cfg(path_);
    EXPECT_TRUE(fs::exists(path_));
    EXPECT_EQ(fs::file_size(path_), 0u);
    cfg.SetSecton("System");
    EXPECT_EQ(cfg.ReadString("Remoteip", "127.0.0.1"), "127.0.0.1");
    EXPECT_EQ(cfg.Readint("RemotePort", 8889), 8889);
    // Asked with both defaults, since one alone could not tell a default from a fixed answer.
    EXPECT_FALSE(cfg.ReadBoolean("Close2Hide", false));
    EXPECT_TRUE(cfg.ReadBoolean("Close2Hide", true));
    const rd::DateTime fallback = rd::DateTime::FromParts(2020, 1, 2);
    EXPECT_EQ(cfg.ReadDateTime("LastCheck", fallback), fallback);
}

TEST_F(Cfger, TypedReadsOfAnsiFile) {
    WriteFile(
        "; 客户端设置\r\n[System]\r\nRemoteip=192.168.1.20\r\nRemotePort=abc\r\nClose2Hide=2\r\n"
        "CachStock=abc\r\nQuotePrompt=0\r\nmask=0x1F\r\nAppTitle=\r\ncmpname = 华强电子 \r\n"
        "LastCheck=2024-03-05 14:03:07\r\nBadDate=2024-02-30\r\n\r\n[User]\r\nUsername=张三\r\n");
    TCFGer cfg(path_);
    cfg.SetSecton("system");  // names compare without regard to case
    // RemotePort holds "abc" and falls back to 8889; 0x1F is 1 * 16 + 15 = 31; a stored 0 beats
    // the fallback 7; Username exists only in [User], so [System] gives the fallback 5.
    const struct {
        const char* key;
        int fallback;
        int expected;
    } ints[] = {{"REMOTEPORT", 8889, 8889}, {"mask", 0, 31}, {"QuotePrompt", 7, 0}, {"Username", 5, 5}};
    for (const auto& c : ints) EXPECT_EQ(cfg.Readint(c.key, c.fallback), c.expected) << c.key;
    // The stored 2 counts as true although the fallback is false.
    EXPECT_TRUE(cfg.ReadBoolean("Close2Hide", false));
    EXPECT_FALSE(cfg.ReadBoolean("CachStock", false));
    EXPECT_TRUE(cfg.ReadBoolean("CachStock", true));
    EXPECT_EQ(cfg.ReadString("remoteip", ""), "192.168.1.20");
    // A key with nothing after the '=' is treated as missing.
    EXPECT_EQ(cfg.ReadString("AppTitle", "VarunoCorvalink"), "VarunoCorvalink");
    // The blanks around both key and value are dropped on loading.
    EXPECT_EQ(cfg.ReadString("cmpname", ""), "华强电子");
    EXPECT_EQ(cfg.ReadDateTime("LastCheck", {}), rd::DateTime::FromParts(2024, 3, 5, 14, 3, 7));
    const rd::DateTime fallback = rd::DateTime::FromParts(2001, 1, 1);
    // 30 February has the right form but is no date.
    EXPECT_EQ(cfg.ReadDateTime("BadDate", fallback), fallback);
    cfg.SetSecton("User");
    EXPECT_EQ(cfg.ReadString("Username", ""), "张三");
    // Remoteip stands in [System] only; other sections are not consulted.
    EXPECT_EQ(cfg.ReadString("Remoteip", "none"), "none");
}

TEST_F(Cfger, WritesAreReadAtOnceButReachTheFileOnlyWhenSaved) {
    WriteFile("[User]\r\nUsername=old\r\n");
    {
        TCFGer cfg(path_);
        cfg.SetSecton("User");
        cfg.WriteString("Username", "李四");
        EXPECT_EQ(cfg.ReadString("Username", ""), "李四");
        // Checked while the object is still alive, so the file must hold the old text.
        EXPECT_EQ(FileText(), "[User]\r\nUsername=old\r\n");
    }
    EXPECT_EQ(FileText(), "[User]\r\nUsername=李四\r\n");
}

TEST_F(Cfger, WrittenValuesSurviveAReopen) {
    {
        TCFGer cfg(path_);
        cfg.SetSecton("System");
        cfg.WriteString("Remoteip", "10.0.0.5");
        cfg.Writeint("RemotePort", -8890);
        cfg.WriteBoolean("Close2Hide", true);
        cfg.WriteBoolean("CachStock", false);
        cfg.WriteDateTime("Stamp", rd::DateTime::FromParts(2024, 3, 5, 9, 8, 7));
        // Midnight is written as the date alone, as the expected file text shows.
        cfg.WriteDateTime("Day", rd::DateTime::FromParts(2024, 3, 6));
        cfg.SetSecton("User");
        cfg.WriteString("Pwd", "93F3A4F6CF408146");
        cfg.UpdateFile();
    }
    // The blank line before [User] comes from Serialise, as both sections were created by the
    // writes.
    EXPECT_EQ(FileText(),
              "[System]\r\nRemoteip=10.0.0.5\r\nRemotePort=-8890\r\nClose2Hide=1\r\nCachStock=0\r\n"
              "Stamp=2024-03-05 09:08:07\r\nDay=2024-03-06\r\n\r\n[User]\r\nPwd=93F3A4F6CF408146\r\n");
    TCFGer cfg(path_);
    cfg.SetSecton("System");
    EXPECT_EQ(cfg.ReadString("Remoteip", ""), "10.0.0.5");
    EXPECT_EQ(cfg.Readint("RemotePort", 0), -8890);
    EXPECT_TRUE(cfg.ReadBoolean("Close2Hide", false));
    EXPECT_FALSE(cfg.ReadBoolean("CachStock", true));
    EXPECT_EQ(cfg.ReadDateTime("Stamp", {}), rd::DateTime::FromParts(2024, 3, 5, 9, 8, 7));
    EXPECT_EQ(cfg.ReadDateTime("Day", {}), rd::DateTime::FromParts(2024, 3, 6));
}

TEST_F(Cfger, CommentsOrderAndOtherSectionsAreKept) {
    WriteFile("; comment\r\n[System]\r\n# note\r\nA=1\r\n\r\n[Other]\r\nX=y\r\n");
    {
        TCFGer cfg(path_);
        // Matches [System] despite its case, so no second section appears.
        cfg.SetSecton("SYSTEM");
        // The key keeps the spelling in the file: "a" changes the line "A=1" to "A=2".
        cfg.WriteString("a", "2");
        // B goes in before the blank line that closes the section, which therefore still separates
        // it from [Other].
        cfg.WriteString("B", "3");
    }
    EXPECT_EQ(FileText(), "; comment\r\n[System]\r\n# note\r\nA=2\r\nB=3\r\n\r\n[Other]\r\nX=y\r\n");
}

TEST_F(Cfger, NoSectionMeansTheSectionWithTheEmptyName) {
    WriteFile("stray=1\r\n[System]\r\nk=v\r\n");
    {
        TCFGer cfg(path_);
        EXPECT_EQ(cfg.ReadString("stray", "d"), "d");  // above every header: in no section
        EXPECT_EQ(cfg.ReadString("k", "d"), "d");
        // The lines above the first header are no section, so this appends a new one with the
        // header "[]".
        cfg.WriteString("k", "top");
        EXPECT_EQ(cfg.ReadString("k", ""), "top");
    }
    // Loading "[]" again checks that a header of just two characters is accepted as the empty
    // name.
    TCFGer cfg(path_);
    EXPECT_EQ(cfg.ReadString("k", ""), "top");
    cfg.SetSecton("System");
    EXPECT_EQ(cfg.ReadString("k", ""), "v");
}

TEST_F(Cfger, UnwritableFileRaisesFromUpdateAndKeepsTheOldFile) {
    WriteFile("[System]\r\nA=1\r\n");
    TCFGer cfg(path_);
    cfg.SetSecton("System");
    cfg.WriteString("A", "2");
    // A folder occupying the name of the temporary file makes the replacement fail.
    fs::create_directories(path_ + ".tmp");  // nobody, not even root, can write there
    EXPECT_THROW(cfg.UpdateFile(), std::system_error);
    EXPECT_EQ(FileText(), "[System]\r\nA=1\r\n");
    fs::remove(path_ + ".tmp");
    // The failed save left the new value in memory, so it succeeds now without another write.
    cfg.UpdateFile();
    EXPECT_EQ(FileText(), "[System]\r\nA=2\r\n");
}

TEST_F(Cfger, UncreatableFileRaises) {
    // Missing parent folders are not created, so the constructor itself throws.
    EXPECT_THROW(TCFGer((dir_ / "no" / "such" / "sys.ini").string()), std::system_error);
}

TEST_F(Cfger, OpenConfigFileSavesThePreviousObjectFirst) {
    OpenConfigFile(path_).SetSecton("System");
    ConfigFile()->WriteString("LastIP", "10.1.1.1");
    // Opening created the file empty, and the write is still only in memory.
    EXPECT_EQ(FileText(), "");
    TCFGer& reopened = OpenConfigFile(path_);
    EXPECT_EQ(&reopened, ConfigFile());
    reopened.SetSecton("System");
    // Finding the value proves that the first object was saved before the second one loaded.
    EXPECT_EQ(reopened.ReadString("LastIP", ""), "10.1.1.1");
    reopened.WriteString("LastIP", "10.2.2.2");
    // This frees the object behind reopened, so the reference must not be used below.
    CloseConfigFile();
    EXPECT_EQ(ConfigFile(), nullptr);
    EXPECT_EQ(FileText(), "[System]\r\nLastIP=10.2.2.2\r\n");
}

}  // namespace
