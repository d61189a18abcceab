// The waybill dialog: amount in words, template names and the print through
// the main window.
#include "CorvaClient/trade/prints/choseexpress_frm.h"

#include "CorvaClient/shell/main_form.h"
#include "CorvaClient/foundation/modules/report_bridge.h"
#include "testing/shell_fixture.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>

namespace {

// Replaces the design and print calls of the report bridge with recorders, so a test can check
// which template was opened or printed without a report engine running.
class ExpressTest : public shelltest::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // Reports() gives access to shared state. The copy is taken before the calls are replaced,
        // and TearDown puts it back so that later tests do not call into a destroyed fixture.
        savedReports = modules::Reports();
        LogIn();
        modules::Reports().DesignReport = [this](const QString& p) { designed << p; };
        // Keeps the template path at index 0 and the data file at index 1; the middle argument is
        // dropped.
        modules::Reports().ReportPrint = [this](const QString& t, const QString&, const QString& d) {
            printed << QStringList{t, d};
        };
    }
    void TearDown() override {
        modules::Reports() = savedReports;
        ShellTest::TearDown();
    }
    // Writes a minimal report file. The folder must exist already, because opening a file for
    // writing does not create it.
    void Template(const QString& name) {
        QFile f(ClientFolder() + "express/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<Report/>");
    }
    modules::ReportCalls savedReports;
    QStringList designed;
    QList<QStringList> printed;
};

// On a fresh install the folder is made and holds the default waybill of
// the database.
TEST_F(ExpressTest, AMissingFolderIsMadeWithTheDefaultWaybillAndTheAmountShowsInWords) {
    ASSERT_FALSE(QDir(ClientFolder() + "express").exists());
    Tchoseexpressfrm f;
    EXPECT_TRUE(QDir(ClientFolder() + "express").exists());
    EXPECT_EQ(f.cbb1->currentText(), "快递单.xml");
    QFile waybill(ClientFolder() + "express/快递单.xml");
    ASSERT_TRUE(waybill.open(QIODevice::ReadOnly));
    // The database keeps the template as base64 text while the file holds the decoded bytes, so
    // the file is encoded again for the comparison.
    EXPECT_EQ(QString::fromLatin1(waybill.readAll().toBase64()),
              Text("select [Template] from PrintTemplate where PrintItem='快递单'"));
    f.setProperty("amount", "1234.5");
    EXPECT_EQ(f.edtbigamount->text(), "壹仟贰佰叁拾肆元伍角整");
}

TEST_F(ExpressTest, TemplateNamesStayInsideTheFolderAndDeletingAsksFirst) {
    QDir().mkpath(ClientFolder() + "express");
    Template("sf.xml");
    Tchoseexpressfrm f;
    ASSERT_EQ(f.cbb1->count(), 1);
    // Drops what was recorded so far, so that the comparison below sees only the message of the
    // refused delete.
    messages.clear();
    EXPECT_FALSE(f.DeleteTemplate());
    EXPECT_EQ(messages, QStringList{"提示|请至少保留一份模板"});
    EXPECT_FALSE(f.AddTemplate("../sys"));
    EXPECT_FALSE(f.AddTemplate("a/b"));
    EXPECT_FALSE(QFile::exists(ClientFolder() + "sys.xml"));
    EXPECT_TRUE(f.AddTemplate("ems"));
    EXPECT_TRUE(QFile::exists(ClientFolder() + "express/ems.xml"));
    EXPECT_EQ(designed, QStringList{ClientFolder() + "express/ems.xml"});
    EXPECT_EQ(f.cbb1->count(), 1) << "listed the next time the dialog opens";
    f.LoadTemplates();
    ASSERT_EQ(f.cbb1->count(), 2);
    // Scripted reply to the confirmation question: false stands for Cancel, so neither file nor
    // entry goes.
    answers = {false};
    EXPECT_FALSE(f.DeleteTemplate());
    EXPECT_EQ(f.cbb1->count(), 2);
    answers = {true};
    // After the reload ems.xml sorts before sf.xml and is selected, so it is the one deleted.
    EXPECT_TRUE(f.DeleteTemplate());
    EXPECT_EQ(f.cbb1->count(), 1);
}

TEST_F(ExpressTest, OkPrintsTheWaybillThroughTheMainWindow) {
    QDir().mkpath(ClientFolder() + "express");
    Template("sf.xml");
    // The main window has to exist, as btnokClick refuses to print while MainServices() is null.
    TMainForm main;
    Tchoseexpressfrm f;
    f.setProperty("customerName", "华强电子");
    f.setProperty("amount", "100");
    ASSERT_TRUE(f.btnokClick());
    ASSERT_EQ(printed.size(), 1);
    EXPECT_EQ(printed[0][0], ClientFolder() + "express/sf.xml");
    // The recorded data argument is the path of an XML file, read back here to see what the report
    // would get.
    QFile data(printed[0][1]);
    ASSERT_TRUE(data.open(QIODevice::ReadOnly));
    const QString xml = QString::fromUtf8(data.readAll());
    EXPECT_TRUE(xml.contains("<Customer>华强电子</Customer>"));
    EXPECT_TRUE(xml.contains("<BigAmount>壹佰元整</BigAmount>"));
}

}  // namespace
