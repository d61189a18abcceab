/*
 * Keeps the open databases of one data folder in a map keyed by lower-case name and hands them out
 * as shared pointers. Start has to succeed before AttachDB or CreateDatabase opens a file.
 * AttachDB and BackData report an Error through LastError, while CreateDatabase throws it. One
 * non-recursive mutex guards the map, so a method holding it must not call another that locks it.
 */
#include "platform/tsql/instance.h"

#include "platform/tsql/catalog.h"

#include <algorithm>
#include <filesystem>

namespace tsql {

namespace fs = std::filesystem;

Instance::~Instance() {
    Stop();
}

bool Instance::Start(const std::string& dataFolder) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::error_code ec;
    fs::create_directories(dataFolder, ec);
    // The folder's state decides, not the error code: a folder that exists already is as good as a
    // new one.
    if (!fs::is_directory(dataFolder)) {
        lastError_ = "Cannot use the data folder '" + dataFolder + "'.";
        return false;
    }
    folder_ = dataFolder;
    running_ = true;
    return true;
}

bool Instance::Stop() {
    std::lock_guard<std::mutex> lock(mutex_);
    bool was = running_;
    // Drops only the instance's own references; a database that a caller still holds from Find
    // stays open until that caller lets go.
    databases_.clear();
    running_ = false;
    return was;
}

bool Instance::Running() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return running_;
}

void Instance::SetDatabaseOptions(DatabaseOptions options) {
    std::lock_guard<std::mutex> lock(mutex_);
    options_ = std::move(options);
}

// A scan error ends the walk and gives the files found so far.
std::vector<std::string> Instance::DataFiles() const {
    std::vector<std::string> files;
    std::error_code ec;
    if (folder_.empty() || !fs::is_directory(folder_)) return files;
    for (auto it = fs::recursive_directory_iterator(folder_, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (it->is_regular_file() && EqualNoCase(it->path().extension().string(), kDataFileExtension))
            files.push_back(it->path().string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

bool Instance::AttachDB(const std::string& dbname, const std::string& dataFilePath) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!running_) {
        lastError_ = "The database instance is not running.";
        return false;
    }
    std::string key = LowerAscii(dbname);
    // The path is not compared: with a/x.db attached as "x", attaching b/x.db as "x" gives true
    // and leaves a/x.db in place.
    if (databases_.count(key)) return true;
    try {
        auto db = Database::Open(dataFilePath, false, options_);
        // Called later, the provider takes the mutex itself, so nothing may ask for the list while
        // this instance holds it. It also uses this instance by plain pointer.
        db->SetDatabaseListProvider([this] { return DatabaseNames(); });
        databases_[key] = db;
        return true;
    } catch (const Error& e) {
        lastError_ = e.what();
        return false;
    }
}

std::vector<std::string> Instance::AttachAll() {
    std::vector<std::string> attached;
    for (const auto& file : DataFiles()) {
        std::string name = fs::path(file).stem().string();
        if (AttachDB(name, file)) attached.push_back(name);
    }
    return attached;
}

std::shared_ptr<Database> Instance::CreateDatabase(const std::string& dbname) {
    std::string path;
    DatabaseOptions options;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        options = options_;
        if (!running_) throw Error("The database instance is not running.");
        auto it = databases_.find(LowerAscii(dbname));
        if (it != databases_.end()) return it->second;
        path = (fs::path(folder_) / (dbname + kDataFileExtension)).string();
    }
    // Opened outside the lock, from the options and path copied above, so a slow open does not
    // block other callers.
    auto db = Database::Open(path, true, options);
    db->SetDatabaseListProvider([this] { return DatabaseNames(); });
    std::lock_guard<std::mutex> lock(mutex_);
    databases_[LowerAscii(dbname)] = db;
    return db;
}

std::shared_ptr<Database> Instance::Find(const std::string& dbname) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = databases_.find(LowerAscii(dbname));
    return it == databases_.end() ? nullptr : it->second;
}

std::vector<std::string> Instance::DatabaseNames() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::string> names;
    // Gives each database's own name, from its file, which can differ from the name it was
    // attached under.
    for (const auto& [key, db] : databases_) names.push_back(db->Name());
    return names;
}

bool Instance::BackData(const std::string& dbname, const std::string& backupPath) {
    auto db = Find(dbname);
    if (!db) {
        std::lock_guard<std::mutex> lock(mutex_);
        lastError_ = "Database '" + dbname + "' does not exist. Make sure that the name is entered correctly.";
        return false;
    }
    try {
        // The copy runs without the mutex, and the shared pointer keeps the database open even if
        // Stop runs meanwhile.
        db->Backup(backupPath);
        return true;
    } catch (const Error& e) {
        std::lock_guard<std::mutex> lock(mutex_);
        lastError_ = e.what();
        return false;
    }
}

// Success does not clear the message, so it means something only after a call that failed.
std::string Instance::LastError() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return lastError_;
}

}  // namespace tsql
