#include "platform/tsql/database_impl.h"

#include "platform/tsql/parser.h"
#include "platform/tsql/process_vfs.h"
#include "platform/tsql/search_index.h"
#include "platform/tsql/sqlite_functions.h"

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <sqlite3.h>
#include <unistd.h>

namespace tsql {

namespace fs = std::filesystem;

namespace {
void ExecOrThrow(sqlite3* db, const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        std::string m = err ? err : sqlite3_errmsg(db);
        sqlite3_free(err);
        throw Error(m);
    }
}

bool HasCatalog(sqlite3* db) {
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE type='table' AND name='sysobjects'", -1, &s, nullptr);
    bool found = s && sqlite3_step(s) == SQLITE_ROW;
    sqlite3_finalize(s);
    return found;
}
// An existing database gets the indexes of its listed columns once, here,
// in one transaction. The indexes only speed searches up: when they cannot
// be built the database opens without them and the next open tries again.
void SyncSearchIndexesAtOpen(sqlite3* db, const std::vector<SearchColumn>& columns) {
    try {
        ExecOrThrow(db, "BEGIN IMMEDIATE");
    } catch (const Error&) {
        return;
    }
    try {
        SyncSearchIndexes(db, columns);
        ExecOrThrow(db, "COMMIT");
    } catch (const Error&) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
}
}  // namespace

sqlite3* OpenConnection(const std::string& path, bool create, const DatabaseOptions& options,
                        ConnectionState* state) {
    // SQLite counts every allocation under one process-wide lock unless told
    // not to; the sessions of the service's threads would queue on it. Too
    // late once SQLite has started (the setting then stays as it was).
    static const int noMemoryCount = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    (void)noMemoryCount;
    sqlite3* db = nullptr;
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
    if (sqlite3_open_v2(path.c_str(), &db, flags, options.heldByProcess ? ProcessHeldVfs() : nullptr) != SQLITE_OK) {
        std::string m = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        throw Error("Cannot open the database file '" + path + "': " + m + ".", 5120);
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, static_cast<int>(options.busyTimeout.count()));
    try {
        // WAL lets readers go on while one writer writes; NORMAL sync is
        // durable at every checkpoint and safe against corruption. Pages are
        // read through a shared memory map: every pooled connection reads
        // the same memory instead of a system call and a private copy per
        // page (writes still go through the file).
        ExecOrThrow(db,
                    "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA cache_size=-32768;"
                    " PRAGMA mmap_size=1073741824; PRAGMA temp_store=MEMORY; PRAGMA foreign_keys=OFF");
        ConfigureConnection(db, state);
    } catch (const Error& e) {
        sqlite3_close(db);
        throw Error("Cannot open the database file '" + path + "': " + e.what(), 5120);
    }
    return db;
}

std::shared_ptr<const Catalog> Database::Impl::CurrentCatalog() {
    std::lock_guard<std::mutex> lock(mutex);
    return catalog;
}

void Database::Impl::ReloadCatalog(sqlite3* db) {
    std::lock_guard<std::mutex> lock(mutex);
    ++catalogVersion;
    catalog = LoadCatalog(db, catalogVersion);
    publishedVersion.store(catalogVersion, std::memory_order_release);
}

std::shared_ptr<Program> Database::Impl::ProgramFor(const std::string& key, std::string_view text) {
    if (auto found = FindProgram(key)) return found;
    auto p = std::make_shared<Program>();
    p->statements = ParseBatch(text);
    // Scripts of this size run once (schema scripts); they are not kept.
    if (key.size() > 65536) return p;
    std::unique_lock lock(cacheMutex);
    if (programs.size() >= options.translationCacheSize) programs.clear();
    auto [it, inserted] = programs.emplace(key, p);
    return it->second;
}

std::shared_ptr<Program> Database::Impl::FindProgram(const std::string& key) {
    std::shared_lock lock(cacheMutex);
    auto it = programs.find(key);
    return it == programs.end() ? nullptr : it->second;
}

std::optional<Database::Impl::ShapeEntry> Database::Impl::FindShape(const std::string& key, std::uint64_t version) {
    std::shared_lock lock(cacheMutex);
    auto it = shapes.find(key);
    if (it == shapes.end() || it->second.version != version) return std::nullopt;
    return it->second;
}

void Database::Impl::StoreShape(const std::string& key, ShapeEntry entry) {
    std::unique_lock lock(cacheMutex);
    if (shapes.size() >= options.translationCacheSize) shapes.clear();
    shapes[key] = std::move(entry);
}

std::shared_ptr<const Translation> Database::Impl::CachedTranslation(Program& p, const void* node,
                                                                     std::uint64_t version) {
    std::shared_lock lock(cacheMutex);
    auto it = p.translations.find(node);
    if (it == p.translations.end() || it->second.version != version) return nullptr;
    return it->second.translation;
}

void Database::Impl::StoreTranslation(Program& p, const void* node, std::uint64_t version,
                                      std::shared_ptr<const Translation> t) {
    std::unique_lock lock(cacheMutex);
    p.translations[node] = {version, std::move(t)};
}

Database::Database(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Database::~Database() = default;

std::shared_ptr<Database> Database::Open(const std::string& path, bool create, DatabaseOptions options) {
    bool exists = fs::exists(path);
    if (!exists && !create) throw Error("Cannot open the database file '" + path + "': the file does not exist.", 5120);
    ConnectionState state;
    state.trusted = true;
    sqlite3* db = OpenConnection(path, create, options, &state);
    auto impl = std::make_unique<Impl>();
    try {
        if (!HasCatalog(db)) {
            sqlite3_stmt* s = nullptr;
            sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_master", -1, &s, nullptr);
            int objects = s && sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int(s, 0) : -1;
            sqlite3_finalize(s);
            if (objects != 0 || !create) throw Error("The file '" + path + "' is not a database of this engine.", 5120);
            CreateCatalogTables(db);
        }
        SyncSearchIndexesAtOpen(db, options.searchColumns);
        impl->catalog = LoadCatalog(db, 1);
    } catch (...) {
        sqlite3_close(db);
        throw;
    }
    sqlite3_close(db);
    impl->path = path;
    impl->name = fs::path(path).stem().string();
    impl->options = options;
    return std::shared_ptr<Database>(new Database(std::move(impl)));
}

const std::string& Database::Path() const {
    return impl_->path;
}
const std::string& Database::Name() const {
    return impl_->name;
}

void Database::SetDatabaseListProvider(std::function<std::vector<std::string>()> provider) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->databaseList = std::move(provider);
}

void Database::Backup(const std::string& targetPath) {
    std::string tmp = targetPath + ".partial";
    std::error_code ec;
    fs::remove(tmp, ec);
    sqlite3* src = nullptr;
    sqlite3* dst = nullptr;
    auto fail = [&](const std::string& why) {
        if (dst) sqlite3_close(dst);
        if (src) sqlite3_close(src);
        fs::remove(tmp, ec);
        throw Error("BACKUP DATABASE is terminating abnormally: " + why, 3013);
    };
    try {
        src = OpenConnection(impl_->path, false, impl_->options, nullptr);
    } catch (const Error& e) {
        fail(e.what());
    }
    if (sqlite3_open_v2(tmp.c_str(), &dst, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
        fail("cannot create '" + tmp + "': " + sqlite3_errmsg(dst));
    // One step copies the whole file from one read snapshot, so the copy is
    // consistent although other sessions keep writing (WAL).
    sqlite3_backup* b = sqlite3_backup_init(dst, "main", src, "main");
    if (!b) fail(sqlite3_errmsg(dst));
    int rc;
    do {
        rc = sqlite3_backup_step(b, -1);
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) sqlite3_sleep(20);
    } while (rc == SQLITE_BUSY || rc == SQLITE_LOCKED);
    sqlite3_backup_finish(b);
    if (rc != SQLITE_DONE) fail(sqlite3_errstr(rc));
    // A backup file stands alone: no WAL beside it.
    char* err = nullptr;
    if (sqlite3_exec(dst, "PRAGMA journal_mode=DELETE", nullptr, nullptr, &err) != SQLITE_OK) {
        std::string m = err ? err : "journal mode";
        sqlite3_free(err);
        fail(m);
    }
    if (sqlite3_close(dst) != SQLITE_OK) {
        dst = nullptr;
        fail("cannot close the backup file");
    }
    dst = nullptr;
    sqlite3_close(src);
    src = nullptr;
    int fd = ::open(tmp.c_str(), O_RDONLY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
    fs::rename(tmp, targetPath, ec);
    if (ec) fail("cannot replace '" + targetPath + "': " + ec.message());
}

}  // namespace tsql
