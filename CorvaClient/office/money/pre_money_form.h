#pragma once
// TPreRecvForm and TPrePayForm: money from a customer and money to a
// supplier as one ledger row. On their own they take a prepayment; opened
// with a receivable or payable they settle it (and its order's paid
// amount); opened on a ledger row they change it, moving everything the row
// had moved by the difference only. The twins differ in words and tables.
#include "CorvaClient/foundation/baseform/baseform.h"
#include "CorvaClient/office/money/amount.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

class TPreMoneyForm : public Tbaseform {
    Q_OBJECT
    Q_PROPERTY(int ModiType MEMBER ModiType)
    Q_PROPERTY(QString mycaption MEMBER mycaption)
    Q_PROPERTY(QString NeedGUID MEMBER NeedGUID)
    Q_PROPERTY(int DetailID MEMBER DetailID)
    Q_PROPERTY(QString TotalCount READ TotalCountText WRITE SetTotalCountText)
public:
    int ModiType = 0;          // 0 a new row, 1 the row DetailID changed
    QString mycaption;         // the kind of movement: caption and the row's category text
    money::Amount TotalCount;  // the row's amount before the change
    QString NeedGUID;          // the receivable or payable settled; empty for a prepayment
    int DetailID = 0;
    QString lastcode;
    int modalResult = 0;

    // True when stored; the dialog then closes.
    bool btnsaveClick();
    void EdtCodeChange();
    void PickCompany();

    QLineEdit* EdtCode;
    QToolButton* EdtCodeButton;
    QLineEdit* edtName;
    QLineEdit* edtordernum;
    QLineEdit* edtTotalCount;
    QPlainTextEdit* mmoDescription;
    QPushButton* btnsave;
    QPushButton* btncancel;

protected:
    // moneyType: money::Receivable for receipts, money::Payable for payments.
    TPreMoneyForm(int moneyType, QWidget* parent);
    void showEvent(QShowEvent* event) override;

private:
    QString TotalCountText() const { return TotalCount.Text(); }
    void SetTotalCountText(const QString& text) { TotalCount = money::Amount::Parse(text).value_or(money::Amount()); }
    bool Refuse(const QString& text, const QString& caption, QWidget* focus = nullptr);
    // The order's GUID, empty when the number names no order; nothing when
    // the save must stop.
    std::optional<QString> OrderGuid();
    bool WithinWhatIsDue(const money::Amount& amount);

    int moneyType_;
};

class TPreRecvForm : public TPreMoneyForm {
    Q_OBJECT
public:
    explicit TPreRecvForm(QWidget* parent = nullptr);
};

class TPrePayForm : public TPreMoneyForm {
    Q_OBJECT
public:
    explicit TPrePayForm(QWidget* parent = nullptr);
};
