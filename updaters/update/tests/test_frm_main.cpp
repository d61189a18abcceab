// The update wizard against files served on loopback: real downloads, real
// files on disk, the real window offscreen. Questions are answered by the
// test; programs are ended for real.
#include "updaters/update/frm_main.h"
#include "updaters/update/tests/http_test_server.h"
#include "updaters/update/update_download.h"

#include "testing/gui_test_env.h"
#include "remotedata/crypto/md5.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>

#include <deque>
#include <functional>

namespace {

// Drives the real wizard window with clicks and close requests, against a loopback server and a
// temporary folder that plays the client's installation. The fixture prepares a two-file update
// list and a desktop that records questions, messages and program starts; a test adjusts the list,
// the server or the scripted answers first and then opens the window, which takes its list and
// desktop at construction. Window and server share one thread, so a transfer advances while
// WaitFor or a similar call runs the event loop. Results are judged by bytes on disk, the server's
// request log and the recorded calls.
struct Question {
    QString caption;
    QString text;
};

// One recorded call of startProgram. The recording function reports success without running
// anything, so an empty started_ means that no start was asked for, unless a test has put the real
// function back.
struct Started {
    QString program;
    QStringList arguments;
};

// Waits for a condition while the event loop runs; fails only when it never
// comes.
bool WaitFor(const std::function<bool()>& condition) {
    // The condition is tested before the clock, so one that already holds returns true without
    // running any events. The 10 ms given to processEvents is an upper bound and not a pause: with
    // nothing pending it returns at once and the loop polls again.
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > 30000) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// A file that cannot be opened reads as "<missing>", so a comparison fails with a telling value
// instead of passing for an empty file.
QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Creates the parent folders, so "lang/zh/ui.qm" can be written into an empty tree. A failed
// ASSERT here leaves just this helper; the calling test carries on.
void WriteFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Gives the hex text that a list entry carries. The size is passed along with the pointer, so zero
// bytes inside the data are counted too.
QString Digest(const QByteArray& bytes) {
    return QString::fromStdString(MD5DigestToHex(MD5OfBytes(std::string_view(bytes.constData(), bytes.size()))));
}

// Each test gets a fresh fixture, with its own folder, server port, list and answers, so nothing
// carries over from one test to the next.
class UpdateWizard : public ::testing::Test {
protected:
    void SetUp() override {
        // The trailing slash matters: file paths and the restart command are made by appending
        // names directly to app_.
        app_ = dir_.filePath(QStringLiteral("app")) + QLatin1Char('/');
        caller_ = app_ + QStringLiteral("CorvaClient");
        WriteFile(caller_, "old client");
        WriteFile(app_ + QStringLiteral("lang/zh/ui.qm"), "old texts");
        // The new client records how it was started.
        newClient_ = "#!/bin/sh\necho \"$@\" > '" + dir_.filePath(QStringLiteral("started")).toUtf8() + "'\n";
        // A held transfer of this file stops after 1500 bytes and leaves 1500 for Release(), so it
        // can be caught truly half way.
        newTexts_ = QByteArray(3000, 'T');
        server_.files.insert(QStringLiteral("CorvaClient"), newClient_);
        server_.files.insert(QStringLiteral("lang/zh/ui.qm"), newTexts_);
        list_.Caller = caller_;
        list_.Title = QStringLiteral("客户端升级");
        list_.FinishText = QStringLiteral("升级完成");
        list_.RemoteLocation = server_.Base();
        list_.LocalLocation = app_;
        list_.RunAfterDone = app_ + QStringLiteral("CorvaClient --fresh");
        // The server on loopback speaks plain HTTP.
        list_.AllowPlainHttp = true;
        // Order counts: the client is Files[0] and the texts are Files[1]. The failure tests break
        // the second entry so that the first has already arrived.
        AddFile(QStringLiteral("CorvaClient"), newClient_);
        // Listed with "\" as the feed writes it; fetched and saved with "/".
        AddFile(QStringLiteral("lang/zh/ui.qm"), newTexts_);

        // Starting from the defaults keeps endProgram real; the three other functions are replaced
        // below.
        desktop_ = TUpdateDesktop::Default();
        // The question is recorded first, then the hook runs, and the answer is taken last. The
        // hook therefore acts while the question is still open and may run the event loop itself.
        // With no scripted answer left, the reply is no.
        desktop_.askYesNo = [this](QWidget*, const QString& caption, const QString& text) {
            questions_.push_back({caption, text});
            if (onQuestion_) onQuestion_(caption);
            if (answers_.empty()) return false;
            bool answer = answers_.front();
            answers_.pop_front();
            return answer;
        };
        desktop_.showMessage = [this](QWidget*, const QString& text) { messages_.append(text); };
        desktop_.startProgram = [this](const QString& program, const QStringList& arguments) {
            started_.push_back({program, arguments});
            return true;
        };
    }

    void TearDown() override {
        // Needed when a test stops before the wizard has ended the old client: the process would
        // otherwise outlive the test, still running from a file in the temporary folder.
        if (oldClient_.state() != QProcess::NotRunning) {
            oldClient_.kill();
            oldClient_.waitForFinished();
        }
    }

    // Keeps TotalSize equal to the sum of the listed sizes. Tests that edit Files directly bypass
    // this and leave the total as it was.
    void AddFile(const QString& path, const QByteArray& bytes) {
        list_.Files.append(TUpdateFile{path, bytes.size(), Digest(bytes)});
        list_.TotalSize += bytes.size();
    }

    // The signal is connected before the window is shown, so an early finish is not missed.
    // Changes to list_ or desktop_ after this call do not reach the window, which holds its own
    // members for both.
    void Open() {
        window_ = std::make_unique<TfrmMain>(list_, desktop_);
        QObject::connect(window_.get(), &TfrmMain::finished, [this] { finished_ = true; });
        window_->show();
    }

    QPushButton* Button(const char* name) { return window_->findChild<QPushButton*>(QLatin1String(name)); }

    // The click is delivered synchronously: when this returns, the button's handler has run,
    // including any question it asked. That is why tests can check finished_ right after it.
    void ClickNext() { QTest::mouseClick(Button("btnNext"), Qt::LeftButton); }

    // Welcome page, then the download; answers when the wizard stops.
    void RunDownload() {
        // Waits for either ending, a finished wizard or a completed download, so callers still
        // have to assert which one they got. A timeout fails here but does not stop the calling
        // test.
        Open();
        ClickNext();
        ASSERT_TRUE(WaitFor([this] { return finished_ || window_->Downloaded(); }));
    }

    // Everything the user ran an update for is as before.
    void ExpectOldClientWhole() {
        // The top folder is searched for dot entries instead of being compared whole, because a
        // test may add its own entry there, such as the "plugins" link.
        ExpectOldBytes();
        // No staged or half-placed file is left behind.
        EXPECT_EQ(Entries(app_).filter(QRegularExpression(QStringLiteral("^\\."))), QStringList());
        EXPECT_EQ(Entries(app_ + QStringLiteral("lang/zh")), (QStringList{QStringLiteral("ui.qm")}));
    }

    // Checks contents alone. It is used by itself while the cancel question is open, when fetched
    // files may still be waiting in the folder.
    void ExpectOldBytes() {
        EXPECT_EQ(ReadFile(caller_), "old client");
        EXPECT_EQ(ReadFile(app_ + QStringLiteral("lang/zh/ui.qm")), "old texts");
    }

    // The Hidden flag is needed to see names that begin with a dot. A folder that does not exist
    // gives an empty list.
    static QStringList Entries(const QString& folder) {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    // Declared first and so destroyed last: the folder outlives the server, the window and the
    // process that use it.
    QTemporaryDir dir_;
    HttpTestServer server_;
    QString app_;
    QString caller_;
    QByteArray newClient_;
    QByteArray newTexts_;
    TUpdateList list_;
    TUpdateDesktop desktop_;
    std::unique_ptr<TfrmMain> window_;
    bool finished_ = false;
    // Answers are consumed from the front, one for each question, in the order the questions come
    // up.
    std::deque<bool> answers_;
    std::vector<Question> questions_;
    std::function<void(const QString& caption)> onQuestion_;
    QStringList messages_;
    std::vector<Started> started_;
    QProcess oldClient_;
};

TEST_F(UpdateWizard, CompleteUpdateEndsTheOldClientReplacesItsFilesAndStartsTheNewOne) {
    // The old client is a real program, still running from its file.
    QFile::remove(caller_);
    // QFile::copy does not overwrite, hence the removal above. The copy keeps the executable
    // permission, which the replaced client must still have in order to start at the end.
    QFile::copy(QStringLiteral("/bin/sleep"), caller_);
    oldClient_.start(caller_, {QStringLiteral("600")});
    ASSERT_TRUE(oldClient_.waitForStarted());
    // This test starts the new client for real, so started_ stays empty and the proof is the file
    // that the script writes.
    desktop_.startProgram = TUpdateDesktop::Default().startProgram;
    // The list as the client leaves it, with "\\" separators and the folder
    // word in the command.
    QString entries;
    for (const TUpdateFile& file : list_.Files)
        entries += QStringLiteral("<File><Path>%1</Path><Size>%2</Size><MD5>%3</MD5></File>")
                       .arg(QString(file.Path).replace(QLatin1Char('/'), QLatin1Char('\\')))
                       .arg(file.Size)
                       .arg(file.MD5);
    // The multi-argument arg() fills the numbered places in one pass. "%LocalLocation%" survives
    // it because no number follows the percent sign, and so reaches the loader as written.
    WriteFile(dir_.filePath(QStringLiteral("Update.xml")),
              QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Update><Caller>%1</Caller>"
                             "<Title>客户端升级</Title><RemoteLocation>%2</RemoteLocation>"
                             "<LocalLocation>%3</LocalLocation><RunAfterDone>%LocalLocation%CorvaClient --fresh"
                             "</RunAfterDone><Files>%4</Files></Update>")
                  .arg(caller_, server_.Base(), app_, entries)
                  .toUtf8());
    const UpdateListResult loaded = LoadUpdateList(dir_.filePath(QStringLiteral("Update.xml")));
    ASSERT_EQ(loaded.error, UpdateListError::None) << loaded.detail.toStdString();
    list_ = loaded.list;
    // The loaded list has replaced the one from SetUp, so the permission must be given again, as
    // main does after loading.
    list_.AllowPlainHttp = true;

    RunDownload();
    ASSERT_TRUE(window_->Downloaded());
    // QProcess notices the end of its process through the event loop, so the state has to be
    // waited for.
    EXPECT_TRUE(WaitFor([this] { return oldClient_.state() == QProcess::NotRunning; }));
    // CrashExit shows that the process was killed; a sleep that ran out its 600 seconds would give
    // NormalExit.
    EXPECT_EQ(oldClient_.exitStatus(), QProcess::CrashExit);
    EXPECT_EQ(window_->findChild<QStackedWidget*>(QStringLiteral("PageControl"))->currentWidget()->objectName(),
              QStringLiteral("Finish"));
    EXPECT_EQ(window_->windowTitle(), QStringLiteral("客户端升级 - 下载完成"));
    auto* files = window_->findChild<QListWidget*>(QStringLiteral("lstFiles"));
    EXPECT_EQ(files->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(files->item(1)->checkState(), Qt::Checked);
    EXPECT_EQ(window_->findChild<QLabel*>(QStringLiteral("lblTotalValue"))->text(), QStringLiteral("3K of 3K"));

    // Each file is asked for once, in list order, with the backslashes of the list turned into
    // slashes.
    EXPECT_EQ(server_.requests,
              (QStringList{QStringLiteral("/client/CorvaClient"), QStringLiteral("/client/lang/zh/ui.qm")}));
    EXPECT_EQ(server_.userAgents.value(0), QStringLiteral("Mozilla/3.0 (compatible; Indy Library)"));
    EXPECT_EQ(server_.accepts.value(0), QStringLiteral("text/html, */*"));
    EXPECT_EQ(ReadFile(caller_), newClient_);
    EXPECT_EQ(ReadFile(app_ + QStringLiteral("lang/zh/ui.qm")), newTexts_);
    // Nothing of the download is left in the client's folder.
    EXPECT_EQ(Entries(app_), (QStringList{QStringLiteral("CorvaClient"), QStringLiteral("lang")}));

    ClickNext();  // "完  成"
    ASSERT_TRUE(finished_);
    EXPECT_FALSE(window_->Cancelled());
    // The new client kept the old one's permissions and runs with the
    // command's arguments.
    const QString started = dir_.filePath(QStringLiteral("started"));
    // The shell creates the output file before echo writes to it, so the file may exist while
    // still empty. Waiting for the closing newline avoids reading it too early.
    ASSERT_TRUE(WaitFor([&] { return ReadFile(started).endsWith('\n'); }));
    EXPECT_EQ(ReadFile(started), "--fresh\n");
    EXPECT_TRUE(questions_.empty());
    EXPECT_TRUE(messages_.empty());
}

// One way to spoil the update. The text becomes part of the test's name, so it must keep to
// letters, digits and underscores.
struct BrokenFile {
    const char* what;
    std::function<void(TUpdateList&, HttpTestServer&)> breakIt;
};

class BrokenDownload : public UpdateWizard, public ::testing::WithParamInterface<BrokenFile> {};

// The second file fails after the first has arrived intact: the client must
// stay as it was, and nothing is started.
TEST_P(BrokenDownload, LeavesTheOldClientWholeWhenTheRetryIsDeclined) {
    // Must come before RunDownload, since the window takes over the list when it is created.
    GetParam().breakIt(list_, server_);
    answers_ = {false};

    RunDownload();

    ASSERT_TRUE(finished_);
    EXPECT_TRUE(window_->Cancelled());
    ASSERT_EQ(questions_.size(), 1u);
    EXPECT_EQ(questions_[0].caption, QStringLiteral("是否重试？"));
    EXPECT_EQ(questions_[0].text, QStringLiteral("不能下载文件，是否重试？"));
    ExpectOldClientWhole();
    // Guards the link case, where a file could land outside the client's folder. In the other
    // cases this folder does not exist and its listing is empty as well.
    EXPECT_TRUE(Entries(dir_.filePath(QStringLiteral("outside"))).isEmpty());
    EXPECT_TRUE(started_.empty());
}

// The cases fail on different checks. With wrong_size the list says 3001 bytes while 3000 arrive;
// with a changed byte the length is still 3000, so just the MD5 can tell.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenDownload,
    ::testing::Values(
        BrokenFile{"wrong_md5", [](TUpdateList& list, HttpTestServer&) { list.Files[1].MD5 = Digest("other bytes"); }},
        BrokenFile{"wrong_size", [](TUpdateList& list, HttpTestServer&) { list.Files[1].Size += 1; }},
        BrokenFile{
            "bytes_changed_on_the_way",
            [](TUpdateList&, HttpTestServer& server) { server.files[QStringLiteral("lang/zh/ui.qm")][100] = 'X'; }},
        BrokenFile{"not_found",
                   [](TUpdateList&, HttpTestServer& server) { server.files.remove(QStringLiteral("lang/zh/ui.qm")); }},
        BrokenFile{"link_leading_out_of_the_folder",
                   [](TUpdateList& list, HttpTestServer& server) {
                       // A link inside the client's folder must not carry a
                       // file to another place.
                       const QString outside =
                           QFileInfo(list.LocalLocation).absolutePath() + QStringLiteral("/../outside");
                       // LocalLocation ends in a slash, so absolutePath() gives the "app" folder
                       // itself, and "/../outside" then names a sibling of it, the same folder the
                       // test inspects.
                       QDir().mkpath(outside);
                       QFile::link(outside, list.LocalLocation + QStringLiteral("plugins"));
                       server.files.insert(QStringLiteral("plugins/x.so"), "plugin");
                       // Size and digest are correct for the 6 bytes served, so the link is the
                       // one thing that can make this entry fail.
                       list.Files[1] = TUpdateFile{QStringLiteral("plugins/x.so"), 6, Digest("plugin")};
                   }}),
    [](const auto& info) { return std::string(info.param.what); });

// The files replace programs: without the local setting, a plain-HTTP address
// is not even asked, and the client stays as it was.
TEST_F(UpdateWizard, PlainHttpIsRefusedUnlessTheSettingAllowsIt) {
    list_.AllowPlainHttp = false;
    answers_ = {false};

    RunDownload();

    ASSERT_TRUE(finished_);
    // An empty log shows that the refusal came before any request, not after a reply.
    EXPECT_TRUE(server_.requests.isEmpty());
    ASSERT_EQ(questions_.size(), 1u);
    EXPECT_EQ(questions_[0].caption, QStringLiteral("是否重试？"));
    ExpectOldClientWhole();
    EXPECT_TRUE(started_.empty());
}

TEST_F(UpdateWizard, RetryFetchesTheWholeListAgain) {
    server_.files.remove(QStringLiteral("lang/zh/ui.qm"));
    answers_ = {true};
    // The file returns to the server while the retry question is open, just before the yes is
    // given, so the second round can succeed.
    onQuestion_ = [this](const QString&) { server_.files.insert(QStringLiteral("lang/zh/ui.qm"), newTexts_); };

    RunDownload();

    ASSERT_TRUE(window_->Downloaded());
    // The first file is asked for again although it had arrived intact: a retry starts from the
    // top of the list and does not resume at the failed entry.
    EXPECT_EQ(server_.requests,
              (QStringList{QStringLiteral("/client/CorvaClient"), QStringLiteral("/client/lang/zh/ui.qm"),
                           QStringLiteral("/client/CorvaClient"), QStringLiteral("/client/lang/zh/ui.qm")}));
    EXPECT_EQ(ReadFile(app_ + QStringLiteral("lang/zh/ui.qm")), newTexts_);
}

TEST_F(UpdateWizard, CancelDuringATransferLeavesTheOldClientWhole) {
    server_.held.insert(QStringLiteral("lang/zh/ui.qm"));
    answers_ = {true};
    Open();
    ClickNext();
    // Holding() turns true once the server has queued half of the second body, so the cancel falls
    // inside a transfer and not between two files.
    ASSERT_TRUE(WaitFor([this] { return server_.Holding(); }));

    QTest::mouseClick(Button("btnCancel"), Qt::LeftButton);

    ASSERT_TRUE(finished_);
    EXPECT_TRUE(window_->Cancelled());
    ASSERT_EQ(questions_.size(), 1u);
    EXPECT_EQ(questions_[0].caption, QStringLiteral("取消确认"));
    EXPECT_EQ(questions_[0].text, QStringLiteral("你确定要取消当前的操作吗？"));
    // The remaining bytes are released after the cancel and events are run once, to give late data
    // a chance to do harm before the folder is checked.
    server_.Release();
    QCoreApplication::processEvents();
    ExpectOldClientWhole();
    EXPECT_TRUE(started_.empty());
}

// The last file arrives while the cancel question is open: the answer decides
// whether the files are put in place.
class CancelQuestionOpen : public UpdateWizard, public ::testing::WithParamInterface<bool> {};

TEST_P(CancelQuestionOpen, DownloadEndingMeanwhileWaitsForTheAnswer) {
    const bool cancel = GetParam();
    server_.held.insert(QStringLiteral("lang/zh/ui.qm"));
    answers_ = {cancel};
    bool answeredAfterTheLastFile = false;
    // Runs inside window_->close(), while the wizard waits for its answer, so the download ends in
    // a nested run of the event loop.
    onQuestion_ = [this, &answeredAfterTheLastFile](const QString&) {
        auto* download = window_->findChild<UpdateDownload*>();
        ASSERT_NE(download, nullptr);
        // The spy is attached before Release(), so the signal cannot slip past it.
        QSignalSpy completed(download, &UpdateDownload::completed);
        server_.Release();
        // The download has ended once it says so; its handling then ran.
        ASSERT_TRUE(WaitFor([&completed] { return completed.count() > 0; }));
        auto* files = window_->findChild<QListWidget*>(QStringLiteral("lstFiles"));
        // The last file already counts as fetched, yet the old bytes are still in place: just the
        // final step waits for the answer.
        EXPECT_EQ(files->item(1)->checkState(), Qt::Checked);
        ExpectOldBytes();
        // A failed ASSERT above leaves the lambda and not the test; this flag lets the test notice
        // that.
        answeredAfterTheLastFile = true;
    };
    Open();
    ClickNext();
    ASSERT_TRUE(WaitFor([this] { return server_.Holding(); }));

    // The question, the answer and the postponed step all happen within this call, so the checks
    // below need no waiting.
    window_->close();

    ASSERT_TRUE(answeredAfterTheLastFile);
    if (cancel) {
        EXPECT_TRUE(finished_);
        ExpectOldClientWhole();
    } else {
        EXPECT_FALSE(finished_);
        EXPECT_TRUE(window_->Downloaded());
        EXPECT_EQ(ReadFile(caller_), newClient_);
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, CancelQuestionOpen, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Yes" : "No"; });

class ForeignCommand : public UpdateWizard, public ::testing::WithParamInterface<const char*> {};

// A list from the network may restart the client, never run something else.
TEST_P(ForeignCommand, IsNotRun) {
    // This file exists beside the client, so refusing "%LocalLocation%Other" cannot be put down to
    // an absent program.
    WriteFile(app_ + QStringLiteral("Other"), "#!/bin/sh\n");
    list_.RunAfterDone = ReplaceAllText(QString::fromUtf8(GetParam()), QStringLiteral("%LocalLocation%"), app_);
    RunDownload();
    ASSERT_TRUE(window_->Downloaded());

    ClickNext();

    ASSERT_TRUE(finished_);
    EXPECT_TRUE(started_.empty());
    ASSERT_EQ(messages_.size(), 1);
    // The refused command is shown to the user in the message, and the wizard still finishes.
    EXPECT_TRUE(messages_[0].contains(list_.RunAfterDone)) << messages_[0].toStdString();
}

// Several are near misses: "CorvaClient2" begins with the caller's full path, "CorvaClient" lacks
// the folder, and "%copy%" differs from the accepted "%Copy%" in case alone.
INSTANTIATE_TEST_SUITE_P(Commands, ForeignCommand,
                         ::testing::Values("/bin/sh -c 'touch /tmp/owned'", "%LocalLocation%Other",
                                           "%locallocation%CorvaClient", "%copy%", "CorvaClient",
                                           "%LocalLocation%CorvaClient2"),
                         [](const auto& info) { return "command" + std::to_string(info.index); });

TEST_F(UpdateWizard, CopyEndingCopiesIntoTheCallersFolderAndStartsIt) {
    const QString downloads = dir_.filePath(QStringLiteral("downloads")) + QLatin1Char('/');
    // The files are first put in place in a separate folder, so the caller's own folder must stay
    // untouched until the finish button is clicked.
    list_.LocalLocation = downloads;
    list_.RunAfterDone = QStringLiteral("%Copy%");
    RunDownload();
    ASSERT_TRUE(window_->Downloaded());
    EXPECT_EQ(ReadFile(downloads + QStringLiteral("CorvaClient")), newClient_);
    ExpectOldClientWhole();

    ClickNext();

    ASSERT_TRUE(finished_);
    EXPECT_EQ(ReadFile(caller_), newClient_);
    EXPECT_EQ(ReadFile(app_ + QStringLiteral("lang/zh/ui.qm")), newTexts_);
    ASSERT_EQ(started_.size(), 1u);
    // With "%Copy%" there is no command line to take arguments from, so the caller is started
    // bare.
    EXPECT_EQ(started_[0].program, caller_);
    EXPECT_TRUE(started_[0].arguments.isEmpty());
}

TEST_F(UpdateWizard, CancelOnTheFinishPageStartsNothing) {
    answers_ = {true};
    RunDownload();
    ASSERT_TRUE(window_->Downloaded());

    // Closing on the finish page still asks the cancel question. A yes prevents the restart but
    // does not undo the update: the new files stay in place.
    window_->close();

    ASSERT_TRUE(finished_);
    EXPECT_TRUE(window_->Cancelled());
    EXPECT_TRUE(started_.empty());
    EXPECT_EQ(ReadFile(caller_), newClient_);
}

TEST_F(UpdateWizard, BackFromTheFinishPageDoesNotFetchAgain) {
    RunDownload();
    ASSERT_TRUE(window_->Downloaded());

    QTest::mouseClick(Button("btnPrev"), Qt::LeftButton);
    ClickNext();

    EXPECT_EQ(window_->windowTitle(), QStringLiteral("客户端升级 - 下载完成"));
    // Two requests, one for each file, show that passing the download page a second time fetched
    // nothing.
    EXPECT_EQ(server_.requests.size(), 2);
}

TEST_F(UpdateWizard, ListWithoutFilesGoesStraightToTheFinishPage) {
    // With no entries there is nothing to wait for: the wizard must report the download as done
    // without a request and cope with a total of zero.
    list_.Files.clear();
    list_.TotalSize = 0;
    RunDownload();

    EXPECT_TRUE(window_->Downloaded());
    EXPECT_TRUE(server_.requests.isEmpty());
    ExpectOldClientWhole();
}

}  // namespace
