#pragma once
// How the library tells the user and the daily log: message boxes owned by
// the window at hand, lines in the host program's daily log.
#include <QByteArray>
#include <QString>

class QDateTime;
class QWidget;

namespace kest {

enum class MessageIcon { None, Information, Warning, Critical, Question };
enum class MessageButtons { Ok, OkCancel, YesNoCancel };
enum class MessageAnswer { Ok, Cancel, Yes, No };

void ShowReportMessage(QWidget* owner, const QString& text, const QString& caption, MessageIcon icon);
// The same box with a choice; closing it answers Cancel.
MessageAnswer AskReport(QWidget* owner, const QString& text, const QString& caption, MessageIcon icon,
                        MessageButtons buttons);
// One line in the daily log of today beside the host program: the date and
// time, a full-width colon, the text.
void WriteReportLog(const QString& text);
// The same in the daily log of the folder, at that time.
void AppendReportLog(const QString& folder, const QString& text, const QDateTime& now);
// The code page of the log lines: key CodePage of section [System] of
// "KestReport.ini" in the folder (beside the host program), an iconv name or
// a Windows code page number ("936"); GBK when the file or the key is
// missing or iconv does not know the page. Read at every line, as the
// library keeps nothing between calls.
QByteArray ReportCodePage(const QString& folder);
// That line, with its CR LF.
QString ReportLogLine(const QString& text, const QDateTime& now);

}  // namespace kest
