#pragma once
// The base of the order entry windows (sales, in-stock and processing
// orders): a header of labelled inputs, the lines in the entry grid with
// their amounts and total, the stock pick list under the grid, and the save
// of a new document under a number that no other user took meanwhile.
//
// It is the glue of pieces that know no window of their own: the header is
// a TEntryHeader (the input kit of the query windows' search bars, with
// Enter walking through it into the lines), the pick list is TOrderPickList
// with its keys, the save is the document's flat description sent as one
// guarded batch (order_document.h), and the print data goes to the preview
// through order_print.h.
//
// Openers reach a window only by its class name, so what they set goes
// through properties (`opertype`, `lastguid`) and invokable methods
// (`ClearAllData`, `AppendLine`, `SetHeaderText`).
#include "CorvaClient/foundation/baseform/baseform.h"
#include "CorvaClient/foundation/baseform/login_state.h"
#include "CorvaClient/foundation/baseform/sql_forms.h"
#include "CorvaClient/foundation/documents/entry_header.h"
#include "CorvaClient/foundation/documents/order_document.h"
#include "CorvaClient/foundation/documents/order_pick_list.h"
#include "CorvaClient/foundation/documents/order_print.h"
#include "CorvaClient/foundation/documents/order_rules.h"
#include "CorvaClient/foundation/documents/print_data.h"
#include "CorvaClient/foundation/modules/shell_dialogs.h"

#include <QComboBox>
#include <QHash>
#include <QLineEdit>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QPainter;
class QDateEdit;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QVBoxLayout;
class TExcelGrid;
class TKestLabelEdit;
class DataSetModel;

class TOrderEntryForm : public Tbaseform {
    Q_OBJECT
    Q_PROPERTY(int opertype READ OperType WRITE SetOperType)
    Q_PROPERTY(QString lastguid MEMBER lastguid)
    Q_PROPERTY(int modalResult MEMBER modalResult)
public:
    struct LineColumn {
        const char* field;
        const char* title;
        bool readOnly = false;
        bool visible = true;
        // Its text alone (a tick, an amount) does not make a row a line.
        bool computed = false;
    };
    // The columns of the fields, in this order, under the titles the users
    // know; `hidden` fields are kept with the line but never shown.
    static QList<LineColumn> LineColumns(const QList<const char*>& fields, const QStringList& hidden = {});

    TOrderEntryForm(records::DocumentKind kind, QWidget* parent);
    ~TOrderEntryForm() override;

    int OperType() const { return opertype; }
    void SetOperType(int mode) { opertype = static_cast<TOperType>(mode); }

    TOperType opertype = OTAdd;
    QString lastguid;
    int modalResult = 0;

    // The show steps of a new document (its number, ...) and the load of
    // the stored one `lastguid`; they run shortly after the first show.
    Q_INVOKABLE virtual void PrepareNew() {}
    Q_INVOKABLE virtual void LoadStored() {}

    // Header inputs every order has, named as the users' rights and column
    // captions know them; each window places them in its own order.
    QLineEdit* edtordernum = nullptr;
    QLineEdit* EdtCode = nullptr;
    QLineEdit* edtName = nullptr;
    QLineEdit* EdtMan = nullptr;
    QLineEdit* EdtTel = nullptr;
    QLineEdit* EdtFax = nullptr;
    QLineEdit* edtaddress = nullptr;
    QComboBox* Boxpaytype = nullptr;
    QComboBox* BoxMoneyType = nullptr;
    QLineEdit* EdtPayed = nullptr;
    QLineEdit* EdtRate = nullptr;
    QLineEdit* EdtFreight = nullptr;
    QLineEdit* EdtOthermoney = nullptr;

    // ---- lines ---------------------------------------------------------------
    Q_INVOKABLE virtual void ClearAllData();
    // A line from an opener: field names in any case; the amounts follow.
    Q_INVOKABLE void AppendLine(const QVariantMap& values);
    // A line of a stored document as it was stored: its amounts are shown,
    // not recomputed.
    void AppendStoredLine(const QVariantMap& values);
    // A line from a stock row (the stock's field names): the sale price is
    // the stock's list price where the document has one.
    Q_INVOKABLE void AddStockLine(const QVariantMap& stock);
    // Sets a header input by its name as if typed (combo boxes by text).
    Q_INVOKABLE void SetHeaderText(const QString& controlName, const QString& text);

    // Rows that hold anything typed; a row of blanks is no line.
    int LineCount() const;
    QString LineText(int row, const QString& field) const;
    double LineNumber(int row, const QString& field) const;
    // As typed: a quantity or price recomputes the line's amounts.
    void SetLineText(int row, const QString& field, const QString& text);
    documents::LineValues Line(int row) const;
    QStringList ColumnFields() const;
    // The columns of the grid (hidden ones are not columns of the user's).
    QStringList VisibleFields() const;

    TExcelGrid* LineGrid() const { return pmodelgrid; }
    QTableView* PickList() const { return DBGridEh1; }
    // Fills the pick list for a key typed in the model column of a row; shown
    // when it has rows.
    void FillPickList(int row, const QString& key, bool replaceColumn);
    // Takes the pick list's current row into the line.
    void TakePickRow(int row);

    double HeaderNumber(QLineEdit* edit) const;

protected:
    // ---- what each document sets --------------------------------------------
    virtual QString PriceField() const = 0;
    // The most lines a document holds; 0: no limit.
    virtual int MaxLines() const { return 0; }
    virtual QString PickListSql(int row, const QString& key, bool replaceColumn) const = 0;
    // Fields a taken pick row fills, and the quantity it gets (empty: the stock's).
    virtual void FillFromPick(int row, const documents::LineValues& stock, bool replaceColumn) = 0;
    virtual void CalcTotal() = 0;
    // The amounts of a line whose quantity or price was typed; by default
    // without and with tax at the header's rate.
    virtual void SetLineAmounts(int row, double quantity, double price);
    // What a stock row brings to the header besides its line.
    virtual void StockLineAdded(const QVariantMap&) {}
    // The pick list reads the session's stock cache while it is on.
    virtual bool ReadsStockCache() const { return false; }
    // Enter on a typed cell moves to the next column (at the last one, to a
    // new line).
    virtual bool EnterMovesRight() const { return false; }
    // Backspace, Delete and the arrows hide the list in the model column too.
    virtual bool NavigationHidesPickList() const { return false; }
    // Enter in the company code: the next input unless the window says
    // otherwise.
    virtual void CodeEnter();
    // A key released in the lines, after the pick list had it.
    virtual void LineKeyReleased(int) {}
    // ---- user interface the shell provides ----------------------------------
    // A line of text asked of the user; empty when he cancels.
    virtual QString AskText(const QString& caption, const QString& prompt);
    virtual QWidget* CreateWindow(const QString& className);
    virtual int RunModal(QWidget* window);
    virtual QString ProgramFolder() const;

    void showEvent(QShowEvent* event) override;
    // Delays of PrepareNew and LoadStored after the first show.
    int prepareDelay_ = 50;
    int loadDelay_ = 150;

    // ---- building -----------------------------------------------------------
    // The line grid in the column order and widths kept in "gridfile.ini"
    // under `section`, and the pick list's under `pickSection` (none when
    // empty); both are kept there again when the window goes.
    void BuildLineGrid(const QList<LineColumn>& columns, const QString& section,
                       const QString& pickSection = QString());
    // The line grid's footer shows the sum of each of these fields.
    void SetFooterSums(const QStringList& fields);
    // The stock pick list's columns, in this order under these titles.
    void SetPickColumns(const QList<TOrderPickList::Column>& columns);
    // The panel that holds the header's inputs.
    QWidget* HeaderPanel() const { return headerPanel_; }
    // Four label and input pairs a row, made by the input kit.
    void PlaceInput(const QString& label, QWidget* input);
    TKestLabelEdit* AddEdit(const char* name, const QString& label, bool digits = false, bool readOnly = false);
    // The document number: as wide as a whole dated number, or wider.
    TKestLabelEdit* AddNumberEdit(const char* name, const QString& label);
    // The company code with its ellipsis button ("EdtCodeButton") beside it,
    // which opens the company picker of the type.
    TKestLabelEdit* AddCodeEdit(const QString& label, int customType);
    QComboBox* AddCombo(const char* name, const QString& label, const QStringList& items, bool editable);
    QDateEdit* AddDate(const char* name, const QString& label);
    QPlainTextEdit* AddMemo(const char* name, const QString& label);
    QPushButton* AddButton(const char* name, const QString& caption);
    // Enter in a header input moves to the next one (after the last, into
    // the lines); a memo keeps its Enter.
    void WatchEnter(QWidget* input);
    void FocusGridColumn(int col);
    // Enter in the code: to the name while the code is blank or not known or
    // the name is empty, else to the model column of the lines.
    void FocusAfterCode(bool codeIsNew);
    // The first visible of the grid's first three columns.
    int FirstLineColumn() const;
    // Code, name, contact, telephone, fax and address of the company, in
    // this order; telephone, fax and address keep their usual labels.
    void AddCompanyInputs(const QString& codeLabel, const QString& nameLabel, const QString& manLabel, int customType);
    // "关闭"; with `askWhenNew` a new document with lines asks first.
    QPushButton* AddCloseButton(bool askWhenNew);
    // A button bound to the main window's template action `actionName`: it
    // designs the document's print template and is usable only while the
    // action is (the template right).
    QPushButton* AddTemplateButton(const char* name, const char* actionName, const QString& caption);
    void FillUserCombos(const QList<QComboBox*>& boxes);
    void FillCurrencies(QComboBox* box);
    double SelectedRate(QComboBox* box) const;

    // ---- amounts --------------------------------------------------------------
    // The total and the footer's sums after the lines changed.
    void RefreshTotals();
    double TaxRate() const;
    void RecomputeLine(int row);
    // The header rule: every line again at the current rate, then the total.
    void RecomputeAllLines();
    double SumOfLines(const QString& field) const;

    // ---- header and lines shared by the documents ------------------------------
    // Each required input in turn (focus and message on the first empty one),
    // then at least one line; the grid's editor is committed first.
    bool CheckRequired(const QList<QPair<QLineEdit*, QString>>& required);
    // The line of the grid as a sales or processing order line.
    TModelSellOrderDetail SellDetailOf(int row, const QString& orderGuid) const;
    // The company picker by class name; the chosen code goes into the box.
    void PickCompany(QLineEdit* codeEdit, int customType);
    // The company's name and contact into the header's inputs (in this order:
    // name, contact, telephone, fax, address).
    static void ShowCompany(const TModelcustomer& company, const QList<QLineEdit*>& inputs);

    // ---- header and order ---------------------------------------------------------
    // The inputs every order has into the order's fields of the same names.
    template <class Order>
    void HeaderInto(Order& o) const {
        o.OrderCode = edtordernum->text();
        o.CompanyCode = EdtCode->text().trimmed();
        o.CompanyName = edtName->text();
        o.Linkman = EdtMan->text();
        o.Phone = EdtTel->text();
        o.Fax = EdtFax->text();
        o.Address = edtaddress->text();
        o.PayMethod = Boxpaytype->currentText();
        o.PayCurrency = BoxMoneyType->currentText();
        o.PayAmount = HeaderNumber(EdtPayed);
        o.TaxRate = HeaderNumber(EdtRate);
        o.CarriageAmount = HeaderNumber(EdtFreight);
        o.OthersAmount = HeaderNumber(EdtOthermoney);
    }
    // A stored order keeps who made it and when; a new one gets a new GUID.
    template <class Order, class Base>
    void IdentityInto(Order& o, QString Base::*guid, const std::optional<Order>& stored) const {
        o.*guid = stored ? (*stored).*guid : baseform::NewGuidText();
        o.CreateTime = stored ? stored->CreateTime : QDateTime::currentDateTime();
        o.AddUserID = stored ? stored->AddUserID : CurrentUserId;
        o.AddUserName = stored ? stored->AddUserName : CurrentUserName;
    }
    template <class Order>
    void ShowCompanyOf(const Order& o) {
        for (const auto& [edit, text] :
             {std::pair{edtName, o.CompanyName}, std::pair{EdtMan, o.Linkman}, std::pair{EdtTel, o.Phone},
              std::pair{EdtFax, o.Fax}, std::pair{edtaddress, o.Address}})
            edit->setText(text);
    }
    template <class Order>
    void ShowMoneyOf(const Order& o) {
        Boxpaytype->setCurrentIndex(Boxpaytype->findText(o.PayMethod));
        BoxMoneyType->setCurrentIndex(BoxMoneyType->findText(o.PayCurrency));
        EdtPayed->setText(documents::NumberText(o.PayAmount));
        EdtRate->setText(documents::NumberText(o.TaxRate));
        EdtFreight->setText(documents::NumberText(o.CarriageAmount));
        EdtOthermoney->setText(documents::NumberText(o.OthersAmount));
    }
    // The rows stored as lines: a model and a quantity other than 0; the
    // others are counted in `skipped`.
    QList<int> KeptRows(int& skipped) const;
    // A company of the type made from the header, as a new order adds it.
    TModelcustomer CompanyFromHeader(int customType) const;
    // The company's name under `nameKey`, then its contact, telephone, fax
    // and address, as the print data heads them.
    documents::PrintValues CompanyPrintHead(const QString& nameKey) const;
    static QDateTime AtDate(const QDate& date);

    // ---- saving -----------------------------------------------------------------
    // The checks before a save: each required input in turn, at least one
    // line, no change of an audited document, and a number for a new one.
    bool CheckSave(const QList<QPair<QLineEdit*, QString>>& required);
    // The question before saving: false when nothing is valid or the user
    // cancels.
    bool ConfirmSave(int kept, int skipped);
    bool MakeCode(QLineEdit* codeEdit);
    // Sends the order as one batch (a new one under a free number, an edited
    // one only while it is stored and not audited) with its log row, and
    // tells the user how it went. Once stored the window holds the order: a
    // document with edit mode replaces it at the next save.
    template <class Order>
    bool StoreOrder(const documents::OrderDocument<Order>& document, Order& order, std::optional<Order>& stored) {
        const bool added = opertype == OTAdd;
        if (!added && !stored) {
            modules::ReportFailure(this, QString::fromUtf8(document.failed));
            return false;
        }
        const documents::SaveOutcome outcome = added ? documents::StoreNewOrder(*this, document, order)
                                                     : documents::StoreEditedOrder(*this, document, order, *stored);
        edtordernum->setText(order.OrderCode);
        if (!outcome.stored) {
            modules::ReportFailure(this, QString::fromUtf8(document.failed) + QStringLiteral("：") + outcome.reason);
            return false;
        }
        stored = order;
        lastguid = documents::GuidOf(document, order);
        if (document.edits) opertype = OTmodi;
        modules::ShowMessage(this, QString::fromUtf8(document.saved), QStringLiteral("提示"), document.savedIcon);
        return true;
    }

    // ---- printing -----------------------------------------------------------------
    // The print data previewed (documents::PreviewDocument); false with the
    // reason shown.
    bool PrintDocument(const QString& item, const QString& templatePath, const QString& fields,
                       const documents::PrintDocument& document);
    // The lines merged for printing under the window's visible columns.
    QList<documents::PrintValues> MergedRecords(const QList<documents::LineValues>& lines, int& rows) const;
    // The company's print count by its code in the header.
    int PrintCount(const QString& column, bool raise);

    records::DocumentKind kind_;
    QVBoxLayout* mainLayout = nullptr;
    QGridLayout* headerLayout = nullptr;
    std::unique_ptr<TEntryHeader> header_;
    QHBoxLayout* buttonLayout = nullptr;
    TExcelGrid* pmodelgrid = nullptr;
    QTableView* DBGridEh1 = nullptr;
    TOrderPickList* pickList_ = nullptr;
    bool recomputing_ = false;
    // While a whole line goes in, its total is computed once at the end.
    bool appending_ = false;
    bool shown_ = false;
    QList<LineColumn> columns_;
    QList<QPair<QPushButton*, std::function<QAction*()>>> templateButtons_;
    QString layoutFile_;
    QString gridSection_;
    QString pickSection_;

    int ColumnOf(const QString& field) const;
    // The field of the lines' current column.
    QString CurrentField() const;
    // The text being typed into the current cell; empty after moving.
    QString TypedText() const;
    // The "不打" (do not print) column is a check box: a click or Space ticks
    // or clears it; "True" or "1" counts as ticked.
    bool IsCheckColumn(int col) const;
    static bool IsChecked(const QString& text);
    void ToggleCheck(int row);

private:
    void SaveLayouts();
    void DrawCheckCell(QPainter& p, const QRect& rect, bool checked) const;
    void OnCellChange(int col, int row, QString& text);
    // A key pressed in the grid; true when it is taken.
    bool GridKeyDown(int key);
    // A key released in the grid or its editor: the pick list follows the
    // typed text.
    void PickListKey(int key);
    void RefreshFooters();

    QWidget* headerPanel_ = nullptr;
    QStringList footerSums_;
};
