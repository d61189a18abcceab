/*
 * Lists the accounts in a grid and carries out the changes made to the focused one. Showing the
 * window fetches the dataset qryuser and loads it; Focused() then copies the current row into an
 * Account, which the buttons' states and the actions work from. An action builds a batch of
 * statements, sends it through Store() and, only when that succeeds, reads the list again. Grid
 * and code share the dataset's record position, so code that needs a row sets the record first.
 */
#include "CorvaClient/office/accounts/emp_manage_frm.h"

#include "CorvaClient/foundation/records/operation_log.h"
#include "CorvaClient/foundation/records/shared_lists.h"
#include "CorvaClient/foundation/models/row_values.h"
#include "CorvaClient/foundation/modules/module_registry.h"
#include "CorvaClient/foundation/modules/shell_dialogs.h"
#include "CorvaClient/office/accounts/emp_edit_frm.h"
#include "CorvaClient/foundation/records/guarded_batch.h"
#include "remotedata/crypto/des.h"
#include "remotedata/dataset/client_data_set.h"
#include "remotedata/protocol/rmo_helper.h"

#include <QCheckBox>
#include <QDialog>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <memory>

using accounts::Account;
using models::IntOf;
using models::TextOf;

namespace {

QList<TListGridColumn> UserColumns() {
    return {{QStringLiteral("UserType"), QStringLiteral("帐号类型")},
            {QStringLiteral("Username"), QStringLiteral("账号名称")},
            {QStringLiteral("RealName"), QStringLiteral("姓名")},
            {QStringLiteral("Tel"), QStringLiteral("电话")},
            {QStringLiteral("LastloginTime"), QStringLiteral("最后登录时间")},
            {QStringLiteral("LastLoginip"), QStringLiteral("最后登录计算机")}};
}

// Only what the dialog edits is filled in; status and validationType keep what Account gives them.
// The name is trimmed, so spaces around it neither reach the database nor get past the duplicate
// test. userId is 0 for an account that has none yet.
Account FromInputs(const TEmpEditFrm& dialog, int userId) {
    Account a;
    a.userId = userId;
    a.name = dialog.edtusername->text().trimmed();
    a.realName = dialog.edtrealname->text();
    a.tel = dialog.edttel->text();
    a.userType = dialog.chkadmin->isChecked() ? 1 : 0;
    return a;
}

bool Accepted(TEmpEditFrm& dialog) {
    modules::RunModal(&dialog);
    // modalResult starts at 0, the value of QDialog::Rejected, so a dialog closed without either
    // button counts as cancelled.
    return dialog.modalResult == QDialog::Accepted;
}

}  // namespace

TEmpManageFrm::TEmpManageFrm(QWidget* parent)
    : TQueryForm(QStringLiteral("EmpManageFrm"), QStringLiteral("帐号管理"), parent) {
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(AddButtons(
        Qt::Horizontal,
        {controls::Button("btnAdd", QStringLiteral("新增帐号")).Into(&btnAdd).OnClick([this] { AddAccount(); }),
         controls::Button("btnModify", QStringLiteral("修改")).Into(&btnModify).OnClick([this] { ModifyAccount(); }),
         controls::Button("btnDelete", QStringLiteral("删除")).Into(&btnDelete).OnClick([this] { DeleteAccount(); }),
         controls::Button("btnDisable", QStringLiteral("停用帐号")).Into(&btnDisable).OnClick([this] {
             // Status 2 is a disabled account and 1 an enabled one, here as in UpdateButtons() and
             // the row colour.
             SetAccountStatus(2);
         }),
         controls::Button("btnEnable", QStringLiteral("启用帐号")).Into(&btnEnable).OnClick([this] {
             SetAccountStatus(1);
         }),
         controls::Button("btnBind", QStringLiteral("绑定电脑")).Into(&btnBind).OnClick([this] { ToggleBinding(); }),
         controls::Button("btnHistory", QStringLiteral("查询记录")).Into(&btnHistory).OnClick([this] {
             ShowHistory();
         })}));
    // These three depend on the focused account, so they stay off until UpdateButtons() has a row
    // to judge by.
    for (QPushButton* b : {btnDisable, btnEnable, btnBind}) b->setEnabled(false);
    UserGrid = AddGrid("UserGrid", UserColumns(), nullptr, QString());
    // The column is hidden, but the dataset still has the field: Focused() reads UserType from
    // there.
    UserGrid->SetColumnVisible(QStringLiteral("UserType"), false);
    UserGrid->View()->setSelectionMode(QAbstractItemView::SingleSelection);
    UserGrid->SetRowBackground([this](int row) {
        TClientDataSet* ds = UserGrid->DataSet();
        if (!ds || !ds->Active()) return QColor();
        // Grid rows count from 0 and records from 1, so row 0 is record 1. This moves the shared
        // record position while painting, so other code can't rely on the position staying put.
        ds->SetRecNo(row + 1);
        return IntOf(*ds, "AccountStatus") == 2 ? QColor(Qt::red) : QColor();
    });
    layout->addWidget(UserGrid, 1);
    connect(UserGrid, &TListGrid::clicked, this, &TEmpManageFrm::UpdateButtons);
    // Row changes by keyboard or by setCurrentIndex() give no click, so both signals lead to
    // UpdateButtons(). Running it twice for one click does no harm.
    connect(UserGrid->View()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TEmpManageFrm::UpdateButtons);
    connect(UserGrid, &TListGrid::rowDoubleClicked, this, [this] { ModifyAccount(); });
    resize(760, 480);
}

TEmpManageFrm::~TEmpManageFrm() {
    // The grid lets go of the dataset before it is closed. qryuser is still null when the window
    // was never shown.
    UserGrid->SetDataSet(nullptr);
    if (qryuser) qryuser->Close();
}

void TEmpManageFrm::AfterFormShow() {
    qryuser = GetAnQuery(QStringLiteral("qryuser"));
    LoadUsers();
}

void TEmpManageFrm::LoadUsers() {
    // Allows a load before AfterFormShow() has run.
    if (!qryuser) qryuser = GetAnQuery(QStringLiteral("qryuser"));
    // The grid is detached while the query refills the dataset, so it doesn't draw rows that are
    // being replaced, and attached again afterwards.
    UserGrid->SetDataSet(nullptr);
    Search(qryuser, accounts::AccountListSql(), QString());
    UserGrid->SetDataSet(qryuser);
    if (qryuser->Active() && qryuser->RecordCount() > 0)
        UserGrid->View()->setCurrentIndex(UserGrid->Model()->index(0, 1));
    // Called explicitly as well, for a list with no row to select.
    UpdateButtons();
}

std::optional<Account> TEmpManageFrm::Focused() const {
    TClientDataSet* ds = UserGrid->DataSet();
    const int row = UserGrid->CurrentRow();
    // The row is checked against the dataset too, so that a grid row without a matching record
    // gives nothing instead of another account's data.
    if (!ds || !ds->Active() || row < 0 || row >= ds->RecordCount()) return std::nullopt;
    ds->SetRecNo(row + 1);
    Account a;
    a.userId = IntOf(*ds, "UserID");
    a.name = TextOf(*ds, "Username");
    a.realName = TextOf(*ds, "Realname");
    a.tel = TextOf(*ds, "Tel");
    a.userType = IntOf(*ds, "UserType");
    a.status = IntOf(*ds, "AccountStatus");
    a.validationType = IntOf(*ds, "ValidationType");
    return a;
}

void TEmpManageFrm::UpdateButtons() {
    // Turned off first, so that binding is unavailable when there is no focused account.
    btnBind->setEnabled(false);
    const std::optional<Account> a = Focused();
    if (!a) return;
    btnEnable->setEnabled(a->status == 2);
    btnDisable->setEnabled(a->status == 1);
    btnBind->setEnabled(true);
    // validationType 2 marks an account that is bound, so the button then offers to undo it.
    btnBind->setText(a->validationType == 2 ? QStringLiteral("取消绑定") : QStringLiteral("绑定电脑"));
}

QString TEmpManageFrm::PasswordHex(const QString& password) const {
    // No password typed stays an empty string instead of becoming the cipher of an empty text, so
    // the statement builders can tell the two apart.
    if (password.isEmpty()) return {};
    // DES is symmetric, so whoever reads the value back needs this same key. It comes from the
    // client connection when there is one, otherwise from the default.
    const std::string key = ClientRmoHelper ? ClientRmoHelper->Client().LoginKey() : std::string(rd::kDefaultLoginKey);
    return QString::fromStdString(DesEncryptAnsiToHex(password.toStdString(), key));
}

bool TEmpManageFrm::Store(const QStringList& batch, const QString& failed) {
    // A refusal is the user's to mend (the last administrator kept, a name
    // taken): a warning, not an error.
    QString reason;
    // TrySend hands back the reason instead of a plain failure; it is shown after the caller's
    // title, as in "保存失败：" followed by the reason. The caller must then stop, which leaves the
    // list and the name cache as they were.
    if (!records::GuardedBatch(batch).TrySend(*this, &reason)) {
        modules::ShowMessage(this, failed + QStringLiteral("：") + reason, QStringLiteral("警告"),
                             modules::MsgIcon::Warning);
        return false;
    }
    // The account names offered elsewhere (transfer, filters) are read again.
    UserNameCache.clear();
    return true;
}

void TEmpManageFrm::Refocus(int userId) {
    // Reloading puts the focus on the first row, where it stays when the account is no longer
    // listed. Otherwise the account is found by its id, as its row may have moved: on record 3 the
    // loop stops at row 2.
    LoadUsers();
    TClientDataSet* ds = UserGrid->DataSet();
    if (!ds || !ds->Active()) return;
    for (int row = 0; row < ds->RecordCount(); ++row) {
        ds->SetRecNo(row + 1);
        if (IntOf(*ds, "UserID") == userId) {
            UserGrid->View()->setCurrentIndex(UserGrid->Model()->index(row, 1));
            break;
        }
    }
    UpdateButtons();
}

bool TEmpManageFrm::AddAccount() {
    auto dialog = std::make_unique<TEmpEditFrm>();
    dialog->isedit = 0;
    if (!Accepted(*dialog)) return false;
    const Account account = FromInputs(*dialog, 0);
    TClientDataSet* ds = UserGrid->DataSet();
    if (ds && ds->Active())
        for (int row = 0; row < ds->RecordCount(); ++row) {
            ds->SetRecNo(row + 1);
            // Compared without regard to case, so "Abc" clashes with "abc". This sees just the
            // rows loaded in the grid; a name taken since then is left to the batch to refuse.
            if (TextOf(*ds, "Username").compare(account.name, Qt::CaseInsensitive) == 0) {
                modules::ShowMessage(this, QString::fromUtf8(accounts::kAccountTaken), QStringLiteral("警告"),
                                     modules::MsgIcon::Warning);
                return false;
            }
        }
    QStringList batch = accounts::AccountAddStatements(account, PasswordHex(dialog->edtpassword->text()));
    // The log entry travels in the same batch as the change it describes. The last argument is 1
    // for an addition, 2 for a change and 3 for a deletion.
    batch << records::OperationLogSql(QStringLiteral("新增用户账号"), QString(),
                                      account.name + QLatin1Char(',') + account.realName, 1);
    if (!Store(batch, QStringLiteral("保存失败"))) return false;
    modules::ShowMessage(this, QStringLiteral("保存成功"), QStringLiteral("提示"), modules::MsgIcon::Information);
    LoadUsers();
    return true;
}

bool TEmpManageFrm::ModifyAccount() {
    // A copy taken before the dialog opens. It supplies the old values for the change statements
    // and the log, whatever happens to the record position meanwhile.
    const std::optional<Account> loaded = Focused();
    if (!loaded) return false;
    auto dialog = std::make_unique<TEmpEditFrm>();
    dialog->isedit = 1;
    dialog->edtusername->setText(loaded->name);
    // The password boxes are not filled, so text in them is a password typed now.
    dialog->edtrealname->setText(loaded->realName);
    dialog->edttel->setText(loaded->tel);
    dialog->chkadmin->setChecked(loaded->userType == 1);
    if (!Accepted(*dialog)) return false;
    const Account edited = FromInputs(*dialog, loaded->userId);
    QStringList batch = accounts::AccountChangeStatements(*loaded, edited, PasswordHex(dialog->edtpassword->text()));
    const QChar comma(QLatin1Char(','));
    // Old and new state are logged as name, real name and telephone, such as "a,b,100"; a password
    // is not among them.
    batch << records::OperationLogSql(QStringLiteral("修改账户信息"),
                                      loaded->name + comma + loaded->realName + comma + loaded->tel,
                                      edited.name + comma + edited.realName + comma + edited.tel, 2);
    if (!Store(batch, QStringLiteral("修改失败"))) return false;
    Refocus(loaded->userId);
    return true;
}

bool TEmpManageFrm::DeleteAccount() {
    const std::optional<Account> a = Focused();
    // An administrator's account is not deleted from here, and the refusal comes before the
    // question is asked.
    if (!a || a->userType == 1) return false;
    if (!modules::ShowMessage(this, QStringLiteral("请问确定要删除该用户吗？"), QStringLiteral("提示"),
                              modules::MsgIcon::Question, modules::MsgButtons::OkCancel))
        return false;
    QStringList batch = accounts::AccountDeleteStatements(a->userId);
    batch << records::OperationLogSql(QStringLiteral("删除用户账户"), a->name, QString(), 3);
    if (!Store(batch, QStringLiteral("删除失败"))) return false;
    // The deleted account can't be focused again, so a plain reload puts the focus on the first
    // row.
    LoadUsers();
    return true;
}

bool TEmpManageFrm::SetAccountStatus(int status) {
    const std::optional<Account> a = Focused();
    if (!a) return false;
    // The status asked for is sent without comparing it with the present one; UpdateButtons()
    // offers just the button that changes it. The status also picks the title of a failure
    // message.
    if (!Store(accounts::AccountStatusStatements(*a, status),
               status == 2 ? QStringLiteral("停用失败") : QStringLiteral("启用失败")))
        return false;
    Refocus(a->userId);
    return true;
}

bool TEmpManageFrm::ToggleBinding() {
    const std::optional<Account> a = Focused();
    if (!a) return false;
    // The whole account is handed over, with the validationType that was read from the row.
    if (!Store({accounts::AccountBindSql(*a)}, QStringLiteral("绑定失败"))) return false;
    Refocus(a->userId);
    return true;
}

void TEmpManageFrm::ShowHistory() {
    const std::optional<Account> a = Focused();
    if (!a) return;
    std::unique_ptr<QWidget> window(modules::ModuleRegistry::Create(QStringLiteral("TFrmICQryHistory")));
    // The history window is known here by its registered name alone, and without such a module
    // nothing opens.
    if (!window) return;
    // Set as a property because the window is held as a plain QWidget, and before the modal run so
    // that the name is there when it shows.
    window->setProperty("defaultusername", a->name);
    modules::RunModal(window.get());
}

static modules::ModuleRegistration registration(QStringLiteral("TEmpManageFrm"),
                                                [](QWidget* owner) { return new TEmpManageFrm(owner); });
