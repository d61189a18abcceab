// Services of the main window used by module windows: the waybill data file
// and the file store round trip through the real data service.
#include "CorvaClient/shell/client_config.h"
#include "CorvaClient/foundation/baseform/login_state.h"
#include "CorvaClient/shell/main_form.h"
#include "remotedata/crypto/md5.h"
#include "CorvaClient/foundation/modules/report_bridge.h"
#include "remotedata/protocol/rmo_helper.h"
#include "testing/shell_fixture.h"

#include <QDate>
#include <QDomDocument>
#include <QFile>

namespace {

// Calls the form's services directly and checks the files they leave in the client folder. The
// report calls are saved in SetUp and put back in TearDown, so a test may replace one to see the
// arguments of a print without printing. The file store test sends a file through the data service
// and fetches it back.
class MainServicesTest : public shelltest::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        LogIn();
        form = std::make_unique<TMainForm>();
        bound = modules::Reports();
    }
    void TearDown() override {
        // A replaced call may capture local variables of the test by reference. These are gone by
        // now, so the entry must not remain in the global table.
        modules::Reports() = bound;
        form.reset();
        ShellTest::TearDown();
    }
    std::unique_ptr<TMainForm> form;
    modules::ReportCalls bound;
};

TEST_F(MainServicesTest, WaybillDataFileCarriesProfileArgumentsAndDate) {
    CompanyProfile.CompanyName = QStringLiteral("Own Co.");
    const QString templatePath = ClientFolder() + QStringLiteral("sf.xml");
    // The template has to exist for the print to go ahead. Its content does not matter, since the
    // print call is replaced.
    svctest::PutFile(templatePath.toStdString(), "<report/>");
    QStringList printed;
    modules::Reports().ReportPrint = [&](const QString& a, const QString& b, const QString& c) {
        printed << a << b << c;
    };
    form->PrintExpress(QStringLiteral("客户A"), QStringLiteral("Li"), QStringLiteral("Road 1"), QStringLiteral("123"),
                       templatePath, QStringLiteral("100.00"), QStringLiteral("壹佰元整"), QString());
    const QString dataPath = ClientFolder() + QStringLiteral("expresspro.xml");
    // The replaced call gets the template, the list of record fields and the data file, in that
    // order.
    ASSERT_EQ(printed, QStringList({templatePath, QStringLiteral("pmodel;pproduct"), dataPath}));
    QFile file(dataPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Checked on the raw bytes, because the parsed document does not show whether the declaration
    // stood at the very start.
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"utf-8\"?>"));
    QDomDocument doc;
    ASSERT_TRUE(doc.setContent(bytes));
    QStringList names;
    for (QDomElement e = doc.documentElement().firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        names << e.tagName();
    // Compares names and order together, so an element that is added, dropped or moved fails the
    // test.
    EXPECT_EQ(names, QStringList({"MycompanyName", "MycompanyEngName", "MyAddress", "MyTel", "MyFax", "MyWebSite",
                                  "mylinkman", "Customer", "CustomerLinkMan", "Customertel", "CustomerAddress",
                                  "NumAmount", "BigAmount", "Remark", "today", "year", "month", "day"}));
    auto text = [&](const char* name) { return doc.documentElement().firstChildElement(QLatin1String(name)).text(); };
    EXPECT_EQ(text("MycompanyName"), QStringLiteral("Own Co."));
    // The own contact is not the "Li" passed above, who is the customer's contact.
    EXPECT_EQ(text("mylinkman"), QStringLiteral("admin"));
    EXPECT_EQ(text("Customer"), QStringLiteral("客户A"));
    EXPECT_EQ(text("Customertel"), QStringLiteral("123"));
    EXPECT_EQ(text("BigAmount"), QStringLiteral("壹佰元整"));
    EXPECT_EQ(text("today"), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    // The month has no leading zero: in March it is "3", while the today element has "03".
    EXPECT_EQ(text("month"), QString::number(QDate::currentDate().month()));
}

TEST_F(MainServicesTest, MissingWaybillTemplateWarnsAndWritesNothing) {
    // The empty arguments do not matter, since the missing template ends the call before the data
    // file is written.
    form->PrintExpress({}, {}, {}, {}, ClientFolder() + QStringLiteral("none.xml"), {}, {}, {});
    EXPECT_EQ(messages, QStringList{QStringLiteral("警告|读取打印模板失败")});
    EXPECT_FALSE(QFile::exists(ClientFolder() + QStringLiteral("expresspro.xml")));
}

TEST_F(MainServicesTest, UploadedFileComesBackUnderItsDigestName) {
    const std::string content = "shared price list";
    const QString local = ClientFolder() + QStringLiteral("prices.jpeg");
    svctest::PutFile(local.toStdString(), content);
    ASSERT_TRUE(form->Sendpic(local));
    // The stored name is the digest of the content followed by the original extension, so the
    // local name "prices" plays no part in fetching the file.
    const QString stored = QString::fromStdString(MD5DigestToHex(MD5OfBytes(content))) + QStringLiteral(".jpeg");
    // Sends downloads to the Files folder under the client folder, where the test looks for the
    // file. It must be set before RecvPic.
    helper->Client().DownloadFolder = (folder_ / "client" / "Files").string();
    ASSERT_TRUE(form->RecvPic(stored));
    QFile back(ClientFolder() + QStringLiteral("Files/") + stored);
    ASSERT_TRUE(back.open(QIODevice::ReadOnly));
    EXPECT_EQ(back.readAll().toStdString(), content);
    // A name the store does not hold gives false.
    EXPECT_FALSE(form->RecvPic(QStringLiteral("00000000000000000000000000000000.txt")));
}

}  // namespace
