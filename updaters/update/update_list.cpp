/*
 * Turns the XML update list into a checked TUpdateList and answers the small path and address
 * questions that go with it. LoadUpdateList parses the document and hands its root to ListOf,
 * which reads the texts, builds the files through FileOf and finishes with CheckLocations. Helpers
 * below ListOf signal a bad value by throwing MalformedList, which LoadUpdateList catches and
 * turns into an error code with a detail text. The remaining functions keep no state and can be
 * called on their own.
 */
#include "updaters/update/update_list.h"

#include "remotedata/files/cfger.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#include <limits>

namespace {

// Thrown and caught only within this source, so callers of LoadUpdateList see a result value
// instead of this type.
struct MalformedList {
    QString detail;
};

// An element that holds elements where text belongs is a broken list, not
// an empty value.
QString TextOf(const QDomElement& element) {
    if (element.isNull()) return {};
    // text() joins the text of nested elements, so "a<b>c</b>" would otherwise read as the
    // plausible value "ac".
    if (!element.firstChildElement().isNull())
        throw MalformedList{QStringLiteral("<%1> holds elements instead of text").arg(element.tagName())};
    return element.text();
}

QString ChildText(const QDomElement& parent, const char* name) {
    return TextOf(parent.firstChildElement(QString::fromLatin1(name)));
}

// Empty text fails the conversion too, so a file entry without a Size makes the whole list
// malformed. The largest size accepted is 2147483647.
qint64 SizeOf(const QString& text, const QString& path) {
    bool ok = false;
    const int size = text.toInt(&ok, 10);
    if (!ok) throw MalformedList{QStringLiteral("size \"%1\" of %2 is not a 32-bit decimal number").arg(text, path)};
    return size;
}

bool IsMD5Text(const QString& text) {
    static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]{32}$"));
    return hex.match(text).hasMatch();
}

TUpdateFile FileOf(const QDomElement& entry, const QString& localLocation) {
    TUpdateFile file;
    // Path is read first because the later error messages name the file by it.
    file.Path = ChildText(entry, "Path");
    file.Path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    file.Size = SizeOf(ChildText(entry, "Size"), file.Path);
    file.MD5 = ChildText(entry, "MD5").trimmed();
    // Only the verdict is used here; file.Path stays relative so that it can be joined to either
    // location.
    if (!ConfinedLocalPath(localLocation, file.Path))
        throw MalformedList{QStringLiteral("path \"%1\" leaves the folder %2").arg(file.Path, localLocation)};
    // Without a digest a damaged or foreign download could not be told from
    // the real file, and it would replace a working program.
    if (!IsMD5Text(file.MD5)) throw MalformedList{QStringLiteral("file %1 has no MD5 digest").arg(file.Path)};
    return file;
}

void CheckLocations(const TUpdateList& list) {
    // A blank caller would make the updater search and start from nowhere.
    if (list.Caller.trimmed().isEmpty() || !QDir::isAbsolutePath(list.Caller))
        throw MalformedList{QStringLiteral("Caller \"%1\" is not a full path").arg(list.Caller)};
    if (list.LocalLocation.isEmpty() || !QDir::isAbsolutePath(list.LocalLocation))
        throw MalformedList{QStringLiteral("LocalLocation \"%1\" is not a full path").arg(list.LocalLocation)};
    // With no files nothing is fetched, so RemoteLocation may then be blank. Plain HTTP passes
    // here whatever the local setting says; AddressAllowed is the function that applies it.
    if (!list.Files.isEmpty()) {
        const QString scheme = QUrl(list.RemoteLocation).scheme().toLower();
        if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
            throw MalformedList{
                QStringLiteral("RemoteLocation \"%1\" is not an HTTP address").arg(list.RemoteLocation)};
    }
}

TUpdateList ListOf(const QDomElement& root) {
    TUpdateList list;
    list.Caller = ChildText(root, "Caller");
    list.Title = ChildText(root, "Title");
    list.DescText = ChildText(root, "DescText");
    list.FinishText = ChildText(root, "FinishText");
    list.RemoteLocation = ChildText(root, "RemoteLocation");
    list.LocalLocation = ChildText(root, "LocalLocation");
    // LocalLocation must already be filled in here, or the placeholder would be replaced by empty
    // text.
    list.RunAfterDone =
        ReplaceAllText(ChildText(root, "RunAfterDone"), QStringLiteral("%LocalLocation%"), list.LocalLocation);
    const QDomElement files = root.firstChildElement(QStringLiteral("Files"));
    // Entries count whatever their tag name. A missing Files element is null and has no children,
    // so the loop ends at once and the list stays empty.
    for (QDomElement entry = files.firstChildElement(); !entry.isNull(); entry = entry.nextSiblingElement()) {
        list.Files.append(FileOf(entry, list.LocalLocation));
        // The sum is 64-bit, so two files of 2000000000 bytes give 4000000000 without overflow.
        list.TotalSize += list.Files.last().Size;
    }
    CheckLocations(list);
    return list;
}

}  // namespace

UpdateListResult LoadUpdateList(const QString& fileName) {
    UpdateListResult result;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = UpdateListError::CannotOpen;
        result.detail = file.errorString();
        return result;
    }
    QDomDocument document;
    QString message;
    int line = 0;
    if (!document.setContent(file.readAll(), &message, &line)) {
        // Broken XML shares the code of an unreadable file; Malformed is kept for well-formed XML
        // with unusable values.
        result.error = UpdateListError::CannotOpen;
        result.detail = QStringLiteral("line %1: %2").arg(line).arg(message);
        return result;
    }
    try {
        // If ListOf throws, the assignment never happens and result.list keeps its defaults, not a
        // half-read list.
        result.list = ListOf(document.documentElement());
    } catch (const MalformedList& malformed) {
        result.error = UpdateListError::Malformed;
        result.detail = malformed.detail;
    }
    return result;
}

QString ReplaceAllText(const QString& text, const QString& oldText, const QString& newText) {
    // QString::replace with an empty search text would insert newText around every character.
    if (oldText.isEmpty()) return text;
    QString result = text;
    return result.replace(oldText, newText, Qt::CaseSensitive);
}

// Works on the text alone and never looks at the disk. With folder "C:/App", "bin\.\a.dll" splits
// into "bin", "." and "a.dll" and gives "C:/App/bin/a.dll".
std::optional<QString> ConfinedLocalPath(const QString& folder, const QString& listedPath) {
    QString path = listedPath;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    if (path.startsWith(QLatin1Char('/')) || drive.match(path).hasMatch()) return std::nullopt;
    QStringList parts;
    for (const QString& part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        // Any ".." is refused, even in "a/../b", which would stay inside the folder.
        if (part == QLatin1String("..")) return std::nullopt;
        if (part != QLatin1String(".")) parts.append(part);
    }
    if (parts.isEmpty()) return std::nullopt;
    return QDir::cleanPath(folder + QLatin1Char('/') + parts.join(QLatin1Char('/')));
}

bool PlainHttpAllowed(const QString& folder) {
    const QString path = QDir(folder).filePath(QStringLiteral("sys.ini"));
    if (!QFileInfo::exists(path)) return false;
    try {
        TCFGer config(path.toStdString());
        config.SetSecton("System");
        return config.ReadBoolean("AllowPlainHttp", false);
    } catch (const std::exception&) {
        // A configuration that cannot be read counts as the stricter setting, HTTPS only.
        return false;
    }
}

bool AddressAllowed(const QString& url, bool allowPlainHttp) {
    // An address without a scheme yields an empty string here and is refused under either setting.
    const QString scheme = QUrl(url).scheme().toLower();
    return scheme == QLatin1String("https") || (allowPlainHttp && scheme == QLatin1String("http"));
}
