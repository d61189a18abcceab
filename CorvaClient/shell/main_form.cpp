/*
 * Runs the client's main window, from the login before it to the end of the program. FormCreate
 * loads the configuration, creates the shared database manager and service link, and enters the
 * login loop; an accepted dialog leads to AcceptLogin, which reads the user's row. Ribbon clicks
 * pass through RunAction to OpenModule, which keeps tabbed and free windows in kept_ for reuse and
 * creates modal ones afresh. Whether an action is enabled depends on the user's rights and on
 * whether its window class is registered.
 */
#include "CorvaClient/shell/main_form.h"

#include "CorvaClient/shell/about_box.h"
#include "CorvaClient/foundation/baseform/baseform_show.h"
#include "remotedata/files/cfger.h"
#include "CorvaClient/shell/change_pwd_form.h"
#include "CorvaClient/shell/client_config.h"
#include "remotedata/dataset/client_data_set.h"
#include "CorvaClient/shell/application_setup.h"
#include "CorvaClient/foundation/query/window_actions.h"
#include "remotedata/files/daily_log.h"
#include "remotedata/dataset/db_mrg.h"
#include "CorvaClient/shell/login_form.h"
#include "CorvaClient/foundation/baseform/login_state.h"
#include "remotedata/text/machine_text.h"
#include "CorvaClient/foundation/modules/module_registry.h"
#include "CorvaClient/shell/ribbon.h"
#include "CorvaClient/shell/ribbon_icons.h"
#include "remotedata/protocol/rmo_helper.h"
#include "CorvaClient/shell/setup_form.h"
#include "CorvaClient/foundation/modules/shell_dialogs.h"
#include "CorvaClient/foundation/baseform/sql_forms.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

TMainForm* MainForm = nullptr;

TMainForm::TMainForm(QWidget* parent) : Tbaseform(parent) {
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QString::fromUtf8(shell::kDefaultAppTitle));
    resize(1100, 720);
    MainForm = this;
    SetMainServices(this);
    BuildWindow();
    // Registration is what makes the action of this window available. The factory ignores the
    // parent it is given, which OpenModule makes up for where a window must be owned.
    modules::ModuleRegistry::Register(QStringLiteral("TSetupForm"), [](QWidget*) { return new TSetupForm(); });
}

TMainForm::~TMainForm() {
    // Each global is cleared only while it still points to this object, so destroying one form
    // does not unhook another that has taken its place.
    if (MainForm == this) MainForm = nullptr;
    if (MainServices() == this) SetMainServices(nullptr);
}

// ---- building the window ------------------------------------------------------

void TMainForm::BuildWindow() {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Must come before BuildRibbon, which finds the action of each button by name in actions_.
    BuildActions();
    ribbon_ = new TRibbon(this);
    ribbon_->setFixedHeight(118);
    column->addWidget(ribbon_);
    BuildRibbon();

    // The notice field is in no layout: it lies over the right part of the ribbon, and resizeEvent
    // places it.
    mmogongao_ = new QPlainTextEdit(this);
    mmogongao_->setObjectName(QStringLiteral("mmogongao"));
    mmogongao_->setReadOnly(true);
    mmogongao_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mmogongao_->hide();

    formpage_ = new QTabWidget(this);
    formpage_->setObjectName(QStringLiteral("Formpage"));
    formpage_->setTabsClosable(true);
    formpage_->setMovable(true);
    column->addWidget(formpage_, 1);
    connect(formpage_, &QTabWidget::tabCloseRequested, this, &TMainForm::FormpageClose);
    tabmain_ = new QWidget(formpage_);
    tabmain_->setObjectName(QStringLiteral("tabmain"));
    formpage_->addTab(tabmain_, QStringLiteral("主控台"));
    // The main console has no close button to offer, and FormpageClose refuses it as well. A style
    // may put the buttons on the other side, in which case there is none here to hide.
    if (QWidget* close = formpage_->tabBar()->tabButton(0, QTabBar::RightSide)) close->hide();
    BuildDashboard(tabmain_);
    BuildStatusBar();
    column->addWidget(statusBar_);
    BuildTray();

    nowtimer_ = new QTimer(this);
    nowtimer_->setObjectName(QStringLiteral("nowtimer"));
    nowtimer_->setInterval(1000);
    connect(nowtimer_, &QTimer::timeout, this, &TMainForm::nowtimerTimer);
    nowtimer_->start();
    // Called once directly, so the clock does not stay blank for the first second.
    nowtimerTimer();
    popuptime_ = new QTimer(this);
    popuptime_->setObjectName(QStringLiteral("popuptime"));
    // Fires once a minute, but only after FormShow has started it; the ways out of the program
    // through the login loop and ConfirmAndQuit stop it again.
    popuptime_->setInterval(60000);
    connect(popuptime_, &QTimer::timeout, this, [this] { Guarded([this] { popuptimeTimer(); }); });
    tmrloginSucc_ = new QTimer(this);
    tmrloginSucc_->setObjectName(QStringLiteral("tmrloginSucc"));
    tmrloginSucc_->setInterval(100);
    tmrloginSucc_->setSingleShot(true);
    connect(tmrloginSucc_, &QTimer::timeout, this, [this] { Guarded([this] { tmrloginSuccTimer(); }); });
    // An empty notice is never shown by this handler; one with text is hidden while the tabmoney
    // page is open and shown on the others.
    connect(ribbon_, &QTabWidget::currentChanged, this, [this] {
        if (!mmogongao_->toPlainText().isEmpty())
            mmogongao_->setVisible(ribbon_->currentWidget()->objectName() != QLatin1String("tabmoney"));
    });
}

void TMainForm::BuildActions() {
    auto add = [this](const char* name, const char* caption, int tag) {
        QAction* action = querykit::NewAction(this, name, QString::fromUtf8(caption), tag);
        actions_.insert(action->objectName(), action);
        return action;
    };
    // Three lists feed actions_: ribbon actions run by their name, right-only actions get no
    // handler at all, and template actions open the print design of their item. The slots capture
    // copies of the texts, because they run long after the loop has ended.
    for (const auto& descriptor : shell::RibbonActions()) {
        QAction* action = add(descriptor.name, descriptor.caption, descriptor.tag);
        const QString name = action->objectName();
        connect(action, &QAction::triggered, this, [this, name] { Guarded([this, name] { RunAction(name); }); });
    }
    for (const auto& descriptor : shell::RightOnlyActions()) add(descriptor.name, descriptor.caption, descriptor.tag);
    for (const auto& descriptor : shell::TemplateActions()) {
        QAction* action = add(descriptor.name, descriptor.caption, descriptor.tag);
        const QString item = QLatin1String(descriptor.item);
        connect(action, &QAction::triggered, this,
                [this, item] { Guarded([this, item] { DesignPrintTemplate(item); }); });
    }
}

void TMainForm::BuildRibbon() {
    for (const auto& tabDescriptor : shell::RibbonLayout()) {
        QWidget* tab = ribbon_->AddTab(QLatin1String(tabDescriptor.name), QString::fromUtf8(tabDescriptor.caption));
        for (const auto& groupDescriptor : tabDescriptor.groups) {
            TRibbonGroup* group =
                ribbon_->AddGroup(tab, QLatin1String(groupDescriptor.name), QString::fromUtf8(groupDescriptor.caption));
            for (const char* button : groupDescriptor.buttons) {
                // A bar in the layout stands for a separator, not for an action.
                if (QLatin1String(button) == QLatin1String("|")) {
                    group->AddSeparator();
                    continue;
                }
                // value() gives null for an unknown name and the next line uses the result at
                // once, so each button in the layout needs an action created by BuildActions.
                QAction* action = actions_.value(QLatin1String(button));
                action->setIcon(shell::RibbonIconOf(action->objectName()));
                group->AddButton(action);
            }
        }
    }
}

void TMainForm::BuildStatusBar() {
    statusBar_ = new QStatusBar(this);
    statusBar_->setObjectName(QStringLiteral("StatusBar1"));
    // Zero marks the panel that takes the remaining width: the first two are fixed at 156 and 138
    // pixels with stretch 0, the third gets stretch 1.
    const int widths[] = {156, 138, 0};
    for (int i = 0; i < 3; ++i) {
        panels_[i] = new QLabel(statusBar_);
        panels_[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        if (widths[i]) panels_[i]->setFixedWidth(widths[i]);
        statusBar_->addWidget(panels_[i], widths[i] ? 0 : 1);
    }
    // The keyboard's Num Lock and Insert states cannot be read on every
    // platform; the panel stays empty rather than claim a state.
}

void TMainForm::BuildTray() {
    pmSyspopup_ = new QMenu(this);
    pmSyspopup_->setObjectName(QStringLiteral("pmSyspopup"));
    auto showMain = [this] {
        showNormal();
        raise();
        activateWindow();
    };
    pmSyspopup_->addAction(QStringLiteral("显示主窗体"), this, showMain)->setObjectName(QStringLiteral("N1"));
    pmSyspopup_->addSeparator();
    // This enters the login loop while a user is logged in, so a cancel there goes back to the
    // present session.
    pmSyspopup_->addAction(QStringLiteral("更改用户"), this, [this] { LoginLoop(); })
        ->setObjectName(QStringLiteral("N2"));
    pmSyspopup_->addSeparator();
    pmSyspopup_
        ->addAction(QStringLiteral("关于"), this,
                    [] {
                        TAboutBox box;
                        modules::RunModal(&box);
                    })
        ->setObjectName(QStringLiteral("N3"));
    pmSyspopup_->addSeparator();
    pmSyspopup_->addAction(QStringLiteral("退出"), this, [this] { ConfirmAndQuit(QStringLiteral("确定要退出吗？")); })
        ->setObjectName(QStringLiteral("N4"));
    systray_ = new QSystemTrayIcon(style()->standardIcon(QStyle::SP_ComputerIcon), this);
    systray_->setObjectName(QStringLiteral("systray"));
    systray_->setContextMenu(pmSyspopup_);
    connect(systray_, &QSystemTrayIcon::activated, this, [showMain](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::DoubleClick) showMain();
    });
}

// ---- start and login ----------------------------------------------------------

void TMainForm::FormCreate() {
    shell::ClearLoginState();
    TCFGer& config = OpenConfigFile(shell::ConfigFilePath());
    setWindowTitle(shell::LoadClientConfig(config));
    if (!ClientDBMrg) ClientDBMrg = new TDBMrg(5);
    // Port and key come from the configuration, so the link cannot be created before it is loaded.
    // It must in turn exist before the next two calls, which both use it.
    if (!ClientRmoHelper) ClientRmoHelper = new TRmoHelper(RemoteServerPort, shell::Settings().loginKey);
    ShowPostingRefusals();
    LoginLoop();
}

void TMainForm::ShowPostingRefusals() {
    // A post or delete that cannot be composed is aborted silently after
    // this message, so the user must see it.
    ClientRmoHelper->Client().OnPostMessage = [](const std::string& text) {
        modules::ShowMessage(QApplication::activeWindow(), QString::fromStdString(text), QStringLiteral("提示"),
                             modules::MsgIcon::Information);
    };
}

void TMainForm::LoginLoop() {
    // The dialog is created when first needed and serves all attempts of this loop.
    if (!loginForm_) loginForm_ = new TLoginForm();
    loginForm_->ClearAccount();
    int failures = 0;
    for (;;) {
        const int result = modules::RunModal(loginForm_);
        if (result == QDialog::Rejected) {
            // Cancelling a change of user keeps the running session. At a first login, or once the
            // updater has been started, the same result ends the program.
            if (CurrentUserId >= 1 && !loginForm_->UpdaterStarted()) return;
            popuptime_->stop();
            Terminate();
            return;
        }
        // Canpass is asked only after an accepted dialog, and it has already told the user about a
        // refusal when it returns false.
        if (result == QDialog::Accepted && loginForm_->Canpass()) break;
        // Failures one to nine bring the dialog back, the tenth ends the program. The count is
        // local, so each call of the loop starts again from zero.
        if (++failures >= 10) {
            modules::ShowMessage(this, QStringLiteral("您已经失败了%1次，程序将终止").arg(failures),
                                 QStringLiteral("警告"), modules::MsgIcon::Warning);
            Terminate();
            return;
        }
    }
    AcceptLogin(loginForm_);
}

void TMainForm::AcceptLogin(TLoginForm* dialog) {
    CurrentUserName = dialog->Account();
    CurrentPassword = dialog->Password();
    // These lists still describe the former user after a change of user, so they are emptied
    // before anything is read for the new one.
    PrivilegeList.clear();
    GridColumnList.clear();
    HiddenColumnList.reset();
    if (QSystemTrayIcon::isSystemTrayAvailable()) systray_->show();
    panels_[0]->setText(QStringLiteral("当前登录：") + CurrentUserName);

    TClientDataSet* qry = GetAnQuery(QStringLiteral("tmpqry"));
    qry->Close();
    CurrentUserType = 0;
    bool readable = false;
    try {
        // The fields are read by position below: 0 is UserId, 1 UserType, 3 RealName (here under
        // the alias today), 4 ValidationType and 5 ComputerGUID. A changed column order needs the
        // same change there.
        QuerySql(QStringLiteral("select UserId,UserType,getdate(),RealName today,ValidationType,ComputerGUID "
                                "from UserAccount where Username=%1")
                     .arg(baseform::SqlT(CurrentUserName)),
                 qry);
        // An exception, an inactive data set and a missing row all leave readable false and end
        // the program, since without the row there is no user id to work with.
        readable = qry->Active() && !qry->IsEmpty();
    } catch (const std::exception& e) {
        shell::LogUnhandledException(QString::fromStdString(e.what()));
    }
    if (!readable) {
        modules::ShowMessage(this, QStringLiteral("读取用户数据失败，可能网络连接不稳定"), QStringLiteral("错误"),
                             modules::MsgIcon::Error);
        Terminate();
        return;
    }
    qry->First();
    CurrentUserId = qry->Fields(0).AsInteger();
    CurrentUserType = qry->Fields(1).AsInteger();
    CurrentRealName = QString::fromStdString(qry->Fields(3).AsString());
    const QString mac = QString::fromStdString(GetMacAddressText());
    // ValidationType 2 ties the account to one computer: the stored ComputerGUID must equal this
    // machine's text from GetMacAddressText, or the program ends. For other types the present text
    // is stored instead, so the row names the computer of the latest login whose update succeeded.
    if (qry->Fields(4).AsInteger() == 2) {
        if (QString::fromStdString(qry->Fields(5).AsString()) != mac) {
            qry->Close();
            modules::ShowMessage(this, QStringLiteral("该用户只能在绑定的电脑上登录"), QStringLiteral("错误"),
                                 modules::MsgIcon::Error);
            Terminate();
            return;
        }
    } else {
        qry->Close();
        // A failed update is logged and the login continues.
        Guarded([&] {
            ExecAnSql(QStringLiteral("Update useraccount set ComputerGUID=%1 where Userid=%2")
                          .arg(baseform::SqlT(mac))
                          .arg(CurrentUserId));
        });
    }
    qry->Close();
    // The base version is called by name, so this does not start popuptime_; the form's own
    // FormShow does that when the window is shown.
    Tbaseform::FormShow();
    RestrictToAvailableWindows();
    Guarded([this] { AddLog(QStringLiteral("登录成功!"), QString(), CurrentUserName, 0); });
    // The work that follows a login runs from this timer 100 ms later, when control is back in the
    // event loop.
    tmrloginSucc_->start();
    delete loginForm_;
}

void TMainForm::Terminate() {
    // exit() stops only event loops that are already running, and it returns to its caller. The
    // flag keeps the decision for the case that none runs yet, and the callers must return by
    // themselves afterwards.
    terminated_ = true;
    QCoreApplication::exit(0);
}

void TMainForm::FormShow() {
    Tbaseform::FormShow();
    RestrictToAvailableWindows();
    popuptime_->start();
}

void TMainForm::showEvent(QShowEvent* event) {
    Tbaseform::showEvent(event);
    // Every show event comes here, also when the window returns from the tray, so the restriction
    // is renewed and the one-minute timer restarted each time.
    FormShow();
}

// An action that opens a window is available when its class is registered. Mode None needs no
// window, and names outside the ribbon list are not restricted here, so both give true.
bool TMainForm::ActionAvailable(const QString& name) const {
    for (const auto& action : shell::RibbonActions()) {
        if (name != QLatin1String(action.name)) continue;
        if (action.mode == shell::OpenMode::None) return true;
        return modules::ModuleRegistry::IsRegistered(QLatin1String(action.windowClass));
    }
    return true;
}

void TMainForm::ApplyActionRights() {
    // The restriction has to come second: whatever Checkrule enables, an action without a
    // registered window ends up disabled.
    Checkrule(this);
    RestrictToAvailableWindows();
}

// Rights decide what a user may do; an action whose window this client does
// not have yet stays visible but cannot be run by anyone.
void TMainForm::RestrictToAvailableWindows() {
    // There are three cases: no window disables the action, a right tag of 0 or less enables it
    // because no right is attached, and a positive tag leaves the state the rights check has set.
    // The const view keeps the loop from detaching the shared container.
    for (QAction* action : std::as_const(actions_)) {
        if (!ActionAvailable(action->objectName()))
            action->setEnabled(false);
        else if (action->property(kRightTagProperty).toInt() <= 0)
            action->setEnabled(true);
    }
}

void TMainForm::closeEvent(QCloseEvent* event) {
    // Without a tray icon there would be no way to bring a hidden window back, so the option then
    // counts for nothing and the question below is asked.
    if (Close2Hide && QSystemTrayIcon::isSystemTrayAvailable()) {
        hide();
        event->ignore();
        return;
    }
    // The event is refused even when the user agrees: the program ends through exit() in
    // ConfirmAndQuit, and after a cancel the window simply stays.
    event->ignore();
    ConfirmAndQuit(QStringLiteral("确定要退了吗？"));
}

void TMainForm::ConfirmAndQuit(const QString& question) {
    if (!modules::ShowMessage(this, question, QStringLiteral("提示"), modules::MsgIcon::Question,
                              modules::MsgButtons::OkCancel))
        return;
    popuptime_->stop();
    terminated_ = true;
    QCoreApplication::exit(0);
}

void TMainForm::nowtimerTimer() {
    panels_[1]->setText(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

void TMainForm::resizeEvent(QResizeEvent* event) {
    Tbaseform::resizeEvent(event);
    // At a width of 1100 the notice field gets 340 pixels; at 760 or less qMax makes it 0 instead
    // of a negative number. The resize() in the constructor does not reach this line early, since
    // Qt holds the event back until the window is shown.
    mmogongao_->setGeometry(760, 24, qMax(0, width() - 760), 90);
}

void TMainForm::Guarded(const std::function<void()>& step) {
    // Timer and action slots run their work through here because an exception must not escape into
    // Qt's event loop. Login steps that may fail without stopping the login use it too. Only
    // exceptions derived from std::exception are caught.
    try {
        step();
    } catch (const std::exception& e) {
        shell::LogUnhandledException(QString::fromStdString(e.what()));
    }
}

// ---- ribbon actions -----------------------------------------------------------

QColor TMainForm::RibbonColor() const {
    return ribbon_ ? ribbon_->FormBackgroundColor() : QColor();
}

QAction* TMainForm::Action(const QString& name) const {
    return actions_.value(name);
}

void TMainForm::RunAction(const QString& name) {
    QAction* action = Action(name);
    // Tested here too, so a direct call by name obeys the same rights as a click on the button.
    if (action && !action->isEnabled()) return;
    if (name == QLatin1String("actSystemQuit")) return ConfirmAndQuit(QStringLiteral("确定要退出吗？"));
    if (name == QLatin1String("actSystemPwd")) return actSystemPwdExecute();
    // A name that is not in the ribbon list falls out of the loop and does nothing.
    for (const auto& action : shell::RibbonActions())
        if (name == QLatin1String(action.name)) return OpenModule(action);
}

void TMainForm::OpenModule(const shell::ActionDescriptor& action) {
    using M = shell::OpenMode;
    const QString cls = QLatin1String(action.windowClass);
    switch (action.mode) {
        case M::TabStart:
        case M::TabFirstUse:
        case M::Window: {
            // One window is kept per class, not per action. Two actions with the same class share
            // it, which is why the action's setup is applied on every opening and not only after
            // creation.
            QWidget* window = kept_.value(cls);
            if (!window) {
                window = modules::ModuleRegistry::Create(cls, nullptr);
                // A null result is not stored, so a later click tries again.
                if (!window) return;
                kept_.insert(cls, window);
            }
            modules::ApplySetup(window, action.setup);
            if (action.mode == M::Window) {
                window->show();
                window->raise();
            } else {
                DockAsTab(window);
            }
            return;
        }
        case M::Modal:
        case M::ModalOwned:
        case M::ModalApp: {
            // Modal windows live only for this call: the unique_ptr deletes the window after
            // RunModal, and a deleted child also takes itself out of its parent's list.
            std::unique_ptr<QWidget> window(
                modules::ModuleRegistry::Create(cls, action.mode == M::ModalOwned ? this : nullptr));
            if (!window) return;
            // A factory may have ignored the parent, as the one for TSetupForm does, so it is set
            // here. The Qt::Dialog flag keeps the window a top-level one although it has a parent.
            if (action.mode == M::ModalOwned) window->setParent(this, Qt::Dialog);
            modules::ApplySetup(window.get(), action.setup);
            modules::RunModal(window.get());
            return;
        }
        case M::None:
            return;
    }
}

void TMainForm::DockAsTab(QWidget* window) {
    // A docked window remembers its tab page in this property. A closed tab is only hidden, so
    // opening the window again shows the same page with its contents.
    auto* sheet = qobject_cast<QWidget*>(window->property("MyTab").value<QObject*>());
    if (sheet) {
        // The index is looked up each time, because the user can move the tabs.
        const int index = formpage_->indexOf(sheet);
        formpage_->setTabVisible(index, true);
        formpage_->setCurrentIndex(index);
        return;
    }
    sheet = new QWidget(formpage_);
    auto* fill = new QVBoxLayout(sheet);
    fill->setContentsMargins(0, 0, 0, 0);
    const int index = formpage_->addTab(sheet, window->windowTitle());
    formpage_->setTabVisible(index, true);
    // Qt::Widget turns a former top-level window into a plain child of the page. Changing the
    // parent hides it, hence the show() below.
    window->setParent(sheet, Qt::Widget);
    fill->addWidget(window);
    window->setProperty("MyTab", QVariant::fromValue<QObject*>(sheet));
    window->show();
    window->setFocus();
    formpage_->setCurrentIndex(index);
}

void TMainForm::FormpageClose(int index) {
    const int active = index;
    // Compared by widget and not with index 0, since the main console can be moved as well.
    if (formpage_->widget(active) == tabmain_) return;
    // Every tab carries its close button here: closing one behind the page
    // the user reads hides that tab and leaves the user where he is.
    if (active != formpage_->currentIndex()) {
        formpage_->setTabVisible(active, false);
        return;
    }
    // The first loop keeps its last hit, which is the nearest visible tab on the left; only
    // without one does the second loop take the first visible tab on the right. With tabs 0, 2 and
    // 5 visible, closing 5 leads to 2, and closing 0 also leads to 2.
    int target = -1;
    for (int i = 0; i < active; ++i)
        if (formpage_->isTabVisible(i)) target = i;
    if (target < 0)
        for (int i = active + 1; i < formpage_->count(); ++i)
            if (formpage_->isTabVisible(i)) {
                target = i;
                break;
            }
    // With no other visible tab to go to, the present one stays open.
    if (target < 0) return;
    formpage_->setTabVisible(active, false);
    formpage_->setCurrentIndex(target);
    formpage_->update();
}

void TMainForm::actSystemPwdExecute() {
    TChangePwdFrm dialog;
    modules::RunModal(&dialog);
    // The dialog's own result: a window closed by its title bar is no OK.
    if (dialog.Result() == QDialog::Accepted) dialog.StoreNewPassword(*this);
}

void TMainForm::CreateStartWindows() {
    for (const char* cls : shell::StartWindowClasses()) {
        const QString name = QLatin1String(cls);
        // Builds the start windows ahead of their first use without showing them; OpenModule then
        // finds them in kept_. Classes already there are skipped, so a second call after a change
        // of user creates no duplicates, and a class that yields no window is left out.
        if (!kept_.value(name))
            if (QWidget* window = modules::ModuleRegistry::Create(name, nullptr)) kept_.insert(name, window);
    }
}
