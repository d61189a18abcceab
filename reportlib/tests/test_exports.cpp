// The library as the client binds it: loaded with dlopen, its three exports
// called with UTF-16 texts, inside this program's QApplication.
#include "reportlib/tests/report_fixtures.h"
#include "testing/user_steps.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QPrinterInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <functional>

using namespace kesttest;

namespace {

using PrintFn = void (*)(const char16_t*, const char16_t*, const char16_t*);
using DesignFn = void (*)(const char16_t*);

// The pointer goes straight into the QString's own zero-terminated buffer, so it is good only
// while that string lives unchanged. W(dir.filePath(...)) works as an argument because the
// temporary lasts until the whole call expression ends. Never keep the result in a variable when
// the text is a temporary.
const char16_t* W(const QString& text) {
    return reinterpret_cast<const char16_t*>(text.utf16());
}

// The library handle belongs to the suite, while the export pointers, the temporary folder and the
// recorded boxes are new for each test. The calls under test block in event loops of their own,
// and those loops deliver the fixture's timer. That is how a test can act on a window while its
// call has not yet returned.
class ExportsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // RTLD_NOW resolves the library's undefined functions at load time, so a missing
        // dependency fails here with dlerror() rather than at some later call. RTLD_LOCAL keeps
        // its symbols from serving libraries loaded afterwards.
        library = dlopen(KESTREPORT_FILE, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library, nullptr) << dlerror();
    }
    void SetUp() override {
        // The assertion in SetUpTestSuite leaves only that function, so the handle is checked
        // again. With glibc a null handle is RTLD_DEFAULT, and dlsym would search the running
        // program instead of the library.
        ASSERT_NE(library, nullptr);
        preview = reinterpret_cast<PrintFn>(dlsym(library, "ReportPreview"));
        print = reinterpret_cast<PrintFn>(dlsym(library, "ReportPrint"));
        design = reinterpret_cast<DesignFn>(dlsym(library, "DesignReport"));
        ASSERT_TRUE(preview && print && design);
        content = dir.filePath(QStringLiteral("content.xml"));
        // The tests that expect 8 pages depend on this content; another count here means other
        // page numbers there.
        WriteBytes(content, SalesContent(300));
        pdf = dir.filePath(QStringLiteral("out.pdf"));
        // Watches the windows the library opens: message boxes are answered
        // and remembered, a shown preview is handed to onPreview.
        connect = std::make_unique<QTimer>();
        QObject::connect(connect.get(), &QTimer::timeout, [this] { Watch(); });
        connect->start(10);
    }
    // The environment belongs to the whole process. A variable left set would send the next test's
    // print into this test's folder, and the printerless test needs it unset to get as far as
    // looking for a printer.
    void TearDown() override {
        connect.reset();
        qunsetenv("KESTREPORT_PRINT_FILE");
    }
    // Runs every 10 ms inside whatever loop is active. A message box takes precedence and ends the
    // tick, so previews wait for a later tick while a box is up.
    void Watch() {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            // Recorded as "title|text" before the answer, because answering lets the blocked call
            // go on. A box with a Yes button is answered with Yes, any other with Ok.
            boxes << box->windowTitle() + QLatin1Char('|') + box->text();
            if (QAbstractButton* yes = box->button(QMessageBox::Yes))
                yes->click();
            else
                box->done(QMessageBox::Ok);
            return;
        }
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->objectName() == QLatin1String("PreviewForm") && window->isVisible() &&
                !window->property("watched").toBool()) {
                // Marked before onPreview runs, since the handler may leave the window open or
                // start another loop. Without the mark the next tick would hand over the same
                // window again and count it twice.
                window->setProperty("watched", true);
                ++previews;
                if (onPreview)
                    onPreview(window);
                else
                    window->close();
            }
        }
    }
    static QString PageLabel(QWidget* preview) {
        return preview->findChild<QLabel*>(QStringLiteral("PageLabel"))->text().trimmed();
    }
    static bool LogHas(const QString& text) {
        // The text must fill the line from a full-width colon to its end, so whatever stands
        // before the colon is ignored but a longer message does not match.
        for (const QString& line : DailyLogLines())
            if (line.endsWith(QStringLiteral("：") + text)) return true;
        return false;
    }
    QString PdfPages() {
        // Takes what follows "Pages:" up to the line end: "Pages:   8" gives "8". Output without
        // that word gives an empty text, which fails the comparison.
        const QString out = RunTool(QStringLiteral("pdfinfo"), {pdf});
        return out.section(QStringLiteral("Pages:"), 1).section(QLatin1Char('\n'), 0, 0).trimmed();
    }

    static inline void* library = nullptr;
    PrintFn preview = nullptr;
    PrintFn print = nullptr;
    DesignFn design = nullptr;
    QTemporaryDir dir;
    QString content;
    QString pdf;
    // This is the shared fixture file itself, so a test that lets the library save must work on a
    // copy.
    QString definition = FixturePath(QStringLiteral("sell_order.xml"));
    // Held by pointer so that a test can stop the watching halfway with reset() and handle the
    // windows itself.
    std::unique_ptr<QTimer> connect;
    int previews = 0;
    QStringList boxes;
    std::function<void(QWidget*)> onPreview;
};

TEST_F(ExportsTest, PrintGoesToThePdfOfTheTestSetting) {
    if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty()) GTEST_SKIP() << "poppler-utils missing";
    // Must be set before the call: it turns the print into a file, so the test needs no printer
    // and can count the pages.
    qputenv("KESTREPORT_PRINT_FILE", pdf.toLocal8Bit());
    print(W(definition), W(kSalesFields), W(content));
    EXPECT_EQ(PdfPages(), QStringLiteral("8"));
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(QLatin1Char(';')).toStdString();
}

TEST_F(ExportsTest, PreviewReturnsWhenItsWindowCloses) {
    QString label;
    bool modal = true;
    onPreview = [&](QWidget* window) {
        label = PageLabel(window);
        // Looked at while the preview is open, both on the window itself and across the
        // application; after the call there would be nothing left to see.
        modal = window->isModal() || QApplication::activeModalWidget() != nullptr;
        window->close();
    };
    preview(W(definition), W(kSalesFields), W(content));
    EXPECT_EQ(label, QStringLiteral("第 1 / 8 页"));
    EXPECT_FALSE(modal);
    EXPECT_EQ(previews, 1);
}

// The caller's entry windows are modal: the preview opened from one is still
// the user's to close, and the next call is taken.
TEST_F(ExportsTest, APreviewFromAModalWindowClosesOnAClickAndTheNextCallIsTaken) {
    connect.reset();  // the user closes the previews here
    QDialog owner;
    owner.resize(200, 100);
    auto* button = new QPushButton(QStringLiteral("打印"), &owner);
    int returned = 0;
    QObject::connect(button, &QPushButton::clicked, [&] {
        preview(W(definition), W(kSalesFields), W(content));
        ++returned;
    });
    auto close = [] {
        QWidget* shown = gui_test::ShownWindow(QStringLiteral("PreviewForm"));
        auto* bar = shown->findChild<QToolBar*>(QStringLiteral("PreviewBar"));
        // Clicks the toolbar's widget for the action instead of triggering the action. A trigger
        // would work even if the modal owner blocked the preview's input, which is just what this
        // test must notice.
        gui_test::ClickAsUser(bar->widgetForAction(shown->findChild<QAction*>(QStringLiteral("actClose"))));
    };
    auto shown = [] { return gui_test::ShownWindow(QStringLiteral("PreviewForm")) != nullptr; };
    gui_test::UserSteps user;
    // Each step waits for its condition before it acts. The second click on the button waits for
    // returned == 1 and for the preview to be gone, so the two calls never overlap; returned == 2
    // then closes the owner.
    user.Then([&] { return owner.isVisible(); }, [&] { gui_test::ClickAsUser(button); })
        .Then(shown, close)
        .Then([&] { return returned == 1 && !shown(); }, [&] { gui_test::ClickAsUser(button); })
        .Then(shown, close)
        .Then([&] { return returned == 2; }, [&] { owner.accept(); });
    // Queued before exec(), which blocks, and run by the owner's loop. The callback given to Wait
    // closes a leftover preview and rejects the owner, so that exec() can end even with steps
    // left.
    QTimer::singleShot(0, &owner, [&] {
        EXPECT_TRUE(user.Wait(10000, [&] {
            if (QWidget* left = gui_test::ShownWindow(QStringLiteral("PreviewForm"))) left->close();
            owner.reject();
        })) << user.Left() << " steps left";
    });
    owner.exec();
    EXPECT_EQ(returned, 2);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(QLatin1Char(';')).toStdString();
}

TEST_F(ExportsTest, TwoCallsInARowShareNothing) {
    QStringList labels;
    QList<int> inkOnPage;
    onPreview = [&](QWidget* window) {
        labels << PageLabel(window);
        const QImage page = window->findChild<QWidget*>(QStringLiteral("PageView"))->grab().toImage();
        int ink = 0;
        // The comparison binds tighter than +=, so each pixel darker than mid-grey adds 1 and any
        // other adds 0.
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x) ink += qGray(page.pixel(x, y)) < 128;
        inkOnPage << ink;
        window->close();
    };
    preview(W(definition), W(kSalesFields), W(content));
    // A missing definition with null fields and content must give one blank page. A label of 8
    // pages or any ink would be left over from the first call.
    preview(W(dir.filePath(QStringLiteral("missing.xml"))), nullptr, nullptr);
    ASSERT_EQ(labels.size(), 2);
    EXPECT_EQ(labels[0], QStringLiteral("第 1 / 8 页"));
    EXPECT_EQ(labels[1], QStringLiteral("第 1 / 1 页"));
    EXPECT_GT(inkOnPage[0], 1000);
    EXPECT_EQ(inkOnPage[1], 0);
}

TEST_F(ExportsTest, ACallDuringAPreviewIsRefused) {
    qputenv("KESTREPORT_PRINT_FILE", pdf.toLocal8Bit());
    // From the preview's own loop, as a button of the caller would.
    onPreview = [&](QWidget* window) {
        // The window is captured by value because it is a parameter of the outer lambda, which has
        // returned when the timer fires. As the timer's context it also cancels the call if it is
        // destroyed first.
        QTimer::singleShot(0, window, [&, window] {
            // The refusal opens a message box, which Watch answers from the nested loop; the
            // preview is already marked as watched and is not handed over again. Closing it
            // afterwards lets the outer call return.
            print(W(definition), W(kSalesFields), W(content));
            window->close();
        });
    };
    preview(W(definition), W(kSalesFields), W(content));
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_TRUE(LogHas(QStringLiteral("ReportPrint refused: another report call is still running")));
    EXPECT_EQ(boxes, QStringList{QStringLiteral("提示|上一个报表尚未关闭，请先关闭它")});
    // Once the preview has gone the library takes calls again.
    print(W(definition), W(kSalesFields), W(content));
    EXPECT_TRUE(QFile::exists(pdf));
}

TEST_F(ExportsTest, FailuresReachTheLogAndTheUser) {
    qputenv("KESTREPORT_PRINT_FILE", pdf.toLocal8Bit());
    // The two names differ only in case and count as duplicates. The log gets both the field error
    // and the closed dataset that follows from it, while the user sees just the second.
    print(W(definition), W(QStringLiteral("pmodel;PMODEL")), W(content));
    EXPECT_TRUE(LogHas(QStringLiteral("LoadDbFields Error Duplicate field name 'PMODEL'")));
    EXPECT_TRUE(LogHas(QStringLiteral("ReportPrint Error 数据集处于关闭状态")));
    EXPECT_EQ(boxes, QStringList{QStringLiteral("错误|数据集处于关闭状态")});
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(ExportsTest, AMachineWithoutPrinterSaysSo) {
    if (!QPrinterInfo::availablePrinters().isEmpty())
        GTEST_SKIP() << "this machine has a printer; the test would print on it";
    print(W(definition), W(kSalesFields), W(content));
    const QString reason = QStringLiteral("没有可用的打印机：本机未安装打印机或未设默认打印机");
    EXPECT_TRUE(LogHas(QStringLiteral("Print Error ") + reason));
    EXPECT_EQ(boxes, QStringList{QStringLiteral("打印|") + reason});
}

// The designer saves over its file after asking, then says so; the caller
// sees a changed file once the call returns.
TEST_F(ExportsTest, DesignerSavesTheDefinitionAndReturnsWhenClosed) {
    const QString copy = dir.filePath(QStringLiteral("SellOrder.xml"));
    WriteBytes(copy, ReadBytes(definition));
    QString title;
    // Watch handles message boxes and previews but not the designer, so a second timer looks for
    // that dialog. While one of its boxes is up, the active modal widget is the box and this timer
    // does nothing.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || dialog->objectName() != QLatin1String("DesignForm") || dialog->property("watched").toBool())
            return;
        dialog->setProperty("watched", true);
        title = dialog->windowTitle();
        QTimer::singleShot(0, dialog, [dialog] {
            // The click comes back only after Watch has answered both boxes, Yes to the question
            // and Ok to the notice, so reject() runs once the file is saved.
            dialog->findChild<QPushButton*>(QStringLiteral("btnsaveset"))->click();
            dialog->reject();
        });
    });
    closer.start(10);
    design(W(copy));
    EXPECT_EQ(title, QStringLiteral("打印设计"));
    EXPECT_EQ(boxes, QStringList({QStringLiteral("提示|确定要保存吗？"), QStringLiteral("提示|保存成功")}));
    const QByteArray saved = ReadBytes(copy);
    EXPECT_NE(saved, ReadBytes(definition));
    EXPECT_TRUE(saved.startsWith("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<Root><PageSet>"));
    EXPECT_TRUE(saved.contains("<Name>MycompanyName</Name>"));
}

TEST_F(ExportsTest, DesignerOnAMissingFileShowsTheEmptyLayout) {
    QTimer closer;
    int designers = 0;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            dialog && dialog->objectName() == QLatin1String("DesignForm")) {
            ++designers;
            // Rejected without a save, so the file must still be missing afterwards; opening the
            // designer alone may not create it.
            dialog->reject();
        }
    });
    closer.start(10);
    design(W(dir.filePath(QStringLiteral("none.xml"))));
    EXPECT_EQ(designers, 1);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("none.xml"))));
}

TEST_F(ExportsTest, OnlyTheThreeCallsAreExported) {
    if (QStandardPaths::findExecutable(QStringLiteral("nm")).isEmpty()) GTEST_SKIP() << "nm missing";
    QProcess nm;
    nm.start(QStringLiteral("nm"),
             {QStringLiteral("-D"), QStringLiteral("--defined-only"), QStringLiteral(KESTREPORT_FILE)});
    nm.waitForFinished(60000);
    QStringList exported;
    for (const QString& line :
         QString::fromUtf8(nm.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // A defined symbol prints as address, type and name, for example "0000000000001200 T
        // ReportPrint", which makes three fields. Type A marks absolute symbols such as the
        // version names of a linker script, which are not calls. The exact comparison below also
        // fails on an additional export.
        const QStringList fields = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (fields.size() == 3 && fields[1] != QLatin1String("A")) exported << fields[2];
    }
    exported.sort();
    EXPECT_EQ(exported, QStringList({"DesignReport", "ReportPreview", "ReportPrint"}));
}

}  // namespace
