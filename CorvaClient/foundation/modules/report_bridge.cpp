/*
 * Binds the report library's exports on first use and forwards each report call to them. Reports()
 * holds the bound calls, and the public functions check through Bound() that a call exists before
 * making it, so a missing library ends in a message box.
 */
#include "CorvaClient/foundation/modules/report_bridge.h"

#include "CorvaClient/foundation/modules/shell_dialogs.h"

#include <QCoreApplication>
#include <QLibrary>

namespace modules {
namespace {

using PrintFn = void (*)(const char16_t*, const char16_t*, const char16_t*);
using DesignFn = void (*)(const char16_t*);

// The pointer leads into the string's own buffer, so it is good only while `text` lives. An empty
// but non-null string gives a pointer to a terminator, not nullptr.
const char16_t* Wide(const QString& text) {
    return text.isNull() ? nullptr : reinterpret_cast<const char16_t*>(text.utf16());
}

// Binds the three exports by name; the library stays loaded for the
// program's life.
ReportCalls Bind() {
    ReportCalls calls;
    auto* library = new QLibrary(QCoreApplication::applicationDirPath() + QStringLiteral("/KestReport"));
    if (!library->load()) {
        // The reason is copied out before the library object that holds it is deleted.
        calls.loadError = library->errorString();
        delete library;
        return calls;
    }
    const auto preview = reinterpret_cast<PrintFn>(library->resolve("ReportPreview"));
    const auto print = reinterpret_cast<PrintFn>(library->resolve("ReportPrint"));
    const auto design = reinterpret_cast<DesignFn>(library->resolve("DesignReport"));
    // All or nothing: when one export is missing, the three calls stay empty, so none of them can
    // be made.
    if (!preview || !print || !design) {
        calls.loadError = QStringLiteral("KestReport lacks ReportPreview, ReportPrint or DesignReport");
        return calls;
    }
    calls.ReportPreview = [preview](const QString& path, const QString& fields, const QString& content) {
        preview(Wide(path), Wide(fields), Wide(content));
    };
    calls.ReportPrint = [print](const QString& path, const QString& fields, const QString& content) {
        print(Wide(path), Wide(fields), Wide(content));
    };
    calls.DesignReport = [design](const QString& path) { design(Wide(path)); };
    return calls;
}

// Takes any of the call types, since an empty std::function tests false.
bool Bound(const auto& call) {
    if (call) return true;
    ShowMessage(nullptr, QStringLiteral("报表库 KestReport 无法加载：") + Reports().loadError, QStringLiteral("错误"),
                MsgIcon::Error);
    return false;
}

}  // namespace

ReportCalls& Reports() {
    // Bind runs once, so a failed load is remembered and not tried again in this run.
    static ReportCalls calls = Bind();
    return calls;
}

void DesignReport(const QString& definitionPath) {
    if (Bound(Reports().DesignReport)) Reports().DesignReport(definitionPath);
}

void ReportPreview(const QString& definitionPath, const QString& fields, const QString& contentPath) {
    if (Bound(Reports().ReportPreview)) Reports().ReportPreview(definitionPath, fields, contentPath);
}

void ReportPrint(const QString& definitionPath, const QString& fields, const QString& contentPath) {
    if (Bound(Reports().ReportPrint)) Reports().ReportPrint(definitionPath, fields, contentPath);
}

}  // namespace modules
