#pragma once
// The data of one document: the caller's fields, the content file with its
// rows and single values, overprint, and the design data set.
#include "reportlib/model/reportfrm.h"

#include <QDomElement>
#include <QStringList>

#include <functional>

namespace kest {

using LogSink = std::function<void(const QString&)>;

// Makes the caller's fields. Empty names are skipped so that a list ending
// in ";" still prints; a name given twice fails: "LoadDbFields Error " and
// the message go to the log and the data set stays closed.
void LoadDbFields(TReportfrm& form, const QStringList& names, const LogSink& log);
// The fields of the dynamic texts read so far, one blank row.
void CreateDesignFields(TReportfrm& form, const QStringList& names);
// Empties the data set and loads the file into it and into the report's
// labels and memos. Throws std::runtime_error when the data set is closed
// ("数据集处于关闭状态") or the file is not well-formed XML.
void LoadContentFile(TReportfrm& form, const QString& path, const LogSink& log);
// One row per child element; an empty Records adds none.
void LoadRecords(TMemTableEh& ds, const QDomElement& records);
// Clears what pre-printed stationery already carries.
void ApplyOverprint(TQuickRep& report);
// Puts text into the first label or memo on a band named like name; throws
// when the element holds elements.
void FillValue(TQuickRep& report, const QDomElement& element);

// Lines of a memo value: split at "#13#10" and at line breaks (a CR LF that
// the XML parser has turned into LF).
QStringList SplitMemoValue(const QString& text);
// Lines of a text at CR LF, CR or LF; a final break ends the last line.
QStringList SplitLines(const QString& text);

}  // namespace kest
