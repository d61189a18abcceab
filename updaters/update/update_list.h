#pragma once
// The update list "Update.xml": what the client's update check leaves beside
// the updater. The root element may have any name; its children are looked
// up by name and a missing one reads as empty text.
#include <QList>
#include <QString>

#include <optional>

struct TUpdateFile {
    QString Path;     // relative to both locations, "/" separators
    qint64 Size = 0;  // bytes, as listed
    QString MD5;      // 32 hexadecimal digits of the new file's bytes
};

struct TUpdateList {
    QString Caller;  // full path of the program to end and start again
    QString Title;
    QString DescText;
    QString FinishText;
    QString RemoteLocation;  // URL prefix of the files
    QString LocalLocation;   // folder the files go to
    QString RunAfterDone;    // "%LocalLocation%" already replaced
    QList<TUpdateFile> Files;
    qint64 TotalSize = 0;
    // Not part of the list: the local setting that lets the files come over
    // plain HTTP. Off, only HTTPS with a checked certificate is used, since
    // the files replace programs.
    bool AllowPlainHttp = false;
};

enum class UpdateListError { None, CannotOpen, Malformed };

struct UpdateListResult {
    TUpdateList list;
    UpdateListError error = UpdateListError::None;
    QString detail;  // what exactly was wrong, for the user's details
};

// The texts shown when the list cannot be used.
inline const char* const kCannotOpenListText = "不能打开XML配置文件，程序将关闭！";
inline const char* const kMalformedListText = "XML配置文件格式错误，程序将关闭！";

// The word of RunAfterDone that asks for the copy-and-restart ending.
inline const char* const kCopyEnding = "%Copy%";

UpdateListResult LoadUpdateList(const QString& fileName);

// The setting "AllowPlainHttp" of section "System" in the sys.ini of the
// given folder (the client's, beside the updater); false without the file.
bool PlainHttpAllowed(const QString& folder);

// Whether a file address may be fetched: HTTPS, or HTTP when allowed.
bool AddressAllowed(const QString& url, bool allowPlainHttp);

// The text with every occurrence of oldText (letter case kept) replaced.
QString ReplaceAllText(const QString& text, const QString& oldText, const QString& newText);

// The local file of a listed path below folder. Nothing when the path is
// empty, absolute, carries a drive, or climbs out with "..": a list must
// never make the updater write outside the folder it names.
std::optional<QString> ConfinedLocalPath(const QString& folder, const QString& listedPath);
