#pragma once
// TOrder_AddSellForm: enters, edits and shows one sales order, saves it whole
// and prints the order, the contract or a waybill.
#include "CorvaClient/foundation/documents/sell_entry_form.h"
#include "CorvaClient/foundation/documents/user_templates.h"

#include <QElapsedTimer>
#include <QTimer>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class TKestLabelEdit;

class TOrder_AddSellForm : public TSellEntryForm {
    Q_OBJECT
public:
    explicit TOrder_AddSellForm(QWidget* parent = nullptr);
    ~TOrder_AddSellForm() override;

    // The stored order as loaded or last saved; nullopt until then.
    std::optional<TModelSellOrderEx> OldSellstockEx;
    bool isnewcustomer = false;

    // The show steps for a new order: its number and the seller.
    Q_INVOKABLE void PrepareNew() override;
    // Loads the order `lastguid`.
    Q_INVOKABLE void LoadStored() override;
    void Dispdata(const TModelSellOrderEx& value);

    // ---- commands ---------------------------------------------------------------
    // True when the order was stored.
    bool Save();
    void BtnSubmitClick();
    void btnquickprintClick();
    void btnpreviewClick();
    void N1Click();
    void PrintExpressBill();
    // "SellOrder" or "SellHetong"; the count of a new order is raised when
    // `countPrint` is set.
    bool PrintOrder(const QString& item, bool countPrint);
    documents::PrintDocument SellPrintData(int orderTimes) const;
    // The user's templates of the folder "SellsOrder" beside the program:
    // the links 新增, 修改 and 删除 work while the template right is granted.
    void lblTemplateAddClick();
    void lblTemplateEditClick();
    void lblTemplateDeleteClick();
    // A new template of the typed name (a plain name, made ".xml"), started
    // from the system template and opened in the designer.
    bool AddUserTemplate(const QString& typed);
    // The chosen template in the designer; the system one by its action.
    bool EditUserTemplate();
    // The chosen user template deleted after the question.
    bool DeleteUserTemplate();
    // The credit check on the customer's arrears as stored.
    bool CreditCheck();
    // The last price this customer paid for the line's model, shown and
    // taken as the sale price when the line has none.
    void LookupHistoryPrice(int row);
    // Ticks every 500 ms once started; looks the price up 1.5 seconds after
    // it was started.
    QTimer tmrhistoryprice;
    // With the cache on and still empty, the whole stock is read into it.
    void FillEmptyStockCache();
    // Leaving the code box: a code not yet known is completed from the list;
    // true when it was.
    bool CompleteCode();

    // Controls, named as the users' column captions and rights know them.
    QLineEdit* edtqian;
    QLineEdit* edtamountqian;
    QLineEdit* edtxingyong;
    QLineEdit* tmpcmpname;
    QLineEdit* tmptel;
    QCheckBox* chktaoprint;
    QLabel* lblhistory;
    QComboBox* cbbtemplate;

protected:
    QString PickListSql(int row, const QString& key, bool replaceColumn) const override;
    bool EnterMovesRight() const override { return true; }
    bool ReadsStockCache() const override { return true; }
    // A taken stock row leaves the cursor on its quantity.
    void FillFromPick(int row, const documents::LineValues& stock, bool replaceColumn) override;
    void CodeEnter() override;
    void LineKeyReleased(int key) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void CustomerLookup();
    void CalcArrears();
    void StartHistoryTimer();
    void HistoryTick();
    // The current line's model as the user sees it: the text being typed
    // into its cell, else the cell's.
    QString ShownModel(int row) const;
    bool CheckInput();
    TModelSellOrderEx BuildOrder(int& skipped) const;
    void CustomerUpkeep();
    void FillTemplates();
    QString TemplatePath(const QString& item) const;
    // The choices kept in sys.ini [System] between orders: read when the
    // window is made, written when it closes ("套打" at once).
    void ReadSettings();
    void WriteSettings();
    QString lastDispPmodel;
    QElapsedTimer lasthistorytime;
    int lastRow_ = 0;
    documents::UserTemplates templates_;
};
