/*
 * Runs ReplaceFiles and IsInsideFolder on real files in a temporary folder made anew for each
 * test. A test builds a small tree with Write, or with folders and links, makes its calls and then
 * looks at what is on disk. Folder listings are compared as well as contents, because the swap
 * works through hidden files beside the targets, and a leftover would show up only there.
 */
#include "updaters/update/update_files.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

class UpdateFilesTest : public ::testing::Test {
protected:
    QString Path(const QString& name) const { return dir_.filePath(name); }

    // Missing parent folders are made first, so a name like "app/doc/x" needs no preparation.
    // ASSERT_TRUE leaves only this helper: after a failed open the test is marked failed but still
    // runs on.
    void Write(const QString& name, const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(Path(name)).absolutePath());
        QFile file(Path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // A file that cannot be opened reads as "<missing>", so an absent file is not mistaken for an
    // empty one.
    QByteArray Read(const QString& name) const {
        QFile file(Path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    // Names in the folder, hidden ones included, to see that nothing of the
    // work is left behind.
    QStringList Entries(const QString& folder) const {
        return QDir(Path(folder)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    QTemporaryDir dir_;
};

TEST_F(UpdateFilesTest, ReplacesAndCreatesFilesKeepingPermissions) {
    Write(QStringLiteral("new/client"), "new client");
    Write(QStringLiteral("new/readme"), "new readme");
    Write(QStringLiteral("app/client"), "old client");
    // Installed read-only: the new file stays runnable and can itself be
    // replaced next time.
    QFile::setPermissions(Path(QStringLiteral("app/client")),
                          QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup);

    QString error;
    ASSERT_TRUE(ReplaceFiles({{Path(QStringLiteral("new/client")), Path(QStringLiteral("app/client"))},
                              {Path(QStringLiteral("new/readme")), Path(QStringLiteral("app/doc/zh/readme"))}},
                             &error))
        << error.toStdString();

    EXPECT_EQ(Read(QStringLiteral("app/client")), "new client");
    EXPECT_EQ(Read(QStringLiteral("app/doc/zh/readme")), "new readme");
    // The old mode was 0550 and the owner's write bit is added, which gives 0750. WriteGroup and
    // ExeOther are in the mask to show that nothing more was granted.
    EXPECT_EQ(QFileInfo(Path(QStringLiteral("app/client"))).permissions() &
                  (QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup |
                   QFile::WriteGroup | QFile::ExeOther),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup);
    EXPECT_EQ(Entries(QStringLiteral("app")), (QStringList{QStringLiteral("client"), QStringLiteral("doc")}));
    // The source is copied, not moved, so it is still there.
    EXPECT_EQ(Read(QStringLiteral("new/client")), "new client");
}

TEST_F(UpdateFilesTest, AFailingRenameBringsBackEveryOldFile) {
    Write(QStringLiteral("new/a"), "new a");
    Write(QStringLiteral("new/b"), "new b");
    Write(QStringLiteral("new/c"), "new c");
    Write(QStringLiteral("app/a"), "old a");
    Write(QStringLiteral("app/b"), "old b");
    // The place where b would be moved aside is taken by a folder with a
    // file in it: b cannot move after a is already in place.
    Write(QStringLiteral("app/.b.update-old/keep"), "x");

    QString error;
    // All three files are staged first and a is swapped. The move of b then fails, so c is never
    // placed. Undoing has to put the old a back and delete the staged copies of b and c.
    EXPECT_FALSE(ReplaceFiles({{Path(QStringLiteral("new/a")), Path(QStringLiteral("app/a"))},
                               {Path(QStringLiteral("new/b")), Path(QStringLiteral("app/b"))},
                               {Path(QStringLiteral("new/c")), Path(QStringLiteral("app/c"))}},
                              &error));
    EXPECT_TRUE(error.contains(QStringLiteral("app/b"))) << error.toStdString();
    EXPECT_EQ(Read(QStringLiteral("app/a")), "old a");
    EXPECT_EQ(Read(QStringLiteral("app/b")), "old b");
    // There is no c, since it had no old file, and the only hidden entry is the folder planted
    // above.
    EXPECT_EQ(Entries(QStringLiteral("app")),
              (QStringList{QStringLiteral(".b.update-old"), QStringLiteral("a"), QStringLiteral("b")}));
}

TEST_F(UpdateFilesTest, AFolderInTheWayRefusesTheWholeReplacement) {
    Write(QStringLiteral("new/a"), "new a");
    Write(QStringLiteral("new/b"), "new b");
    Write(QStringLiteral("app/a"), "old a");
    Write(QStringLiteral("app/b/inside"), "x");

    QString error;
    // The folder b is found while staging, before any target is renamed. By then the hidden copy
    // of a exists already, so the listing below also checks that it is removed.
    EXPECT_FALSE(ReplaceFiles({{Path(QStringLiteral("new/a")), Path(QStringLiteral("app/a"))},
                               {Path(QStringLiteral("new/b")), Path(QStringLiteral("app/b"))}},
                              &error));
    EXPECT_EQ(Read(QStringLiteral("app/a")), "old a");
    EXPECT_EQ(Read(QStringLiteral("app/b/inside")), "x");
    EXPECT_EQ(Entries(QStringLiteral("app")), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
}

TEST_F(UpdateFilesTest, LinksLeadingOutOfTheFolderAreSeen) {
    QDir().mkpath(Path(QStringLiteral("app/lib")));
    QDir().mkpath(Path(QStringLiteral("elsewhere")));
    QFile::link(Path(QStringLiteral("elsewhere")), Path(QStringLiteral("app/out")));
    QFile::link(Path(QStringLiteral("app/lib")), Path(QStringLiteral("app/in")));
    // The link is created although its target does not exist. A file written through it would
    // appear outside app.
    QFile::link(Path(QStringLiteral("nowhere")), Path(QStringLiteral("app/dangling")));
    const QString app = Path(QStringLiteral("app"));

    // For "app/lib/new/deeper/x.so" only app/lib exists, so that part decides. "app/in/x.so"
    // resolves to app/lib/x.so and stays inside, while "app/out/new/x" resolves to
    // elsewhere/new/x. The folder does not count as inside itself, and "app-other" only shares the
    // first letters of its name.
    const struct {
        const char* path;
        bool inside;
    } cases[] = {
        {"app/client", true},     {"app/lib/new/deeper/x.so", true}, {"app/in/x.so", true},  {"app/out/x", false},
        {"app/out/new/x", false}, {"app/dangling", false},           {"elsewhere/x", false}, {"app", false},
        {"app-other/x", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsInsideFolder(app, Path(QString::fromLatin1(c.path))), c.inside) << c.path;
}

}  // namespace
