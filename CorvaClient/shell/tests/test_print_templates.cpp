// Print templates kept in PrintTemplate and mirrored as files: which side
// wins before the design, and what a saved design writes.
#include "CorvaClient/shell/main_form.h"
#include "remotedata/crypto/md5.h"
#include "CorvaClient/foundation/modules/report_bridge.h"
#include "testing/shell_fixture.h"

#include <QDir>
#include <QFile>

#include <functional>

namespace {

// Gives the digest text a PrintTemplate row is expected to hold for a file with these bytes. The
// tests compare it with the MD5 column, while the Template column holds the same bytes as base64.
std::string Md5(const std::string& bytes) {
    return MD5DigestToHex(MD5OfBytes(bytes));
}
std::string B64(const std::string& bytes) {
    return QByteArray::fromStdString(bytes).toBase64().toStdString();
}

// Runs DesignPrintTemplate with a fake designer in place of the report library's. A test sets up
// the local file, the table row or both, sets saveAs if the user is to save, and then checks what
// the designer was given and what ended up in the table.
class PrintTemplateTest : public shelltest::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        LogIn();
        // The cases start from a table without the default templates that a
        // new database is given.
        Exec("delete from PrintTemplate");
        form = std::make_unique<TMainForm>();
        // A copy of the global call table, taken before one entry is replaced, so that TearDown
        // can put it back.
        bound = modules::Reports();
        // Reads the file before writing to it, so seenByDesigner is the text the form prepared and
        // not the saved design.
        modules::Reports().DesignReport = [this](const QString& path) {
            designedPath = path;
            QFile file(path);
            if (file.open(QIODevice::ReadOnly)) seenByDesigner = file.readAll().toStdString();
            if (saveAs) {
                QFile out(path);
                ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
                out.write(QByteArray::fromStdString(*saveAs));
            }
        };
    }
    void TearDown() override {
        // The replaced entry captures this fixture, so it must be gone from the global table
        // before the fixture is destroyed.
        modules::Reports() = bound;
        form.reset();
        ShellTest::TearDown();
    }
    QString FilePath(const char* item) const { return ClientFolder() + QLatin1String(item) + QStringLiteral(".xml"); }
    // The digest is passed in and not computed, so a test can store one that does not belong to
    // the content. The values go into the SQL text unescaped; base64 has no quote characters, but
    // item and md5 must be free of them too.
    void Row(const char* item, const std::string& content, const std::string& md5) {
        Exec("insert into PrintTemplate(PrintItem,Template,MD5) values('" + std::string(item) + "','" + B64(content) +
             "','" + md5 + "')");
    }
    std::string FileText(const char* item) {
        QFile file(FilePath(item));
        return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : "<none>";
    }
    std::unique_ptr<TMainForm> form;
    modules::ReportCalls bound;
    // Without a value the designer closes without saving; with one, the file is overwritten with
    // it.
    std::optional<std::string> saveAs;
    // Stays empty as long as the designer has not been opened.
    QString designedPath;
    std::string seenByDesigner = "<none>";
};

TEST_F(PrintTemplateTest, FirstDesignStoresOneRowWithTheFilesDigest) {
    saveAs = "<report>v1</report>";
    form->DesignPrintTemplate(QStringLiteral("SellOrder"));
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(designedPath, FilePath("SellOrder"));
    EXPECT_EQ(Count("select count(*) from PrintTemplate where PrintItem='SellOrder'"), 1);
    EXPECT_GT(Count("select setid from PrintTemplate"), 0);
    // The digest is taken over the raw file bytes, not over the base64 text in Template.
    EXPECT_EQ(Text("select MD5 from PrintTemplate").toStdString(), Md5(*saveAs));
    EXPECT_EQ(Text("select Template from PrintTemplate").toStdString(), B64(*saveAs));
}

TEST_F(PrintTemplateTest, DatabaseVersionOverwritesADifferentFileBeforeTheDesign) {
    // The digest of this text differs from the row's, so the two sides disagree and the row has to
    // win.
    svctest::PutFile(FilePath("SellHetong").toStdString(), "edited outside");
    Row("SellHetong", "<report>stored</report>", Md5("<report>stored</report>"));
    svctest::PutFile(FilePath("SellOrder").toStdString(), "<report>stored</report>");  // another item's file
    form->DesignPrintTemplate(QStringLiteral("SellHetong"));
    EXPECT_EQ(seenByDesigner, "<report>stored</report>");
    EXPECT_EQ(Count("select count(*) from PrintTemplate"), 1) << "an unchanged design writes nothing";
}

TEST_F(PrintTemplateTest, ALocalFileThatCannotBeRewrittenStopsTheDesignWithItsReason) {
    struct Case {
        const char* what;
        // Makes the given path impossible to write before the design starts.
        std::function<void(const QString& path)> block;
    } cases[] = {
        // A folder where the stale file would be rewritten.
        {"stale file", [](const QString& path) { ASSERT_TRUE(QDir().mkpath(path)); }},
        // A link into a folder that is not there: the file cannot be made.
        {"missing file",
         [](const QString& path) { ASSERT_TRUE(QFile::link(path + ".gone/none.xml", path)); }},
    };
    // The row is valid and there is a design to save, so the blocked file alone can stop the run.
    Row("SellOrder", "<report>shared</report>", Md5("<report>shared</report>"));
    saveAs = "<report>designed</report>";
    for (const Case& c : cases) {
        const QString path = FilePath("SellOrder");
        c.block(path);
        // Both cases share one fixture, so what the first one left behind must not count for the
        // second.
        messages.clear();
        designedPath.clear();
        form->DesignPrintTemplate(QStringLiteral("SellOrder"));
        EXPECT_TRUE(designedPath.isEmpty()) << c.what << ": the designer must not open";
        ASSERT_EQ(messages.size(), 1) << c.what;
        // Messages are recorded as kind, a bar, then the text, so this checks the error kind
        // together with the start of the wording.
        EXPECT_TRUE(messages[0].startsWith("错误|打印模板文件无法更新")) << messages[0].toStdString();
        EXPECT_TRUE(messages[0].contains(path)) << messages[0].toStdString();
        EXPECT_EQ(Count("select count(*) from PrintTemplate"), 1) << c.what;
        // The row still has its old digest: the design in saveAs did not reach the table.
        EXPECT_EQ(Text("select MD5 from PrintTemplate").toStdString(), Md5("<report>shared</report>")) << c.what;
        // Between them these two calls undo either block: the first removes the folder, the second
        // the link. The one that finds nothing to remove does no harm.
        QDir(path).removeRecursively();
        QFile::remove(path);
    }
}

TEST_F(PrintTemplateTest, LowerCaseDigestCountsAsAgreement) {
    svctest::PutFile(FilePath("BuyOrder").toStdString(), "local");
    // The digest belongs to the local file but the content does not. If letter case counted, the
    // file would be rewritten and read "something else".
    Row("BuyOrder", "something else", QString::fromStdString(Md5("local")).toLower().toStdString());
    form->DesignPrintTemplate(QStringLiteral("BuyOrder"));
    EXPECT_EQ(FileText("BuyOrder"), "local");
}

TEST_F(PrintTemplateTest, ChangedDesignReplacesTheRowItStartedFrom) {
    // Two rows for one item: the designer gets the one with the lower setid, here "first".
    Row("ReturnOrder", "first", Md5("first"));
    Row("ReturnOrder", "second", Md5("second"));
    const auto firstId = Count("select min(setid) from PrintTemplate");
    saveAs = "third";
    form->DesignPrintTemplate(QStringLiteral("ReturnOrder"));
    EXPECT_EQ(seenByDesigner, "first");
    // The row's setid is gone, so the saved design came in as a new row and not as an update. The
    // second row is left as it was.
    EXPECT_EQ(Count("select count(*) from PrintTemplate where setid=" + std::to_string(firstId)), 0);
    EXPECT_EQ(Count("select count(*) from PrintTemplate where MD5='" + Md5("second") + "'"), 1);
    EXPECT_EQ(Count("select count(*) from PrintTemplate where MD5='" + Md5("third") + "'"), 1);
}

TEST_F(PrintTemplateTest, FileWithoutRowWarnsAndIsStoredAfterTheDesign) {
    // A file with no row cannot be compared, so the user is warned. The design still goes on, and
    // saving it creates the row.
    svctest::PutFile(FilePath("SellPair").toStdString(), "mine");
    saveAs = "mine, changed";
    form->DesignPrintTemplate(QStringLiteral("SellPair"));
    EXPECT_EQ(messages, QStringList{QStringLiteral("警告|读取打印模板失败")});
    EXPECT_EQ(Count("select count(*) from PrintTemplate where PrintItem='SellPair'"), 1);
}

}  // namespace
