#pragma once
// The entry windows of purchase and sales orders placed before goods move:
// TDingBuyForm (采购订单) and TDingSellForm (销售订单) are twins that differ
// in their tables, captions and party type (ding::Kind), so one window class
// does the work and the two named classes only choose the kind.
#include "CorvaClient/foundation/documents/order_entry_form.h"
#include "CorvaClient/foundation/documents/user_templates.h"
#include "CorvaClient/trade/ding/ding_sql.h"

#include <optional>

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
    // The sales window's own templates (group "销售单模板", folder
    // "SellsDingOrder"): work only while 销售订单模板 is granted.
    void lblnewClick();
    void lbleditClick();
    void lbldelClick();
    // The template the print uses: a chosen user template that exists, else
    // the system one.
    QString TemplatePath() const;
    documents::PrintDocument OrderPrintData() const;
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
    QComboBox* cbbtemplate = nullptr;  // sales window only

protected:
    QString PriceField() const override { return QStringLiteral("pprice"); }
    QString PickListSql(int row, const QString& key, bool replaceColumn) const override;
    void FillFromPick(int row, const documents::LineValues& stock, bool replaceColumn) override;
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

    void BuildTemplateGroup();

    ding::Kind dingKind_;
    std::optional<documents::UserTemplates> templates_;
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
