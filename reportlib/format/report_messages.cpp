/*
 * Shows message boxes and appends lines to a daily log file. A log call starts in WriteReportLog,
 * which takes the folder of the host program, and goes on in AppendReportLog, which names the
 * day's file, formats the line, looks up the code page in the ini file and converts the text
 * before one append under a lock shared by the process. Nothing is cached, so a changed ini file
 * counts from the next line on. The message boxes are separate from this path and end in
 * AskReport.
 */
#include "reportlib/format/report_messages.h"

#include "platform/system/file_io.h"
#include "platform/system/program_path.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QMessageBox>

#include <iconv.h>

#include <cerrno>

#include <filesystem>
#include <mutex>

namespace kest {
namespace {

// The code page the library writes in when nothing else is set: the one the
// client and the data service use by default.
constexpr const char* kDefaultCodePage = "GBK";

// The value of key in [section] of an ini file; empty when either is missing.
// Names compare without regard to case, as in every ini file of the system.
QString IniValue(const QString& path, const QString& section, const QString& key) {
    QFile file(path);
    // A file that cannot be opened gives the same empty answer as a missing key, so the caller
    // needs just one fallback.
    if (!file.open(QIODevice::ReadOnly)) return {};
    bool inSection = false;
    while (!file.atEnd()) {
        // Latin-1 gives each byte one character, so bytes beyond ASCII cannot make the read fail.
        // Trimming also takes off the line end.
        const QString line = QString::fromLatin1(file.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            // Each header switches the search on or off, so a section that appears twice is
            // searched in both places.
            inSection = line.mid(1, line.size() - 2).trimmed().compare(section, Qt::CaseInsensitive) == 0;
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // eq > 0 passes over lines without "=" or without a key before it. The first match wins:
        // "CodePage = 936" gives "936".
        if (inSection && eq > 0 && line.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1).trimmed();
    }
    return {};
}

// The host program's logs are in its ANSI code page; a character the code
// page lacks becomes "?", as the host's own log lines do.
QByteArray AnsiBytes(const QString& text, const QByteArray& codePage) {
    iconv_t cd = iconv_open(codePage.constData(), "UTF-8");
    // With no converter for the code page the line is still written, as UTF-8.
    if (cd == reinterpret_cast<iconv_t>(-1)) return text.toUtf8();
    QByteArray in = text.toUtf8();
    QByteArray out;
    char* src = in.data();
    size_t srcLeft = static_cast<size_t>(in.size());
    char buf[1024];
    while (srcLeft > 0) {
        char* dst = buf;
        size_t dstLeft = sizeof buf;
        const size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        out.append(buf, dst - buf);
        // E2BIG means just that buf is full: its bytes are already in out, and the next round goes
        // on from where src stopped. Other errors mean a character that cannot be converted.
        if (rc != static_cast<size_t>(-1) || errno == E2BIG) continue;
        const unsigned char lead = static_cast<unsigned char>(*src);
        // The lead byte tells the length of the UTF-8 sequence, so the whole character is skipped
        // and gives one "?". A lead of 0xE4 skips 3 bytes; skipping 1 would leave two stray bytes
        // and give three marks.
        size_t skip = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        if (skip > srcLeft) skip = srcLeft;
        src += skip;
        srcLeft -= skip;
        out.append('?');
        // Puts the converter back into its initial state before it goes on after the skipped
        // character.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    iconv_close(cd);
    return out;
}

// Held during the append so that lines from several threads of this process do not mix.
std::mutex g_logLock;

}  // namespace

MessageAnswer AskReport(QWidget* owner, const QString& text, const QString& caption, MessageIcon icon,
                        MessageButtons buttons) {
    // Indexed by the value of MessageIcon, so the order here must follow that enumeration.
    static const QMessageBox::Icon icons[] = {QMessageBox::NoIcon, QMessageBox::Information, QMessageBox::Warning,
                                              QMessageBox::Critical, QMessageBox::Question};
    const QMessageBox::StandardButtons shown = buttons == MessageButtons::Ok ? QMessageBox::Ok
                                               : buttons == MessageButtons::OkCancel
                                                   ? QMessageBox::Ok | QMessageBox::Cancel
                                                   : QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    QMessageBox box(icons[static_cast<int>(icon)], caption, text, shown, owner);
    // exec blocks until the user answers. Results other than the three named ones become Cancel.
    switch (box.exec()) {
        case QMessageBox::Ok:
            return MessageAnswer::Ok;
        case QMessageBox::Yes:
            return MessageAnswer::Yes;
        case QMessageBox::No:
            return MessageAnswer::No;
        default:
            return MessageAnswer::Cancel;
    }
}

void ShowReportMessage(QWidget* owner, const QString& text, const QString& caption, MessageIcon icon) {
    AskReport(owner, text, caption, icon, MessageButtons::Ok);
}

QString ReportLogLine(const QString& text, const QDateTime& now) {
    // A time of exactly midnight is written as a date alone. Milliseconds are not looked at:
    // 00:00:00.500 gives the date, 00:00:01 gives date and time.
    const QString format = now.time().hour() == 0 && now.time().minute() == 0 && now.time().second() == 0
                               ? QStringLiteral("yyyy-MM-dd")
                               : QStringLiteral("yyyy-MM-dd HH:mm:ss");
    return now.toString(format) + QStringLiteral("：") + text + QStringLiteral("\r\n");
}

QByteArray ReportCodePage(const QString& folder) {
    QByteArray name =
        IniValue(folder + QStringLiteral("/KestReport.ini"), QStringLiteral("System"), QStringLiteral("CodePage"))
            .toLatin1();
    bool number = false;
    name.toUInt(&number);
    // A bare number gets the prefix iconv expects: "936" becomes "CP936". An empty name is no
    // number, so it stays empty and falls to the default below.
    if (number) name.prepend("CP");
    if (name.isEmpty()) return kDefaultCodePage;
    // Opened in the same direction as in AnsiBytes, so a name accepted here is one that the
    // conversion can open too.
    const iconv_t probe = iconv_open(name.constData(), "UTF-8");
    if (probe == reinterpret_cast<iconv_t>(-1)) return kDefaultCodePage;
    iconv_close(probe);
    return name;
}

void AppendReportLog(const QString& folder, const QString& text, const QDateTime& now) {
    // File name and line text come from the same now, so a line written around midnight lands in
    // the file of the day it shows.
    const QString path = folder + QLatin1Char('/') + now.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".log");
    // Formatting, the ini lookup and the conversion are done before the lock is taken, which keeps
    // the locked part down to the append.
    const QByteArray line = AnsiBytes(ReportLogLine(text, now), ReportCodePage(folder));
    std::lock_guard<std::mutex> guard(g_logLock);
    platform::AppendToFile(path.toStdString(), std::string_view(line.constData(), static_cast<size_t>(line.size())));
}

void WriteReportLog(const QString& text) {
    try {
        const std::string folder = std::filesystem::path(platform::ProgramFilePath()).parent_path().string();
        AppendReportLog(QString::fromStdString(folder), text, QDateTime::currentDateTime());
    } catch (...) {
        // A log must never take a print or a design down.
    }
}

}  // namespace kest
