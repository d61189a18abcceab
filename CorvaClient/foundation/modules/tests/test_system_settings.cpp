// The keys windows keep in sys.ini [System], over a real file on disk: with
// the shell's configuration object open (as in the client) and without it (a
// window run on its own).
#include "CorvaClient/foundation/modules/system_settings.h"

#include "CorvaClient/foundation/modules/program_folder.h"
#include "remotedata/files/cfger.h"
#include "remotedata/text/text_codec.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <system_error>

namespace {

// The cases the tests rely on: cmpname stands in both sections with different values, has blanks
// around it in System, SellOrderstatus is not a number and Boxpaytype is empty.
const char* const kFile =
    "[User]\r\nUsername=张三\r\ncmpname=用户段\r\n\r\n"
    "[System]\r\ncmpname = 华强电子 \r\nCMPTEL=0755-8888\r\nreleaseType=2\r\nSellOrderstatus=abc\r\n"
    "Boxpaytype=\r\nTaoPrint=2\r\n";

// Where SystemSettings gets its configuration from; each test below runs once for either.
enum class Road { SharedObject, OwnFile };

class SystemSettingsTest : public ::testing::TestWithParam<Road> {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        folder = dir.path() + QStringLiteral("/client/");
        ASSERT_TRUE(QDir().mkpath(folder));
        // Set for both roads: OwnFile finds sys.ini through it, while SharedObject is given the
        // path directly.
        modules::SetProgramFolder(folder);
        WriteFile(kFile);
        if (GetParam() == Road::SharedObject) {
            OpenConfigFile(Path().toStdString());
            // The login leaves the shared object on its own section.
            ConfigFile()->SetSecton("User");
        }
    }
    void TearDown() override {
        // Both are process-wide state, so they are reset here to keep one test from leaking into
        // the next.
        CloseConfigFile();
        modules::SetProgramFolder(QString());
    }

    QString Path() const { return folder + QStringLiteral("sys.ini"); }
    // The text is given in UTF-8 but stored in the ANSI encoding; FileText converts it back for
    // comparison.
    void WriteFile(const char* utf8) {
        QFile file(Path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::fromStdString(rd::AnsiFromUtf8(utf8)));
    }
    QString FileText() const {
        QFile file(Path());
        // A missing file gives this marker, so a comparison fails with a readable text instead of
        // an empty one.
        if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("<no file>");
        return QString::fromStdString(rd::Utf8FromAnsi(file.readAll().toStdString()));
    }

    QTemporaryDir dir;
    QString folder;
};

// On the shared road this also proves that section System is selected again: SetUp left the object
// on User, where cmpname is 用户段.
TEST_P(SystemSettingsTest, ReadsTheKeysOfSectionSystem) {
    const modules::SystemSettings settings;
    const struct {
        const char* key;
        QString fallback;
        QString expected;
    } texts[] = {
        {"cmpname", {}, QStringLiteral("华强电子")},
        {"cmptel", {}, QStringLiteral("0755-8888")},  // keys compare without regard to case
        {"Username", QStringLiteral("无"), QStringLiteral("无")},  // a key of [User] only
        {"Boxpaytype", QStringLiteral("空"), QStringLiteral("空")},
    };
    for (const auto& c : texts) EXPECT_EQ(settings.Text(c.key, c.fallback), c.expected) << c.key;
    const struct {
        const char* key;
        int fallback;
        // releaseType reads 2; SellOrderstatus holds "abc" and falls back to 1; the empty
        // Boxpaytype falls back to 4; bankindex is absent and gives 0.
        int expected;
    } numbers[] = {{"releaseType", 0, 2}, {"SellOrderstatus", 1, 1}, {"Boxpaytype", 4, 4}, {"bankindex", 0, 0}};
    for (const auto& c : numbers) EXPECT_EQ(settings.Number(c.key, c.fallback), c.expected) << c.key;
    // TaoPrint is 2 in the file, so a flag is true for more than just 1.
    EXPECT_TRUE(settings.Flag("TaoPrint"));
    EXPECT_FALSE(settings.Flag("NoSuchFlag"));
    EXPECT_TRUE(settings.Flag("NoSuchFlag", true));
}

TEST_P(SystemSettingsTest, WritesReachTheFileOnSaveAndKeepTheRest) {
    const QString before = FileText();
    {
        modules::SystemSettings settings;
        // The value has an equals sign of its own, so reading it back shows that a line is split
        // at the first one only.
        settings.SetText("cmpname", QStringLiteral("深圳 A&B=电子"));
        settings.SetNumber("releaseType", 3);
        settings.SetFlag("TaoPrint", false);
        // bankindex is not in the file yet, so this covers adding a key as well as changing one.
        settings.SetNumber("bankindex", 2);
        // Reads see a written value at once, before any save.
        EXPECT_EQ(settings.Text("cmpname"), QStringLiteral("深圳 A&B=电子"));
        EXPECT_EQ(FileText(), before) << "nothing reaches the disk before the save";
        settings.Save();
    }
    const QString after = FileText();
    // Everything after the System header, so that the same key in User can't satisfy the checks
    // below.
    const QString system = after.section(QStringLiteral("[System]\r\n"), 1);
    // CMPTEL was not written by the test; it must survive the rewrite unchanged.
    for (const char* line : {"cmpname=深圳 A&B=电子\r\n", "releaseType=3\r\n", "TaoPrint=0\r\n", "bankindex=2\r\n",
                             "CMPTEL=0755-8888\r\n"})
        EXPECT_TRUE(system.contains(QString::fromUtf8(line))) << line << "\n" << after.toStdString();
    // User's cmpname must keep its own value although the key of the same name in System changed.
    EXPECT_TRUE(after.startsWith(QStringLiteral("[User]\r\nUsername=张三\r\ncmpname=用户段\r\n")))
        << after.toStdString();

    // A fresh object reads from disk, so the result can't come from memory.
    TCFGer reread(Path().toStdString());
    reread.SetSecton("System");
    EXPECT_EQ(reread.ReadString("cmpname", ""), "深圳 A&B=电子");
    EXPECT_EQ(reread.Readint("releaseType", 0), 3);
}

// The shell rewrites sys.ini from its object at program end: a setting
// written beside that object would be undone by it.
TEST_P(SystemSettingsTest, TheShellsOwnSaveKeepsWhatAWindowWrote) {
    {
        modules::SystemSettings settings;
        settings.SetNumber("SellOrderstatus", 1);
        settings.Save();
    }
    // Only on the shared road; on the other there is no shared object and the reread just confirms
    // the window's save.
    if (TCFGer* shared = ConfigFile()) {
        shared->SetSecton("User");
        shared->WriteString("Username", "李四");
    }
    CloseConfigFile();
    TCFGer reread(Path().toStdString());
    reread.SetSecton("System");
    EXPECT_EQ(reread.Readint("SellOrderstatus", 0), 1);
}

// The roads fail differently: the shared object was loaded before its folder vanished, while the
// private one is pointed at a folder that was never made.
TEST_P(SystemSettingsTest, AFileThatCannotBeWrittenFailsTheSaveAndNothingElse) {
    if (GetParam() == Road::OwnFile) modules::SetProgramFolder(dir.path() + QStringLiteral("/gone/"));
    modules::SystemSettings settings;
    ASSERT_TRUE(QDir(folder).removeRecursively());
    // The shared object still answers 2 from memory; without a file the fallback 1 comes back.
    EXPECT_EQ(settings.Number("releaseType", 1), GetParam() == Road::SharedObject ? 2 : 1);
    // Must not throw on either road; the failure shows only in Save.
    settings.SetNumber("releaseType", 3);
    EXPECT_THROW(settings.Save(), std::system_error);
}

INSTANTIATE_TEST_SUITE_P(Roads, SystemSettingsTest, ::testing::Values(Road::SharedObject, Road::OwnFile),
                         [](const auto& info) {
                             // Names the two runs in the test output, in place of gtest's default
                             // index.
                             return info.param == Road::SharedObject ? "SharedObject" : "OwnFile";
                         });

}  // namespace
