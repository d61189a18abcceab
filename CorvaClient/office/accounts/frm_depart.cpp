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
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

using corva::IntOf;
using corva::TextOf;

namespace {

template <class Dialog>
bool Accepted(Dialog& dialog) {
    shell::RunModal(&dialog);
    return dialog.modalResult == QDialog::Accepted;
}

// The current row's value of the grid's dataset; empty without a row.
QString RowText(const TListGrid* grid, const char* field) {
    TClientDataSet* ds = grid->DataSet();
    const int row = grid->CurrentRow();
    if (!ds || !ds->Active() || row < 0 || row >= ds->RecordCount()) return {};
    ds->SetRecNo(row + 1);
    return TextOf(*ds, field);
}

}  // namespace

TFrmdepart::TFrmdepart(QWidget* parent) : Tbaseform(parent) {
    setObjectName(QStringLiteral("Frmdepart"));
    setWindowTitle(QStringLiteral("部门/组"));
    FormCreate();
    auto* layout = new QHBoxLayout(this);
    const auto side = [&](TListGrid*& grid, const char* name, const QList<TListGridColumn>& columns,
                          std::initializer_list<std::tuple<QPushButton**, const char*, QString, bool (TFrmdepart::*)()>>
                              buttons) {
        auto* column = new QVBoxLayout;
        auto* bar = new QHBoxLayout;
        for (const auto& [field, buttonName, caption, run] : buttons) {
            *field = NewNamed<QPushButton>(buttonName, caption, this);
            const auto method = run;
            connect(*field, &QPushButton::clicked, this, [this, method] { (this->*method)(); });
            bar->addWidget(*field);
        }
        bar->addStretch(1);
        column->addLayout(bar);
        grid = new TListGrid(QLatin1String(name), this);
        grid->SetColumns(columns);
        grid->View()->setSelectionMode(QAbstractItemView::SingleSelection);
        column->addWidget(grid, 1);
        layout->addLayout(column, 1);
    };
    side(gridDepart, "gridDepart",
         {{QStringLiteral("Departname"), QStringLiteral("部门")},
          {QStringLiteral("Username"), QStringLiteral("负责人")},
          {QStringLiteral("Users"), QStringLiteral("用户数")}},
         {{&btnAddDepart, "btnAddDepart", QStringLiteral("新增"), &TFrmdepart::AddDepart},
          {&btnDeleteDepart, "btnDeleteDepart", QStringLiteral("删除"), &TFrmdepart::DeleteDepart},
          {&btnRenameDepart, "btnRenameDepart", QStringLiteral("修改"), &TFrmdepart::RenameDepart},
          {&btnRights, "btnRights", QStringLiteral("权限"), &TFrmdepart::EditRights}});
    side(griduser, "griduser",
         {{QStringLiteral("Username"), QStringLiteral("用户名")}, {QStringLiteral("RealName"), QStringLiteral("姓名")}},
         {{&btnAddMember, "btnAddMember", QStringLiteral("添加成员"), &TFrmdepart::AddMember},
          {&btnRemoveMember, "btnRemoveMember", QStringLiteral("移除成员"), &TFrmdepart::RemoveMember},
          {&btnManager, "btnManager", QStringLiteral("负责人"), &TFrmdepart::SetManager}});
    connect(gridDepart, &TListGrid::clicked, this, &TFrmdepart::LoadMembers);
    connect(gridDepart->View()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TFrmdepart::LoadMembers);
    tmronshow = new QTimer(this);
    tmronshow->setObjectName(QStringLiteral("tmronshow"));
    tmronshow->setSingleShot(true);
    tmronshow->setInterval(100);
    connect(tmronshow, &QTimer::timeout, this, &TFrmdepart::LoadDeparts);
    resize(820, 480);
}

TFrmdepart::~TFrmdepart() {
    gridDepart->SetDataSet(nullptr);
    griduser->SetDataSet(nullptr);
    for (TClientDataSet* ds : {departqry, qryUser})
        if (ds) ds->Close();
}

void TFrmdepart::showEvent(QShowEvent* event) {
    Tbaseform::showEvent(event);
    FormShow();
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
    tmronshow->stop();
    if (!departqry) departqry = GetAnQuery(QStringLiteral("departqry"));
    const int current = CurrentDepartId();
    gridDepart->SetDataSet(nullptr);
    departqry->Close();
    try {
        QuerySql(accounts::DepartListSql(), departqry);
    } catch (const std::exception& e) {
        shell::ReportFailure(this, e);
    }
    gridDepart->SetDataSet(departqry);
    int row = 0;
    if (departqry->Active())
        for (int r = 0; r < departqry->RecordCount(); ++r) {
            departqry->SetRecNo(r + 1);
            if (IntOf(*departqry, "DepartID") == current) row = r;
        }
    if (departqry->Active() && departqry->RecordCount() > 0)
        gridDepart->View()->setCurrentIndex(gridDepart->Model()->index(row, 0));
    LoadMembers();
}

void TFrmdepart::LoadMembers() {
    if (!qryUser) qryUser = GetAnQuery(QStringLiteral("qryUser"));
    griduser->SetDataSet(nullptr);
    qryUser->Close();
    const int depart = CurrentDepartId();
    if (depart > 0) {
        try {
            QuerySql(accounts::DepartMembersSql(depart), qryUser);
        } catch (const std::exception& e) {
            shell::ReportFailure(this, e);
        }
    }
    griduser->SetDataSet(qryUser);
}

bool TFrmdepart::Store(const QStringList& batch, const QString& failed) {
    return records::GuardedBatch(batch).Send(*this, failed);
}

bool TFrmdepart::AddDepart() {
    TDepartEditFrm dialog;
    if (!Accepted(dialog)) return false;
    const QString name = dialog.CxEdtname->text();
    if (!Store({accounts::DepartInsertSql(name), records::OperationLogSql(QStringLiteral("新增部门/组"), {}, name, 1)},
               QStringLiteral("保存失败")))
        return false;
    LoadDeparts();
    return true;
}

bool TFrmdepart::RenameDepart() {
    const int depart = CurrentDepartId();
    if (depart <= 0) return false;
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
    if (depart <= 0) return false;
    if (!shell::ShowMessage(this, QStringLiteral("确定要删除吗？"), QStringLiteral("提示"), shell::MsgIcon::Question,
                            shell::MsgButtons::OkCancel))
        return false;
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
    LoadDeparts();
    return stored;
}

bool TFrmdepart::RemoveMember() {
    const int depart = CurrentDepartId();
    const int user = MemberText("Userid").toInt();
    if (depart <= 0 || user <= 0) return false;
    if (!Store(accounts::MemberRemoveStatements(depart, user) +
                   QStringList{records::OperationLogSql(QStringLiteral("移除成员"), MemberText("Username"), {}, 3)},
               QStringLiteral("移除失败")))
        return false;
    LoadDeparts();
    return true;
}

bool TFrmdepart::SetManager() {
    const int depart = CurrentDepartId();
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
    dialog->DepartID = depart;
    if (!Accepted(*dialog)) return false;
    const accounts::RightsChoice choice = dialog->Choice();
    dialog->clearrulelist();
    return Store(accounts::RightsApplyStatements(choice) +
                     QStringList{records::OperationLogSql(accounts::RightsLogTitle(name), {},
                                                     accounts::RightsLogText(choice), 2)},
                 QStringLiteral("应用权限失败"));
}

static shell::ModuleRegistration registration(QStringLiteral("TFrmdepart"),
                                              [](QWidget* owner) { return new TFrmdepart(owner); });
