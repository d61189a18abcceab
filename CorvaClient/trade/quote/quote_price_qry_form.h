#pragma once
// TQuotePriceQryForm (询报价查询): the list of customers' inquiries and the
// distributor's own, with the offers of each; offers are recorded, inquiries
// changed, deleted and turned into a sales order from here. Other users'
// customers and offering parties are masked unless the user may see them.
#include "CorvaClient/foundation/modules/window_catalog.h"
#include "CorvaClient/foundation/query/query_form.h"
#include "CorvaClient/trade/quote/quote_qry_sql.h"

class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class TClientDataSet;
class TListGrid;

class TQuotePriceQryForm : public TQueryForm {
    Q_OBJECT
public:
    explicit TQuotePriceQryForm(QWidget* parent = nullptr);
    ~TQuotePriceQryForm() override;

    void btnqryClick();
    // One inquiry as a notice of the dashboard opens it; without `disp` the
    // offer dialog follows at once.
    Q_INVOKABLE void loadonequote(const QString& quoteguid, bool disp);
    void actbaoExecute();
    void acteditExecute();
    void actquotedeleteExecute();
    void actsellorderExecute();
    void DeleteOffer();
    void LoadOffers();

    quote::QuoteSearch SearchOf() const;
    TClientDataSet* Quotes() const { return qryquoteMaster; }
    TClientDataSet* Offers() const { return qryquotedetail; }
    TListGrid* ShownGrid() const;
    void actquoteMineExecute(const QString& windowClass);
    static const querykit::ActionTable<TQuotePriceQryForm>& Actions();
    static modules::WindowDescription Describe();
    // The text a cell shows the user (masked or not).
    QString ShownText(TListGrid* grid, int row, const QString& field) const;
    QString ShownText(TListGrid* grid, int row, const QString& field, const QString& text) const;

    QLineEdit *edtproduct, *edtobject, *edtremark;
    QComboBox *cbbproducttype, *cbbcreator, *cbbstatus, *cbbtype, *cbbobjecttype, *cbbremarktype;
    QDateEdit *date1, *date2;
    QPushButton* btnqry;
    QCheckBox* chkdetail;
    TListGrid *quotegrid, *baogrid, *detailgrid;

protected:
    void BeforeFormShow() override;

private:
    void BuildFilterBar();
    void BuildGrids();
    void BuildActions();
    bool HasRows() const;
    QString TextAt(int row, const char* field) const;
    bool MayWorkOnCurrent();

    TClientDataSet* qryquoteMaster = nullptr;
    TClientDataSet* qryquotedetail = nullptr;
    bool shown_ = false;
};
