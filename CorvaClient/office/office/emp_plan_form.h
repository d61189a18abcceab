#pragma once
// TEmpPlanForm: the public plans of the department members, the newest 20
// of all at first, a department's or every member's on a click of its label.
#include "CorvaClient/foundation/query/query_form.h"

class QLabel;
class TClientDataSet;

class TEmpPlanForm : public TQueryForm {
    Q_OBJECT
public:
    explicit TEmpPlanForm(QWidget* parent = nullptr);
    ~TEmpPlanForm() override;

    // A click on the label of a department (0: " 所有 ").
    void DepartClick(int departId);
    TClientDataSet* List() const { return qryEmpplan; }
    QList<QLabel*> DepartLabels() const;

    QWidget* pnltop;
    TListGrid* grid;

protected:
    void AfterFormShow() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void LoadDepartments();
    void PlaceLabels();

    TClientDataSet* qryEmpplan = nullptr;
};
