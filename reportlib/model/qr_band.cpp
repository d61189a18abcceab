#include "reportlib/model/qr_band.h"

#include "reportlib/model/qr_controls.h"

#include <algorithm>

namespace kest {

TQRPrintable* TQRContainer::AddControl(ControlKind kind) {
    TQRPrintable* control = CreateControl(kind, &Owner());
    auto* styled = qobject_cast<TQRStyledBase*>(&Owner());
    auto* target = qobject_cast<TQRStyledBase*>(&control->Object());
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
    m_controls.erase(std::remove(m_controls.begin(), m_controls.end(), control), m_controls.end());
    delete &control->Object();
}

void TQRContainer::MoveControl(TQRPrintable* control, bool toFront) {
    const auto it = std::find(m_controls.begin(), m_controls.end(), control);
    if (it == m_controls.end()) return;
    m_controls.erase(it);
    if (toFront)
        m_controls.push_back(control);
    else
        m_controls.insert(m_controls.begin(), control);
}

TQRBand::TQRBand(BandKind kind, QObject* parent) : TQRStyledBase(parent), m_kind(kind) {}

}  // namespace kest
