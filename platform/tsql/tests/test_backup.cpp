// The private instance: data files attached from the data folder, online
// backups that stay consistent while clients write, a failed backup that
// keeps the previous one.
#include "platform/tsql/tests/engine_fixture.h"

#include "platform/tsql/instance.h"
#include "platform/tsql/sqlite_functions.h"

#include <atomic>
#include <fstream>
#include <sqlite3.h>
#include <thread>

namespace tsql::testing {
namespace {

namespace fs = std::filesystem;

// Asks SQLite directly, not through the engine, and gives the first row of the integrity check:
// "ok" for a sound file, else the first problem found. "cannot open" and "no answer" tell a check
// that could not run from one that found damage.
std::string IntegrityOf(const std::string& path) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite usually hands out a handle even when the open fails, so it is released here too;
        // closing null does nothing.
        sqlite3_close(db);
        return "cannot open";
    }
    ConfigureConnection(db, nullptr);  // the collation of the indexes
    sqlite3_stmt* s = nullptr;
    std::string result = "no answer";
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
        result = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    // The text was copied into `result` above, as SQLite's pointer dies with the statement.
    // Finalizing must come before the close, which refuses while a statement is open.
    sqlite3_finalize(s);
    sqlite3_close(db);
    return result;
}

std::string ReadFile(const fs::path& p) {
    // Binary mode keeps the bytes as they are. A file that cannot be opened reads as empty, with
    // no error.
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class BackupTest : public EngineTest {
protected:
    void SetUp() override {
        // The base opens `db` and `s`, so it must run before the table is made.
        EngineTest::SetUp();
        s->ExecuteBatch(
            "create table Stock (id int identity(1,1), Pmodel varchar(20), Batch int, q decimal(18,2))\n"
            "create index IX_Stock_Pmodel on Stock(Pmodel)");
    }
};

// Backs up while another thread writes, then looks for traces of a half-copied transaction in the
// last copy.
TEST_F(BackupTest, BackupDuringConcurrentWritesIsConsistent) {
    std::atomic<bool> stop{false};
    std::atomic<int> batches{0};
    std::thread writer([&] {
        // The writer has a session of its own; `s` stays with the test's thread.
        auto w = db->OpenSession();
        for (int b = 0; !stop; ++b) {
            // Ten rows per transaction: a consistent copy holds whole batches only.
            w->RunInTransaction([&](Session& t) {
                // Batch 2, for example, writes M20 to M29, each with Batch 2.
                for (int i = 0; i < 10; ++i)
                    t.Execute("insert into Stock(Pmodel,Batch,q) values('M" + std::to_string(b * 10 + i) + "'," +
                              std::to_string(b) + ",1.5)");
            });
            // Counted after RunInTransaction returns, so the wait below sees finished batches
            // only.
            ++batches;
        }
    });
    while (batches < 20) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const fs::path target = folder.Path() / "mybak.bak";
    // The second and third rounds replace a file that already exists.
    for (int round = 0; round < 3; ++round) db->Backup(target.string());
    // The flag is tested between batches, so the last one runs to its end. Without the join,
    // destroying the running thread would end the process.
    stop = true;
    writer.join();

    EXPECT_EQ(IntegrityOf(target.string()), "ok");
    auto copy = Database::Open(target.string());
    auto cs = copy->OpenSession();
    ResultSet r = cs->Query("select count(*), count(distinct Batch), sum(q) from Stock");
    std::int64_t rows = r.rows[0][0].integer, distinctBatches = r.rows[0][1].integer;
    EXPECT_GT(rows, 0);
    // A copy cut inside a batch would hold a Batch value with fewer than ten rows.
    EXPECT_EQ(rows, distinctBatches * 10);
    // Each row adds 1.50, which is 150 at scale 2: 200 rows give 30000, read as 300.00.
    EXPECT_EQ(r.rows[0][2], Value::Dec(rows * 150, 2));
    // The writer only inserts and has ended, so the live table cannot hold fewer rows than a copy.
    EXPECT_LE(rows, std::stoll(One("select count(*) from Stock")));
    EXPECT_FALSE(fs::exists(folder.Path() / "mybak.bak.partial"));
}

TEST_F(BackupTest, AFailedBackupKeepsThePreviousFile) {
    const fs::path target = folder.Path() / "backup.bak";
    db->Backup(target.string());
    std::string before = ReadFile(target);
    // Two unreadable files would both read as "" and compare equal below.
    ASSERT_FALSE(before.empty());
    // This row is missing from the first backup, so a replaced target would no longer equal
    // `before`.
    s->ExecuteBatch("insert into Stock(Pmodel) values('after')");
    // The copy is written beside the target first; make that impossible.
    fs::create_directories(folder.Path() / "backup.bak.partial" / "blocker");
    // The folder under that name is not empty, so a plain remove cannot clear it either.
    EXPECT_THROW(db->Backup(target.string()), Error);
    EXPECT_EQ(ReadFile(target), before);
    EXPECT_EQ(IntegrityOf(target.string()), "ok");
}

TEST(Instance, AttachesEveryDataFileOfTheFolderAndBacksUp) {
    TempFolder folder;
    fs::path data = folder.Path() / "corvadata";
    {
        fs::create_directories(data / "sub");
        Database::Open((data / "iccorva.db").string(), true)
            ->OpenSession()
            ->ExecuteBatch("create table T (a int) insert into T values(1)");
        // A file one level down shows that the search enters subfolders.
        Database::Open((data / "sub" / "archive.db").string(), true);
        std::ofstream(data / "notes.txt") << "not a database";
        std::ofstream(data / "broken.db") << "not a database either";
    }
    Instance instance;
    ASSERT_TRUE(instance.Start(data.string()));
    // iccorva.db, archive.db and broken.db count by their extension; notes.txt does not.
    EXPECT_EQ(instance.DataFiles().size(), 3u);
    auto attached = instance.AttachAll();
    // broken.db is passed over without stopping the others. The order is checked too: the folder's
    // own file comes before the subfolder's.
    EXPECT_EQ(attached, (std::vector<std::string>{"iccorva", "archive"})) << instance.LastError();
    EXPECT_NE(instance.LastError().find("not a database"), std::string::npos);
    EXPECT_TRUE(instance.AttachDB("iccorva", (data / "iccorva.db").string()));  // attached already: left alone
    // Names are found whatever their case.
    ASSERT_NE(instance.Find("ICCORVA"), nullptr);

    fs::path backup = folder.Path() / "mybak.bak";
    EXPECT_TRUE(instance.BackData("iccorva", backup.string()));
    EXPECT_EQ(IntegrityOf(backup.string()), "ok");
    // An unknown name gives false and a message in LastError, not an exception.
    EXPECT_FALSE(instance.BackData("nosuchdb", backup.string()));
    EXPECT_NE(instance.LastError().find("nosuchdb"), std::string::npos);

    EXPECT_TRUE(instance.Stop());
    // A second Stop has nothing left to stop and says so with false.
    EXPECT_FALSE(instance.Stop());
    EXPECT_EQ(instance.Find("iccorva"), nullptr);
}

}  // namespace
}  // namespace tsql::testing
