// The print of an order without a window: the merged records, the memo, the
// customer's print count and the road from the print data to the preview,
// against a real data service and real files.
#include "CorvaClient/foundation/documents/order_print.h"

#include "CorvaClient/foundation/baseform/baseform.h"
#include "CorvaClient/foundation/modules/report_bridge.h"
#include "testing/shell_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

using documents::LineValues;
using documents::PrintValues;

// Adds nothing to the base form; it gives the print functions a form to reach the data service
// through, with no order window.
class Road : public Tbaseform {};

// Brand and package are fixed, so two lines differ only by the arguments. The tax amount is plain
// quantity times price, with no tax added: 2 at 1.5 gives 3.
LineValues Line(const QString& model, const QString& quantity, const QString& price) {
    return {{"pmodel", model},   {"pproductor", "TI"},          {"ppackage", "SOP8"},
            {"pquantity", quantity}, {"psellprice", price},      {"paymenttaxamount", QString::number(quantity.toDouble() * price.toDouble())}};
}

TEST(OrderPrintTest, EqualLinesPrintAsOneAndLinesWithoutModelOrQuantityNotAtAll) {
    // The first two lines differ only in quantity; the third has no model and the fourth a
    // quantity of 0.
    const QList<LineValues> lines = {Line("LM358", "2", "1.5"), Line("LM358", "3", "1.5"), Line("", "4", "1"),
                                     Line("NE555", "0", "1")};
    int rows = 0;
    const QList<PrintValues> records =
        documents::MergedRecords(lines, {"pmodel", "pquantity", "psellprice"}, "psellprice", rows);
    // The count is taken after merging but before the unprintable rows are left out: four lines
    // become three rows, of which one is printed.
    EXPECT_EQ(rows, 3);
    ASSERT_EQ(records.size(), 1);
    // The quantities 2 and 3 add up to 5. The price 1.5 is also the merged tax amount, 3 + 4.5 =
    // 7.5, divided by 5.
    EXPECT_EQ(records[0], (PrintValues{{"pmodel", "LM358"}, {"pquantity", "5"}, {"psellprice", "1.5"}}));
}

TEST(OrderPrintTest, EachLineOfTheMemoEndsInCarriageReturnAndLineFeed) {
    // An empty memo stays empty instead of becoming a lone line end, and the last line gets its
    // line end even though the memo does not finish with one.
    const struct {
        const char* memo;
        const char* printed;
    } cases[] = {{"", ""}, {"加急", "加急\r\n"}, {"第一行\n第二行", "第一行\r\n第二行\r\n"}};
    for (const auto& c : cases)
        EXPECT_EQ(documents::RemarkText(QString::fromUtf8(c.memo)), QString::fromUtf8(c.printed)) << c.memo;
}

class OrderPrintServiceTest : public shelltest::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        LogIn();
        road = std::make_unique<Road>();
        // The slash is added because file names are appended to the folder directly.
        folder = ClientFolder() + QStringLiteral("/");
        // No template in the database: a new one would be written beside
        // the program, and these tests decide themselves what lies there.
        Exec("delete from PrintTemplate");
        // Replaces the preview by a recorder of its three arguments, so a test can see both that a
        // preview was asked for and with which files.
        modules::Reports().ReportPreview = [this](const QString& t, const QString& f, const QString& d) {
            previews << QStringList{t, f, d};
        };
    }
    void TearDown() override {
        // The hook captures this fixture and is reached through a shared object, so it is taken
        // off before the fixture goes away.
        modules::Reports().ReportPreview = nullptr;
        road.reset();
        ShellTest::TearDown();
    }
    // One real record and two padding records, which the data file test counts as three.
    documents::PrintDocument Document() const {
        documents::PrintDocument doc;
        doc.head = documents::OwnCompanyHead(QStringLiteral("打印公司"), QString());
        doc.records = {{{"pmodel", "LM358"}, {"pquantity", "5"}}};
        doc.padding = 2;
        return doc;
    }
    std::unique_ptr<Road> road;
    QString folder;
    QList<QStringList> previews;
};

TEST_F(OrderPrintServiceTest, TheCountRisesWithEachCountedPrintOfAKnownCustomer) {
    Exec("insert into Customer(CustomerGUID,CompanyCode,CompanyName,CustomerType,AddUserID) "
         "values('{G-C001}','C001','华强电子',1,1)");
    // Without counting, the call tells the number the next print would have and stores nothing, so
    // the counted call after it gives 1 again. Blanks around the code do not matter.
    EXPECT_EQ(documents::PrintCount(*road, QStringLiteral(" C001 "), QStringLiteral("OrderTimes"), false), 1);
    EXPECT_EQ(documents::PrintCount(*road, QStringLiteral("C001"), QStringLiteral("OrderTimes"), true), 1);
    EXPECT_EQ(documents::PrintCount(*road, QStringLiteral("C001"), QStringLiteral("OrderTimes"), true), 2);
    // Each kind of print has its own column, so two counted orders leave this one at its first
    // print.
    EXPECT_EQ(documents::PrintCount(*road, QStringLiteral("C001"), QStringLiteral("JiagongTimes"), false), 1);
    EXPECT_EQ(Count("select OrderTimes from Customer where CompanyCode='C001'"), 2);
    // A company without a customer row prints as the first time, and nothing is stored.
    EXPECT_EQ(documents::PrintCount(*road, QStringLiteral("NEW01"), QStringLiteral("OrderTimes"), true), 1);
}

TEST_F(OrderPrintServiceTest, AMissingSystemTemplateIsSaidAndNothingIsPreviewed) {
    // The path given is the item's own template in the program folder. It is neither on disk nor
    // in the emptied table, so there is nothing to preview.
    const documents::PrintOutcome outcome = documents::PreviewDocument(
        *road, folder, QStringLiteral("SellOrder"), folder + QStringLiteral("SellOrder.xml"), "pmodel", Document());
    EXPECT_FALSE(outcome.previewed);
    EXPECT_EQ(outcome.warning, QStringLiteral("打印模板不存在：SellOrder.xml"));
    EXPECT_TRUE(previews.isEmpty());
    // The template is settled before the data is written, so no data file is left behind.
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("SellOrderpro.xml")));
}

TEST_F(OrderPrintServiceTest, AUsersTemplateIsPreviewedWithTheDataFileBesideTheProgram) {
    // A template under another path than the item's own needs no database row, which is why this
    // works with the table emptied.
    const QString own = folder + QStringLiteral("SellsOrder/我的模板.xml");
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("SellsOrder")));
    QFile file(own);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<Root/>");
    file.close();
    const documents::PrintOutcome outcome =
        documents::PreviewDocument(*road, folder, QStringLiteral("SellOrder"), own, "pmodel;pquantity", Document());
    ASSERT_TRUE(outcome.previewed) << outcome.warning.toStdString() << outcome.failure.toStdString();
    // The data file is named after the item and lies in the program folder, not beside the user's
    // template.
    const QString data = folder + QStringLiteral("SellOrderpro.xml");
    // Comparing the whole list also proves that the preview was called exactly once.
    EXPECT_EQ(previews, (QList<QStringList>{{own, "pmodel;pquantity", data}}));
    QFile written(data);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QString content = QString::fromUtf8(written.readAll());
    EXPECT_TRUE(content.contains(QStringLiteral("<MycompanyName>打印公司</MycompanyName>"))) << content.toStdString();
    // The closing bracket in the searched text keeps the surrounding Records element out of the
    // count.
    EXPECT_EQ(content.count(QStringLiteral("<Record>")), 3) << "one line and two padding records";
}

TEST_F(OrderPrintServiceTest, ADataFileThatCannotBeWrittenIsAFailure) {
    const QString own = folder + QStringLiteral("own.xml");
    // An empty file is enough here, since the test stops at the data file before any preview.
    QFile file(own);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // The data file's place is taken by a folder.
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("SellOrderpro.xml")));
    const documents::PrintOutcome outcome =
        documents::PreviewDocument(*road, folder, QStringLiteral("SellOrder"), own, "pmodel", Document());
    EXPECT_FALSE(outcome.previewed);
    // Only the start of the message is compared, because the reason after it may differ between
    // systems.
    EXPECT_TRUE(outcome.failure.startsWith(QStringLiteral("打印数据无法写入："))) << outcome.failure.toStdString();
    EXPECT_TRUE(previews.isEmpty());
}

}  // namespace
