#pragma once
// How a list opens an entry window: by its class name, in a mode, on a
// stored document or on a new one, filled by the opener where it brings
// values of its own, and run modally. Every list opens its entry windows
// this one way, so that an entry window needs to know one protocol: its
// `opertype`, `ClearAllData`, its `lastguid` (loaded by the window itself
// after its first show) and its `modalResult`.
#include "CorvaClient/foundation/models/oper_type.h"

#include <QString>

#include <functional>

class QWidget;

namespace querykit {

// The result of the entry window (QDialog::Accepted when the user saved);
// QDialog::Rejected when this client has no window of that class.
int OpenEntry(const QString& windowClass, TOperType mode, const QString& guid = {},
              const std::function<void(QWidget& entry)>& fill = {});

// Runs the window of that class modally, nothing set: a window that is no
// entry of a document (a paste, an import).
void OpenWindow(const QString& windowClass);

}  // namespace querykit
