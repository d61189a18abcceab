#include "CorvaClient/foundation/documents/document_number.h"

#include "CorvaClient/foundation/baseform/baseform.h"
#include "CorvaClient/foundation/baseform/login_state.h"
#include "CorvaClient/foundation/baseform/sql_forms.h"

#include <QDate>

namespace corva {

QString DocumentTable(DocumentKind kind) {
    switch (kind) {
        case DocumentKind::SellOrder:
            return QStringLiteral("SalesOrder");
        case DocumentKind::BuyOrder:
            return QStringLiteral("InStockOrder");
        case DocumentKind::JiagongOrder:
            break;
    }
    return QStringLiteral("JiaGongOrder");
}

QString DocumentPrefix(Tbaseform& form, DocumentKind kind) {
    if (kind == DocumentKind::JiagongOrder) return QStringLiteral("JG");
    const bool sell = kind == DocumentKind::SellOrder;
    const QString name = sell ? QStringLiteral("OrderSellSign") : QStringLiteral("OrderBuySign");
    // An existing row with an empty value is an empty prefix, so the row's
    // presence is asked for, not only its value.
    const QString rows =
        form.QueryOneField(QStringLiteral("select count(*) from printset where setname=") + SqlT(name));
    if (rows.toInt() == 0) return sell ? QStringLiteral("CK") : QStringLiteral("RK");
    return form.QueryOneField(QStringLiteral("select setvalue from printset where setname=") + SqlT(name));
}

std::optional<QString> MakeDocumentCode(Tbaseform& form, DocumentKind kind) {
    const QString prefix = DocumentPrefix(form, kind);
    switch (kind) {
        case DocumentKind::SellOrder:
            return Tbaseform::NextOrderCode(form.GetMaxSellOrderNum(), prefix, SellOrderCodeMode, QDate::currentDate());
        case DocumentKind::BuyOrder:
            return Tbaseform::NextOrderCode(form.GetMaxBuyOrderNum(), prefix, BuyOrderCodeMode, QDate::currentDate());
        case DocumentKind::JiagongOrder:
            break;
    }
    return Tbaseform::NextOrderCode(form.Getmaxjiagongordernum(), prefix, 0, QDate::currentDate());
}

QString CodeFreeGuard(DocumentKind kind, const QString& code) {
    return QStringLiteral("IF EXISTS(SELECT 1 FROM ") + DocumentTable(kind) + QStringLiteral(" WHERE OrderCode=") +
           SqlT(code) + QStringLiteral(") RAISERROR('单据号已被占用',16,1)");
}

bool CodeTaken(Tbaseform& form, DocumentKind kind, const QString& code) {
    return form.QueryOneField(QStringLiteral("select count(*) from ") + DocumentTable(kind) +
                              QStringLiteral(" where OrderCode=") + SqlT(code))
               .toInt() > 0;
}

}  // namespace corva
