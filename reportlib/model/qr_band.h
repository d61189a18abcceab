#pragma once
// A band of the report and the controls placed on it, in their order.
#include "reportlib/model/qr_base.h"
#include "reportlib/model/report_types.h"

#include <algorithm>
#include <vector>

namespace kest {

class TQRPrintable;

// Holds controls in the order they were placed: the file writer and the
// content fill walk them in that order.
class TQRContainer {
public:
    virtual ~TQRContainer() = default;
    virtual QObject& Owner() = 0;
    const std::vector<TQRPrintable*>& Controls() const { return m_controls; }
    // Creates a control of the kind owned by this container; it takes the
    // container's font when it has one.
    TQRPrintable* AddControl(ControlKind kind);
    // The control of that name in this container, if any (case ignored).
    TQRPrintable* FindControl(const QString& name) const;
    void RemoveControl(TQRPrintable* control);
    // Puts the control last (drawn over the others) or first; false when
    // it was there already.
    virtual bool MoveControl(TQRPrintable* control, bool toFront);

protected:
    // Moves item to the end of list or to its start; false when it is not
    // in the list or is there already.
    template <class T>
    static bool MoveToEnd(std::vector<T*>& list, T* item, bool toEnd) {
        const auto it = std::find(list.begin(), list.end(), item);
        if (it == list.end()) return false;
        if (toEnd ? it + 1 == list.end() : it == list.begin()) return false;
        list.erase(it);
        list.insert(toEnd ? list.end() : list.begin(), item);
        return true;
    }

    std::vector<TQRPrintable*> m_controls;
};

class TQRBand : public TQRStyledBase, public TQRContainer {
    Q_OBJECT
    Q_PROPERTY(int BandType READ BandTypeNumber)
public:
    TQRBand(BandKind kind, QObject* parent);
    BandKind BandType() const { return m_kind; }
    int BandTypeNumber() const { return static_cast<int>(m_kind); }
    QObject& Owner() override { return *this; }

private:
    BandKind m_kind;
};

}  // namespace kest
