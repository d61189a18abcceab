#pragma once
// The base of the two inquiry windows: a company box with contact and
// telephone, the inquiry grid of twelve columns with the stock matches of
// the model being typed, and the save of one inquiry per valid row. A save
// is one batch: every inquiry with its offer, notice and log row, stored
// all together or not at all.
#include "CorvaClient/foundation/baseform/baseform.h"
#include "CorvaClient/foundation/records/guarded_batch.h"

#include <memory>

class DataSetModel;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QVBoxLayout;
class TExcelGrid;

class TQuoteEntryForm : public Tbaseform {
    Q_OBJECT
    Q_PROPERTY(int opertype READ OperType WRITE SetOperType)
    Q_PROPERTY(QString currentguid MEMBER currentguid)
    Q_PROPERTY(int baoid MEMBER baoid)
public:
    ~TQuoteEntryForm() override;

    int OperType() const { return opertype; }
    void SetOperType(int mode) { opertype = static_cast<TOperType>(mode); }

    TOperType opertype = OTAdd;
    QString currentguid;
    int baoid = 0;

    // A row from an opener: model, quantity, brand, package, date code, price.
    Q_INVOKABLE void AddInquiryRow(const QStringList& cells);
    Q_INVOKABLE void ClearRows();
    // The one row of an inquiry being changed: its twelve cells in the
    // grid's order.
    Q_INVOKABLE void SetInquiryRow(const QStringList& cells);

    // Fills the match list for the text of column 0.
    void ShowMatches(const QString& text);
    void TakeMatch(int row);
    // The counts of the closing message: saved and faulty rows; false when
    // the save did not run.
    bool btnsaveClick();
    int savedRows = 0;
    int faultyRows = 0;

    QLineEdit* edtcode;
    QLineEdit* lbllinkman;
    QLineEdit* lbltel;
    TExcelGrid* quotegrid;
    QTableView* matchGrid;
    QPushButton* btnsave;

protected:
    TQuoteEntryForm(const QString& codeLabel, const QString& saveCaption, const QString& matchGridName,
                    const QStringList& titles, QWidget* parent);
    // What differs between a customer's inquiry and the distributor's own.
    virtual int CompanyType() const = 0;
    virtual void FillInquiry(TModelQuotePrice& q) const = 0;
    virtual QString LogTitle() const = 0;
    // What else an inquiry brings into the save's batch (a notice).
    virtual void AddToBatch(records::GuardedBatch&, const TModelQuotePrice&) const {}
    virtual void AfterSave() {}
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Enter in the match list takes the highlighted match; leaving the list
    // hides it.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void CompanyLookup();
    QString Cell(int col, int row) const;

    QVBoxLayout* bottom_ = nullptr;
    bool isKnownCompany_ = false;

private:
    // The inquiry of a grid row; false for a faulty row.
    bool InquiryOf(int row, TModelQuotePrice& q) const;
    // The statements of one inquiry: a new one with its offer, or the
    // stored one changed with its offer changed or added.
    QStringList InquiryStatements(TModelQuotePrice& q) const;
    std::unique_ptr<TClientDataSet> matches_;
    DataSetModel* matchModel_ = nullptr;
};
