/*
 * Feeds small XML texts to LoadUpdateList through a temporary file and checks what is read, what
 * is refused and with which error. The path and address rules behind it, ConfinedLocalPath and
 * AddressAllowed, are also called directly with tables of cases, as is PlainHttpAllowed with
 * settings files. Entry and ListXml build a valid list, so that a refusal case can differ from it
 * in one detail.
 */
#include "updaters/update/update_list.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

// 32 hexadecimal digits, the form of an MD5. No file is hashed in these tests, so only the form
// matters.
const QString kDigest = QStringLiteral("0123456789ABCDEF0123456789ABCDEF");

// The texts go in unescaped, so a caller with markup characters must escape them first. Passing {}
// as md5 leaves an empty MD5 element rather than none.
QString Entry(const QString& path, const QString& size, const QString& md5 = kDigest) {
    return QStringLiteral("<File><Path>%1</Path><Size>%2</Size><MD5>%3</MD5></File>").arg(path, size, md5);
}

// A list as the client leaves it; `files` and `extra` go inside the root.
QString ListXml(const QString& files, const QString& extra = {}, const QString& local = QStringLiteral("/opt/corva/")) {
    // The three texts are filled in by one call of arg, so percent signs inside them, as in
    // %LocalLocation%, are not taken for places to fill. The order of the places differs from that
    // of the parameters: %1 is local, %2 extra and %3 files.
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Update>"
               "<Caller>/opt/corva/CorvaClient</Caller><LocalLocation>%1</LocalLocation>"
               "<RemoteLocation>http://updates.example/client/</RemoteLocation>%2"
               "<Files>%3</Files></Update>")
        .arg(local, extra, files);
}

class UpdateListTest : public ::testing::Test {
protected:
    // The file is closed before loading, so that the buffered bytes are on disk when it is read.
    // EXPECT_TRUE is used because ASSERT_TRUE cannot leave a function that returns a value.
    UpdateListResult Load(const QString& xml) {
        QFile file(dir_.filePath(QStringLiteral("Update.xml")));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(xml.toUtf8());
        file.close();
        return LoadUpdateList(file.fileName());
    }
    QTemporaryDir dir_;
};

TEST_F(UpdateListTest, ReadsTextsFilesAndTotalSize) {
    const auto loaded =
        Load(ListXml(Entry(QStringLiteral("CorvaClient"), QStringLiteral("1000")) +
                         Entry(QStringLiteral("lang\\\\zh\\ui.qm"), QStringLiteral("24")),
                     QStringLiteral("<Title>新版本</Title><DescText>修正</DescText><FinishText>完成</FinishText>"
                                    "<RunAfterDone>%LocalLocation%CorvaClient -x %locallocation%</RunAfterDone>")));
    ASSERT_EQ(loaded.error, UpdateListError::None) << loaded.detail.toStdString();
    const TUpdateList& list = loaded.list;
    EXPECT_EQ(list.Title, QStringLiteral("新版本"));
    EXPECT_EQ(list.DescText, QStringLiteral("修正"));
    EXPECT_EQ(list.FinishText, QStringLiteral("完成"));
    EXPECT_EQ(list.RemoteLocation, QStringLiteral("http://updates.example/client/"));
    // Only the word in its own letter case stands for the folder.
    EXPECT_EQ(list.RunAfterDone, QStringLiteral("/opt/corva/CorvaClient -x %locallocation%"));
    ASSERT_EQ(list.Files.size(), 2);
    // Each backslash becomes one slash and the doubled one stays doubled here. ConfinedLocalPath
    // is what folds such pairs for the path on disk.
    EXPECT_EQ(list.Files[1].Path, QStringLiteral("lang//zh/ui.qm"));
    EXPECT_EQ(list.Files[1].MD5, kDigest);
    // 1000 + 24 from the two entries.
    EXPECT_EQ(list.TotalSize, 1024);
}

TEST_F(UpdateListTest, MissingElementsReadAsEmpty) {
    // The root is called x and is accepted, so its name does not matter. Caller and LocalLocation
    // are given; RemoteLocation and Files may be left out.
    const auto loaded =
        Load(QStringLiteral("<x><Caller>/opt/corva/CorvaClient</Caller>"
                            "<LocalLocation>/opt/corva/</LocalLocation></x>"));
    ASSERT_EQ(loaded.error, UpdateListError::None) << loaded.detail.toStdString();
    EXPECT_TRUE(loaded.list.Files.isEmpty());
    EXPECT_EQ(loaded.list.TotalSize, 0);
    EXPECT_EQ(loaded.list.RunAfterDone, QString());
    EXPECT_EQ(loaded.list.Title, QString());
}

TEST_F(UpdateListTest, MissingOrBrokenFileCannotBeOpened) {
    EXPECT_EQ(LoadUpdateList(dir_.filePath(QStringLiteral("none.xml"))).error, UpdateListError::CannotOpen);
    // XML that breaks off is reported like a file that is not there. Malformed is kept for XML
    // that parses but holds wrong values.
    EXPECT_EQ(Load(QStringLiteral("<Update><Caller>")).error, UpdateListError::CannotOpen);
}

// `what` becomes the name of the test, so it has to be unique and made of letters, digits and
// spaces.
struct MalformedCase {
    const char* what;
    QString xml;
};

class MalformedList : public UpdateListTest, public ::testing::WithParamInterface<MalformedCase> {};

TEST_P(MalformedList, IsRefusedWhole) {
    const auto loaded = Load(GetParam().xml);
    EXPECT_EQ(loaded.error, UpdateListError::Malformed);
    EXPECT_FALSE(loaded.detail.isEmpty());
}

// Each list parses as XML and fails on its content. 2147483648 is one more than the largest signed
// 32-bit number. The digest starting with Z has the right length of 32, so only that letter is
// wrong. The blank caller holds a single space, which must count as empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedList,
    ::testing::Values(
        MalformedCase{"size not a number", ListXml(Entry(QStringLiteral("a"), QStringLiteral("12a")))},
        MalformedCase{"size beyond 32 bits", ListXml(Entry(QStringLiteral("a"), QStringLiteral("2147483648")))},
        MalformedCase{"size missing", ListXml(QStringLiteral("<f><Path>a</Path><MD5>%1</MD5></f>").arg(kDigest))},
        MalformedCase{"element holding elements", ListXml({}, QStringLiteral("<Title><b>x</b></Title>"))},
        MalformedCase{"digest missing", ListXml(Entry(QStringLiteral("a"), QStringLiteral("1"), {}))},
        MalformedCase{"digest not hexadecimal", ListXml(Entry(QStringLiteral("a"), QStringLiteral("1"),
                                                              QStringLiteral("Z123456789ABCDEF0123456789ABCDEF")))},
        MalformedCase{"blank caller", QStringLiteral("<u><Caller> </Caller><LocalLocation>/opt/</LocalLocation></u>")},
        MalformedCase{"relative local folder", ListXml({}, {}, QStringLiteral("corva/"))},
        MalformedCase{"remote not HTTP", QStringLiteral("<u><Caller>/c/p</Caller><LocalLocation>/c/</LocalLocation>"
                                                        "<RemoteLocation>file:///etc/</RemoteLocation><Files>%1"
                                                        "</Files></u>")
                                             .arg(Entry(QStringLiteral("a"), QStringLiteral("1")))}),
    [](const auto& info) {
        // Test names may not contain spaces: "size beyond 32 bits" becomes size_beyond_32_bits.
        QString name = QString::fromLatin1(info.param.what);
        return name.replace(QLatin1Char(' '), QLatin1Char('_')).toStdString();
    });

// Paths that would let a list from the network write outside the folder.
class EscapingPath : public UpdateListTest, public ::testing::WithParamInterface<const char*> {};

// The path is refused by the rule itself and again through a whole list, where one bad entry is
// enough to lose the list. Escaping keeps the XML well formed, so that the path alone can cause
// the refusal.
TEST_P(EscapingPath, IsRefused) {
    const QString path = QString::fromUtf8(GetParam());
    EXPECT_FALSE(ConfinedLocalPath(QStringLiteral("/opt/corva/"), path).has_value());
    const auto loaded = Load(ListXml(Entry(path.toHtmlEscaped(), QStringLiteral("1"))));
    EXPECT_EQ(loaded.error, UpdateListError::Malformed);
}

// Backslash forms are here because backslashes are read as slashes. "lib/../../evil" goes down one
// folder and up two, ending at /opt/evil. The empty path, ".", "./" and "a/.." all come out as the
// folder itself and so name no file. Drive letters are refused with and without a slash after the
// colon.
INSTANTIATE_TEST_SUITE_P(Cases, EscapingPath,
                         ::testing::Values("../evil", "..\\evil", "lib/../../evil", "/etc/passwd", "\\etc\\passwd",
                                           "C:\\Windows\\evil.exe", "c:evil", "", ".", "./", "a/.."));

TEST(ConfinedLocalPath, KeepsInnocentPathsBelowTheFolder) {
    const struct {
        const char* listed;
        const char* local;
    } cases[] = {
        {"CorvaClient", "/opt/corva/CorvaClient"},
        {"lib\\\\plugins\\x.so", "/opt/corva/lib/plugins/x.so"},
        {"./lib/./a..b", "/opt/corva/lib/a..b"},
        {"报表/销售单.xml", "/opt/corva/报表/销售单.xml"},
    };
    // Dots count as a step up only when they are a whole path part, so "a..b" is an ordinary name.
    // An empty optional never equals a string, so a refusal fails the comparison too.
    for (const auto& c : cases)
        EXPECT_EQ(ConfinedLocalPath(QStringLiteral("/opt/corva/"), QString::fromUtf8(c.listed)),
                  QString::fromUtf8(c.local))
            << c.listed;
}

TEST(AddressAllowed, IsHttpsUnlessPlainHttpIsAllowed) {
    // The setting opens up http and nothing else: ftp, file and an address without a scheme stay
    // refused. The scheme is matched in either letter case.
    const struct {
        const char* url;
        bool refused;  // without the setting
        bool allowed;  // with it
    } cases[] = {
        {"https://updates.example/client/a", false, true},
        {"HTTPS://updates.example/client/a", false, true},
        {"http://updates.example/client/a", true, true},
        {"ftp://updates.example/client/a", true, false},
        {"file:///etc/passwd", true, false},
        {"updates.example/client/a", true, false},
    };
    // Note that `refused` is the opposite of the expected result while `allowed` is the result
    // itself. For http both are true: the first call must return false, the second true.
    for (const auto& c : cases) {
        EXPECT_EQ(AddressAllowed(QString::fromUtf8(c.url), false), !c.refused) << c.url;
        EXPECT_EQ(AddressAllowed(QString::fromUtf8(c.url), true), c.allowed) << c.url;
    }
}

TEST(PlainHttpAllowed, IsTheClientsSettingBesideTheUpdater) {
    QTemporaryDir dir;
    // Without a sys.ini plain HTTP is off, and asking must not create the file.
    EXPECT_FALSE(PlainHttpAllowed(dir.path()));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("sys.ini"))));
    // Of these texts only the value 1 under [System] turns it on. An empty value, 0, or the same
    // key in another section leaves it off.
    for (const auto& [text, allowed] :
         {std::pair{"[System]\r\nAllowPlainHttp=1\r\n", true}, std::pair{"[System]\r\nAllowPlainHttp=\r\n", false},
          std::pair{"[System]\r\nAllowPlainHttp=0\r\n", false}, std::pair{"[Other]\r\nAllowPlainHttp=1\r\n", false}}) {
        QFile file(dir.filePath(QStringLiteral("sys.ini")));
        // The same file is rewritten in each round, so the old text has to be cut off first.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
        file.close();
        EXPECT_EQ(PlainHttpAllowed(dir.path()), allowed) << text;
    }
}

}  // namespace
