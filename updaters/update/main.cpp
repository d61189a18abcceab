// Update: replaces the client's files with a newer version. The client
// leaves the list "Update.xml" beside this program and starts a copy of it.
#include "updaters/update/frm_main.h"
#include "updaters/update/update_list.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // The list beside the program is the one the client wrote; an argument
    // cannot point the updater at another list.
    const QString listPath = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Update.xml"));
    const UpdateListResult loaded = LoadUpdateList(listPath);
    if (loaded.error != UpdateListError::None) {
        QMessageBox box(
            QMessageBox::Information, QStringLiteral("更新"),
            QString::fromUtf8(loaded.error == UpdateListError::CannotOpen ? kCannotOpenListText : kMalformedListText));
        box.setDetailedText(loaded.detail);
        box.exec();
        return 0;
    }
    TUpdateList list = loaded.list;
    list.AllowPlainHttp = PlainHttpAllowed(QCoreApplication::applicationDirPath());
    TfrmMain window(list);
    QObject::connect(
        &window, &TfrmMain::finished, &app, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    window.show();
    app.exec();
    return 0;
}
