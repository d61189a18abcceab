#pragma once
// TChargeItemQryfrm: the categories of other income and expense, added,
// renamed and deleted through TChargeItemfrm.
#include "CorvaClient/foundation/baseform/baseform.h"

class QPushButton;
class TClientDataSet;
class TListGrid;

class TChargeItemQryfrm : public Tbaseform {
    Q_OBJECT
public:
    explicit TChargeItemQryfrm(QWidget* parent = nullptr);
    ~TChargeItemQryfrm() override;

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
    void showEvent(QShowEvent* event) override;

private:
    bool HasRows() const;

    TClientDataSet* qryChargeItem = nullptr;
};
