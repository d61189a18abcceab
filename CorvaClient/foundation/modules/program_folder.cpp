/*
 * Stores an optional folder override and falls back to the application's directory while it is
 * empty.
 */
#include "CorvaClient/foundation/modules/program_folder.h"

#include "remotedata/files/file_utils.h"

namespace modules {

namespace {
QString& Folder() {
    static QString folder;
    return folder;
}
}  // namespace

QString ProgramFolder() {
    return Folder().isEmpty() ? QString::fromStdString(GetAppDirectory()) : Folder();
}

void SetProgramFolder(const QString& folder) {
    // "/tmp/x" is stored as "/tmp/x/"; an empty folder stays empty, which brings the default back.
    Folder() = folder.isEmpty() || folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

}  // namespace modules
