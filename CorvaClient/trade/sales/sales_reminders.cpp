// Sales orders awaiting the user's audit, listed on the dashboard.
#include "CorvaClient/foundation/modules/reminders.h"

namespace {

modules::ReminderRegistration unaudited(modules::AuditPromptSource{
    1, QStringLiteral("需审核销售单"), QStringLiteral("TOrder_QrySellForm"), QStringLiteral("actauditSellOrder"),
    [] { return QStringLiteral("select top 10 OrderCode From Salesorder where  Audited=0  "); }});

}  // namespace
