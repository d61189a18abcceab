/*
 * Generates names for report objects and decides whether a proposed name is acceptable.
 * NameRefusal first demands an identifier, then applies one rule to bands and another to controls.
 * Comparisons ignore case.
 */
#include "reportlib/model/report_names.h"

#include "reportlib/model/qr_controls.h"
#include "reportlib/model/quick_rep.h"

#include <QUuid>

namespace kest {
namespace {

bool SameName(const QObject& object, const QString& name) {
    return object.objectName().compare(name, Qt::CaseInsensitive) == 0;
}

// Another control of the report (on any band or the page) of that name.
bool TakenByAnotherControl(const TQuickRep& report, const QObject& object, const QString& name) {
    // The object itself is skipped by address, so keeping its own name, or changing only its case,
    // is no clash.
    auto takenIn = [&](const TQRContainer& container) {
        for (const TQRPrintable* control : container.Controls())
            if (&control->Object() != &object && SameName(control->Object(), name)) return true;
        return false;
    };
    if (takenIn(report)) return true;
    for (const TQRBand* band : report.Bands())
        if (takenIn(*band)) return true;
    return false;
}

}  // namespace

QString UniqueName(const QString& base) {
    // Trimming only decides whether the base is blank; any other base is used as given.
    const QString stem = base.trimmed().isEmpty() ? QStringLiteral("Tmp") : base;
    return stem + QUuid::createUuid().toString(QUuid::Id128).toUpper();
}

bool IsIdentifier(const QString& name) {
    if (name.isEmpty() || name.at(0).isDigit()) return false;
    for (const QChar c : name)
        if (!(c.isLetterOrNumber() && c.unicode() < 0x80) && c != QLatin1Char('_')) return false;
    return true;
}

QString NameRefusal(const TQuickRep& report, const QObject& object, const QString& name) {
    if (!IsIdentifier(name))
        return QStringLiteral("名称“%1”不可用：名称只能由英文字母、数字和下划线组成，且不能以数字开头").arg(name);
    if (const auto* band = qobject_cast<const TQRBand*>(&object)) {
        // A detail band may be called "MyDetailBand2" but not "SummaryBand2". A name carrying no
        // kind's word passes, and equal names among bands are not checked.
        for (const BandKindInfo& info : kBandKinds) {
            const QString word = QLatin1String(info.baseName);
            if (info.kind != band->BandType() && name.contains(word, Qt::CaseInsensitive))
                return QStringLiteral("名称“%1”不可用：含有另一种区域的名称“%2”").arg(name, word);
        }
        return {};
    }
    if (dynamic_cast<const TQRPrintable*>(&object) && TakenByAnotherControl(report, object, name))
        return QStringLiteral("名称“%1”不可用：报表中已有同名的控件").arg(name);
    return {};
}

}  // namespace kest
