#pragma once
// TReturnForm: the one window in which a return is typed, against an order
// (its lines proposed) or on its own (lines typed or picked from stock).
// It proposes the number, checks the input and works out the amount; the
// return is saved as one batch and printed by SaveAndPrint, which every
// opener calls after an accepted entry.
#include "CorvaClient/foundation/baseform/baseform.h"
#include "CorvaClient/foundation/documents/entry_header.h"
#include "CorvaClient/trade/posting/return_sql.h"

#include <QVariantList>

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class QToolButton;
class TClientDataSet;
class TExcelGrid;
class TListGrid;

class TReturnForm : public Tbaseform {
    Q_OBJECT
    Q_PROPERTY(int returntype MEMBER returntype)
    Q_PROPERTY(int modalResult MEMBER modalResult)
public:
    enum Column {
        Model,
        Brand,
        Package,
        DateCode,
        Packaging,
        Location,
        Supplier,
        Cost,
        Price,
        Quantity,
        Returned,
        Weight
    };

    explicit TReturnForm(QWidget* parent = nullptr);
    ~TReturnForm() override;

    int returntype = posting::kSalesReturn;
    double amount = 0;
    int modalResult = 0;

    // A return not tied to an order: the partner and the number typed.
    Q_INVOKABLE void PrepareUntied(int returnType);
    // A return against an order: its partner fixed, one row of twelve cell
    // texts per line of the order.
    Q_INVOKABLE void PrepareForOrder(int returnType, const QString& companyCode, const QString& companyName,
                                     const QString& orderCode, const QString& orderGuid, const QVariantList& rows);
    // After an accepted entry: the save batch, its message and the print.
    Q_INVOKABLE bool SaveAndPrint();

    void btnsubmitClick();
    void btnchostClick();
    void FindStock();
    void TakeFoundStock(int row);
    // The number of today's next return of this kind.
    void ProposeNumber();
    posting::ReturnEntry Entry() const;
    void PrintOrder(const QString& item);

    QLineEdit *edtordernum, *edtcode, *edtname, *edtsearch;
    QLabel *lblcode, *lblname;
    QPlainTextEdit* edtmemo;
    QToolButton* btnchost;
    QPushButton *btnsubmit, *btncancel, *btnreturntemplate, *btnfind, *btnclosesearch;
    TExcelGrid* ReturnGrid;
    QWidget* pnlsearch;
    TListGrid* gridsearch;
    QTimer* tmrnumber;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildGrid();
    void BuildSearch();
    void Close(int result);

    std::unique_ptr<TEntryHeader> header_;
    QString orderCode_, orderGuid_;
    TClientDataSet* found_ = nullptr;
};
