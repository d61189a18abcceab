/*
 * Names, formats and writes comma-separated files. CsvRow makes the lines that WriteCsvLines later
 * joins, encodes and stores in one go.
 */
#include "CorvaClient/foundation/grid/csv_file.h"

#include "platform/system/file_io.h"
#include "remotedata/dataset/csv_text.h"
#include "remotedata/text/text_codec.h"

#include <QFileDialog>
#include <QFileInfo>

namespace grid {

QString CsvFileName(const QString& chosen) {
    // Only the last part of the path is searched, so a dot in a folder's name is not taken for an
    // extension.
    const QString name = QFileInfo(chosen).fileName();
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    const int extension = dot < 0 ? 0 : int(name.size()) - dot;
    return extension < 3 ? chosen + QStringLiteral(".CSV") : chosen;
}

QString AskCsvFileName(QWidget* owner) {
    return QFileDialog::getSaveFileName(owner, QString(), QString(), QStringLiteral("CSV文件 (*.csv)"));
}

QString CsvRow(const QStringList& values) {
    std::vector<std::string> fields;
    fields.reserve(values.size());
    for (const QString& v : values) fields.push_back(v.toStdString());
    // The quoting is left to rd::CsvLine, which works on UTF-8 text.
    return QString::fromStdString(rd::CsvLine(fields));
}

bool WriteCsvLines(const QString& fileName, const QStringList& lines, QString* error) {
    QString text;
    for (const QString& line : lines) text += line + QStringLiteral("\r\n");
    // Encoding and writing both lie inside the try, so a failure of either becomes false with its
    // reason.
    try {
        platform::ReplaceFileDurably(fileName.toStdString(), rd::AnsiFromUtf8(text.toStdString()));
    } catch (const std::exception& e) {
        if (error) *error = QString::fromStdString(e.what());
        return false;
    }
    return true;
}

}  // namespace grid
