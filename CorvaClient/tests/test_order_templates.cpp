// The sales order's own print templates (the folder "SellsOrder" beside the
// program) through the links 新增, 修改 and 删除, on real files: names stay
// plain names inside the folder, deleting asks first, a missing template is
// reported, and nothing happens without the template right.
#include "CorvaClient/trade/sales/order_addsell_form.h"

#include "CorvaClient/trade/processing/order_addjiagong_form.h"
#include "CorvaClient/trade/purchase/order_addstock_form.h"

#include "CorvaClient/foundation/baseform/login_state.h"
#include "CorvaClient/foundation/modules/main_services.h"
#include "CorvaClient/foundation/modules/report_bridge.h"
#include "testing/main_services_stub.h"
#include "testing/shell_fixture.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>

namespace {

// The main window as far as the sales order asks it: the template action.
class TemplateActions : public shelltest::MainServicesStub {
public:
    TemplateActions() { action.setEnabled(true); }
    QAction* Action(const QString& name) const override {
        // The cast is needed because the method is const but hands out an action that callers may
        // change. Names other than the two served get null.
        return name == QLatin1String("actTemplateSell") || name == boundName ? const_cast<QAction*>(&action) : nullptr;
    }
    // A second name under which the same action is found. The button tests set it to the action
    // their window is bound to.
    QString boundName;
    QAction action;
};

// The user's answer to the name box.
class AnsweringSellForm : public TOrder_AddSellForm {
public:
    QString answer;

protected:
    // Takes the place of the input box, so no modal window waits for a user. The reply is the same
    // whatever is asked.
    QString AskText(const QString&, const QString&) override { return answer; }
};

// SetUp replaces the main window and the report designer with recorders and lays down a known
// system template; the tests then compare files, messages and the list of designed paths. Template
// files a test needs in the box are written before its form is made, since the form lists the
// folder when it is built.
class SellTemplateTest : public shelltest::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        LogIn();
        // The cases start from a table without the default templates that a
        // new database is given.
        Exec("delete from PrintTemplate");
        CustomerList.Clear();
        // Reports() gives access to one table shared by the whole process, so it is copied here
        // and put back in TearDown. Otherwise the recorder, which captures this fixture, would
        // outlive it.
        savedReports = modules::Reports();
        // Notes the path instead of opening the designer, so a test can tell which file would have
        // been edited and how often.
        modules::Reports().DesignReport = [this](const QString& path) { designed << path; };
        SetMainServices(&main);
        // The system template lies in the client's folder itself, one level above the user's
        // templates. New templates start as copies of this text, which makes them easy to
        // recognise.
        Write(ClientFolder() + "SellOrder.xml", "<Report>system</Report>");
    }
    void TearDown() override {
        // The services pointer refers to a member of this fixture, so it is cleared before that
        // member is destroyed.
        SetMainServices(nullptr);
        modules::Reports() = savedReports;
        ShellTest::TearDown();
    }
    QString Folder() const { return ClientFolder() + "SellsOrder/"; }
    static void Write(const QString& path, const QByteArray& bytes) {
        // Makes the template folder on demand. A failed ASSERT leaves only this helper: the
        // calling test is marked as failed but goes on.
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    static QByteArray Read(const QString& path) {
        QFile file(path);
        // A file that can't be opened gives empty bytes, the same as an empty file. Where that
        // difference matters, the tests ask QFile::exists.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Every file below the client's folder, so a file written outside the
    // template folder shows too.
    QStringList AllFiles() const {
        QStringList files;
        QDir root(ClientFolder());
        for (const QString& f : root.entryList(QDir::Files)) files << f;
        // The prefix keeps a template apart from a file of the same name one level up.
        for (const QString& f : QDir(Folder()).entryList(QDir::Files)) files << "SellsOrder/" + f;
        return files;
    }
    std::unique_ptr<AnsweringSellForm> Form() { return std::make_unique<AnsweringSellForm>(); }
    void Click(TOrder_AddSellForm& f, const char* link) {
        f.findChild<QPushButton*>(QString::fromLatin1(link))->click();
    }

    TemplateActions main;
    modules::ReportCalls savedReports;
    QStringList designed;
};

TEST_F(SellTemplateTest, ANewTemplateStartsFromTheSystemOneInsideItsFolder) {
    auto f = Form();
    // The blanks around the name must be trimmed, as the path expected below has none.
    f->answer = QStringLiteral(" 大客户 ");
    Click(*f, "lblTemplateAdd");
    const QString path = Folder() + "大客户.xml";
    EXPECT_EQ(Read(path), "<Report>system</Report>");
    EXPECT_EQ(designed, QStringList{path});
    // Entry 0 is the system template, so a user's template is found at 1 or later.
    EXPECT_GE(f->cbbtemplate->findText("大客户.xml"), 1);
    // A second window lists it.
    EXPECT_GE(Form()->cbbtemplate->findText("大客户.xml"), 1);
}

TEST_F(SellTemplateTest, TypedNamesThatLeaveTheFolderAreRefused) {
    // The names try both path separators, a drive colon and the two dot names, each of which could
    // point outside the folder.
    const char* names[] = {"../SellOrder", "..\\up", "a/b", "sub\\c", "c:x", "..", "."};
    auto f = Form();
    const QStringList before = AllFiles();
    for (const char* name : names) {
        messages.clear();
        EXPECT_FALSE(f->AddUserTemplate(QString::fromLatin1(name))) << name;
        // Exactly one warning for each name: a refusal must be neither silent nor reported twice.
        EXPECT_EQ(messages.size(), 1) << name;
        EXPECT_TRUE(messages.value(0).startsWith("警告|")) << name;
    }
    EXPECT_EQ(AllFiles(), before);
    EXPECT_EQ(Read(ClientFolder() + "SellOrder.xml"), "<Report>system</Report>");
    EXPECT_TRUE(designed.isEmpty());
    // A blank answer is the user's cancel.
    messages.clear();
    // False alone doesn't mean an error: a blank name also gives false, but without a message.
    EXPECT_FALSE(f->AddUserTemplate("  "));
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(SellTemplateTest, AnExistingTemplateIsReplacedOnlyWhenTheUserSaysSo) {
    Write(Folder() + "mine.xml", "<Report>mine</Report>");
    auto f = Form();
    // The reply for the next question box: first no, which keeps the file, then yes, which
    // overwrites it with the system template.
    answers = {false};
    EXPECT_FALSE(f->AddUserTemplate("mine"));
    EXPECT_EQ(Read(Folder() + "mine.xml"), "<Report>mine</Report>");
    answers = {true};
    EXPECT_TRUE(f->AddUserTemplate("mine"));
    EXPECT_EQ(Read(Folder() + "mine.xml"), "<Report>system</Report>");
    // The system template and mine.xml: replacing a template must not list it a second time.
    EXPECT_EQ(f->cbbtemplate->count(), 2);
}

TEST_F(SellTemplateTest, EditingOpensTheChosenTemplateOrReportsItMissing) {
    Write(Folder() + "a.xml", "<Report>a</Report>");
    auto f = Form();
    // Nothing has been chosen yet, so the box stands on the system template, and editing that runs
    // the main window's action instead of opening a file from the folder.
    Click(*f, "lblTemplateEdit");
    EXPECT_EQ(main.ran, QStringList{"actTemplateSell"});
    f->cbbtemplate->setCurrentIndex(f->cbbtemplate->findText("a.xml"));
    Click(*f, "lblTemplateEdit");
    EXPECT_EQ(designed, QStringList{Folder() + "a.xml"});
    // The file vanishes while the box still lists it, so the check has to be made on disk at the
    // moment of the click.
    QFile::remove(Folder() + "a.xml");
    messages.clear();
    Click(*f, "lblTemplateEdit");
    EXPECT_EQ(messages, QStringList{"警告|打印模板不存在：a.xml"});
    // Still the one entry from the first edit, so the designer was not opened for the missing
    // file.
    EXPECT_EQ(designed.size(), 1);
}

TEST_F(SellTemplateTest, DeletingAsksFirstAndLeavesTheSystemTemplateAlone) {
    Write(Folder() + "a.xml", "<Report>a</Report>");
    auto f = Form();
    messages.clear();
    Click(*f, "lblTemplateDelete");  // the system template: nothing
    EXPECT_TRUE(messages.isEmpty());
    f->cbbtemplate->setCurrentIndex(f->cbbtemplate->findText("a.xml"));
    answers = {false};
    Click(*f, "lblTemplateDelete");
    EXPECT_EQ(messages, QStringList{"提示|确定要删除吗？"});
    EXPECT_TRUE(QFile::exists(Folder() + "a.xml"));
    answers = {true};
    Click(*f, "lblTemplateDelete");
    EXPECT_FALSE(QFile::exists(Folder() + "a.xml"));
    // After the deletion the entry leaves the box too, and the choice falls back to the system
    // template at 0.
    EXPECT_EQ(f->cbbtemplate->findText("a.xml"), -1);
    EXPECT_EQ(f->cbbtemplate->currentIndex(), 0);
    EXPECT_TRUE(QFile::exists(ClientFolder() + "SellOrder.xml"));
}

TEST_F(SellTemplateTest, WithoutTheTemplateRightTheLinksDoNothing) {
    Write(Folder() + "a.xml", "<Report>a</Report>");
    main.action.setEnabled(false);
    auto f = Form();
    f->answer = "new";
    // A real template is chosen and a name is ready, so each of the three links would have
    // something to do if the right were not checked.
    f->cbbtemplate->setCurrentIndex(f->cbbtemplate->findText("a.xml"));
    for (const char* link : {"lblTemplateAdd", "lblTemplateEdit", "lblTemplateDelete"}) Click(*f, link);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(designed.isEmpty());
    EXPECT_TRUE(QFile::exists(Folder() + "a.xml"));
    EXPECT_FALSE(QFile::exists(Folder() + "new.xml"));
}

TEST_F(SellTemplateTest, AMissingFolderIsMade) {
    // Guards the test itself: had set-up already made the folder, the check after building the
    // form would prove nothing.
    ASSERT_FALSE(QDir(Folder()).exists());
    auto f = Form();
    EXPECT_TRUE(QDir(Folder()).exists());
    EXPECT_EQ(f->cbbtemplate->count(), 1);
}

// The window's class name, the object name of its template button, and the action that the button
// must run.
struct TemplateButtonCase {
    const char* window;
    const char* button;
    const char* action;
};

class TemplateButtonTest : public SellTemplateTest, public ::testing::WithParamInterface<TemplateButtonCase> {};

// The in-stock and processing orders' template buttons design their
// document's template through the main window's action, and only with its
// right.
TEST_P(TemplateButtonTest, RunsTheBoundActionWhileItsRightIsGranted) {
    main.boundName = QString::fromLatin1(GetParam().action);
    // Each round builds a new window after the right is set, so the button's state reflects that
    // round's right. The list of run actions is emptied as well, so a leftover entry can't pass
    // for a click.
    for (const bool granted : {true, false}) {
        main.action.setEnabled(granted);
        main.ran.clear();
        std::unique_ptr<QWidget> window;
        // Any other name builds the processing order's window, so a case for a third window needs
        // a branch of its own.
        if (QLatin1String(GetParam().window) == QLatin1String("TOrder_addStockForm"))
            window = std::make_unique<TOrder_addStockForm>();
        else
            window = std::make_unique<TOrder_AddJiagongForm>();
        window->show();
        auto* button = window->findChild<QPushButton*>(QString::fromLatin1(GetParam().button));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->isEnabled(), granted);
        QTest::mouseClick(button, Qt::LeftButton);
        // The click on the disabled button is made as well and must run nothing.
        EXPECT_EQ(main.ran, granted ? QStringList{QString::fromLatin1(GetParam().action)} : QStringList{});
    }
}

// The action name becomes the end of the test's name, so it must be unique among the cases and
// consist of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Windows, TemplateButtonTest,
                         ::testing::Values(TemplateButtonCase{"TOrder_addStockForm", "cxButton1", "actTemplateInstock"},
                                           TemplateButtonCase{"TOrder_AddJiagongForm", "btnTemplate",
                                                              "acttemplatejiagong"}),
                         [](const auto& info) { return std::string(info.param.action); });

}  // namespace
