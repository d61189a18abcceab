#pragma once
// The entry windows of purchase and sales orders placed before goods move:
// TDingBuyForm (采购订单) and TDingSellForm (销售订单) are twins that differ
// in their tables, captions and party type (ding::Kind), so one window class
// does the work and the two named classes only choose the kind.
#include "CorvaClient/foundation/documents/order_entry_form.h"
#include "CorvaClient/trade/ding/ding_sql.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QPushButton;

class TDingEntryForm : public TOrderEntryForm {
    Q_OBJECT
public:
    TDingEntryForm(ding::Kind kind, QWidget* parent);

    bool isnewcustomer = false;

    Q_INVOKABLE void PrepareNew() override;
    Q_INVOKABLE void LoadStored() override;

    // True when the order was stored; the window then closes.
    bool Save();
    void BtnSubmitClick();
    void btnprintClick();
    corva::PrintDocument OrderPrintData() const;
    QString PrintFields() const;

    // The header and lines as typed.
    ding::Header HeaderOf() const;
    QList<ding::Line> LinesOf() const;

    QLineEdit* edthetong;
    QDateEdit* edtOrderDate;
    QComboBox* EdtBuyer;
    QLineEdit* EdtneedPay;
    QComboBox* edtreleaseType;
    QCheckBox* chkincludetax;
    QLineEdit* EdtMemo;

protected:
    QString PriceField() const override { return QStringLiteral("pprice"); }
    QString PickListSql(int row, const QString& key, bool replaceColumn) const override;
    void FillFromPick(int row, const corva::LineValues& stock, bool replaceColumn) override;
    void CalcTotal() override;
    void SetLineAmounts(int row, double quantity, double price) override;
    void CodeEnter() override { FocusAfterCode(isnewcustomer); }

private:
    void BuildHeader();
    void BuildButtons();
    void PartyLookup();
    void AddParty();
    QString ItemName() const;
    // Sends a batch; false with the service's reason in `error`.
    bool Send(const QStringList& batch, QString& error);

    ding::Kind dingKind_;
};

class TDingBuyForm : public TDingEntryForm {
    Q_OBJECT
public:
    explicit TDingBuyForm(QWidget* parent = nullptr);
};

class TDingSellForm : public TDingEntryForm {
    Q_OBJECT
public:
    explicit TDingSellForm(QWidget* parent = nullptr);
};
