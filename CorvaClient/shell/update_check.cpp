/*
 * Decides whether the client must be updated, and starts the updater if the user agrees.
 * RunUpdateCheck has PrepareUpdateList fetch the feed, compare versions and digests, and cut the
 * feed document down to the changed files, which becomes the list the updater reads. The user is
 * asked only after that list is on disk, so a refusal leaves it there. Failures while preparing
 * the list are logged and end in 0, which lets the login go on.
 */
#include "CorvaClient/shell/update_check.h"

#include "CorvaClient/shell/address_probe.h"
#include "remotedata/files/daily_log.h"
#include "remotedata/files/file_utils.h"
#include "CorvaClient/foundation/modules/shell_dialogs.h"

#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

#include <stdexcept>

using namespace modules;

namespace shell {
namespace {

// Reuses an element the feed already has, so the written list does not end up with two of the same
// name.
QDomElement ChildOrNew(QDomDocument& doc, QDomElement& root, const QString& name) {
    QDomElement element = root.firstChildElement(name);
    if (element.isNull()) {
        element = doc.createElement(name);
        root.appendChild(element);
    }
    return element;
}

// Old children go first; otherwise the new text would be appended to what the feed had put there.
void SetText(QDomDocument& doc, QDomElement element, const QString& text) {
    while (element.hasChildNodes()) element.removeChild(element.firstChild());
    element.appendChild(doc.createTextNode(text));
}

}  // namespace

int OwnVersionNumber(const QString& programPath) {
    TVSFixedFileInfo info{};
    try {
        GetFileFixedInfo(programPath.toStdString(), info);
    } catch (const std::exception&) {
        return 0;
    }
    // An all-zero version counts as no version, the same 0 as for an unreadable program. Any
    // positive feed version is newer than that.
    if (info.dwFileVersionMS == 0 && info.dwFileVersionLS == 0) return 0;
    // The high and low halves are joined without padding: MS 0x00020003 and LS 0x000F0007 give
    // "2", "3" and "15", so 2315. The low half of LS, here 7, is left out.
    const QString joined = QString::number(info.dwFileVersionMS >> 16) +
                           QString::number(info.dwFileVersionMS & 0xFFFF) + QString::number(info.dwFileVersionLS >> 16);
    return joined.toInt();
}

UpdateList PrepareUpdateList(const UpdateCheckOptions& options) {
    UpdateList result;
    QByteArray body;
    if (options.feedBase.isEmpty()) return result;
    const QString scheme = QUrl(options.feedBase).scheme().toLower();
    if (scheme != QLatin1String("https") && !(options.allowPlainHttp && scheme == QLatin1String("http")))
        throw std::runtime_error("the update feed " + options.feedBase.toStdString() +
                                 " is refused: updates come over HTTPS only (AllowPlainHttp is off)");
    if (!HttpGet(options.feedBase + QStringLiteral("tools/corvaclient.xml"), 5000, body)) return result;
    QDomDocument doc;
    if (!doc.setContent(body)) throw std::runtime_error("the update feed is not a well-formed document");
    QDomElement root = doc.documentElement();
    const int feedVersion = root.firstChildElement(QStringLiteral("Version")).text().trimmed().toInt();
    // A missing or non-numeric Version reads as 0, which is not above an own version of 0 or more,
    // so such a feed offers nothing.
    if (options.ownVersion >= feedVersion) return result;
    QDomElement files = root.firstChildElement(QStringLiteral("Files"));
    // The entries are collected before any is removed, because a removed element no longer leads
    // to its next sibling.
    QList<QDomElement> entries;
    for (QDomElement e = files.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) entries.append(e);
    int kept = 0;
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        QString relative = it->firstChildElement(QStringLiteral("Path")).text();
        relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
        const QString local = options.appDir + relative;
        const QString md5 = it->firstChildElement(QStringLiteral("MD5")).text();
        if (QFileInfo::exists(local) && QString::fromStdString(FileMD5Hex(local.toStdString())) == md5)
            files.removeChild(*it);
        else
            ++kept;
    }
    // A newer version whose files all match the local ones writes no list, so the user is not
    // asked.
    if (kept == 0) return result;
    SetText(doc, ChildOrNew(doc, root, QStringLiteral("Caller")), options.callerPath);
    SetText(doc, ChildOrNew(doc, root, QStringLiteral("LocalLocation")), options.appDir);
    QFile out(options.appDir + QLatin1String(kUpdateListName));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("cannot write " + out.fileName().toStdString());
    out.write(doc.toByteArray());
    result.written = true;
    result.versionText = root.firstChildElement(QStringLiteral("VersionText")).text();
    return result;
}

int RunUpdateCheck(QWidget* owner, const UpdateCheckOptions& options) {
    UpdateList list;
    try {
        // The list is filled through a reference from the worker and is read only after this call
        // has returned.
        RunWhilePumping([&] { list = PrepareUpdateList(options); });
    } catch (const std::exception& e) {
        // A broken feed must not keep anyone from working: no update.
        WriteDailyLog(std::string("update check: ") + e.what(), "mylog");
        return 0;
    }
    if (!list.written) return 0;
    if (!ShowMessage(owner, QStringLiteral("升级了如下内容：\r") + list.versionText, QStringLiteral("升级提示"),
                     MsgIcon::None, MsgButtons::OkCancel))
        return 0;
    const QString updater = options.appDir + QLatin1String(kUpdaterName);
    if (!QFileInfo::exists(updater)) return 0;
    const QString copy = options.appDir + QLatin1String(kUpdaterCopyName);
    // QFile::copy does not overwrite, so a copy left by an earlier update has to go first.
    QFile::remove(copy);
    if (!QFile::copy(updater, copy)) return 0;
    QFile::setPermissions(copy, QFile::permissions(updater));
    if (!QProcess::startDetached(copy, {QLatin1String(kUpdateListName)}, options.appDir)) return 0;
    return -1;
}

}  // namespace shell
