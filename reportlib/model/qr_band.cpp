/*
 * Keeps a container's list of controls in step with the QObject children that own the memory. A
 * control is created under the owner and then listed; on removal it leaves the list before it is
 * deleted.
 */
#include "reportlib/model/qr_band.h"

#include "reportlib/model/qr_controls.h"

#include <algorithm>

namespace kest {

TQRPrintable* TQRContainer::AddControl(ControlKind kind) {
    TQRPrintable* control = CreateControl(kind, &Owner());
    auto* styled = qobject_cast<TQRStyledBase*>(&Owner());
    auto* target = qobject_cast<TQRStyledBase*>(&control->Object());
    // Applies just when both sides carry a font; a picture or shape keeps its defaults.
    if (styled && target) target->CopyFontFrom(*styled);
    m_controls.push_back(control);
    return control;
}

TQRPrintable* TQRContainer::FindControl(const QString& name) const {
    for (TQRPrintable* control : m_controls)
        if (control->Object().objectName().compare(name, Qt::CaseInsensitive) == 0) return control;
    return nullptr;
}

void TQRContainer::RemoveControl(TQRPrintable* control) {
    // Taken out first, so the list holds no pointer to a deleted control.
    m_controls.erase(std::remove(m_controls.begin(), m_controls.end(), control), m_controls.end());
    delete &control->Object();
}

bool TQRContainer::MoveControl(TQRPrintable* control, bool toFront) {
    return MoveToEnd(m_controls, control, toFront);
}

TQRBand::TQRBand(BandKind kind, QObject* parent) : TQRStyledBase(parent), m_kind(kind) {}

}  // namespace kest
