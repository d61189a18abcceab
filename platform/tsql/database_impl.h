#pragma once
// Shared state of a database: its catalog and the statement cache that its
// sessions use.
#include "platform/tsql/ast.h"
#include "platform/tsql/catalog.h"
#include "platform/tsql/engine.h"
#include "platform/tsql/kept_results.h"
#include "platform/tsql/translator.h"

#include <map>
#include <memory>
#include <atomic>
#include <mutex>
#include <shared_mutex>
#include <optional>
#include <string>
#include <unordered_map>

struct sqlite3;

namespace tsql {

// A parsed batch with the translations of its statements, each valid for
// the catalog version it was made for.
struct Program {
    std::vector<ast::StatementPtr> statements;
    struct Cached {
        std::uint64_t version = 0;
        std::shared_ptr<const Translation> translation;
    };
    std::unordered_map<const void*, Cached> translations;  // by statement or condition node
};

struct Database::Impl {
    std::string path;
    std::string name;
    DatabaseOptions options;

    // Writes of its tables by all sessions, for the results they keep, and
    // the rows those writes changed.
    WriteClock writeClock;
    ChangeLog changeLog;

    std::mutex mutex;  // guards the catalog and the database list
    std::shared_ptr<const Catalog> catalog;
    std::uint64_t catalogVersion = 1;
    std::function<std::vector<std::string>()> databaseList;
    // The version of `catalog`, readable without the lock: a session keeps
    // the catalog it last took while this stays the same.
    std::atomic<std::uint64_t> publishedVersion{1};

    // Guards the caches of programs, shapes and translations: every
    // statement of every session looks them up, and only new texts write.
    std::shared_mutex cacheMutex;
    std::unordered_map<std::string, std::shared_ptr<Program>> programs;

    // Translations that any text of the same shape can run (literals as
    // parameters), by shape key.
    struct ShapeEntry {
        std::uint64_t version = 0;
        std::shared_ptr<const Translation> translation;
        bool dataChange = false;
    };
    std::unordered_map<std::string, ShapeEntry> shapes;

    std::shared_ptr<Program> FindProgram(const std::string& key);
    std::optional<ShapeEntry> FindShape(const std::string& key, std::uint64_t version);
    void StoreShape(const std::string& key, ShapeEntry entry);

    std::shared_ptr<const Catalog> CurrentCatalog();
    void ReloadCatalog(sqlite3* db);
    std::shared_ptr<Program> ProgramFor(const std::string& key, std::string_view text);
    // The translation of a node of a program for the current catalog.
    std::shared_ptr<const Translation> CachedTranslation(Program& p, const void* node, std::uint64_t version);
    void StoreTranslation(Program& p, const void* node, std::uint64_t version, std::shared_ptr<const Translation> t);
};

// Opens a connection on the file with the engine's settings; `state` as
// for ConfigureConnection.
sqlite3* OpenConnection(const std::string& path, bool create, const DatabaseOptions& options,
                        struct ConnectionState* state);

}  // namespace tsql
