#pragma once
// The reminders of the main window's dashboard, registered by the area whose
// data they watch and whose windows they open, the way windows register
// themselves: shortages by the stock, inquiries by the quotations,
// receivables and payables by the money windows, orders awaiting audit by
// their order lists. The dashboard only lays them out and asks them in turn.
#include <QList>
#include <QString>

#include <functional>

class MainWindowServices;
class TClientDataSet;

namespace modules {

// One line of a reminder box: its text and the key a click opens.
struct ReminderLine {
    QString caption;
    QString key;
};

// What fills one of the dashboard's four boxes ("groupQuote", "GroupLack",
// "GroupNeedRecv", "GroupNeedPay") and what a click on a line opens.
struct ReminderBoxSource {
    QString box;
    // The user's prompt option for the box.
    std::function<bool()> wanted;
    // At most ten rows are shown.
    std::function<QString()> sql;
    std::function<ReminderLine(TClientDataSet& row)> line;
    // The main window's action a user needs to open the reminder, and what
    // a user without it is told.
    QString right;
    QString refusal;
    std::function<void(MainWindowServices& main, const QString& key)> open;
};

// Documents awaiting the user's audit, listed under "温馨提示" with the title
// before each number.
struct AuditPromptSource {
    int order = 0;  // place in the list
    QString title;  // "需审核销售单"
    // Listed while the user may audit: an administrator, or the audit
    // action of that list window is enabled.
    QString windowClass;
    QString action;
    std::function<QString()> sql;  // the document numbers
};

// The text of a row's column.
QString FieldText(TClientDataSet& row, int column);

class Reminders {
public:
    static void Add(ReminderBoxSource source);
    static void Add(AuditPromptSource source);
    // nullptr when no area fills the box.
    static const ReminderBoxSource* Box(const QString& box);
    static QList<AuditPromptSource> AuditPrompts();
};

// An area's file registers its reminders with static objects of this type.
struct ReminderRegistration {
    explicit ReminderRegistration(ReminderBoxSource source) { Reminders::Add(std::move(source)); }
    explicit ReminderRegistration(AuditPromptSource source) { Reminders::Add(std::move(source)); }
};

}  // namespace modules
