// A database file held by its process: other processes are kept out while
// it is open, its sessions share their locks and WAL index in memory, and
// the file moves between held and plain openings with nothing lost.
#include "platform/tsql/tests/engine_fixture.h"

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>
#include <vector>

namespace tsql::testing {
namespace {

namespace fs = std::filesystem;

DatabaseOptions Held() {
    DatabaseOptions options;
    options.heldByProcess = true;
    return options;
}

std::int64_t Rows(Database& db, const std::string& table) {
    return db.OpenSession()->Query("select count(*) from " + table).rows.at(0).at(0).integer;
}

// What another process gets when it counts the rows of T with plain SQLite:
// the count, or -1 when the file is locked.
std::int64_t CountInAnotherProcess(const fs::path& file) {
    int fds[2];
    if (::pipe(fds) != 0) return -2;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        sqlite3* raw = nullptr;
        sqlite3_stmt* s = nullptr;
        std::int64_t n = -3;
        if (sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
            const int rc = sqlite3_prepare_v2(raw, "select count(*) from T", -1, &s, nullptr);
            const int step = rc == SQLITE_OK ? sqlite3_step(s) : rc;
            n = step == SQLITE_ROW ? sqlite3_column_int64(s, 0) : (step & 0xFF) == SQLITE_BUSY ? -1 : -4;
        }
        sqlite3_finalize(s);
        sqlite3_close(raw);
        (void)!::write(fds[1], &n, sizeof n);
        ::_exit(0);
    }
    ::close(fds[1]);
    std::int64_t n = -5;
    if (::read(fds[0], &n, sizeof n) != static_cast<ssize_t>(sizeof n)) n = -5;
    ::close(fds[0]);
    ::waitpid(child, nullptr, 0);
    return n;
}

TEST(ProcessHeldFile, OtherProcessesAreKeptOutUntilTheLastSessionCloses) {
    TempFolder folder;
    const fs::path file = folder.Path() / "held.db";
    {
        auto db = Database::Open(file.string(), true, Held());
        db->OpenSession()->ExecuteBatch("create table T (ID int null); insert into T values(1),(2),(3)");
        auto reader = db->OpenSession();
        EXPECT_EQ(reader->Query("select count(*) from T").rows.at(0).at(0).integer, 3);
        EXPECT_EQ(CountInAnotherProcess(file), -1);
        // A second opening in this process shares the file.
        auto again = Database::Open(file.string(), false, Held());
        EXPECT_EQ(Rows(*again, "T"), 3);
    }
    EXPECT_EQ(CountInAnotherProcess(file), 3);
    // The locks and the WAL index never touched a shared-memory file, and
    // the last session folded the WAL back into the database.
    EXPECT_FALSE(fs::exists(file.string() + "-shm"));
    EXPECT_FALSE(fs::exists(file.string() + "-wal"));
}

// The same file opened in turn the way the previous program opens it (plain
// SQLite locks) and held, each time written; one plain opening stops short
// as a crash would, leaving its WAL and shared-memory files behind.
TEST(ProcessHeldFile, AFileMovesBetweenPlainAndHeldOpeningsWithNothingLost) {
    TempFolder folder;
    const fs::path file = folder.Path() / "data.db";
    const fs::path crashed = folder.Path() / "crashed";
    fs::create_directory(crashed);
    {
        auto plain = Database::Open(file.string(), true);
        auto s = plain->OpenSession();
        s->ExecuteBatch("create table T (ID int null, Name varchar(20) null)");
        for (int i = 0; i < 50; ++i) s->Execute("insert into T values(" + std::to_string(i) + ",'plain')");
        for (const char* suffix : {"", "-wal", "-shm"})
            fs::copy_file(file.string() + suffix, (crashed / "data.db").string() + suffix);
    }
    const fs::path copy = crashed / "data.db";
    struct Step {
        bool held;
        int added;
    };
    std::int64_t expected = 50;
    for (Step step : {Step{true, 20}, Step{false, 7}, Step{true, 3}, Step{false, 1}}) {
        auto db = Database::Open(copy.string(), false, step.held ? Held() : DatabaseOptions{});
        ASSERT_EQ(Rows(*db, "T"), expected) << (step.held ? "held" : "plain");
        auto s = db->OpenSession();
        for (int i = 0; i < step.added; ++i) s->Execute("insert into T values(" + std::to_string(i) + ",'next')");
        expected += step.added;
        EXPECT_EQ(Rows(*db, "T"), expected);
    }
    EXPECT_EQ(CountInAnotherProcess(copy), expected);
}

TEST(ProcessHeldFile, SessionsOnManyThreadsSeeEveryCommit) {
    TempFolder folder;
    auto db = Database::Open((folder.Path() / "busy.db").string(), true, Held());
    db->OpenSession()->ExecuteBatch("create table T (ID int null, Thread int null)");
    const int threads = 8, rowsEach = 150;
    std::vector<std::thread> workers;
    std::vector<int> failures(threads, 0);
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&, t] {
            auto s = db->OpenSession();
            std::int64_t seen = 0;
            for (int i = 0; i < rowsEach; ++i) {
                s->Execute("insert into T values(" + std::to_string(i) + "," + std::to_string(t) + ")");
                const std::int64_t mine =
                    s->Query("select count(*) from T where Thread=" + std::to_string(t)).rows.at(0).at(0).integer;
                const std::int64_t all = s->Query("select count(*) from T").rows.at(0).at(0).integer;
                if (mine != i + 1 || all < seen || all < mine) ++failures[static_cast<std::size_t>(t)];
                seen = all;
            }
        });
    for (auto& w : workers) w.join();
    EXPECT_EQ(failures, std::vector<int>(threads, 0));
    EXPECT_EQ(Rows(*db, "T"), threads * rowsEach);
}

}  // namespace
}  // namespace tsql::testing
