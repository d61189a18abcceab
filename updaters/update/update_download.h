#pragma once
// Fetches the files of an update list over HTTP, one after another, into a
// hidden staging folder inside the local folder. Nothing of the old program
// is touched here: the window puts the staged files in place only once every
// file has arrived and matched its listed size and digest.
#include "updaters/update/update_files.h"
#include "updaters/update/update_list.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QObject>
#include <QTemporaryDir>

#include <memory>

class QNetworkReply;

class UpdateDownload : public QObject {
    Q_OBJECT
public:
    explicit UpdateDownload(const TUpdateList& list, QObject* parent = nullptr);
    ~UpdateDownload() override;

    // Fetches the whole list from its first file; files of an earlier run are
    // dropped.
    void Start();
    // Stops a running transfer and drops every staged file.
    void Abort();
    bool Running() const { return reply_ != nullptr; }

    // After completed(): the staged files and the local files they replace.
    QList<TFileSwap> Swaps() const;

signals:
    void fileStarted(int index);
    void transferBegins(qint64 announcedLength);
    void transferProgress(qint64 count);
    void transferEnds();
    void fileDone(int index);
    void failed(const QString& reason);
    void completed();

private:
    void FetchNext();
    void OnMetaData();
    void OnReadyRead();
    void OnFinished();
    QString CheckFinishedFile();
    void Fail(const QString& reason);
    void DropReply();
    QString StagedPath(int index) const;

    QNetworkAccessManager manager_;
    TUpdateList list_;
    std::unique_ptr<QTemporaryDir> staging_;
    QNetworkReply* reply_ = nullptr;
    QFile out_;
    int index_ = -1;
    bool begun_ = false;
};
