// Qt's own dialogs speak Chinese as the program does: the buttons of a
// question a user answers, and the standard buttons of every dialog.
#include "CorvaClient/tests/flow_fixture.h"

#include "CorvaClient/foundation/modules/shell_dialogs.h"
#include "CorvaClient/shell/application_setup.h"
#include "CorvaClient/shell/ribbon.h"
#include "testing/user_steps.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

namespace {

// Checks Chinese button texts in two ways, both after the application setup has run in `SetUp`.
// The first test clicks the ribbon's quit button, reads the real message box while it is open and
// cancels it. The second asks a dialog button box, which is never shown, for each listed standard
// button and compares how its text begins.
class StandardDialogsTest : public flowtest::FlowTest {
protected:
    void SetUp() override {
        FlowTest::SetUp();
        // What the program does before its first window.
        shell::SetUpApplication();
    }
};

// Sorted, because the order of buttons in a message box differs between platforms. The expected
// list must be in the same sorted order.
QStringList ButtonTexts(QMessageBox* box) {
    QStringList texts;
    for (QAbstractButton* button : box->buttons()) texts << button->text();
    texts.sort();
    return texts;
}

TEST_F(StandardDialogsTest, TheQuitQuestionOffersChineseButtonsAndCancelKeepsTheProgram) {
    TMainForm& main = StartAs("admin", "admin");
    // The real box, as a user meets it.
    modules::SetMessageHandler(nullptr);
    auto* quit = main.Ribbon()->findChild<QToolButton*>(QStringLiteral("btn_actSystemQuit"));
    ASSERT_NE(quit, nullptr);
    // Climbs from the button to the ancestor that is a ribbon page and brings that page to the
    // front; a button on a hidden page cannot be clicked.
    for (QWidget* page = quit->parentWidget(); page; page = page->parentWidget())
        if (main.Ribbon()->indexOf(page) >= 0) main.Ribbon()->setCurrentWidget(page);
    QStringList buttons;
    QString question;
    gui_test::UserSteps user;
    // The click does not return while the modal box is open, so answering it is a separate step
    // that starts once a message box is the active modal window.
    user.Then([&] { gui_test::ClickAsUser(quit); })
        .Then([] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr; },
              [&] {
                  auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                  // Text and captions are copied before the answer, while the box still exists.
                  question = box->text();
                  buttons = ButtonTexts(box);
                  // Cancel is found by its role and not its caption, so a wrong caption fails the
                  // comparison below and the box is still closed.
                  for (QAbstractButton* button : box->buttons())
                      if (box->buttonRole(button) == QMessageBox::RejectRole) gui_test::ClickAsUser(button);
              });
    ASSERT_TRUE(user.Wait(20000, gui_test::CloseEveryWindow));
    EXPECT_EQ(question, "确定要退出吗？");
    EXPECT_EQ(buttons, (QStringList{QStringLiteral("取消"), QStringLiteral("确定")}));
    // Cancel must leave the main window open.
    EXPECT_TRUE(main.isVisible());
}

TEST_F(StandardDialogsTest, EveryStandardButtonIsChinese) {
    const struct {
        QDialogButtonBox::StandardButton button;
        const char* text;
    } cases[] = {
        {QDialogButtonBox::Ok, "确定"},      {QDialogButtonBox::Cancel, "取消"}, {QDialogButtonBox::Open, "打开"},
        {QDialogButtonBox::Save, "保存"},    {QDialogButtonBox::Close, "关闭"},  {QDialogButtonBox::Yes, "是"},
        {QDialogButtonBox::No, "否"},
    };
    QDialogButtonBox box;
    for (const auto& c : cases) {
        QPushButton* button = box.addButton(c.button);
        // An accelerator is written "(&Y)" behind the word.
        EXPECT_TRUE(button->text().startsWith(QString::fromUtf8(c.text))) << button->text().toStdString();
    }
}

}  // namespace
