// The dashboard's inquiry reminders: inquiries colleagues sent to the user;
// a click shows the inquiry in the inquiry list.
#include "CorvaClient/foundation/baseform/login_state.h"
#include "CorvaClient/foundation/modules/main_services.h"
#include "CorvaClient/foundation/modules/reminders.h"

#include <QDateTime>
#include <QWidget>

namespace {

modules::ReminderRegistration inquiries(modules::ReminderBoxSource{
    QStringLiteral("groupQuote"), [] { return QuotePrompt; },
    [] {
        // Field 0 becomes the head of the line, field 1 is the inquiry's GUID that a click hands
        // on, field 2 the date.
        return QStringLiteral("select top 10 title,message,createtime From NoticeInfo where receuserid=%1 and noticetype=6")
            .arg(CurrentUserId);
    },
    [](TClientDataSet& row) {
        // Fractions of a second are cut: "2026-01-07 10:20:30.123" keeps its first 19 characters,
        // which is all the format matches.
        const QDateTime at =
            QDateTime::fromString(modules::FieldText(row, 2).left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        return modules::ReminderLine{
            modules::FieldText(row, 0) + QStringLiteral("--") + at.toString(QStringLiteral("yyyy-MM-dd")),
            modules::FieldText(row, 1)};
    },
    QStringLiteral("actQuoteQry"), QStringLiteral("您没有询报价操作权限"),
    [](MainWindowServices& main, const QString& guid) {
        // The action goes first because it is what opens the list; KeptWindow gives null if no
        // list came up, and then nothing is loaded.
        main.RunAction(QStringLiteral("actQuoteQry"));
        if (QWidget* list = main.KeptWindow(QStringLiteral("TQuotePriceQryForm")))
            QMetaObject::invokeMethod(list, "loadonequote", Q_ARG(QString, guid), Q_ARG(bool, true));
    }});

}  // namespace
