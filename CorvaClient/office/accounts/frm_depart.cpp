/*
 * Shows the departments on the left and the members of the current one on the right, and edits
 * both. Moving to another department reloads the members. An action reads the ids from the current
 * rows, sends its statements through Store() and, apart from the rights, ends in LoadDeparts(),
 * which restores the department and refreshes its members. Values needed for the log are therefore
 * taken before the reload.
 */
#include "CorvaClient/office/accounts/frm_depart.h"

#include "CorvaClient/foundation/records/operation_log.h"
#include "CorvaClient/foundation/controls/input_layout.h"
#include "CorvaClient/foundation/grid/list_grid.h"
#include "CorvaClient/foundation/models/row_values.h"
#include "CorvaClient/foundation/modules/module_registry.h"
#include "CorvaClient/foundation/modules/shell_dialogs.h"
#include "CorvaClient/office/accounts/chose_user_frm.h"
#include "CorvaClient/office/accounts/depart_edit_frm.h"
#include "CorvaClient/office/accounts/depart_sql.h"
#include "CorvaClient/office/accounts/rule_frm.h"
#include "CorvaClient/foundation/records/guarded_batch.h"
#include "remotedata/dataset/client_data_set.h"

#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

using models::IntOf;
using models::TextOf;

namespace {

// A template because the dialogs declare modalResult themselves, as TDepartEditFrm and
// TChoseUserFrm do, so a Tbaseform reference would not reach it.
template <class Dialog>
bool Accepted(Dialog& dialog) {
    modules::RunModal(&dialog);
    return dialog.modalResult == QDialog::Accepted;
}

// The current row's value of the grid's dataset; empty without a row.
QString RowText(const TListGrid* grid, const char* field) {
    TClientDataSet* ds = grid->DataSet();
    const int row = grid->CurrentRow();
    // Covers a grid without data as well as a current row beyond the records, so callers get an
    // empty text and, through toInt(), the id 0.
    if (!ds || !ds->Active() || row < 0 || row >= ds->RecordCount()) return {};
    // Records count from 1: grid row 2 is record 3. The dataset stays on that record afterwards.
    ds->SetRecNo(row + 1);
    return TextOf(*ds, field);
}

}  // namespace

TFrmdepart::TFrmdepart(QWidget* parent) : TQueryForm(QStringLiteral("Frmdepart"), QStringLiteral("部门/组"), parent) {
    auto* layout = new QHBoxLayout(this);
    // A grid under its row of buttons, side by side with the other.
    const auto side = [&](const QList<InputSpec>& buttons, TListGrid*& grid, const char* name,
                          const QList<TListGridColumn>& columns) {
        auto* column = new QVBoxLayout;
        column->addLayout(AddButtons(Qt::Horizontal, buttons));
        // grid is a reference to the member pointer, so this sets gridDepart or griduser itself.
        // It has to happen before the connections below use them.
        grid = AddGrid(name, columns, nullptr, QString());
        // The actions work on one current row, so more than one can't be selected.
        grid->View()->setSelectionMode(QAbstractItemView::SingleSelection);
        column->addWidget(grid, 1);
        layout->addLayout(column, 1);
    };
    side({controls::Button("btnAddDepart", "新增").Into(&btnAddDepart).OnClick([this] { AddDepart(); }),
          controls::Button("btnDeleteDepart", "删除").Into(&btnDeleteDepart).OnClick([this] { DeleteDepart(); }),
          controls::Button("btnRenameDepart", "修改").Into(&btnRenameDepart).OnClick([this] { RenameDepart(); }),
          controls::Button("btnRights", "权限").Into(&btnRights).OnClick([this] { EditRights(); })},
         gridDepart, "gridDepart",
         {{QStringLiteral("Departname"), QStringLiteral("部门")},
          {QStringLiteral("Username"), QStringLiteral("负责人")},
          {QStringLiteral("Users"), QStringLiteral("用户数")}});
    side(
        {controls::Button("btnAddMember", "添加成员").Into(&btnAddMember).OnClick([this] { AddMember(); }),
         controls::Button("btnRemoveMember", "移除成员").Into(&btnRemoveMember).OnClick([this] { RemoveMember(); }),
         controls::Button("btnManager", "负责人").Into(&btnManager).OnClick([this] { SetManager(); })},
        griduser, "griduser",
        {{QStringLiteral("Username"), QStringLiteral("用户名")}, {QStringLiteral("RealName"), QStringLiteral("姓名")}});
    connect(gridDepart, &TListGrid::clicked, this, &TFrmdepart::LoadMembers);
    // Catches moves by keyboard and from LoadDeparts(), which give no click.
    connect(gridDepart->View()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TFrmdepart::LoadMembers);
    tmronshow = new QTimer(this);
    tmronshow->setObjectName(QStringLiteral("tmronshow"));
    // Fires once per start: AfterFormShow() starts it, and the first load follows 100 ms later,
    // when the window has had time to appear.
    tmronshow->setSingleShot(true);
    tmronshow->setInterval(100);
    connect(tmronshow, &QTimer::timeout, this, &TFrmdepart::LoadDeparts);
    resize(820, 480);
}

TFrmdepart::~TFrmdepart() {
    // Both grids release their datasets before these are closed; the pointers are null if the
    // window was never shown.
    gridDepart->SetDataSet(nullptr);
    griduser->SetDataSet(nullptr);
    for (TClientDataSet* ds : {departqry, qryUser})
        if (ds) ds->Close();
}

void TFrmdepart::AfterFormShow() {
    departqry = GetAnQuery(QStringLiteral("departqry"));
    qryUser = GetAnQuery(QStringLiteral("qryUser"));
    tmronshow->start();
}

int TFrmdepart::CurrentDepartId() const {
    return RowText(gridDepart, "DepartID").toInt();
}

QString TFrmdepart::CurrentDepartName() const {
    return RowText(gridDepart, "Departname");
}

QString TFrmdepart::MemberText(const char* field) const {
    return RowText(griduser, field);
}

void TFrmdepart::LoadDeparts() {
    // A load by another way makes a pending first load needless.
    tmronshow->stop();
    if (!departqry) departqry = GetAnQuery(QStringLiteral("departqry"));
    // Read before the grid is detached, since without a dataset the id would be 0.
    const int current = CurrentDepartId();
    gridDepart->SetDataSet(nullptr);
    Search(departqry, accounts::DepartListSql(), QString());
    gridDepart->SetDataSet(departqry);
    int row = 0;
    if (departqry->Active())
        for (int r = 0; r < departqry->RecordCount(); ++r) {
            departqry->SetRecNo(r + 1);
            // Follows the department to its new row: if id 5 was on row 2 and now comes fourth,
            // row becomes 3. If it is gone, or on the first load, nothing matches and row 0 is
            // taken.
            if (IntOf(*departqry, "DepartID") == current) row = r;
        }
    if (departqry->Active() && departqry->RecordCount() > 0)
        gridDepart->View()->setCurrentIndex(gridDepart->Model()->index(row, 0));
    // Needed besides the row signal: the row may be unchanged although its members are not, or
    // there may be no department left.
    LoadMembers();
}

void TFrmdepart::LoadMembers() {
    if (!qryUser) qryUser = GetAnQuery(QStringLiteral("qryUser"));
    griduser->SetDataSet(nullptr);
    // Closed first, so that without a department the grid gets a dataset with no rows instead of
    // the members shown before.
    qryUser->Close();
    const int depart = CurrentDepartId();
    if (depart > 0) Search(qryUser, accounts::DepartMembersSql(depart), QString());
    griduser->SetDataSet(qryUser);
}

bool TFrmdepart::Store(const QStringList& batch, const QString& failed) {
    // The title goes to Send() together with this window; callers use the result just to decide
    // whether to go on.
    return records::GuardedBatch(batch).Send(*this, failed);
}

bool TFrmdepart::AddDepart() {
    TDepartEditFrm dialog;
    if (!Accepted(dialog)) return false;
    const QString name = dialog.CxEdtname->text();
    // The insert and its log entry form one batch. The closing number of the log call is 1 for
    // additions, 2 for changes and 3 for removals.
    if (!Store({accounts::DepartInsertSql(name), records::OperationLogSql(QStringLiteral("新增部门/组"), {}, name, 1)},
               QStringLiteral("保存失败")))
        return false;
    LoadDeparts();
    return true;
}

bool TFrmdepart::RenameDepart() {
    const int depart = CurrentDepartId();
    if (depart <= 0) return false;
    // Kept for the log, and used to fill the box so that the user edits the present name.
    const QString old = CurrentDepartName();
    TDepartEditFrm dialog;
    dialog.CxEdtname->setText(old);
    if (!Accepted(dialog)) return false;
    const QString name = dialog.CxEdtname->text();
    if (!Store({accounts::DepartRenameSql(depart, name),
                records::OperationLogSql(QStringLiteral("修改部门/组"), old, name, 2)},
               QStringLiteral("保存失败")))
        return false;
    LoadDeparts();
    return true;
}

bool TFrmdepart::DeleteDepart() {
    const int depart = CurrentDepartId();
    // Ids start above 0; 0 means that no department is current, and the question is not asked.
    if (depart <= 0) return false;
    if (!modules::ShowMessage(this, QStringLiteral("确定要删除吗？"), QStringLiteral("提示"),
                              modules::MsgIcon::Question, modules::MsgButtons::OkCancel))
        return false;
    // Memberships and rights go with the department. Its name is read while the batch is built,
    // when its row is still current.
    if (!Store(accounts::DepartDeleteStatements(depart) +
                   QStringList{records::OperationLogSql(QStringLiteral("删除部门/组"), CurrentDepartName(), {}, 3)},
               QStringLiteral("删除失败")))
        return false;
    LoadDeparts();
    return true;
}

bool TFrmdepart::AddMember() {
    const int depart = CurrentDepartId();
    if (depart <= 0) return false;
    TChoseUserFrm dialog;
    // Also stops when the dialog has no current account, which gives the id 0.
    if (!Accepted(dialog) || dialog.ChosenUserId() <= 0) return false;
    bool stored = false;
    // A member already listed is not added again, and so not logged.
    TClientDataSet* members = griduser->DataSet();
    bool listed = false;
    if (members && members->Active())
        for (members->First(); !members->Eof(); members->Next())
            listed = listed || IntOf(*members, "Userid") == dialog.ChosenUserId();
    if (!listed)
        stored = Store({accounts::MemberAddSql(depart, dialog.ChosenUserId()),
                        records::OperationLogSql(QStringLiteral("添加成员"), {}, dialog.ChosenUserName(), 1)},
                       QStringLiteral("添加失败"));
    // Reloads even when nothing was stored, so that the lists show the current state; the result
    // still tells whether a member was added.
    LoadDeparts();
    return stored;
}

bool TFrmdepart::RemoveMember() {
    const int depart = CurrentDepartId();
    // The user comes from the member grid and the department from the other; both must have a
    // current row.
    const int user = MemberText("Userid").toInt();
    if (depart <= 0 || user <= 0) return false;
    // Removing the manager also clears the post, so the reload below refreshes the department list
    // and not only the members.
    if (!Store(accounts::MemberRemoveStatements(depart, user) +
                   QStringList{records::OperationLogSql(QStringLiteral("移除成员"), MemberText("Username"), {}, 3)},
               QStringLiteral("移除失败")))
        return false;
    LoadDeparts();
    return true;
}

bool TFrmdepart::SetManager() {
    const int depart = CurrentDepartId();
    // Taken from the member grid, so the choice is limited to the listed members of the
    // department.
    const int user = MemberText("Userid").toInt();
    if (depart <= 0 || user <= 0) return false;
    if (!Store({accounts::ManagerSql(depart, user)}, QStringLiteral("保存失败"))) return false;
    LoadDeparts();
    return true;
}

bool TFrmdepart::EditRights() {
    const int depart = CurrentDepartId();
    if (depart <= 0) return false;
    const QString name = CurrentDepartName();
    auto dialog = std::make_unique<TRuleFrm>();
    // Set between construction and the modal run, so the dialog knows its department when it
    // shows.
    dialog->DepartID = depart;
    if (!Accepted(*dialog)) return false;
    // Taken before clearrulelist() empties the dialog's list; the statements and the log text are
    // then built from the same choice.
    const accounts::RightsChoice choice = dialog->Choice();
    dialog->clearrulelist();
    // No reload follows, since neither grid has a column for rights.
    return Store(accounts::RightsApplyStatements(choice) +
                     QStringList{records::OperationLogSql(accounts::RightsLogTitle(name), {},
                                                     accounts::RightsLogText(choice), 2)},
                 QStringLiteral("应用权限失败"));
}

// Runs while static objects are initialised, so the window can be created by this name without its
// class being known to the caller; owner becomes its parent.
static modules::ModuleRegistration registration(QStringLiteral("TFrmdepart"),
                                                [](QWidget* owner) { return new TFrmdepart(owner); });
