#pragma once
// TQueryForm: the base of the query windows, which list rows in list grids
// and act on the selected ones. It makes the window's actions from its
// action table, keeps each grid's layout in "gridfile.ini", applies on every
// show the rights, captions and hidden columns and then the column rights,
// exports a grid as CSV under the column rights, and sends a guarded change
// of a document's state with its log row as one batch.
//
// A window builds its search bar with TInputLayout, declares its actions
// (querykit::ActionTable) and grid columns (TListGridColumn), registers its
// class with the module registry and describes it to the window catalog.
#include "CorvaClient/foundation/baseform/baseform.h"
#include "CorvaClient/foundation/controls/input_layout.h"
#include "CorvaClient/foundation/grid/list_grid.h"
#include "CorvaClient/foundation/query/state_change.h"
#include "CorvaClient/foundation/query/window_actions.h"

#include <QHash>

#include <functional>

class QAction;
class QGridLayout;
class QToolBar;

namespace querykit {

// A grid's columns as the rights see them.
modules::CatalogGrid DescribeGrid(const char* name, const QList<TListGridColumn>& columns);

}  // namespace querykit

class TQueryForm : public Tbaseform {
    Q_OBJECT
public:
    QAction* Action(const QString& name) const { return actions_.value(name); }
    // The export's file, asked for by a save dialog unless a test sets it.
    std::function<QString()> askExportFile;

protected:
    TQueryForm(const QString& objectName, const QString& caption, QWidget* parent);

    template <class Form>
    void AddActions(const querykit::ActionTable<Form>& table) {
        actions_.insert(querykit::MakeActions(static_cast<Form*>(this), table));
    }
    // A tool bar of the named actions in this order; "|" is a separator.
    QToolBar* AddToolBar(const QStringList& names);
    // A list grid over `dataSet`, its layout kept in the section `layoutSection`
    // (none when the section is empty).
    TListGrid* AddGrid(const char* name, const QList<TListGridColumn>& columns, TClientDataSet* dataSet,
                       const QString& layoutSection, QWidget* parent = nullptr);
    // A row (Qt::Horizontal) or column (Qt::Vertical) of the buttons of
    // `buttons` (controls::Button, bound with Into and run with OnClick); the
    // space after the last one stays empty. The window places the layout.
    QGridLayout* AddButtons(Qt::Orientation orientation, const QList<InputSpec>& buttons);

    // The window's own show steps: those before the base's rights and
    // captions, and those that need them applied (the first search).
    virtual void BeforeFormShow() {}
    virtual void AfterFormShow() {}
    void showEvent(QShowEvent* event) override;

    // What a refused search leaves in its list: nothing, so that no rows of
    // an earlier search stand as its result; or, for a list that always
    // reads the same rows, the rows it held.
    enum class OnRefusal { CloseList, KeepRows };
    // Reads `sql` into `list` afresh. A refusal reaches the user and the
    // daily log after `what` (the reason alone when `what` is empty) and
    // leaves the list as `onRefusal` says. True when the rows were read.
    bool Search(TClientDataSet* list, const QString& sql, const QString& what = QStringLiteral("查询失败"),
                OnRefusal onRefusal = OnRefusal::CloseList);
    // Hides in every grid the columns whose data right the user lacks.
    void ApplyColumnRights();

    // Asks for the file (".CSV" added to a name without a proper
    // extension), writes the grid's visible columns, logs the lines under
    // `logTitle` and says "导出完毕". False when nothing was written.
    bool ExportGrid(TListGrid* grid, const QString& logTitle);

    // Sends the state change (and the statements that go with it) with its
    // log row as one batch. False, with the reason shown, when the service
    // refused it: the document was no longer in the state it was read in.
    bool ApplyStateChange(const querykit::StateChange& change, const QStringList& alsoStatements,
                          const querykit::LogRow& log);

    QHash<QString, QAction*> actions_;
    QList<TListGrid*> grids_;
};
