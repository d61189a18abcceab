// The client's printing through the real report library: a waybill printed
// with its data, and a print template designed in the system and previewed.
#include "CorvaClient/foundation/baseform/login_state.h"
#include "CorvaClient/foundation/documents/print_data.h"
#include "CorvaClient/shell/client_config.h"
#include "CorvaClient/shell/main_form.h"
#include "CorvaClient/foundation/modules/report_bridge.h"
#include "testing/shell_fixture.h"

#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QToolButton>
#include <QPushButton>

namespace {

// A waybill: the customer's block filled from expresspro.xml.
const char* kWaybill =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?><Root><PageSet><PageSize>69</PageSize><PageHeight>127</PageHeight>"
    "<PageWidth>230</PageWidth></PageSet><XmlTitle><Height>300</Height><Childs>"
    "<Child "
    "CtrlType=\"StaticText\"><Name>MycompanyName</Name><Left>10</Left><Top>10</Top><Width>300</Width><Height>20</"
    "Height></Child>"
    "<Child "
    "CtrlType=\"StaticText\"><Name>Customer</Name><Left>10</Left><Top>40</Top><Width>300</Width><Height>20</Height></"
    "Child>"
    "<Child "
    "CtrlType=\"StaticText\"><Name>CustomerAddress</Name><Left>10</Left><Top>70</Top><Width>300</Width><Height>20</"
    "Height></Child>"
    "<Child "
    "CtrlType=\"MultiText\"><Name>Remark</Name><Left>10</Left><Top>100</Top><Width>300</Width><Height>60</"
    "Height><AutoSize>0</AutoSize></Child>"
    "</Childs></XmlTitle></Root>";

// Drives the real report library, whose windows block the test while they are open. A timer
// started in SetUp plays the user: it answers message boxes, handles the designer and closes
// previews, noting what each one showed. Printed output goes to a PDF file named by an environment
// variable, and its text is read back with pdftotext.
class ReportPrintTest : public shelltest::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        LogIn();
        form = std::make_unique<TMainForm>();
        // A failure here ends SetUp and the test body is not run, so a library that did not load
        // is reported with its own reason.
        ASSERT_TRUE(modules::Reports().loadError.isEmpty()) << modules::Reports().loadError.toStdString();
        // The library's own windows, answered the way a user would.
        watcher.callOnTimeout([this] {
            // Modal windows run an event loop of their own, so the timer keeps firing while the
            // test waits inside a call to the library.
            QWidget* modalWidget = QApplication::activeModalWidget();
            if (auto* box = qobject_cast<QMessageBox*>(modalWidget)) {
                libraryBoxes << box->text();
                box->done(QMessageBox::Ok);
            } else if (auto* dialog = qobject_cast<QDialog*>(modalWidget);
                       dialog && dialog->objectName() == QLatin1String("DesignForm")) {
                // The timer fires again and again while the designer is open. The mark on the
                // dialog makes sure that it is recorded and handled once.
                if (dialog->property("seen").toBool()) return;
                dialog->setProperty("seen", true);
                designerTitles << dialog->windowTitle();
                // The callback may open message boxes that wait for an answer. It is started from
                // an event of its own so that this handler has returned by then and the timer can
                // answer them.
                if (onDesigner)
                    QTimer::singleShot(0, dialog, [this, dialog] { onDesigner(dialog); });
                else
                    dialog->reject();
            }
            // The preview is looked for among all top-level windows, so it is found whether or not
            // it is modal. The visibility check keeps a closed preview that still exists from
            // being counted again.
            for (QWidget* window : QApplication::topLevelWidgets())
                if (window->objectName() == QLatin1String("PreviewForm") && window->isVisible()) {
                    previewPages << window->findChild<QLabel*>(QStringLiteral("PageLabel"))->text().trimmed();
                    window->close();
                }
        });
        watcher.start(10);
    }
    void TearDown() override {
        watcher.stop();
        // The variable belongs to the whole process, so it would otherwise send the printing of
        // later tests to this test's file.
        qunsetenv("KESTREPORT_PRINT_FILE");
        form.reset();
        ShellTest::TearDown();
    }
    // The "-" makes pdftotext write to standard output. The wait ends after 60000 ms, one minute.
    // If the tool fails or the PDF is missing, the result is empty and the caller's text checks
    // fail.
    static QString PdfText(const QString& pdf) {
        QProcess process;
        process.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        process.waitForFinished(60000);
        return QString::fromUtf8(process.readAllStandardOutput());
    }
    std::unique_ptr<TMainForm> form;
    QTimer watcher;
    // Texts of the library's message boxes in the order they appeared. Each was answered with Ok.
    QStringList libraryBoxes;
    QStringList designerTitles;
    QStringList previewPages;
    // What the user does in the designer. When empty, the designer is rejected at once, so nothing
    // is saved.
    std::function<void(QDialog*)> onDesigner;
};

TEST_F(ReportPrintTest, WaybillIsPrintedWithItsData) {
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) GTEST_SKIP() << "poppler-utils missing";
    const QString pdf = ClientFolder() + QStringLiteral("waybill.pdf");
    // Must be set before the print call, since it says where the PDF goes.
    qputenv("KESTREPORT_PRINT_FILE", pdf.toLocal8Bit());
    const QString templatePath = ClientFolder() + QStringLiteral("sf.xml");
    svctest::PutFile(templatePath.toStdString(), kWaybill);
    // The own company name is not an argument of PrintExpress; it comes from this global profile.
    CompanyProfile.CompanyName = QStringLiteral("科斯特电子");
    form->PrintExpress(QStringLiteral("华联电子"), QStringLiteral("李四"), QStringLiteral("上海市南京路1号"),
                       QStringLiteral("021-5555"), templatePath, QStringLiteral("100.00"), QStringLiteral("壹佰元整"),
                       QStringLiteral("易碎\r\n轻放"));
    const QString text = PdfText(pdf);
    // The remark is passed as two lines, so its two words are looked for separately: a line break
    // in the PDF text would keep them from matching as one string.
    for (const char* expected : {"科斯特电子", "华联电子", "上海市南京路1号", "易碎", "轻放"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << " in " << text.toStdString();
    EXPECT_TRUE(libraryBoxes.isEmpty()) << libraryBoxes.join(QLatin1Char(';')).toStdString();
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(ReportPrintTest, DesignedTemplateOpensInTheDesignerAndPreviewsWithData) {
    const QByteArray definition = kWaybill;
    // A digest of '0' cannot equal the 32 hex digits of a real one, so the row never counts as
    // agreeing with a local file.
    Exec("insert into PrintTemplate(PrintItem,Template,MD5) values('SellOrder','" +
         definition.toBase64().toStdString() + "','0')");
    form->DesignPrintTemplate(QStringLiteral("SellOrder"));
    // With onDesigner unset the watcher closes the designer, so the template previewed below is
    // the stored one.
    EXPECT_EQ(designerTitles, QStringList{QStringLiteral("打印设计")});
    const QString path = ClientFolder() + QStringLiteral("SellOrder.xml");
    const QString content = ClientFolder() + QStringLiteral("sell.xml");
    svctest::PutFile(
        content.toStdString(),
        "<Root><Customer>华联</Customer><Records><Record><pmodel>LM358</pmodel></Record></Records></Root>");
    // The second argument lists the record fields, separated by semicolons. The data file has one
    // record with pmodel and no pproduct.
    modules::ReportPreview(path, QStringLiteral("pmodel;pproduct"), content);
    EXPECT_EQ(previewPages, QStringList{QStringLiteral("第 1 / 1 页")});
    EXPECT_TRUE(libraryBoxes.isEmpty()) << libraryBoxes.join(QLatin1Char(';')).toStdString();
}

// A change saved in the designer reaches the stored template and the
// printed document.
TEST_F(ReportPrintTest, ASavedDesignPrintsWithTheChange) {
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) GTEST_SKIP() << "poppler-utils missing";
    Exec("insert into PrintTemplate(PrintItem,Template,MD5) values('SellOrder','" +
         QByteArray(kWaybill).toBase64().toStdString() + "','0')");
    // Clicks the static text tool, saves, then closes. The save click returns after both of its
    // boxes, the question and the success note, have been answered by the watcher, so closing the
    // designer comes last.
    onDesigner = [](QDialog* designer) {
        designer->findChild<QToolButton*>(QStringLiteral("tbstatic"))->click();
        designer->findChild<QPushButton*>(QStringLiteral("btnsaveset"))->click();
        designer->reject();
    };
    form->DesignPrintTemplate(QStringLiteral("SellOrder"));
    EXPECT_EQ(libraryBoxes, QStringList({QStringLiteral("确定要保存吗？"), QStringLiteral("保存成功")}));
    const QString path = ClientFolder() + QStringLiteral("SellOrder.xml");
    // The row went in with '0', so any other value shows that the save stored a new digest.
    EXPECT_EQ(Count("select count(*) from PrintTemplate where PrintItem='SellOrder' and MD5<>'0'"), 1);

    const QString pdf = ClientFolder() + QStringLiteral("sell.pdf");
    qputenv("KESTREPORT_PRINT_FILE", pdf.toLocal8Bit());
    // No fields and no data are passed. The text checked below is not in kWaybill, so it can come
    // from nowhere but the control added in the designer.
    modules::ReportPrint(path, QString(), QString());
    EXPECT_TRUE(PdfText(pdf).contains(QStringLiteral("静态文本"))) << PdfText(pdf).toStdString();
}

// A fresh install prints every document: each item's template comes from
// the database as a print brings it in step, and the report library prints
// the item's data on it.
TEST_F(ReportPrintTest, EveryPrintItemPrintsOnAFreshInstall) {
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) GTEST_SKIP() << "poppler-utils missing";
    const char* items[] = {"SellOrder",      "SellHetong", "BuyOrder",       "JiagongOrder", "ReturnOrder", "BuyReturnOrder",
                           "SellPair",       "SellPairDetail", "DingBuyOrder", "DingSellOrder", "快递单"};
    documents::PrintDocument document;
    // Customer and Provider carry the same name, so one check serves sales documents and purchase
    // documents alike.
    document.head = {{"MycompanyName", "深圳市科斯特电子有限公司"}, {"Customer", "上海华联电子"},
                     {"Provider", "上海华联电子"}};
    document.records = {{{"pmodel", "LM358DR"}, {"pquantity", "10"}}};
    document.tail = {{"NumAmount", "1234.5"}};
    const QString data = ClientFolder() + QStringLiteral("freshpro.xml");
    ASSERT_TRUE(documents::WritePrintData(data, document, nullptr));
    for (const char* name : items) {
        const QString item = QString::fromUtf8(name);
        // Brings the item's template file in step with the table. Anything but Ready ends the
        // test, because the print below reads that file.
        ASSERT_EQ(documents::SyncTemplate(*form, ClientFolder(), item), documents::TemplateState::Ready) << name;
        // One PDF per item, so text left by an earlier item cannot satisfy the checks of a later
        // one.
        const QString pdf = ClientFolder() + item + QStringLiteral(".pdf");
        qputenv("KESTREPORT_PRINT_FILE", pdf.toLocal8Bit());
        modules::ReportPrint(ClientFolder() + item + QStringLiteral(".xml"), QStringLiteral("pmodel;pquantity"), data);
        const QString text = PdfText(pdf);
        for (const QString& wanted : {QStringLiteral("深圳市科斯特电子有限公司"), QStringLiteral("上海华联电子")})
            EXPECT_TRUE(text.contains(wanted)) << name << ": " << wanted.toStdString() << " in " << text.toStdString();
        // The waybill is left out here because it is not expected to show the record lines.
        if (item != QStringLiteral("快递单"))
            EXPECT_TRUE(text.contains(QStringLiteral("LM358DR"))) << name << ": " << text.toStdString();
    }
    EXPECT_TRUE(libraryBoxes.isEmpty()) << libraryBoxes.join(QLatin1Char(';')).toStdString();
}

TEST_F(ReportPrintTest, AMissingLibraryIsToldNotHidden) {
    const modules::ReportCalls bound = modules::Reports();
    // Clears every library call and leaves just the reason for the failed load, which is the state
    // the print call has to report.
    modules::Reports() = {};
    modules::Reports().loadError = QStringLiteral("no such file");
    modules::ReportPrint(QStringLiteral("a.xml"), QString(), QString());
    // Put back before the check, so later tests have the real library again whatever the result.
    modules::Reports() = bound;
    EXPECT_EQ(messages, QStringList{QStringLiteral("错误|报表库 KestReport 无法加载：no such file")});
}

}  // namespace
