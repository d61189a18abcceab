// A new user's first start: the login dialog, the administrator's initial
// password, the session start and the main window with every ribbon tab.
// With CORVA_SCREENSHOT_DIR set, the dialog and the window are saved there
// as pictures for the documentation.
#include "CorvaClient/shell/client_config.h"
#include "CorvaClient/shell/login_form.h"
#include "CorvaClient/foundation/baseform/login_state.h"
#include "CorvaClient/shell/main_form.h"
#include "CorvaClient/shell/ribbon.h"
#include "testing/shell_fixture.h"

#include <QDialog>
#include <QLineEdit>
#include <QTabWidget>

namespace {

class FirstLoginTest : public shelltest::ShellTest {};

void SaveShot(QWidget* widget, const char* name) {
    const QByteArray dir = qgetenv("CORVA_SCREENSHOT_DIR");
    if (dir.isEmpty()) return;
    QCoreApplication::processEvents();
    widget->grab().save(QString::fromLocal8Bit(dir) + QLatin1Char('/') + QLatin1String(name));
}

TEST_F(FirstLoginTest, AdminReachesTheMainWindowWithEveryRibbonTab) {
    TMainForm form;
    modal = [](QWidget* w) {
        auto* dialog = qobject_cast<TLoginForm*>(w);
        if (!dialog) return int(QDialog::Rejected);
        dialog->show();
        dialog->findChild<QLineEdit*>(QStringLiteral("Uname_edit"))->setText(QStringLiteral("admin"));
        dialog->findChild<QLineEdit*>(QStringLiteral("Upass_edit"))->setText(QStringLiteral("admin"));
        SaveShot(dialog, "login.png");
        dialog->LogbtnClick();
        dialog->hide();
        return dialog->result();
    };
    form.LoginLoop();
    ASSERT_FALSE(form.Terminated());
    EXPECT_EQ(CurrentUserType, 1);
    form.tmrloginSuccTimer();
    form.resize(1200, 700);
    form.show();
    EXPECT_EQ(form.Ribbon()->count(), 9);
    EXPECT_EQ(form.Formpage()->tabText(0), QStringLiteral("主控台"));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
    SaveShot(&form, "main-window.png");
}

}  // namespace
