/*
 * The grid and List() look at the same data set, which is filled when the form is shown and again
 * after an add, edit or delete.
 */
#pragma once
// TChargeItemQryfrm: the categories of other income and expense, added,
// renamed and deleted through TChargeItemfrm.
#include "CorvaClient/foundation/query/query_form.h"

class QPushButton;
class TClientDataSet;

class TChargeItemQryfrm : public TQueryForm {
    Q_OBJECT
public:
    explicit TChargeItemQryfrm(QWidget* parent = nullptr);
    ~TChargeItemQryfrm() override;

    // Added to the list statement at each Query(), so a new value takes effect with the next read.
    QString wherestr;

    void Query();
    void AddClick();
    void EditClick();
    void DeleteClick();
    TClientDataSet* List() const { return qryChargeItem; }

    TListGrid* gridItem;
    QPushButton* btn_addchargeitem;
    QPushButton* btn_editchargeitem;
    QPushButton* btn_deletechargeitem;
    QPushButton* btnclose;

protected:
    void AfterFormShow() override { Query(); }

private:
    // Guards edit and delete, which need a row to work on.
    bool HasRows() const;

    TClientDataSet* qryChargeItem = nullptr;
};
