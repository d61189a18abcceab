#pragma once
// The statements of plans, schedules, shared files and announcements. Texts
// are stored as the user typed them. A plan or schedule entry belongs to
// its writer's account id, so renaming an account takes its entries along;
// entries written before the id was kept are matched by the name.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace office {

// Plans and schedule entries are twins; a schedule entry has a day.
enum class Book { Plans, Schedule };

struct Entry {
    int id = 0;  // > 0: the stored entry changed
    QString title;
    QString content;
    bool isPrivate = false;
    QDate day;  // schedule entries only
};

QString EntryLoadSql(Book book, int id);
QString EntrySaveSql(Book book, const Entry& entry, int writerId, const QString& writerName);
QString EntryDeleteSql(Book book, int id);
// The writer's own entries, private ones too.
QString OwnEntriesSql(Book book, int writerId, const QString& writerName);
// Everybody's public entries, or one writer's (by account name) when given.
QString PublicEntriesSql(Book book, const QString& writerName);
// The public plans of department members: the newest 20 of all, or all of
// one department (departId > 0), or all of every department (departId 0
// with `newest` false).
QString DepartmentPlansSql(int departId, bool newest);
QString DepartmentsSql();
QString ReviewLoadSql(int id);
QString ReviewSaveSql(int id, const QString& comment, const QString& reviewer, const QDate& day);

// ---- shared files -----------------------------------------------------------------

struct FileSearch {
    QString user;  // empty: everybody's files
    QString key;   // part of the file name; trimmed
    QDate date1, date2;
    int type = 0;  // 0 all, 1 pictures, 2 documents
};
QString FileQuerySql(const FileSearch& search);

struct SharedFile {
    QString addUser;
    int fileType = 1;
    QString fileName;  // without folder
    QString ext;       // with its dot, or empty
    QString remark;
    QString content;  // MD5 text, the stored name without extension
};
QString FileInsertSql(const SharedFile& file, const QDateTime& at);
QString FileLookupSql(int fileId);
QStringList FileDeleteStatements(int fileId);

// The extension the file store keeps for a file name (with its dot, at most
// five characters); nothing when the name's extension is longer or holds
// more than letters and digits.
std::optional<QString> StoredExtension(const QString& fileName);
// True for the names the store hands out: 32 hexadecimal digits and an
// extension as above. Anything else in a row was not written by an upload.
bool IsStoredName(const QString& name);

// ---- announcements -------------------------------------------------------------------

QString AnnouncementListSql();
QString AnnouncementInsertSql(const QString& text);
QString AnnouncementUpdateSql(int id, const QString& text);
QString AnnouncementDeleteSql(int id);

}  // namespace office
