// The update check against a feed served on loopback: which files go into
// "Update.xml", and what the user's answer starts.
#include "testing/feed_server.h"
#include "remotedata/crypto/md5.h"
#include "testing/shell_fixture.h"
#include "CorvaClient/shell/update_check.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>

namespace {

// Gives the digest in the same letter case as FileMD5Hex gives for a local file. The check
// compares the two texts exactly, so with this helper equal content counts as unchanged.
std::string Md5(const std::string& bytes) {
    return MD5DigestToHex(MD5OfBytes(bytes));
}

// Gives a test its own feed on loopback and options that point at it and at the client folder. A
// test puts files beside the client with Local, describes the newest version with Publish, runs
// the check with options, and reads the outcome back with ListedPaths. Tests may change options
// after SetUp, before they call the check.
class UpdateCheckTest : public shelltest::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        options.feedBase = QString::fromStdString(feed.Base());
        options.appDir = ClientFolder();
        options.callerPath = ClientFolder() + QStringLiteral("CorvaClient");
        // The feed has to publish more than this to count as newer: 2316 offers an update, while
        // 2315 and 2300 do not.
        options.ownVersion = 2315;
        // The feed on loopback speaks plain HTTP.
        options.allowPlainHttp = true;
    }
    void Local(const std::string& name, const std::string& bytes) {
        svctest::PutFile(ClientFolder().toStdString() + name, bytes);
    }
    // A feed listing name=new content pairs, MD5 as given or of the content.
    void Publish(int version, const std::vector<std::pair<std::string, std::string>>& files, bool lowerCase = false) {
        std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?><Update><Version>" + std::to_string(version) +
                          "</Version><VersionText>Faster stock query</VersionText>"
                          "<RemoteLocation>http://example.invalid/client/</RemoteLocation><Title>T</Title><Files>";
        for (const auto& [name, content] : files) {
            std::string md5 = Md5(content);
            // Content and size stay true to the file, so the letter case is the one thing that can
            // make the digests differ.
            if (lowerCase) md5 = QString::fromStdString(md5).toLower().toStdString();
            xml += "<File><Path>" + name + "</Path><MD5>" + md5 + "</MD5><Size>" + std::to_string(content.size()) +
                   "</Size></File>";
        }
        // The check has no use for Extra. It is there to show that elements it does not know are
        // carried over into the written list.
        xml += "</Files><Extra>kept</Extra></Update>";
        // Must be the path that PrepareUpdateList appends to feedBase, or the check finds no feed.
        feed.Serve("/tools/corvaclient.xml", xml);
    }
    QString ListPath() const { return ClientFolder() + QStringLiteral("Update.xml"); }
    QStringList ListedPaths() {
        QFile file(ListPath());
        // A missing list yields one marker entry instead of an empty list, so a comparison of
        // paths cannot mistake "nothing written" for "written without files".
        if (!file.open(QIODevice::ReadOnly)) return {QStringLiteral("<no file>")};
        QDomDocument doc;
        doc.setContent(file.readAll());
        QStringList paths;
        QDomElement files = doc.documentElement().firstChildElement(QStringLiteral("Files"));
        for (QDomElement e = files.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
            paths << e.firstChildElement(QStringLiteral("Path")).text();
        return paths;
    }
    svctest::FeedServer feed;
    shell::UpdateCheckOptions options;
};

// Two of five files differ, and they stand apart in the feed, so the test shows both that
// unchanged entries between them are dropped and that the order of the rest survives the removal.
TEST_F(UpdateCheckTest, ListsExactlyTheChangedFilesInFeedOrder) {
    Local("a.dll", "A");
    Local("b.dll", "B-old");
    Local("c.dll", "C");
    Local("sub/d.dat", "D-old");
    Local("e.dll", "E");
    Publish(2316, {{"a.dll", "A"}, {"b.dll", "B-new"}, {"c.dll", "C"}, {"sub\\d.dat", "D-new"}, {"e.dll", "E"}});
    const shell::UpdateList list = shell::PrepareUpdateList(options);
    ASSERT_TRUE(list.written);
    EXPECT_EQ(list.versionText, QStringLiteral("Faster stock query"));
    // The local file lies at "sub/d.dat" but the feed writes a backslash. The slash is changed for
    // the lookup alone, so the listed path keeps the feed's spelling.
    EXPECT_EQ(ListedPaths(), QStringList({QStringLiteral("b.dll"), QStringLiteral("sub\\d.dat")}));
    QFile file(ListPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QDomDocument doc;
    ASSERT_TRUE(doc.setContent(file.readAll()));
    // The published feed has neither Caller nor LocalLocation, so both elements must have been
    // created by the check.
    EXPECT_EQ(doc.documentElement().firstChildElement(QStringLiteral("Caller")).text(), options.callerPath);
    EXPECT_EQ(doc.documentElement().firstChildElement(QStringLiteral("LocalLocation")).text(), ClientFolder());
    EXPECT_EQ(doc.documentElement().firstChildElement(QStringLiteral("Extra")).text(), QStringLiteral("kept"));
}

// One reason for writing no list. In the two version cases the file content differs, so the
// version alone must stop the check; in the third the version is newer and the equal file must
// stop it.
struct NoListCase {
    const char* label;
    int feedVersion;
    bool sameFiles;
};

class NoUpdateTest : public UpdateCheckTest, public ::testing::WithParamInterface<NoListCase> {};

TEST_P(NoUpdateTest, WritesNothing) {
    Local("a.dll", "A");
    Publish(GetParam().feedVersion, {{"a.dll", GetParam().sameFiles ? "A" : "A2"}});
    EXPECT_FALSE(shell::PrepareUpdateList(options).written);
    EXPECT_FALSE(QFile::exists(ListPath()));
    EXPECT_TRUE(messages.isEmpty());
}

// The label becomes part of the test's name, so it may hold only letters, digits and underscores
// and must be unique.
INSTANTIATE_TEST_SUITE_P(Cases, NoUpdateTest,
                         ::testing::Values(NoListCase{"same_version", 2315, false},
                                           NoListCase{"older_feed", 2300, false},
                                           NoListCase{"files_unchanged", 2316, true}),
                         [](const auto& info) { return std::string(info.param.label); });

// The file a.dll has the same content on both sides, but its lower-case digest is not the same
// text as the local one, so it is listed. The file new.dll has no local counterpart and is listed
// without a digest being taken.
TEST_F(UpdateCheckTest, LowerCaseDigestsAndMissingFilesCountAsChanged) {
    Local("a.dll", "A");
    Publish(2316, {{"a.dll", "A"}, {"new.dll", "N"}}, true);
    ASSERT_TRUE(shell::PrepareUpdateList(options).written);
    EXPECT_EQ(ListedPaths(), QStringList({QStringLiteral("a.dll"), QStringLiteral("new.dll")}));
}

TEST_F(UpdateCheckTest, UnreachableOrBrokenFeedLetsTheLoginGoOn) {
    const svctest::RefusingPort refusing;
    options.feedBase = QString::fromStdString(refusing.Url());
    EXPECT_EQ(shell::RunUpdateCheck(nullptr, options), 0);
    options.feedBase = QString::fromStdString(feed.Base());
    // The root element is left open, so parsing fails. The version is far above 2315, which leaves
    // the broken document as the reason why no update is offered.
    feed.Serve("/tools/corvaclient.xml", "<Update><Version>9999</Version><Files>");
    EXPECT_EQ(shell::RunUpdateCheck(nullptr, options), 0);
    EXPECT_FALSE(QFile::exists(ListPath()));
}

TEST_F(UpdateCheckTest, APlainHttpFeedIsNotAskedUnlessAllowed) {
    Publish(2316, {{"a.dll", "A"}});
    options.allowPlainHttp = false;
    EXPECT_EQ(shell::RunUpdateCheck(nullptr, options), 0);
    // Zero requests show that the address is refused before the fetch, not that a fetched reply
    // was thrown away.
    EXPECT_EQ(feed.Requests(), 0);
    EXPECT_FALSE(QFile::exists(ListPath()));
    EXPECT_TRUE(messages.isEmpty());
}

// Walks through three answers in turn: a refusal, an agreement with no updater present, and an
// agreement with one. The file a.dll is missing beside the client, so every run writes the list
// and asks.
TEST_F(UpdateCheckTest, AnswerDecidesWhetherTheUpdaterStarts) {
    Publish(2316, {{"a.dll", "A"}});
    answers = {false};
    EXPECT_EQ(shell::RunUpdateCheck(nullptr, options), 0);
    EXPECT_EQ(messages, QStringList{QStringLiteral("升级提示|升级了如下内容：\rFaster stock query")});
    EXPECT_TRUE(QFile::exists(ListPath())) << "the list stays after a refusal";

    answers = {true};
    EXPECT_EQ(shell::RunUpdateCheck(nullptr, options), 0) << "no updater beside the client";

    const QString marker = ClientFolder() + QStringLiteral("started");
    // Stands in for the updater: a script that writes its first argument into the marker file,
    // which shows both that it ran and what it was given.
    Local("Update", "#!/bin/sh\necho \"$1\" > '" + marker.toStdString() + "'\n");
    QFile::setPermissions(ClientFolder() + QStringLiteral("Update"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    answers = {true};
    EXPECT_EQ(shell::RunUpdateCheck(nullptr, options), -1);
    EXPECT_TRUE(QFile::exists(ClientFolder() + QStringLiteral("Update1"))) << "the copy is what runs";
    // The shell makes the marker before echo writes into it: wait for the
    // line, not for the file.
    QByteArray line;
    // The updater is started detached and RunUpdateCheck does not wait for it, so its output has
    // to be polled for.
    EXPECT_TRUE(svctest::Eventually([&] {
        QFile started(marker);
        line = started.open(QIODevice::ReadOnly) ? started.readAll() : QByteArray();
        return line.endsWith('\n');
    }));
    EXPECT_EQ(line.trimmed(), QByteArray("Update.xml"));
}

}  // namespace
