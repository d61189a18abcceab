#pragma once
// The two return lists, twins that differ in the kind of return they show:
// TReturnSellqry (sales returns) and TReturnBuyqry (purchase returns). Each
// queries its returns, enters a return not tied to an order, confirms,
// audits (which moves the goods and books the negative receivable or
// payable) and deletes a return. What the user may do is read from the main
// window's right-only actions.
#include "CorvaClient/foundation/query/query_form.h"
#include "CorvaClient/trade/returns/return_qry_sql.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class TClientDataSet;
class TListGrid;

class TReturnQryForm : public TQueryForm {
    Q_OBJECT
public:
    // The rights and words of one kind of return.
    struct Kind {
        int returnType;
        const char* name;  // the window's component name
        const char* caption;
        const char* pool;  // the list's pool dataset and layout section
        const char* rightAdd;
        const char* rightDelete;
        const char* rightConfirm;
        const char* rightAudit;
        const char* partner;   // "客户" or "供应商"
        const char* kindWord;  // "销售" or "采购"
        const char* stockPool;
        const char* linesPool;
    };
    TReturnQryForm(const Kind& kind, QWidget* parent);
    ~TReturnQryForm() override;
    static modules::WindowDescription Describe(const Kind& kind);

    Q_INVOKABLE void BtnFindClick();
    void btnaddreturnClick();
    void cxButton1Click();  // confirm
    void cxButton2Click();  // audit
    void delbuttonClick();
    returns::ReturnSearch Search() const;
    TClientDataSet* Returns() const { return qryreturn; }
    // The user's right of that name, as the main window's action holds it.
    bool Allowed(const char* right) const;

    QLineEdit *edtordercode, *edtProductor, *edtbuyer;
    QComboBox *ProductType, *EdtSeller, *cbbaudit;
    QDateEdit *datetime1, *datetime2;
    QPushButton *BtnFind, *btnaddreturn, *delbutton, *cxButton1, *cxButton2;
    TListGrid* gridmaster;

protected:
    void BeforeFormShow() override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool Current();
    Kind kind_;
    TClientDataSet* qryreturn = nullptr;
};

class TReturnSellqry : public TReturnQryForm {
    Q_OBJECT
public:
    explicit TReturnSellqry(QWidget* parent = nullptr);
};

class TReturnBuyqry : public TReturnQryForm {
    Q_OBJECT
public:
    explicit TReturnBuyqry(QWidget* parent = nullptr);
};
