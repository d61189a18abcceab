/*
 * Collects reminder sources in two process-wide lists, filled by registration objects, and hands
 * them out by box name or in display order.
 */
#include "CorvaClient/foundation/modules/reminders.h"

#include "remotedata/dataset/client_data_set.h"

#include <algorithm>

namespace modules {
namespace {

QList<ReminderBoxSource>& Boxes() {
    static QList<ReminderBoxSource> boxes;
    return boxes;
}

QList<AuditPromptSource>& Prompts() {
    static QList<AuditPromptSource> prompts;
    return prompts;
}

}  // namespace

QString FieldText(TClientDataSet& row, int column) {
    return QString::fromStdString(row.Fields(column).AsString());
}

void Reminders::Add(ReminderBoxSource source) {
    Boxes() << std::move(source);
}

void Reminders::Add(AuditPromptSource source) {
    Prompts() << std::move(source);
}

// With two sources for one box, the first added wins. The pointer leads into the list itself, so
// don't keep it across a later Add.
const ReminderBoxSource* Reminders::Box(const QString& box) {
    for (const ReminderBoxSource& source : Boxes())
        if (source.box == box) return &source;
    return nullptr;
}

QList<AuditPromptSource> Reminders::AuditPrompts() {
    QList<AuditPromptSource> prompts = Prompts();
    // Sorts a copy; sources of equal order stay as they were registered.
    std::stable_sort(prompts.begin(), prompts.end(),
                     [](const AuditPromptSource& a, const AuditPromptSource& b) { return a.order < b.order; });
    return prompts;
}

}  // namespace modules
