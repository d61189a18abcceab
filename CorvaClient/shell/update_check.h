#pragma once
// The client update check run at every press of the login button: the feed
// names the newest version and its files; the files that differ from those
// beside the client go into "Update.xml" for the download updater.
#include <QString>

class QWidget;

namespace shell {

// major, minor and release joined as decimal text and read as a number
// (2.3.15.7 gives 2315); 0 when the program carries no version record.
int OwnVersionNumber(const QString& programPath);

struct UpdateCheckOptions {
    QString feedBase;    // scheme and host before "tools/corvaclient.xml"
    QString appDir;      // the client's folder, ending in "/"
    QString callerPath;  // full path of the client program
    int ownVersion = 0;
    // The feed names the files that replace the client's programs and their
    // digests: only HTTPS unless plain HTTP is explicitly allowed.
    bool allowPlainHttp = false;
};

struct UpdateList {
    bool written = false;  // "Update.xml" was written: an update is needed
    QString versionText;
};

// Fetches the feed and writes "Update.xml" with the changed files only.
// Blocking: runs on a worker thread. Throws std::runtime_error when the feed
// is not a well-formed document or its address is plain HTTP unallowed.
UpdateList PrepareUpdateList(const UpdateCheckOptions& options);

// The whole check: the list prepared off the GUI thread, the question asked
// on it, the updater started on agreement. -1 when the updater was started
// (the client must end), else 0.
int RunUpdateCheck(QWidget* owner, const UpdateCheckOptions& options);

// The updater's file name beside the client, and the copy that is started.
inline constexpr const char* kUpdaterName = "Update";
inline constexpr const char* kUpdaterCopyName = "Update1";
inline constexpr const char* kUpdateListName = "Update.xml";

}  // namespace shell
