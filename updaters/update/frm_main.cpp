/*
 * A wizard that downloads the listed files, moves them into place and starts the calling program
 * again. ShowWizardStep sets up the pages and also drives the work: entering the download page
 * triggers Next itself, which starts the transfer. The downloader's signals then move the bars and
 * lead to the finish page or to a retry question. What they bring is held back while the cancel
 * question is open. Finishing, cancelling and refusing a retry meet in FinishUpdate, which acts
 * once and restarts the caller unless the user cancelled.
 */
#include "updaters/update/frm_main.h"

#include "platform/system/process_control.h"
#include "remotedata/files/daily_log.h"
#include "updaters/update/update_download.h"
#include "updaters/update/update_files.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTextEdit>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

namespace {

// Steps, not page indexes: kDownloading has no page of its own and works on the download page.
enum Step { kWelcome = 0, kDownloadPage = 1, kDownloading = 2, kFinish = 3 };

const QString kNextCaption = QStringLiteral("下一步");

// Kilobytes for the progress labels, halves rounded to the even neighbour.
qint64 Kilobytes(qint64 bytes) {
    // With the default rounding mode 512 bytes (0.5) give 0, 1536 (1.5) give 2 and 2560 (2.5) give
    // 2 again.
    return static_cast<qint64>(std::nearbyint(static_cast<double>(bytes) / 1024.0));
}

QLabel* Heading(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    font.setPointSize(font.pointSize() + 2);
    label->setFont(font);
    return label;
}

// Resolves links and dots, so that two spellings of one file compare equal. A file that does not
// exist gives an empty string, which callers must check for.
QString CanonicalProgram(const QString& path) {
    return QFileInfo(path).canonicalFilePath();
}

}  // namespace

// The real message boxes and processes. The wizard reaches them through these functions alone, so
// whoever constructs it can pass others.
TUpdateDesktop TUpdateDesktop::Default() {
    TUpdateDesktop desktop;
    desktop.askYesNo = [](QWidget* owner, const QString& caption, const QString& text) {
        // The box runs its own event loop, so downloads go on while it is open. Closing it without
        // a choice counts as No.
        return QMessageBox::question(owner, caption, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    };
    desktop.showMessage = [](QWidget* owner, const QString& text) {
        QMessageBox::information(owner, owner ? owner->windowTitle() : QString(), text);
    };
    desktop.startProgram = [](const QString& program, const QStringList& arguments) {
        // Detached, so the program outlives the wizard; it starts in its own folder.
        return QProcess::startDetached(program, arguments, QFileInfo(program).absolutePath());
    };
    desktop.endProgram = [](const QString& programPath) {
        return platform::TerminateProcessesByPath(programPath.toStdString()).empty();
    };
    return desktop;
}

TfrmMain::TfrmMain(const TUpdateList& list, const TUpdateDesktop& desktop, QWidget* parent)
    : QDialog(parent), m_list(list), m_desktop(desktop) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("更新"));
    // The flags are spelled out to settle which title bar buttons appear. The close button stays
    // and is handled in closeEvent.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    BuildPages();
    // The size has to be fixed before the move below, which uses the dialog's own centre to put it
    // in the middle of the screen.
    setFixedSize(520, 380);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    m_download = new UpdateDownload(m_list, this);
    BindDownload();

    // One row per file in list order. The downloader reports files by index and that index is used
    // as the row, so the order must not change.
    for (const TUpdateFile& file : m_list.Files) {
        auto* item = new QListWidgetItem(file.Path, m_fileList);
        item->setCheckState(Qt::Unchecked);
    }
    ShowWizardStep(kWelcome);
}

TfrmMain::~TfrmMain() = default;

// The pages are built without a parent and the stack takes ownership as they are added. The
// buttons belong to the dialog, outside the stack, so they stay in view on each page.
void TfrmMain::BuildPages() {
    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl"));
    m_pages->addWidget(BuildWelcome());
    m_pages->addWidget(BuildDownload());
    m_pages->addWidget(BuildFinish());

    actPrev = new QAction(QStringLiteral("上一步"), this);
    actPrev->setObjectName(QStringLiteral("actPrev"));
    actNext = new QAction(kNextCaption, this);
    actNext->setObjectName(QStringLiteral("actNext"));
    actCancel = new QAction(QStringLiteral("取  消"), this);
    actCancel->setObjectName(QStringLiteral("actCancel"));
    connect(actPrev, &QAction::triggered, this, &TfrmMain::OnPrev);
    connect(actNext, &QAction::triggered, this, &TfrmMain::OnNext);
    connect(actCancel, &QAction::triggered, this, &TfrmMain::OnCancel);

    // A button just triggers its action, so a click and a trigger from code take the same path.
    // Disabling a button leaves its action enabled.
    auto makeButton = [this](QAction* action, const char* name) {
        auto* button = new QPushButton(action->text(), this);
        button->setObjectName(QLatin1String(name));
        // Otherwise a focused button would take over the Enter key, which is meant for the default
        // button, Next.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, action, &QAction::trigger);
        return button;
    };
    m_prevButton = makeButton(actPrev, "btnPrev");
    m_nextButton = makeButton(actNext, "btnNext");
    m_nextButton->setDefault(true);
    m_cancelButton = makeButton(actCancel, "btnCancel");

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_prevButton);
    buttons->addWidget(m_nextButton);
    buttons->addWidget(m_cancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    layout->addLayout(buttons);
}

QWidget* TfrmMain::BuildWelcome() {
    m_welcome = new QWidget;
    m_welcome->setObjectName(QStringLiteral("Welcome"));
    // Left empty here; the welcome step fills in the title and the description from the list.
    m_title = Heading(QString(), m_welcome);
    m_title->setObjectName(QStringLiteral("lblTitle"));
    m_desc = new QTextEdit(m_welcome);
    m_desc->setObjectName(QStringLiteral("memDesc"));
    m_desc->setReadOnly(true);
    auto* layout = new QVBoxLayout(m_welcome);
    layout->addWidget(m_title);
    layout->addWidget(m_desc);
    return m_welcome;
}

QWidget* TfrmMain::BuildDownload() {
    m_downloadPage = new QWidget;
    m_downloadPage->setObjectName(QStringLiteral("DownLoad"));
    m_fileList = new QListWidget(m_downloadPage);
    m_fileList->setObjectName(QStringLiteral("lstFiles"));
    // Shows what is fetched; the user does not choose files.
    m_fileList->setEnabled(false);
    m_currentBar = new QProgressBar(m_downloadPage);
    m_currentBar->setObjectName(QStringLiteral("pbCurrent"));
    m_currentBar->setTextVisible(false);
    m_currentValue = new QLabel(m_downloadPage);
    m_currentValue->setObjectName(QStringLiteral("lblCurrentValue"));
    m_totalBar = new QProgressBar(m_downloadPage);
    m_totalBar->setObjectName(QStringLiteral("pbTotal"));
    m_totalBar->setTextVisible(false);
    m_totalValue = new QLabel(m_downloadPage);
    m_totalValue->setObjectName(QStringLiteral("lblTotalValue"));

    auto* layout = new QVBoxLayout(m_downloadPage);
    layout->addWidget(Heading(QStringLiteral("下载文件"), m_downloadPage));
    layout->addWidget(m_fileList);
    // The stretch of 1 gives the bar all the spare width, while the caption and the value keep
    // their own.
    auto addBar = [&](const QString& caption, QProgressBar* bar, QLabel* value) {
        auto* row = new QHBoxLayout;
        row->addWidget(new QLabel(caption, m_downloadPage));
        row->addWidget(bar, 1);
        row->addWidget(value);
        layout->addLayout(row);
    };
    addBar(QStringLiteral("当前文件"), m_currentBar, m_currentValue);
    addBar(QStringLiteral("总进度"), m_totalBar, m_totalValue);
    return m_downloadPage;
}

QWidget* TfrmMain::BuildFinish() {
    m_finishPage = new QWidget;
    m_finishPage->setObjectName(QStringLiteral("Finish"));
    m_finishText = new QTextEdit(m_finishPage);
    m_finishText->setObjectName(QStringLiteral("memFinish"));
    m_finishText->setReadOnly(true);
    auto* layout = new QVBoxLayout(m_finishPage);
    layout->addWidget(Heading(QStringLiteral("下载完成！"), m_finishPage));
    layout->addWidget(m_finishText);
    return m_finishPage;
}

// The dialog is the receiver of each connection, so Qt drops them when it is destroyed and no
// lambda runs on a dead window.
void TfrmMain::BindDownload() {
    connect(m_download, &UpdateDownload::fileStarted, this, [this](int index) { m_fileList->setCurrentRow(index); });
    connect(m_download, &UpdateDownload::fileDone, this,
            [this](int index) { m_fileList->item(index)->setCheckState(Qt::Checked); });
    connect(m_download, &UpdateDownload::transferBegins, this, &TfrmMain::OnTransferBegins);
    connect(m_download, &UpdateDownload::transferProgress, this, &TfrmMain::OnTransferProgress);
    connect(m_download, &UpdateDownload::transferEnds, this, &TfrmMain::OnTransferEnds);
    connect(m_download, &UpdateDownload::completed, this, &TfrmMain::OnDownloadCompleted);
    connect(m_download, &UpdateDownload::failed, this, &TfrmMain::OnDownloadFailed);
}

// Shows a step and may go straight on to the next by calling itself, directly or through Next. A
// fresh download runs from kDownloadPage to kDownloading within one call.
void TfrmMain::ShowWizardStep(int step) {
    switch (step) {
        case kWelcome:
            m_pages->setCurrentWidget(m_welcome);
            m_prevButton->hide();
            m_nextButton->show();
            m_nextButton->setText(kNextCaption);
            m_cancelButton->show();
            m_title->setText(m_list.Title);
            setWindowTitle(m_list.Title + QStringLiteral(" - 欢迎"));
            m_desc->setPlainText(m_list.DescText);
            break;
        case kDownloadPage:
            m_pages->setCurrentWidget(m_downloadPage);
            m_prevButton->show();
            m_prevButton->setEnabled(true);
            m_nextButton->show();
            m_nextButton->setEnabled(true);
            m_nextButton->setText(kNextCaption);
            m_cancelButton->show();
            setWindowTitle(m_list.Title + QStringLiteral(" - 下载文件"));
            // Coming back after a finished download shows the ticked list and fetches nothing
            // again.
            if (!m_downloaded) {
                m_totalMax = m_list.TotalSize;
                SetBar(m_totalBar, 0, m_totalMax);
                // A maximum of 1 gives an empty bar until the first length is known; with 0 Qt
                // would show a busy bar.
                m_currentMax = 1;
                SetBar(m_currentBar, 0, 1);
                m_currentValue->clear();
                m_totalValue->clear();
                // On a retry the bytes of the failed attempt would otherwise be counted in the
                // total again.
                m_downloadedBytes = 0;
                // Has to come last: OnNext decides by the page now showing, and the step it starts
                // disables the buttons that were enabled above.
                actNext->trigger();
            }
            break;
        case kDownloading:
            // The calling program is ended before anything is fetched, and once more in
            // FinishUpdate in case it was started meanwhile.
            KillProcessByPath(m_list.Caller);
            // Next on a revisited download page leads straight back to the finish page.
            if (m_downloaded) {
                ShowWizardStep(kFinish);
                break;
            }
            m_prevButton->setEnabled(false);
            m_nextButton->setEnabled(false);
            StartDownload();
            break;
        case kFinish:
            m_pages->setCurrentWidget(m_finishPage);
            m_prevButton->show();
            m_prevButton->setEnabled(true);
            m_nextButton->show();
            m_nextButton->setEnabled(true);
            // The files are in place by now, so no cancel button is offered. The title bar's close
            // button still asks.
            m_cancelButton->hide();
            m_nextButton->setText(QStringLiteral("完  成"));
            m_finishText->setPlainText(m_list.FinishText);
            setWindowTitle(m_list.Title + QStringLiteral(" - 下载完成"));
            break;
        default:
            break;
    }
}

// Goes by the visible page rather than a stored step. On the finish page Next means finish.
void TfrmMain::OnNext() {
    QWidget* page = m_pages->currentWidget();
    if (page == m_welcome)
        ShowWizardStep(kDownloadPage);
    else if (page == m_downloadPage)
        ShowWizardStep(kDownloading);
    else
        FinishUpdate();
}

void TfrmMain::OnPrev() {
    QWidget* page = m_pages->currentWidget();
    if (page == m_downloadPage)
        ShowWizardStep(kWelcome);
    else if (page == m_finishPage)
        ShowWizardStep(kDownloadPage);
}

void TfrmMain::OnCancel() {
    // The question runs an event loop, in which a second close request can arrive. Without this
    // check it would open a second question.
    if (m_finishing || m_asking) return;
    m_asking = true;
    const bool yes = m_desktop.askYesNo(this, QStringLiteral("取消确认"), QStringLiteral("你确定要取消当前的操作吗？"));
    m_asking = false;
    // Taken out and cleared before it runs, because the held step can ask questions of its own and
    // lead to another held step.
    std::function<void()> waiting = std::move(m_afterAsking);
    m_afterAsking = nullptr;
    if (yes) {
        // A held step is dropped here: a download that completed while the question was open is
        // not put in place after a yes.
        m_cancelled = true;
        m_download->Abort();
        FinishUpdate();
    } else if (waiting) {
        waiting();
    }
}

// Holds one step at most; a later one replaces an earlier one. OnCancel runs it after a no.
void TfrmMain::WhenNotAsking(std::function<void()> step) {
    // The transfer goes on while the cancel question is open; what it brings
    // must wait for the answer, or a "yes" would come too late.
    if (m_asking)
        m_afterAsking = std::move(step);
    else
        step();
}

void TfrmMain::StartDownload() {
    // A retry fetches the whole list again, so ticks from the failed attempt must go.
    for (int i = 0; i < m_fileList->count(); ++i) m_fileList->item(i)->setCheckState(Qt::Unchecked);
    m_download->Start();
}

void TfrmMain::OnDownloadCompleted() {
    WhenNotAsking([this] {
        QString error;
        // Failing to place the files is treated like a failed download. m_downloaded is still
        // false then, so a retry really downloads again.
        if (!PutFilesInPlace(&error)) {
            OnDownloadFailed(error);
            return;
        }
        // Set before the step changes, since it keeps later visits to the download page from
        // starting over.
        m_downloaded = true;
        ShowWizardStep(kFinish);
    });
}

void TfrmMain::OnDownloadFailed(const QString& reason) {
    // Logged at once, even if the retry question has to wait for the cancel question.
    WriteDailyLog(("update: " + reason).toStdString());
    WhenNotAsking([this] { AskRetry(); });
}

void TfrmMain::AskRetry() {
    if (m_desktop.askYesNo(this, QStringLiteral("是否重试？"), QStringLiteral("不能下载文件，是否重试？"))) {
        // Entering the page again resets the bars and the byte count and triggers the download.
        ShowWizardStep(kDownloadPage);
        return;
    }
    // Refusing a retry counts as a cancel, so FinishUpdate neither copies files nor starts the
    // caller.
    m_cancelled = true;
    m_download->Abort();
    FinishUpdate();
}

// Checks all targets before the first file is replaced, so one path that leads out leaves every
// file as it was. Programs of targets checked before it may have been ended already.
bool TfrmMain::PutFilesInPlace(QString* error) {
    const QList<TFileSwap> swaps = m_download->Swaps();
    for (const TFileSwap& swap : swaps) {
        if (!IsInsideFolder(m_list.LocalLocation, swap.target)) {
            *error = QStringLiteral("%1 leads out of %2").arg(swap.target, m_list.LocalLocation);
            m_download->Abort();
            return false;
        }
        // A program still running from a file would keep running the old
        // version after its file is replaced.
        KillProcessByPath(swap.target);
    }
    // The result is kept while Abort runs, which happens after success and failure alike.
    const bool placed = ReplaceFiles(swaps, error);
    m_download->Abort();
    return placed;
}

void TfrmMain::FinishUpdate() {
    if (m_finishing) return;
    // Must be set before close(): closeEvent accepts only a finishing wizard and would otherwise
    // ask the cancel question. It also keeps a second call from starting the caller or emitting
    // finished again.
    m_finishing = true;
    if (!m_cancelled) {
        KillProcessByPath(m_list.Caller);
        // The list may hold this marker in place of a command. The files are then copied into the
        // caller's folder first, and the caller starts without arguments.
        if (m_list.RunAfterDone != QLatin1String(kCopyEnding)) {
            RunAfterDone();
        } else {
            CopyToCallerFolder();
            StartCaller({});
        }
    }
    close();
    emit finished();
}

void TfrmMain::RunAfterDone() {
    const QString command = m_list.RunAfterDone.trimmed();
    // No command means that nothing is started, although the caller has been ended.
    if (command.isEmpty()) return;
    // Splits at spaces but respects quotes: "/a b/app" -x gives the program /a b/app and the
    // argument -x.
    QStringList arguments = QProcess::splitCommand(command);
    const QString program = arguments.isEmpty() ? QString() : arguments.takeFirst();
    // Compared in canonical form, so a link to the caller still matches. If neither file exists
    // both sides are empty and equal, which is why an empty caller is refused separately.
    const QString caller = CanonicalProgram(m_list.Caller);
    // The list comes from the network: its command may only start the
    // program that was updated, never anything else.
    if (caller.isEmpty() || CanonicalProgram(program) != caller) {
        m_desktop.showMessage(this, QStringLiteral("更新完成后只能启动原程序，命令“%1”没有运行。").arg(command));
        return;
    }
    // Starts the caller by the list's own path; the command contributes nothing but its arguments.
    StartCaller(arguments);
}

void TfrmMain::CopyToCallerFolder() {
    const QString callerFolder = QFileInfo(m_list.Caller).absolutePath();
    QList<TFileSwap> swaps;
    for (const TUpdateFile& file : m_list.Files) {
        const auto source = ConfinedLocalPath(m_list.LocalLocation, file.Path);
        const auto target = ConfinedLocalPath(callerFolder, file.Path);
        // Skips entries without a confined path on either side, and files that already lie where
        // they should go because the caller's folder is the download target.
        if (!source || !target || *source == *target) continue;
        // One target that leads out ends the whole copy. The swaps are only collected in this
        // loop, so no file has been replaced yet.
        if (!IsInsideFolder(callerFolder, *target)) {
            WriteDailyLog(("update: " + *target + " leads out of " + callerFolder).toStdString());
            return;
        }
        KillProcessByPath(*target);
        swaps.append(TFileSwap{*source, *target});
    }
    QString error;
    // A failure is logged and no more; FinishUpdate still starts the caller afterwards.
    if (!ReplaceFiles(swaps, &error)) WriteDailyLog(("update: " + error).toStdString());
}

void TfrmMain::StartCaller(const QStringList& arguments) {
    if (!m_desktop.startProgram(m_list.Caller, arguments))
        WriteDailyLog(("update: cannot start " + m_list.Caller).toStdString());
}

void TfrmMain::KillProcessByPath(const QString& path) {
    // A program that cannot be ended is reported to the user, and the update then goes on.
    if (!m_desktop.endProgram(path)) m_desktop.showMessage(this, QStringLiteral("不能停止进程：“%1”").arg(path));
}

void TfrmMain::closeEvent(QCloseEvent* event) {
    // This is the close() from FinishUpdate, which must pass without a question.
    if (m_finishing) {
        event->accept();
        return;
    }
    // The title bar's close button cancels as the cancel button does.
    event->ignore();
    OnCancel();
}

// The Escape key arrives here rather than in closeEvent, so it has to ask the same question.
void TfrmMain::reject() {
    if (m_finishing)
        QDialog::reject();
    else
        OnCancel();
}

void TfrmMain::SetBar(QProgressBar* bar, qint64 value, qint64 maximum) {
    // Progress bars count in int; large totals are shown in kilobytes.
    const qint64 scale = maximum > std::numeric_limits<int>::max() ? 1024 : 1;
    // Maximum and value are divided alike: 3221225472 bytes exceed the int range and become
    // 3145728. The value is held between 0 and the maximum, so more bytes than announced leave the
    // bar full.
    bar->setMaximum(static_cast<int>(qMax<qint64>(maximum / scale, 0)));
    bar->setValue(static_cast<int>(qBound<qint64>(qint64(0), value / scale, qint64(bar->maximum()))));
}

void TfrmMain::OnTransferBegins(qint64 length) {
    m_currentMax = length;
    SetBar(m_currentBar, 0, m_currentMax);
}

void TfrmMain::OnTransferProgress(qint64 count) {
    m_currentValue->setText(QString::number(Kilobytes(count)) + QLatin1Char('K'));
    SetBar(m_currentBar, count, m_currentMax);
    // The count is that of the current file alone. With 2048 bytes in finished files, 1024 in this
    // one and a total of 4096, the labels read "1K" and "3K of 4K".
    const qint64 overall = count + m_downloadedBytes;
    SetBar(m_totalBar, overall, m_totalMax);
    m_totalValue->setText(QStringLiteral("%1K of %2K").arg(Kilobytes(overall)).arg(Kilobytes(m_totalMax)));
}

void TfrmMain::OnTransferEnds() {
    SetBar(m_currentBar, m_currentMax, m_currentMax);
    // Adds the announced length, so the next file's count continues from the end of this one.
    m_downloadedBytes += m_currentMax;
    m_currentValue->clear();
}
