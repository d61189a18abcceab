#pragma once
// The update wizard: welcome, download and finish pages. It ends the caller,
// fetches the listed files, puts them in place only when all of them arrived
// intact, and at the end starts the caller again.
#include "updaters/update/update_list.h"

#include <QDialog>

#include <functional>

class QAction;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTextEdit;
class UpdateDownload;

// What the wizard asks of the desktop; the defaults use message boxes and
// start programs detached. Tests answer the questions themselves.
struct TUpdateDesktop {
    std::function<bool(QWidget* owner, const QString& caption, const QString& text)> askYesNo;
    std::function<void(QWidget* owner, const QString& text)> showMessage;
    std::function<bool(const QString& program, const QStringList& arguments)> startProgram;
    // Ends every process running the program file; answers false when one
    // could not be ended.
    std::function<bool(const QString& programPath)> endProgram;

    static TUpdateDesktop Default();
};

class TfrmMain : public QDialog {
    Q_OBJECT
public:
    TfrmMain(const TUpdateList& list, const TUpdateDesktop& desktop = TUpdateDesktop::Default(),
             QWidget* parent = nullptr);
    ~TfrmMain() override;

    void ShowWizardStep(int step);
    // Ends the update: unless cancelled, starts the caller (or the command
    // that names it); then the program is done.
    void FinishUpdate();
    void KillProcessByPath(const QString& path);

    bool Cancelled() const { return m_cancelled; }
    bool Downloaded() const { return m_downloaded; }

signals:
    // The program should end now (exit code 0).
    void finished();

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void BuildPages();
    QWidget* BuildWelcome();
    QWidget* BuildDownload();
    QWidget* BuildFinish();
    void BindDownload();

    void OnNext();
    void OnPrev();
    void OnCancel();
    void StartDownload();
    void OnDownloadCompleted();
    void OnDownloadFailed(const QString& reason);
    // Runs now, or after the cancel question when it is open.
    void WhenNotAsking(std::function<void()> step);
    void AskRetry();
    bool PutFilesInPlace(QString* error);
    void RunAfterDone();
    void CopyToCallerFolder();
    void StartCaller(const QStringList& arguments);

    void SetBar(QProgressBar* bar, qint64 value, qint64 maximum);
    void OnTransferBegins(qint64 length);
    void OnTransferProgress(qint64 count);
    void OnTransferEnds();

    TUpdateList m_list;
    TUpdateDesktop m_desktop;
    UpdateDownload* m_download = nullptr;

    QStackedWidget* m_pages = nullptr;
    QWidget* m_welcome = nullptr;
    QWidget* m_downloadPage = nullptr;
    QWidget* m_finishPage = nullptr;
    QLabel* m_title = nullptr;
    QTextEdit* m_desc = nullptr;
    QListWidget* m_fileList = nullptr;
    QProgressBar* m_currentBar = nullptr;
    QLabel* m_currentValue = nullptr;
    QProgressBar* m_totalBar = nullptr;
    QLabel* m_totalValue = nullptr;
    QTextEdit* m_finishText = nullptr;
    QPushButton* m_prevButton = nullptr;
    QPushButton* m_nextButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QAction* actPrev = nullptr;
    QAction* actNext = nullptr;
    QAction* actCancel = nullptr;

    bool m_downloaded = false;
    bool m_cancelled = false;
    bool m_finishing = false;
    bool m_asking = false;
    std::function<void()> m_afterAsking;
    qint64 m_downloadedBytes = 0;
    qint64 m_currentMax = 0;
    qint64 m_totalMax = 0;
};
