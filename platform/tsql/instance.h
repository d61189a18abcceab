#pragma once
// The service's private database instance: a data folder whose database files
// are attached at start, backed up at start and stop, and closed at stop.
#include "platform/tsql/engine.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace tsql {

class Instance {
public:
    // Database files carry this extension; the name without it is the
    // database name ("iccorva.db" is the database "iccorva").
    static constexpr const char* kDataFileExtension = ".db";

    Instance() = default;
    ~Instance();

    // Opens the instance on `dataFolder` (created when missing). Returns true
    // when the folder is usable. Nothing is attached yet.
    bool Start(const std::string& dataFolder);
    // Closes every attached database; true when the instance was running.
    bool Stop();
    bool Running() const;
    // Options of the databases attached or created from now on.
    void SetDatabaseOptions(DatabaseOptions options);

    // Every "*.db" file of the data folder and its subfolders, sorted.
    std::vector<std::string> DataFiles() const;
    // Attaches one database file under `dbname`; a name attached already is
    // left alone and gives true. Failures give false and the message in
    // LastError().
    bool AttachDB(const std::string& dbname, const std::string& dataFilePath);
    // Attaches every data file of the folder; returns the names attached.
    std::vector<std::string> AttachAll();
    // Creates a new empty database file "<dbname>.db" in the data folder and
    // attaches it; an existing file is attached as it is.
    std::shared_ptr<Database> CreateDatabase(const std::string& dbname);

    // The attached database of that name (case-insensitive), or null.
    std::shared_ptr<Database> Find(const std::string& dbname) const;
    std::vector<std::string> DatabaseNames() const;

    // Online backup of `dbname` to `backupPath`; a failure keeps the previous
    // backup file, writes nothing and returns false with LastError() set.
    bool BackData(const std::string& dbname, const std::string& backupPath);

    std::string LastError() const;
    const std::string& DataFolder() const { return folder_; }

private:
    mutable std::mutex mutex_;
    std::string folder_;
    bool running_ = false;
    DatabaseOptions options_;
    std::map<std::string, std::shared_ptr<Database>> databases_;  // key: lower-case name
    std::string lastError_;
};

}  // namespace tsql
