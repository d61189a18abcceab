/*
 * Downloads the listed files one at a time, driven by the signals of the network reply. Start
 * makes the staging folder, FetchNext opens an output file and sends its request, OnReadyRead
 * writes the bytes as they come, and OnFinished checks the file before calling FetchNext again. A
 * null reply_ means that no transfer is running, and the handlers rely on this to notice that a
 * step before them has failed. Errors after the staging folder exists go through Fail, which
 * discards everything staged.
 */
#include "updaters/update/update_download.h"

#include "remotedata/files/file_utils.h"

#include <QDir>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

#include <system_error>

namespace {

// A read error becomes an empty digest, which then counts as a mismatch with the listed one, so no
// exception escapes into Qt's signal handling.
QString FileDigest(const QString& path) {
    try {
        return QString::fromStdString(FileMD5Hex(path.toStdString()));
    } catch (const std::system_error&) {
        return {};
    }
}

}  // namespace

UpdateDownload::UpdateDownload(const TUpdateList& list, QObject* parent) : QObject(parent), list_(list) {}

UpdateDownload::~UpdateDownload() {
    DropReply();
}

void UpdateDownload::Start() {
    Abort();
    // The result is not looked at: if the folder is missing, the temporary folder below comes out
    // invalid and that is reported.
    QDir().mkpath(list_.LocalLocation);
    // Inside the local folder, so that the files later move into place by a
    // rename on the same file system.
    staging_ = std::make_unique<QTemporaryDir>(QDir(list_.LocalLocation).filePath(QStringLiteral(".update-XXXXXX")));
    if (!staging_->isValid()) {
        staging_.reset();
        emit failed(QStringLiteral("cannot create a folder in %1").arg(list_.LocalLocation));
        return;
    }
    // FetchNext counts up first, so -1 leads to file 0. With an empty list completed() is emitted
    // before Start returns, so receivers must be connected by then.
    index_ = -1;
    FetchNext();
}

void UpdateDownload::Abort() {
    DropReply();
    staging_.reset();
}

QList<TFileSwap> UpdateDownload::Swaps() const {
    QList<TFileSwap> swaps;
    // The optional is dereferenced without a test, so every path in the list must be one that
    // ConfinedLocalPath accepts.
    for (int i = 0; i < list_.Files.size(); ++i)
        swaps.append(TFileSwap{StagedPath(i), *ConfinedLocalPath(list_.LocalLocation, list_.Files[i].Path)});
    return swaps;
}

// Staged files are named by their index, "0", "1" and so on, so listed names cannot clash or bring
// subfolders into the staging folder.
QString UpdateDownload::StagedPath(int index) const {
    return staging_ ? staging_->filePath(QString::number(index)) : QString();
}

void UpdateDownload::FetchNext() {
    ++index_;
    if (index_ >= list_.Files.size()) {
        emit completed();
        return;
    }
    emit fileStarted(index_);
    out_.setFileName(StagedPath(index_));
    if (!out_.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        Fail(QStringLiteral("cannot write %1: %2").arg(out_.fileName(), out_.errorString()));
        return;
    }
    // The two are joined as they stand, so RemoteLocation has to end with a slash.
    const QString url = list_.RemoteLocation + list_.Files[index_].Path;
    if (!AddressAllowed(url, list_.AllowPlainHttp)) {
        Fail(QStringLiteral("%1: refused, files are fetched over HTTPS only (AllowPlainHttp is off)").arg(url));
        return;
    }
    QNetworkRequest request{QUrl(url)};
    // Never from HTTPS down to plain HTTP, whatever the server answers.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Mozilla/3.0 (compatible; Indy Library)"));
    request.setRawHeader("Accept", "text/html, */*");
    // Headers can be reported more than once for a reply; this flag lets OnMetaData announce each
    // file once.
    begun_ = false;
    reply_ = manager_.get(request);
    connect(reply_, &QNetworkReply::metaDataChanged, this, &UpdateDownload::OnMetaData);
    connect(reply_, &QNetworkReply::readyRead, this, &UpdateDownload::OnReadyRead);
    connect(reply_, &QNetworkReply::downloadProgress, this,
            [this](qint64 received, qint64) { emit transferProgress(received); });
    connect(reply_, &QNetworkReply::finished, this, &UpdateDownload::OnFinished);
}

void UpdateDownload::OnMetaData() {
    if (begun_) return;
    begun_ = true;
    const QVariant length = reply_->header(QNetworkRequest::ContentLengthHeader);
    // Without a Content-Length header the listed size is announced instead.
    emit transferBegins(length.isValid() ? length.toLongLong() : list_.Files[index_].Size);
}

void UpdateDownload::OnReadyRead() {
    const QByteArray bytes = reply_->readAll();
    // Fail drops the reply, so reply_ is null after a failed write and must not be used any more.
    if (out_.write(bytes) != bytes.size())
        Fail(QStringLiteral("cannot write %1: %2").arg(out_.fileName(), out_.errorString()));
}

void UpdateDownload::OnFinished() {
    if (!reply_) return;
    // A transfer that fails early may end without any headers. Announcing it here keeps
    // transferBegins ahead of transferEnds.
    if (!begun_) OnMetaData();
    if (reply_->bytesAvailable() > 0) OnReadyRead();
    // Writing the last bytes may have failed just above. Going on would use a null reply and
    // report the failure twice.
    if (!reply_) return;
    emit transferEnds();
    // The check reads the reply's error and status, so it has to come before DropReply.
    const QString problem = CheckFinishedFile();
    DropReply();
    if (!problem.isEmpty()) {
        Fail(problem);
        return;
    }
    emit fileDone(index_);
    FetchNext();
}

// Returns an empty text when the file is good. The status is 0 when there was none, which is
// refused as well. Flushing comes before the size is taken, since buffered bytes would be missing
// from it. The digest comes last because it reads the whole file.
QString UpdateDownload::CheckFinishedFile() {
    const TUpdateFile& file = list_.Files[index_];
    if (reply_->error() != QNetworkReply::NoError)
        return QStringLiteral("%1: %2").arg(file.Path, reply_->errorString());
    const int status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status < 200 || status > 299) return QStringLiteral("%1: HTTP status %2").arg(file.Path).arg(status);
    if (!out_.flush()) return QStringLiteral("cannot write %1: %2").arg(out_.fileName(), out_.errorString());
    out_.close();
    const qint64 size = QFileInfo(out_.fileName()).size();
    if (size != file.Size)
        return QStringLiteral("%1: %2 bytes arrived, %3 listed").arg(file.Path).arg(size).arg(file.Size);
    if (FileDigest(out_.fileName()).compare(file.MD5, Qt::CaseInsensitive) != 0)
        return QStringLiteral("%1: the bytes do not match the listed MD5").arg(file.Path);
    return {};
}

// Everything is dropped before the signal goes out, so a receiver sees Running() as false and may
// call Start again at once.
void UpdateDownload::Fail(const QString& reason) {
    Abort();
    emit failed(reason);
}

void UpdateDownload::DropReply() {
    out_.close();
    if (!reply_) return;
    QNetworkReply* reply = reply_;
    // abort() can emit finished() right away. Clearing reply_ and disconnecting first keep
    // OnFinished from running for a dropped transfer. The reply is deleted later because this may
    // be called from one of its own signals.
    reply_ = nullptr;
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
}
