/*
 * Maps the name of an action to its picture among the program's resources. RibbonIconOf searches
 * the table for the action, turns the entry's icon name into a resource path and loads it from
 * there. The table is constant and built on first use, so lookups share one copy.
 */
#include "CorvaClient/shell/ribbon_icons.h"

namespace shell {

// The third member records a deliberately shared picture. For example, actProviderAdd uses
// "contact-new" and names actCustomerAdd, whose entry has the same icon. The lookup below does not
// read that member, so a shared entry must still carry its own icon name. An entry that names
// another action has to be changed together with it, or the two pictures drift apart.
const std::vector<RibbonIcon>& RibbonIcons() {
    // The supplier tab's three buttons do on suppliers what the customer
    // tab's do on customers.
    static const std::vector<RibbonIcon> icons = {
        {"actStockQry", "edit-find", nullptr},
        {"actStockImport", "document-import", nullptr},
        {"actStockOutput", "document-export", nullptr},
        {"actStockClear", "edit-clear-list", nullptr},
        {"actliudongqry", "view-history", nullptr},
        {"actStockShare", "preferences-system-network-sharing", nullptr},
        {"actQuoteQry", "view-conversation-balloon", nullptr},
        {"actquoteCustom", "mail-receive", nullptr},
        {"actquoteMine", "mail-send", nullptr},
        {"actquoteImport", "text-csv", nullptr},
        {"actquoteOutput", "document-export-table", nullptr},
        {"actbuyquick", "view-barcode-add", nullptr},
        {"actbuyorder", "document-new", nullptr},
        {"actbuyqry", "mail-folder-inbox", nullptr},
        {"actbuyreturnqry", "mail-forward", nullptr},
        {"actdingbuyorder", "view-task-add", nullptr},
        {"actdingbuyqry", "view-financial-list", nullptr},
        {"actSellimport", "edit-paste", nullptr},
        {"actsellorder", "document-edit", nullptr},
        {"actsellqry", "mail-folder-sent", nullptr},
        {"actDingsellOrder", "mail-mark-task", nullptr},
        {"actdingsellqry", "view-calendar-tasks", nullptr},
        {"actsellreturnqry", "mail-reply-sender", nullptr},
        {"actjiagongqry", "run-build", nullptr},
        {"actCustomImport", "x-office-address-book", nullptr},
        {"actProviderImport", "x-office-address-book", "actCustomImport"},
        {"actCustomerAdd", "contact-new", nullptr},
        {"actProviderAdd", "contact-new", "actCustomerAdd"},
        {"actCustomerQry", "edit-find-user", nullptr},
        {"actProviderQry", "edit-find-user", "actCustomerQry"},
        {"actMoneyPrePay", "view-loan", nullptr},
        {"actMoneyPreRecv", "view-loan-asset", nullptr},
        {"actMoneyPay", "view-credit-card-account", nullptr},
        {"actMoneyRecv", "view-bank-account-savings", nullptr},
        {"actMoneyOtherRecv", "view-income-categories", nullptr},
        {"actMoneyOtherPay", "view-expenses-categories", nullptr},
        {"actMoneyItem", "view-financial-categories", nullptr},
        {"actBankCount", "view-bank", nullptr},
        {"actMoneyQry", "view-statistics", nullptr},
        {"actMoneyCount", "office-chart-bar", nullptr},
        {"actSystemDepart", "resource-group", nullptr},
        {"actSystemUser", "system-users", nullptr},
        {"actSystemSet", "configure", nullptr},
        {"actSystemLog", "utilities-log-viewer", nullptr},
        {"actgonggao", "view-pim-news", nullptr},
        {"actfieldsset", "edit-rename", nullptr},
        {"actSystemPwd", "dialog-password", nullptr},
        {"actSystemQuit", "application-exit", nullptr},
        {"actWritePlan", "task-new", nullptr},
        {"actMyplan", "view-pim-tasks", nullptr},
        {"actPlanMgr", "view-task", nullptr},
        {"actEmpPlan", "view-task-child", nullptr},
        {"actNewSchedule", "appointment-new", nullptr},
        {"actMyschedule", "view-calendar-day", nullptr},
        {"actScheduleMgr", "korganizer", nullptr},
        {"actviewFile", "folder-documents", nullptr},
    };
    // The reference stays valid until the program ends, so callers may keep it or pointers to its
    // entries.
    return icons;
}

// "edit-find" becomes ":/ribbon/edit-find.png". A new icon name therefore needs a PNG of exactly
// that name under the ribbon prefix of the resources.
QString RibbonIconPath(const char* icon) {
    return QStringLiteral(":/ribbon/") + QLatin1String(icon) + QStringLiteral(".png");
}

// The comparison is case-sensitive and the table mixes spellings such as actSellimport and
// actsellorder, so the name must be written exactly as in the table. The search runs from the top
// and the first match wins; a second entry for the same action would have no effect.
QIcon RibbonIconOf(const QString& action) {
    for (const RibbonIcon& entry : RibbonIcons())
        if (action == QLatin1String(entry.action)) return QIcon(RibbonIconPath(entry.icon));
    return {};
}

}  // namespace shell
