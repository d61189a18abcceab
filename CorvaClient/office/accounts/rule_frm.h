#pragma once
// TRuleFrm: the rights of one department. It lists every action under a
// right and the grid columns of the described windows, whether or not such
// a window is open (the window catalog describes them all), ticks what the
// department holds, and gives the opener what is ticked; the opener stores
// it. Rights it has no item for are handed back untouched.
#include "CorvaClient/foundation/baseform/baseform.h"
#include "CorvaClient/office/accounts/rights_sql.h"

#include <QList>

class QCheckBox;
class QListWidget;
class QPushButton;
class QTimer;

class TRuleFrm : public Tbaseform {
    Q_OBJECT
    Q_PROPERTY(int DepartID MEMBER DepartID)
    Q_PROPERTY(int modalResult MEMBER modalResult)
public:
    explicit TRuleFrm(QWidget* parent = nullptr);

    int DepartID = 0;
    int modalResult = 0;

    // Fills both lists from the window catalog.
    void BuildLists();
    // Ticks the department's stored rights (the tick of tmrshow).
    void LoadStoredRights();
    // What is ticked, with the stored rights that no item stands for.
    accounts::RightsChoice Choice() const;
    // Asks, and closes with OK; only once the stored rights were read whole.
    bool btnApplyClick();
    void clearrulelist();

    QListWidget* Rulelist;
    QListWidget* HideList;
    QList<QCheckBox*> DataBoxes;  // in the order of accounts::DataRights()
    QPushButton* btnApply;
    QPushButton* btnClose;
    QTimer* tmrshow;

protected:
    void showEvent(QShowEvent* event) override;

private:
    static QStringList Keys(const QListWidget* list);
    QList<accounts::RightItem> keptFunctions_;
    QStringList keptHidden_;
    QStringList keptData_;
    // Every stored right of the department has been read and ticked.
    bool storedRead_ = false;
};
