#pragma once
// What module windows share on their road to the service and to the main
// window, and the small inputs of their dialogs.
#include <QString>
#include <QStringList>

#include <functional>

class QComboBox;
class QDate;
class QDateEdit;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QPlainTextEdit;
class QWidget;
class Tbaseform;
class TClientDataSet;

namespace modules {

// The choice of an account: `first` ("所有" or "全部", every account) and
// every account name, the earlier choice kept. False (the list holding
// `first` alone, the failure in the daily log) when the names cannot be read.
bool FillUserChoice(Tbaseform& road, QComboBox* box, const QString& first = QStringLiteral("所有"));
// The editor of the customer (`partnerType` 1) or supplier (2) of `code`,
// open for a change: modal, or as a window of its own over `owner`.
void OpenPartnerEditor(QWidget* owner, const QString& code, int partnerType, bool modal);
// The refusal shown to a user without the right to see partners' details.
void RefusePartnerDetails(QWidget* owner, int partnerType);
// A right-only action of the main window as the user holds it; without a
// main window (a window run on its own) the right is held.
bool MainActionEnabled(const char* name);
// The text of a column of a row of a list ("" for NULL or a missing column).
QString CellText(const TClientDataSet& ds, int row, const char* field);

// An edit of an amount: digits, one point, a leading minus.
QLineEdit* NewAmountEdit(QWidget* parent, const char* name);
// "保存" (btnsave) and "取消" (btncancel) at the foot of a dialog: saving
// closes it when `save` succeeds, cancelling closes it.
QHBoxLayout* SaveCancelRow(QWidget* dialog, QPushButton*& btnsave, QPushButton*& btncancel, std::function<bool()> save);
// A date edit with a calendar, "yyyy-MM-dd".
QDateEdit* NewDateEdit(QWidget* parent, const char* name, const QDate& date);
// A choice of fixed items, on the first.
QComboBox* NewChoice(QWidget* parent, const char* name, const QStringList& items);

// A text of several lines that keeps to `maxLength` characters.
QPlainTextEdit* NewMemo(QWidget* parent, const char* name, int maxLength);

}  // namespace modules
