#pragma once
// The base of the order entry windows (sales, in-stock and processing
// orders): a header of labelled inputs, the lines in the entry grid with
// their amounts and total, the stock pick list under the grid, and the save
// of a new document under a number that no other user took meanwhile.
//
// Openers reach a window only by its class name, so what they set goes
// through properties (`opertype`, `lastguid`) and invokable methods
// (`ClearAllData`, `AppendLine`, `SetHeaderText`).
#include "CorvaClient/foundation/baseform/baseform.h"
#include "CorvaClient/foundation/documents/document_number.h"
#include "CorvaClient/foundation/documents/print_data.h"

#include <QHash>
#include <QVariantMap>

#include <functional>
#include <memory>

class QComboBox;
class QDateEdit;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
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
public:
    struct LineColumn {
        const char* field;
        const char* title;
        bool readOnly = false;
        bool visible = true;
    };
    enum class Icon { None, Information, Warning, Error, Question };

    TOrderEntryForm(corva::DocumentKind kind, QWidget* parent);
    ~TOrderEntryForm() override;

    int OperType() const { return opertype; }
    void SetOperType(int mode) { opertype = static_cast<TOperType>(mode); }

    TOperType opertype = OTAdd;
    QString lastguid;

    // ---- lines ---------------------------------------------------------------
    Q_INVOKABLE virtual void ClearAllData();
    // A line from an opener: field names in any case; the amounts follow.
    Q_INVOKABLE void AppendLine(const QVariantMap& values);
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
    corva::LineValues Line(int row) const;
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
    virtual void FillFromPick(int row, const corva::LineValues& stock, bool replaceColumn) = 0;
    virtual void CalcTotal() = 0;
    // What a stock row brings to the header besides its line.
    virtual void StockLineAdded(const QVariantMap&) {}
    // ---- user interface the shell provides ----------------------------------
    bool Message(const QString& text, const QString& caption, Icon icon, bool okCancel = false) {
        return MessageBox(text, caption, icon, okCancel);
    }
    virtual bool MessageBox(const QString& text, const QString& caption, Icon icon, bool okCancel);
    virtual void Preview(const QString& definitionPath, const QString& fields, const QString& dataPath);
    virtual QWidget* CreateWindow(const QString& className);
    virtual int RunModal(QWidget* window);
    virtual QString ProgramFolder() const;

    // ---- building -----------------------------------------------------------
    void BuildLineGrid(const QList<LineColumn>& columns);
    // Four label and input pairs a row.
    void PlaceInput(const QString& label, QWidget* input);
    TKestLabelEdit* AddEdit(const char* name, const QString& label, bool digits = false, bool readOnly = false);
    // The company code with its ellipsis button ("EdtCodeButton") beside it,
    // which opens the company picker of the type.
    TKestLabelEdit* AddCodeEdit(const QString& label, int customType);
    QComboBox* AddCombo(const char* name, const QString& label, const QStringList& items, bool editable);
    QDateEdit* AddDate(const char* name, const QString& label);
    QPlainTextEdit* AddMemo(const char* name, const QString& label);
    QPushButton* AddButton(const char* name, const QString& caption);
    void FillUserCombos(const QList<QComboBox*>& boxes);
    void FillCurrencies(QComboBox* box);
    double SelectedRate(QComboBox* box) const;

    // ---- amounts --------------------------------------------------------------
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

    // ---- saving -----------------------------------------------------------------
    // The question before saving: false when nothing is valid or the user
    // cancels.
    bool ConfirmSave(int kept, int skipped);
    // Stores a new document under the next free number: a number another
    // user stored meanwhile refuses the batch, and the next number is tried.
    bool StoreNewDocument(QLineEdit* codeEdit, const std::function<bool(const QStringList& guards)>& store);
    bool MakeCode(QLineEdit* codeEdit);
    // Failures shown to the user and written to the log.
    void ReportFailure(const QString& text);

    // ---- printing -----------------------------------------------------------------
    // Template in step, data file written, preview called; false with the
    // reason shown.
    bool PrintDocument(const QString& item, const QString& templatePath, const QString& fields,
                       const corva::PrintDocument& document);
    // The lines merged for printing, one record per printed row; `rows`
    // gets the number of merged rows (the padding counts them).
    QList<corva::PrintValues> MergedRecords(const QList<corva::LineValues>& lines, int& rows) const;
    corva::PrintValues CompanyHead(const QString& nameOverride, const QString& telOverride) const;
    QString RemarkText(const QString& memo) const;

    corva::DocumentKind kind_;
    QVBoxLayout* mainLayout = nullptr;
    QGridLayout* headerLayout = nullptr;
    QHBoxLayout* buttonLayout = nullptr;
    TExcelGrid* pmodelgrid = nullptr;
    QTableView* DBGridEh1 = nullptr;
    DataSetModel* pickModel = nullptr;
    TClientDataSet* tmpqry = nullptr;
    std::unique_ptr<TClientDataSet> pickData_;
    int pickRow_ = -1;
    bool pickReplace_ = false;
    bool recomputing_ = false;
    int headerCount_ = 0;
    QList<LineColumn> columns_;

private:
    void OnCellChange(int col, int row, QString& text);
    void OnEditorKey(int key);
    int ColumnOf(const QString& field) const;
};
