#include "reportlib/format/report_messages.h"

#include "remotedata/files/daily_log.h"

#include <QMessageBox>

namespace kest {

void ShowReportMessage(QWidget* owner, const QString& text, const QString& caption, MessageIcon icon) {
    const QMessageBox::Icon boxIcon = icon == MessageIcon::Information ? QMessageBox::Information
                                      : icon == MessageIcon::Warning   ? QMessageBox::Warning
                                                                       : QMessageBox::Critical;
    QMessageBox box(boxIcon, caption, text, QMessageBox::Ok, owner);
    box.exec();
}

void WriteReportLog(const QString& text) {
    WriteDailyLog(text.toStdString());
}

}  // namespace kest
