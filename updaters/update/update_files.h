#pragma once
// The files of an update on disk: putting new files in place of old ones as
// one step, and keeping them inside the folder they belong to.
#include <QList>
#include <QString>

struct TFileSwap {
    QString source;  // the new bytes
    QString target;  // the file they replace (or create)
};

// Puts every source in place of its target, creating missing folders. Either
// all targets end up with their new bytes or, when any step fails, every
// target is back as it was: a half-replaced program would not start. A
// replaced file keeps the permissions of the old one, so programs stay
// runnable, and is writable by its owner, so the next update can replace it
// too. Sources are left untouched. On failure `error` says which file.
bool ReplaceFiles(const QList<TFileSwap>& swaps, QString* error);

// True when path, with the links of its existing part resolved, lies inside
// folder: a link inside the folder must not lead the update elsewhere.
bool IsInsideFolder(const QString& folder, const QString& path);
