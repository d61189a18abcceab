#pragma once
// TMainForm: the client's main window. Its creation performs the whole
// login; afterwards it carries the ribbon of module actions, the page
// control with the docked module windows and the reminder dashboard, the
// tray icon and the clock, and offers module windows a few services.
#include "CorvaClient/shell/action_table.h"
#include "CorvaClient/foundation/baseform/baseform.h"
#include "CorvaClient/foundation/modules/main_services.h"
#include "CorvaClient/foundation/modules/reminders.h"

#include <QHash>
#include <QPointer>

#include <functional>
#include <memory>

class QAction;
class QGroupBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QStatusBar;
class QSystemTrayIcon;
class QTabWidget;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;
class TRibbon;
class TLoginForm;

// Said when an action's window is not part of this client.
inline constexpr const char* kWindowNotAvailable = "此功能的窗口在本客户端中不可用";

class TMainForm : public Tbaseform, public MainWindowServices {
    Q_OBJECT
public:
    explicit TMainForm(QWidget* parent = nullptr);
    ~TMainForm() override;

    // Reads sys.ini, creates the pool and the data-service object and runs
    // the login loop.
    void FormCreate() override;
    void FormShow() override;
    // Modal login attempts; returns logged in, cancelled or terminated.
    void LoginLoop();
    // Refusals to post or delete dataset changes go to a message box.
    void ShowPostingRefusals();
    // The program was told to end (cancelled first login, ten failures, ...).
    bool Terminated() const { return terminated_; }
    // Creates the module windows made at program start, in their order.
    void CreateStartWindows();

    // ---- session start after login --------------------------------------------
    void tmrloginSuccTimer();
    void LoadCompanyProfile();

    // ---- ribbon --------------------------------------------------------------
    QAction* Action(const QString& name) const override;
    TRibbon* Ribbon() const { return ribbon_; }
    QTabWidget* Formpage() const { return formpage_; }
    void RunAction(const QString& name) override;
    void DockAsTab(QWidget* window);
    void FormpageClose(int index);
    // The instance kept for a tab or free window class, if made.
    QWidget* KeptWindow(const QString& className) const override { return kept_.value(className); }
    QColor RibbonColor() const override;
    void actQuoteQryExecute() { RunAction(QStringLiteral("actQuoteQry")); }
    void actStockQryExecute() { RunAction(QStringLiteral("actStockQry")); }
    void actSystemPwdExecute();
    void ApplyActionRights();

    // ---- dashboard -----------------------------------------------------------
    void popuptimeTimer();
    QGroupBox* ReminderBox(const QString& name) const;
    QTreeWidget* PromptTree() const { return tvprompt_; }
    void tvpromptDblClick(QTreeWidgetItem* node);

    // ---- print templates -----------------------------------------------------
    void DesignPrintTemplate(const QString& item);

    // ---- services for module windows -----------------------------------------
    void PrintExpress(const QString& customer, const QString& customerlinkman, const QString& customeraddress,
                      const QString& customertel, const QString& modename, const QString& NumAmount,
                      const QString& BigAmount, const QString& Remark) override;
    bool Sendpic(const QString& filename) override;
    bool RecvPic(const QString& Filename) override;
    void Go2Netpmodel(int Netid, const QString& pmodel) override;

    // The in-memory stock cache of this session.
    TClientDataSet* StockCache() const { return stockCache_.get(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildWindow();
    void BuildActions();
    void BuildRibbon();
    void BuildDashboard(QWidget* tabmain);
    void BuildStatusBar();
    void BuildTray();
    bool ActionAvailable(const QString& name) const;
    void RestrictToAvailableWindows();
    void OpenModule(const shell::ActionDescriptor& action);
    void Terminate();
    void ConfirmAndQuit(const QString& question);
    void AcceptLogin(TLoginForm* dialog);
    void RecreateStockCache();
    void ClearBox(QGroupBox* box);
    void FillReminderBox(QGroupBox* box, TClientDataSet* qry);
    void ListAuditPrompts(TClientDataSet* qry);
    void AddReminder(QGroupBox* box, int row, const modules::ReminderLine& line);
    void ReminderClicked(const QString& box, const QString& key);
    void RefreshAnnouncement();
    void nowtimerTimer();
    // Runs a handler step; what it raises goes to the log, as for any
    // exception no window caught.
    void Guarded(const std::function<void()>& step);

    TRibbon* ribbon_ = nullptr;
    QTabWidget* formpage_ = nullptr;
    QWidget* tabmain_ = nullptr;
    QStatusBar* statusBar_ = nullptr;
    QLabel* panels_[3] = {};
    QSystemTrayIcon* systray_ = nullptr;
    QMenu* pmSyspopup_ = nullptr;
    QTimer* nowtimer_ = nullptr;
    QTimer* popuptime_ = nullptr;
    QTimer* tmrloginSucc_ = nullptr;
    QGroupBox* groupQuote_ = nullptr;
    QGroupBox* GroupLack_ = nullptr;
    QGroupBox* GroupNeedRecv_ = nullptr;
    QGroupBox* GroupNeedPay_ = nullptr;
    QWidget* pnlprompt_ = nullptr;
    QTreeWidget* tvprompt_ = nullptr;
    QPlainTextEdit* mmogongao_ = nullptr;
    QHash<QString, QAction*> actions_;
    QHash<QString, QPointer<QWidget>> kept_;
    QPointer<TLoginForm> loginForm_;
    std::unique_ptr<TClientDataSet> stockCache_;
    TClientDataSet* gongaoqry_ = nullptr;
    // A reminder box being moved by the mouse, and where it was pressed.
    QPointer<QGroupBox> dragBox_;
    QPoint dragPressed_;
    bool terminated_ = false;
};

// The one main window of the process (nullptr before it exists).
extern TMainForm* MainForm;
