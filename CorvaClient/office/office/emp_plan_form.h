#pragma once
// TEmpPlanForm: the public plans of the department members, the newest 20
// of all at first, a department's or every member's on a click of its label.
#include "CorvaClient/foundation/baseform/baseform.h"

class QLabel;
class TClientDataSet;
class TListGrid;

class TEmpPlanForm : public Tbaseform {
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
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void LoadDepartments();
    void Query(const QString& sql);
    void PlaceLabels();

    TClientDataSet* qryEmpplan = nullptr;
};
