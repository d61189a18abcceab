#pragma once
// The comma-separated files the client writes (exports and import
// templates): chosen in one save dialog, named by one rule, written by one
// writer as ANSI text with each line ended by CR LF.
#include <QString>
#include <QStringList>

class QWidget;

namespace grid {

// The chosen name, with ".CSV" appended when its extension (dot included)
// is shorter than 3 characters: "list" and "list.c" get it, "list.cs" and
// "list.csv" are kept.
QString CsvFileName(const QString& chosen);
// The save dialog of a comma-separated file; the name as chosen, empty when
// the user cancelled.
QString AskCsvFileName(QWidget* owner);
// The values joined by ","; a value holding a comma, a quote or a line
// break in double quotes, so that the file reads back as it was written.
QString CsvRow(const QStringList& values);
// Writes the lines, each followed by CR LF, in the ANSI code page, replacing
// the file whole. False with the reason in `error`.
bool WriteCsvLines(const QString& fileName, const QStringList& lines, QString* error);

}  // namespace grid
