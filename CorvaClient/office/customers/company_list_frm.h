#pragma once
// TCompanyListFrm: what the customer and the supplier lists share. It
// searches the companies of its kind, and adds, changes, shows, deletes,
// copies to the other kind, transfers to another account, exports and
// imports them. TCustomerManageFrm and TCustomerProvider give it their
// kind's names, texts and further actions.
#include "CorvaClient/foundation/query/query_form.h"
#include "CorvaClient/office/customers/customer_sql.h"

class QComboBox;
class QLineEdit;
class QPushButton;

// What tells the two lists apart.
struct CompanyListKind {
    int kind = customers::kCustomers;
    QString objectName, caption;
    const char* gridName = "gridmaster";
    QString queryName;      // pool dataset of the list
    QString layoutSection;  // of "gridfile.ini"
    QString deleteQuestion, pickForTransfer;
    QString deleteLog, transferLog, exportLog;
    QString noun;  // "客户" or "供应商", in the import's and other kind's texts
};

class TCompanyListFrm : public TQueryForm {
    Q_OBJECT
public:
    ~TCompanyListFrm() override;

    Q_INVOKABLE void BtnFindClick();
    void actAddExecute();
    void actModiExecute();
    void actInfoExecute();
    void actDeleteExecute();
    void actCopyExecute();
    void actGiveExecute();
    void actOutputExecute();
    void actImportExecute();
    void actprimarybizExecute();
    void actintroductExecute();

    customers::CompanySearch Search() const;
    TClientDataSet* Companies() const { return list_; }
    TListGrid* Grid() const { return grid_; }
    // The companies of the selected rows, in selection order.
    QList<customers::ListedCompany> SelectedCompanies() const;
    // A text of the current row ("" without one).
    QString CurrentText(const char* field) const;

    // Controls, by the names the rights and captions know them.
    QComboBox* InputBox;
    QComboBox* Keybox;
    QLineEdit* KeyEdit;
    QPushButton* BtnFind;

protected:
    TCompanyListFrm(const CompanyListKind& kind, const QList<TListGridColumn>& columns, QWidget* parent);
    // The grid's columns; `withTerms` adds the credit limit and payment term.
    static QList<TListGridColumn> CompanyColumns(bool withTerms, const QStringList& codeButtons);
    void BeforeFormShow() override;
    bool HasRows() const;
    // Opens the editor of this kind in that mode for the current row (none for 1).
    void OpenEditor(int modiType);

    CompanyListKind kind_;
    TClientDataSet* list_ = nullptr;
    TListGrid* grid_ = nullptr;

private:
    void BuildSearchBar();
    void ShowCompanyText(const QString& column, const QString& caption);
    bool WriteExport(const QString& file, QStringList* lines);
};
