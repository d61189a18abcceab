#pragma once
// The keys of section System of the client's sys.ini that windows keep
// between runs: the sales entry's company text and last choices, the last
// chosen bank. They go through the process's one configuration object, so
// that the shell's own saves neither lose nor undo them; a window run
// without it (on its own, as in a test) opens the file beside the program
// for the while.
#include <QString>

#include <memory>
#include <string>

class TCFGer;

namespace modules {

class SystemSettings {
public:
    SystemSettings();
    ~SystemSettings();
    SystemSettings(const SystemSettings&) = delete;
    SystemSettings& operator=(const SystemSettings&) = delete;

    // The fallback when the key is missing, empty or (numbers) not a number.
    QString Text(const char* key, const QString& fallback = {}) const;
    int Number(const char* key, int fallback = 0) const;
    bool Flag(const char* key, bool fallback = false) const;

    // Into the in-memory copy; Save puts them on disk.
    void SetText(const char* key, const QString& value);
    void SetNumber(const char* key, int value);
    void SetFlag(const char* key, bool value);

    // Rewrites sys.ini now. Throws std::system_error when it cannot be
    // written (or could not be opened); the file is then as it was.
    void Save();

private:
    TCFGer* System() const;

    std::unique_ptr<TCFGer> own_;
    TCFGer* file_ = nullptr;
    std::string openFailure_;
};

}  // namespace modules
