#pragma once
// TFrmdepart: departments (部门/组), their members and manager, and the
// rights each department gives its members.
#include "CorvaClient/foundation/query/query_form.h"

class QPushButton;
class QTimer;
class TClientDataSet;

class TFrmdepart : public TQueryForm {
    Q_OBJECT
public:
    explicit TFrmdepart(QWidget* parent = nullptr);
    ~TFrmdepart() override;

    // Reloads the departments and keeps the current one.
    void LoadDeparts();
    void LoadMembers();
    int CurrentDepartId() const;
    QString CurrentDepartName() const;

    // Each true when the change was stored.
    bool AddDepart();
    bool RenameDepart();
    bool DeleteDepart();
    bool AddMember();
    bool RemoveMember();
    bool SetManager();
    bool EditRights();

    TListGrid* gridDepart;
    TListGrid* griduser;
    QPushButton *btnAddDepart, *btnDeleteDepart, *btnRenameDepart, *btnRights;
    QPushButton *btnAddMember, *btnRemoveMember, *btnManager;
    QTimer* tmronshow;

protected:
    void AfterFormShow() override;

private:
    bool Store(const QStringList& batch, const QString& failed);
    // The member row's value; empty without a member row.
    QString MemberText(const char* field) const;

    TClientDataSet* departqry = nullptr;
    TClientDataSet* qryUser = nullptr;
};
