/*
 * Builds the SQL texts for plans, schedule entries, reviews, shared files and announcements, and
 * checks the names of stored files; nothing here runs a statement. User texts pass through SqlT
 * and numbers through QString::number before they are put into a statement. Placeholders are
 * filled by one arg call with several values, or the pieces are joined afterwards, so a percent
 * sign and digit typed by a user are not taken for a placeholder. Plans and schedule entries share
 * their functions, with Book choosing the table and columns.
 */
#include "CorvaClient/office/office/office_sql.h"

#include "CorvaClient/foundation/baseform/sql_forms.h"
#include "CorvaClient/foundation/records/guarded_batch.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace office {

using baseform::SqlT;

namespace {

// The same name serves reading and deleting; both tables are given the alias p by kWriterJoin.
const char* Table(Book book) {
    return book == Book::Plans ? "tbl_plan" : "tbl_Schedule";
}

// The writer as the account is called now; an entry of an account that is
// gone keeps the name it was written under.
const char* const kWriter = "isnull(u.Username,p.creator) as creator";
// A left join, so entries whose account is gone or whose CreatorID is null stay in the list, with
// u.Username null.
const char* const kWriterJoin = " p left join useraccount u on p.CreatorID=u.UserID";

// SQL binds "and" tighter than "or", so the name is compared only where CreatorID is null. The
// outer brackets keep the whole test one condition.
QString WrittenBy(int writerId, const QString& writerName) {
    return QStringLiteral("(p.CreatorID=%1 or p.CreatorID is null and p.creator=%2)")
        .arg(QString::number(writerId), SqlT(writerName));
}

// The lists' columns, with the texts of their link columns.
QString Columns(Book book, bool own) {
    // The constant texts such as '删除' give each row a caption for its link column; the own lists
    // also get 'addnew'.
    const QString writer = QLatin1String(kWriter);
    if (book == Book::Plans)
        return QStringLiteral("p.id,p.title,p.content,%1,p.createtime,'删除' as del,'修改' as modi").arg(writer) +
               (own ? QStringLiteral(",'新增' as addnew") : QString());
    if (own)
        return QStringLiteral("p.id,p.title,p.content,%1,p.schedate,'删除' as del,'修改' as modi,'新增' as addnew")
            .arg(writer);
    // Other writers' schedule entries are listed without their content but with a review link; the
    // content is read by ReviewLoadSql when one is opened.
    return QStringLiteral("p.id,p.title,%1,p.schedate,'删除' as del,'修改' as modi,'批阅' as review,p.createtime")
        .arg(writer);
}

QString Flag(bool on) {
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

}  // namespace

QString EntryLoadSql(Book book, int id) {
    return (book == Book::Plans
                ? QStringLiteral("select title,content,isprivate from tbl_plan where id=")
                : QStringLiteral("select title,ScheDate,content,isprivate from tbl_Schedule where id=")) +
           QString::number(id);
}

QString EntrySaveSql(Book book, const Entry& e, int writerId, const QString& writerName) {
    // Title and content are joined with their comma here, so one placeholder in the inserts below
    // fills two columns.
    const QString text = SqlT(e.title) + QLatin1Char(',') + SqlT(e.content);
    if (book == Book::Plans) {
        if (e.id <= 0)
            return QStringLiteral("Insert into tbl_plan(title,content,Creator,isprivate,CreatorID)values(%1,%2,%3,%4)")
                .arg(text, SqlT(writerName), Flag(e.isPrivate), QString::number(writerId));
        // An update leaves Creator and CreatorID alone: whoever changes an entry, it stays with
        // the account that wrote it.
        return QStringLiteral("Update tbl_plan set title=%1,content=%2,isprivate=%3 where id=%4")
            .arg(SqlT(e.title), SqlT(e.content), Flag(e.isPrivate), QString::number(e.id));
    }
    // An id of 0 or less means a new entry, as for plans; the schedule statements also carry the
    // day.
    if (e.id <= 0)
        return QStringLiteral(
                   "Insert into tbl_Schedule(Schedate,title,content,Creator,isprivate,CreatorID)values(%1,%2,%3,%4,%5)")
            .arg(baseform::SqlD(e.day), text, SqlT(writerName), Flag(e.isPrivate), QString::number(writerId));
    return QStringLiteral("Update tbl_Schedule set title=%1,content=%2,isprivate=%3,ScheDate=%4 where id=%5")
        .arg(SqlT(e.title), SqlT(e.content), Flag(e.isPrivate), baseform::SqlD(e.day), QString::number(e.id));
}

QString EntryDeleteSql(Book book, int id) {
    return QStringLiteral("delete from %1 where id=%2").arg(QLatin1String(Table(book)), QString::number(id));
}

QString OwnEntriesSql(Book book, int writerId, const QString& writerName) {
    // The condition is appended after arg has run, so a writer name holding something like %1 is
    // not filled in.
    return QStringLiteral("select %1 from %2%3 where ")
               .arg(Columns(book, true), QLatin1String(Table(book)), QLatin1String(kWriterJoin)) +
           WrittenBy(writerId, writerName);
}

QString PublicEntriesSql(Book book, const QString& writerName) {
    // A null isprivate counts as 0, so such entries are public.
    QString sql = QStringLiteral("select %1 from %2%3 where isnull(p.isprivate,0)<>1")
                      .arg(Columns(book, false), QLatin1String(Table(book)), QLatin1String(kWriterJoin));
    // Entries with an account id are compared by the account's present name, those without one by
    // the name stored in the row.
    if (!writerName.isEmpty())
        sql += QStringLiteral(" and (u.Username=%1 or p.CreatorID is null and p.creator=%1)").arg(SqlT(writerName));
    return sql;
}

QString DepartmentPlansSql(int departId, bool newest) {
    // Used as a subquery with "in", so a member of two departments does not have each plan listed
    // twice.
    QString members = QStringLiteral("select userid from user2depart");
    if (departId > 0) members += QStringLiteral(" Where DepartID=") + QString::number(departId);
    QString sql = QStringLiteral(
                      "select %1p.Title,p.Content,isnull(u.Username,p.Creator) as Creator,p.CreateTime from tbl_plan p "
                      "left join useraccount u on (p.CreatorID=u.UserID or p.CreatorID is null and "
                      "p.Creator=u.Username) where u.userid in (%2) and isnull(p.isprivate,0)<>1")
                      .arg(newest ? QStringLiteral("top 20 ") : QString(), members);
    // Without this order "top 20" would return an arbitrary twenty; the highest ids are the latest
    // plans.
    if (newest) sql += QStringLiteral(" order by p.id desc");
    return sql;
}

QString DepartmentsSql() {
    return QStringLiteral("select departid,departname from UserDepart");
}

QString ReviewLoadSql(int id) {
    return QStringLiteral("select title,ScheDate,content,MarkContent,Marker,MarkTime from tbl_Schedule where id=") +
           QString::number(id);
}

QString ReviewSaveSql(int id, const QString& comment, const QString& reviewer, const QDate& day) {
    return QStringLiteral("Update tbl_schedule set MarkContent=%1,Marker=%2,marktime=%3 where ID=%4")
        .arg(SqlT(comment), SqlT(reviewer), baseform::SqlD(day), QString::number(id));
}

// ---- shared files -----------------------------------------------------------------

QString FileQuerySql(const FileSearch& s) {
    // The fixed condition fileid>0 lets each optional filter below start with "and", whichever of
    // them are present. Two unset dates are equal and add no range.
    QString sql = QStringLiteral(
        "select Fileid,Filetype,FileName,Fileext,AddUserName,CreateTime,Remark,FileContent,Fileext from tbl_Files ");
    sql += QStringLiteral(" where fileid>0 ");
    if (!s.user.isEmpty()) sql += QStringLiteral("and(AddUserName=%1)").arg(SqlT(s.user));
    if (!s.key.trimmed().isEmpty())
        sql +=
            QStringLiteral(" and (Filename like %1)").arg(SqlT(QLatin1Char('%') + s.key.trimmed() + QLatin1Char('%')));
    // The last day counts whole, to its last moment.
    if (s.date1 != s.date2)
        sql += QStringLiteral(" and (createtime>=%1 and createtime<%2)")
                   .arg(baseform::SqlD(s.date1), baseform::SqlD(s.date2.addDays(1)));
    if (s.type > 0) sql += QStringLiteral(" and (FileType=%1)").arg(s.type);
    return sql;
}

QString FileInsertSql(const SharedFile& f, const QDateTime& at) {
    // Seven values go into one arg call; chained calls would search the file name and remark again
    // for placeholders.
    return QStringLiteral(
               "insert into Tbl_Files(AddUserName,CreateTime,Filetype,FileName,Fileext,Remark,FileContent)values(%1,%2,"
               "%3,%4,%5,%6,%7)")
        .arg(SqlT(f.addUser), baseform::SqlDT(at), QString::number(f.fileType), SqlT(f.fileName), SqlT(f.ext),
             SqlT(f.remark), SqlT(f.content));
}

QString FileLookupSql(int fileId) {
    return QStringLiteral("Select FileContent,Fileext From Tbl_Files where Fileid=") + QString::number(fileId);
}

QStringList FileDeleteStatements(int fileId) {
    // The order matters: the second statement refers to the delete before it and carries the
    // message for a row that somebody else has already removed.
    return {QStringLiteral("delete from tbl_Files where Fileid=") + QString::number(fileId),
            records::RefuseIfNoRow(QStringLiteral("该文件资料已被删除"))};
}

// Three outcomes: "a.jpeg" gives ".jpeg", "README" gives an empty string and is accepted,
// "model.stepz" gives nullopt because its suffix has five letters. Only the part after the last
// dot counts.
std::optional<QString> StoredExtension(const QString& fileName) {
    const QString suffix = QFileInfo(fileName).suffix();
    if (suffix.isEmpty()) return QString();
    static const QRegularExpression plain(QStringLiteral("^[0-9A-Za-z]{1,4}$"));
    if (!plain.match(suffix).hasMatch()) return std::nullopt;
    return QLatin1Char('.') + suffix;
}

bool IsStoredName(const QString& name) {
    // The pattern has no place for a slash, nor for a dot other than the one before the extension,
    // so a name such as "../sys.ini" cannot lead out of the folder.
    static const QRegularExpression stored(QStringLiteral("^[0-9A-Fa-f]{32}(\\.[0-9A-Za-z]{1,4})?$"));
    return stored.match(name).hasMatch();
}

// ---- announcements -------------------------------------------------------------------

QString AnnouncementListSql() {
    return QStringLiteral("select * from Gonggao");
}

QString AnnouncementInsertSql(const QString& text) {
    // The time is the database server's, so clients with differing clocks still get comparable
    // times.
    return QStringLiteral("insert into Gonggao(content,Createtime)values(%1,getdate())").arg(SqlT(text));
}

QString AnnouncementUpdateSql(int id, const QString& text) {
    return QStringLiteral("update Gonggao set content=%1 where id=%2").arg(SqlT(text), QString::number(id));
}

QString AnnouncementDeleteSql(int id) {
    return QStringLiteral("delete from Gonggao where ID=") + QString::number(id);
}

}  // namespace office
