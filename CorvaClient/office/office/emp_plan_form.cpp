/*
 * Lists department members' plans in a grid and refills it when a department's label is clicked.
 * The constructor builds the panel and the grid, runs the opening query and adds the labels; a
 * click then travels from DepartLabel to DepartClick, which searches again into the dataset the
 * grid already shows. No layout manages the labels, so PlaceLabels has to run whenever labels are
 * added or the panel's width changes.
 */
#include "CorvaClient/office/office/emp_plan_form.h"

#include "CorvaClient/foundation/grid/list_grid.h"
#include "CorvaClient/foundation/modules/module_registry.h"
#include "CorvaClient/office/office/office_sql.h"
#include "remotedata/dataset/client_data_set.h"

#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

using namespace office;

namespace {

// A department's name that lists its members' plans when clicked.
class DepartLabel : public QLabel {
public:
    // The label sizes itself here because PlaceLabels takes its width from width().
    DepartLabel(const QString& text, int departId, TEmpPlanForm* form, QWidget* parent)
        : QLabel(text, parent), departId_(departId), form_(form) {
        setProperty("Tag", departId);
        setCursor(Qt::PointingHandCursor);
        QPalette p = palette();
        p.setColor(QPalette::WindowText, ColorFromValue(3194112));
        setPalette(p);
        adjustSize();
    }

protected:
    // A press that is dragged off the label before the release does nothing.
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            form_->DepartClick(departId_);
    }

private:
    int departId_;
    TEmpPlanForm* form_;
};

}  // namespace

TEmpPlanForm::TEmpPlanForm(QWidget* parent)
    : TQueryForm(QStringLiteral("EmpPlanForm"), QStringLiteral("员工计划"), parent) {
    qryEmpplan = GetAnQuery(QStringLiteral("qryEmpplan"));
    auto* layout = new QVBoxLayout(this);
    pnltop = new QWidget(this);
    pnltop->setObjectName(QStringLiteral("pnltop"));
    layout->addWidget(pnltop);
    grid = AddGrid("grid",
                   {{QStringLiteral("Title"), QStringLiteral("计划标题")},
                    {QStringLiteral("Content"), QStringLiteral("内容")},
                    {QStringLiteral("Creator"), QStringLiteral("计划所有人")},
                    {QStringLiteral("CreateTime"), QStringLiteral("创建日期"), QStringLiteral("yyyy-mm-dd")}},
                   qryEmpplan, QString());
    grid->SetPreviewField(QStringLiteral("Content"));
    layout->addWidget(grid, 1);
    // Made before the departments' labels, so it comes first in DepartLabels and in the first row.
    new DepartLabel(QStringLiteral(" 所有 "), 0, this, pnltop);
    Search(qryEmpplan, DepartmentPlansSql(0, true));
    LoadDepartments();
}

TEmpPlanForm::~TEmpPlanForm() {
    // The grid lets go of the dataset before it is closed.
    grid->SetDataSet(nullptr);
    qryEmpplan->Close();
}

void TEmpPlanForm::AfterFormShow() {
    PlaceLabels();
}

void TEmpPlanForm::resizeEvent(QResizeEvent* event) {
    TQueryForm::resizeEvent(event);
    PlaceLabels();
}

void TEmpPlanForm::LoadDepartments() {
    TClientDataSet ds;
    try {
        QuerySql(DepartmentsSql(), &ds);
    } catch (const std::exception&) {
        return;  // the plans of all members still show
    }
    // Read by position: field 0 is the id, field 1 the name, so the column order of DepartmentsSql
    // matters.
    for (ds.First(); ds.Active() && !ds.Eof(); ds.Next())
        new DepartLabel(QString::fromStdString(ds.Fields(1).AsString()), ds.Fields(0).AsInteger(), this, pnltop);
    PlaceLabels();
}

QList<QLabel*> TEmpPlanForm::DepartLabels() const {
    return pnltop->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
}

// Labels in rows 18 pixels apart, a new row where the panel's width ends.
void TEmpPlanForm::PlaceLabels() {
    const int width = std::max(pnltop->width(), 200);
    int x = 4;
    int y = 2;
    // With width 200 and labels 60 wide, x runs 4, 76, 148; the third would end at 208, so it
    // moves to x 4, y 20, and the panel becomes 40 high. The test x > 4 keeps a label wider than
    // the panel from leaving an empty row before it.
    for (QLabel* label : DepartLabels()) {
        if (x > 4 && x + label->width() > width) {
            x = 4;
            y += 18;
        }
        label->move(x, y);
        x += label->width() + 12;
    }
    pnltop->setFixedHeight(y + 20);
}

void TEmpPlanForm::DepartClick(int departId) {
    Search(qryEmpplan, DepartmentPlansSql(departId, false));
}

static modules::ModuleRegistration registration(QStringLiteral("TEmpPlanForm"),
                                                [](QWidget* owner) { return new TEmpPlanForm(owner); });
