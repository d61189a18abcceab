/*
 * Swaps files in two passes so that a failure can be undone. The first pass copies every new file
 * to a hidden name beside its target; the second only renames, so a full disk shows up before any
 * target is touched. SwapState records how far each file got, and TakeBack uses that to undo it.
 * ReplaceFiles does not check where targets lie; IsInsideFolder is a separate question for the
 * caller to ask.
 */
#include "updaters/update/update_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Siblings of the target, so that every rename stays inside one folder and
// one file system.
QString SiblingName(const QString& target, const char* role) {
    // "/opt/a/client" with the role "update-old" gives "/opt/a/.client.update-old".
    const QFileInfo info(target);
    return info.absolutePath() + QStringLiteral("/.") + info.fileName() + QLatin1Char('.') + QLatin1String(role);
}

struct SwapState {
    TFileSwap swap;
    QString fresh;   // the new bytes beside the target
    QString backup;  // the old file beside the target
    bool hadOld = false;
    // Set once the target holds the new bytes; only then may TakeBack delete the target.
    bool placed = false;
};

bool Fail(QString* error, const QString& text) {
    if (error) *error = text;
    return false;
}

bool StageBeside(SwapState& state, QString* error) {
    const QString& target = state.swap.target;
    if (QFileInfo(target).isDir()) return Fail(error, QStringLiteral("%1 is a folder").arg(target));
    if (!QDir().mkpath(QFileInfo(target).absolutePath()))
        return Fail(error, QStringLiteral("cannot create the folder of %1").arg(target));
    state.fresh = SiblingName(target, "update-new");
    state.backup = SiblingName(target, "update-old");
    // An interrupted run may have left this file, and QFile::copy does not overwrite.
    QFile::remove(state.fresh);
    if (!QFile::copy(state.swap.source, state.fresh))
        return Fail(error, QStringLiteral("cannot write beside %1").arg(target));
    const QFileInfo old(target);
    // exists() follows links and is false for one that leads nowhere. Such a link still occupies
    // the name, so it is moved aside like a file.
    state.hadOld = old.exists() || old.isSymLink();
    QFile::Permissions permissions = state.hadOld ? old.permissions() : QFile(state.swap.source).permissions();
    QFile::setPermissions(state.fresh, permissions | QFile::WriteOwner);
    return true;
}

bool PutInPlace(SwapState& state, QString* error) {
    const QString& target = state.swap.target;
    if (state.hadOld) {
        // QFile::rename does not overwrite, so a backup left from an earlier run has to go first.
        QFile::remove(state.backup);
        if (!QFile::rename(target, state.backup))
            return Fail(error, QStringLiteral("cannot move %1 aside").arg(target));
    }
    if (!QFile::rename(state.fresh, target)) {
        // The old file goes back here because placed is still false, and TakeBack leaves such a
        // target alone.
        if (state.hadOld) QFile::rename(state.backup, target);
        return Fail(error, QStringLiteral("cannot put the new %1 in place").arg(target));
    }
    state.placed = true;
    return true;
}

// The new file is removed first to free the name for the backup. For an entry that was never
// staged both flags are false and fresh is empty, so nothing changes.
void TakeBack(SwapState& state) {
    if (state.placed) {
        QFile::remove(state.swap.target);
        if (state.hadOld) QFile::rename(state.backup, state.swap.target);
    }
    QFile::remove(state.fresh);
}

}  // namespace

bool ReplaceFiles(const QList<TFileSwap>& swaps, QString* error) {
    QList<SwapState> states;
    // Targets must differ from each other: two entries for one target would share the same hidden
    // names and overwrite each other's copy and backup.
    for (const TFileSwap& swap : swaps) states.append(SwapState{swap, {}, {}, false, false});
    bool ok = true;
    for (SwapState& state : states)
        if (!(ok = StageBeside(state, error))) break;
    if (ok)
        for (SwapState& state : states)
            if (!(ok = PutInPlace(state, error))) break;
    if (!ok) {
        for (auto it = states.rbegin(); it != states.rend(); ++it) TakeBack(*it);
        return false;
    }
    // Backups are kept until the last swap has worked, since any earlier failure needs them. One
    // that cannot be deleted does not spoil the result.
    for (const SwapState& state : states)
        if (state.hadOld) QFile::remove(state.backup);
    return true;
}

bool IsInsideFolder(const QString& folder, const QString& path) {
    const QString root = QFileInfo(folder).canonicalFilePath();
    if (root.isEmpty()) return false;
    // The part that exists already decides where the rest will be created.
    QString existing = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QString rest;
    // Walks up to the deepest part that exists. With only /t/app present, "/t/app/new/x" ends as
    // existing "/t/app" and rest "/new/x". The link test stops the walk at a dangling link, which
    // would otherwise be passed over as a missing name.
    while (!QFileInfo::exists(existing) && !QFileInfo(existing).isSymLink()) {
        const int slash = existing.lastIndexOf(QLatin1Char('/'));
        if (slash <= 0) return false;
        rest = existing.mid(slash) + rest;
        existing.truncate(slash);
    }
    // A link whose target is missing has no canonical path: refuse it.
    const QString resolved = QFileInfo(existing).canonicalFilePath();
    if (resolved.isEmpty()) return false;
    const QString whole = resolved + rest;
    // The added slash keeps "/t/app-other" from matching "/t/app" and also rules out the folder
    // itself.
    return whole.startsWith(root + QLatin1Char('/'));
}
