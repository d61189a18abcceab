#pragma once
// What the money windows share on their road to the service and to the
// main window.
#include <QString>
#include <QStringList>

#include <functional>

class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QPlainTextEdit;
class QWidget;
class Tbaseform;
class TClientDataSet;

namespace money {

// Sends one batch; the service's reason when it refused it (or why it did
// not go), empty when it was stored.
QString SendBatch(Tbaseform& road, const QStringList& batch);
// A right-only action of the main window as the user holds it; without a
// main window (a window run on its own) the right is held.
bool MainActionEnabled(const char* name);
// The text of a column of a row of a list ("" for NULL or a missing column).
QString CellText(const TClientDataSet& ds, int row, const char* field);

// Enter (or Return) in `input` runs `run`, as in every filter bar.
void RunOnEnter(QWidget* input, std::function<void()> run);

// An edit of an amount: digits, one point, a leading minus.
QLineEdit* NewAmountEdit(QWidget* parent, const char* name);
// "保存" (btnsave) and "取消" (btncancel) at the foot of a dialog: saving
// closes it when `save` succeeds, cancelling closes it.
QHBoxLayout* SaveCancelRow(QWidget* dialog, QPushButton*& btnsave, QPushButton*& btncancel, std::function<bool()> save);
// A button known by `name`.
QPushButton* NewButton(QWidget* parent, const char* name, const QString& caption);

// A text of several lines that keeps to `maxLength` characters.
QPlainTextEdit* NewMemo(QWidget* parent, const char* name, int maxLength);

}  // namespace money
