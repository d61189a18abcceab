#pragma once
// TEmpManageFrm: the accounts staff log in with. An administrator adds,
// changes, deletes, disables and enables them, binds one to the computer
// it last logged in from, and reads an account's stock searches.
#include "CorvaClient/foundation/query/query_form.h"
#include "CorvaClient/office/accounts/account_sql.h"

#include <optional>

class QPushButton;
class TClientDataSet;

class TEmpManageFrm : public TQueryForm {
    Q_OBJECT
public:
    explicit TEmpManageFrm(QWidget* parent = nullptr);
    ~TEmpManageFrm() override;

    void LoadUsers();
    // Enables the buttons of the focused account's states.
    void UpdateButtons();
    // Each true when the change was stored.
    bool AddAccount();
    bool ModifyAccount();
    bool DeleteAccount();
    bool SetAccountStatus(int status);
    bool ToggleBinding();
    void ShowHistory();

    // The focused account; nothing on an empty list.
    std::optional<accounts::Account> Focused() const;

    TListGrid* UserGrid;
    QPushButton* btnAdd;
    QPushButton* btnModify;
    QPushButton* btnDelete;
    QPushButton* btnDisable;
    QPushButton* btnEnable;
    QPushButton* btnBind;
    QPushButton* btnHistory;

protected:
    void AfterFormShow() override;

private:
    // Sends the batch; says why it was refused under `failed`.
    bool Store(const QStringList& batch, const QString& failed);
    QString PasswordHex(const QString& password) const;
    void Refocus(int userId);

    TClientDataSet* qryuser = nullptr;
};
