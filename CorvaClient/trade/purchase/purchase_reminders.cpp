// In-stock orders awaiting the user's audit, listed on the dashboard.
#include "CorvaClient/foundation/modules/reminders.h"

namespace {

modules::ReminderRegistration unaudited(modules::AuditPromptSource{
    2, QStringLiteral("需审核入库单"), QStringLiteral("TOrder_QrystockForm"), QStringLiteral("actAuditBuyorder"),
    [] { return QStringLiteral("select top 10 OrderCode From Instockorder where  Audited=0  "); }});

}  // namespace
