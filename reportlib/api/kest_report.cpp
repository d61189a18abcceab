/*
 * Runs the preview, print and design calls of a host program one at a time, each on a TDesignForm
 * that lives only for that call. An entry point copies its texts and hands a lambda to RunCall,
 * which checks the application, the thread and g_callRunning before running it. Preview and print
 * share FillAndRun and differ only in the finishing method. An exception from the lambda ends in
 * RunCall.
 */
#include "reportlib/api/kest_report.h"

#include "reportlib/designer/design_form.h"
#include "reportlib/format/report_messages.h"

#include <QApplication>
#include <QThread>

#include <exception>
#include <optional>

namespace {

using kest::TDesignForm;

// The library holds one report form at a time.
bool g_callRunning = false;

// Null and empty stay apart: null gives nullopt and skips its loading step, while an empty fields
// text still reaches LoadDbFields as a list of one empty name.
std::optional<QString> Copy(const char16_t* text) {
    if (!text) return std::nullopt;
    return QString::fromUtf16(text);
}

// Runs one call: refuses it while another runs, and turns every failure
// into a log line and a message, since nothing may be thrown across the
// library's boundary.
template <typename Body>
void RunCall(const char* name, Body body) {
    const QString call = QLatin1String(name);
    if (!qApp) {
        kest::WriteReportLog(call + QStringLiteral(" Error no QApplication in the host program"));
        return;
    }
    // Tested before g_callRunning is touched, so one thread alone uses that plain bool and it
    // needs no lock.
    if (QThread::currentThread() != qApp->thread()) {
        kest::WriteReportLog(call + QStringLiteral(" Error called outside the host program's window thread"));
        return;
    }
    // Calls can overlap on one thread, because preview and designer run event loops in which the
    // host may call again.
    if (g_callRunning) {
        kest::WriteReportLog(call + QStringLiteral(" refused: another report call is still running"));
        kest::ShowReportMessage(nullptr, QStringLiteral("上一个报表尚未关闭，请先关闭它"), QStringLiteral("提示"),
                                kest::MessageIcon::Warning);
        return;
    }
    g_callRunning = true;
    QString failure;
    try {
        body();
    } catch (const std::exception& e) {
        failure = QString::fromStdString(e.what());
    } catch (...) {
        failure = QStringLiteral("unknown failure");
    }
    g_callRunning = false;
    if (failure.isEmpty()) return;
    // Reporting may throw too, and an exception leaving a noexcept entry point would end the host.
    try {
        kest::WriteReportLog(call + QStringLiteral(" Error ") + failure);
        kest::ShowReportMessage(nullptr, failure, QStringLiteral("错误"), kest::MessageIcon::Critical);
    } catch (...) {
    }
}

void FillAndRun(const std::optional<QString>& path, const std::optional<QString>& fields,
                const std::optional<QString>& content, void (TDesignForm::*finish)()) {
    TDesignForm form;
    // The definition goes first because loading one replaces the report form, along with fields or
    // content loaded earlier. A null path becomes an empty one, which leaves the new report as it
    // is.
    form.LoadDesignFile(path.value_or(QString()));
    if (fields) form.LoadDbFields(fields->split(QLatin1Char(';')));
    if (content) form.LoadContentFile(*content);
    (form.*finish)();
}

}  // namespace

extern "C" {

KESTREPORT_API void ReportPreview(const char16_t* definitionPath, const char16_t* fields,
                                  const char16_t* contentPath) noexcept {
    const auto path = Copy(definitionPath), names = Copy(fields), content = Copy(contentPath);
    RunCall("ReportPreview", [&] { FillAndRun(path, names, content, &TDesignForm::Preview); });
}

KESTREPORT_API void ReportPrint(const char16_t* definitionPath, const char16_t* fields,
                                const char16_t* contentPath) noexcept {
    const auto path = Copy(definitionPath), names = Copy(fields), content = Copy(contentPath);
    RunCall("ReportPrint", [&] { FillAndRun(path, names, content, &TDesignForm::print); });
}

KESTREPORT_API void DesignReport(const char16_t* definitionPath) noexcept {
    const auto path = Copy(definitionPath);
    RunCall("DesignReport", [&] {
        TDesignForm form;
        form.LoadDesignFile(path.value_or(QString()));
        form.ShowModal();
    });
}

}  // extern "C"
