// The company and people windows as an administrator and a clerk reach
// them: every action of the ribbon's customer and system groups opens its
// window, and the rights an administrator sets with the department window
// are all a new clerk gets.
#include "CorvaClient/tests/flow_fixture.h"

#include "CorvaClient/foundation/controls/xiaokest_button.h"

#include "CorvaClient/foundation/grid/list_grid.h"
#include "CorvaClient/office/accounts/chose_user_frm.h"
#include "CorvaClient/office/accounts/depart_edit_frm.h"
#include "CorvaClient/office/accounts/emp_edit_frm.h"
#include "CorvaClient/office/accounts/emp_manage_frm.h"
#include "CorvaClient/office/accounts/frm_depart.h"
#include "CorvaClient/office/accounts/rule_frm.h"
#include "CorvaClient/office/customers/customer_manage_frm.h"
#include "CorvaClient/office/customers/customer_provider.h"
#include "CorvaClient/shell/ribbon.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

namespace {

// The ribbon's actions of the customer and system groups.
const char* const kPartyActions[] = {"actCustomerQry", "actProviderQry", "actCustomImport", "actProviderImport",
                                     "actSystemDepart", "actSystemUser",  "actSystemLog",    "actfieldsset"};

// The tests start the program as a given user and reach its windows through real ribbon clicks.
// Windows run modally end up in the modal handler, while docked ones stay inside the main window
// and are looked up there.
class PartiesFlowTest : public flowtest::FlowTest {
protected:
    // The ribbon button of the action, its tab brought to the front.
    QToolButton* RibbonButton(const QString& action) {
        // The ribbon names its buttons after their actions with btn_ in front. An unknown action
        // gives null, which the callers check or let fail.
        auto* button = main_->Ribbon()->findChild<QToolButton*>(QStringLiteral("btn_") + action);
        if (!button) return nullptr;
        // Climbs from the button to the ancestor that the ribbon knows as a page and brings it to
        // the front. A button on a hidden page could not be clicked as a user would.
        for (QWidget* w = button; w; w = w->parentWidget())
            if (main_->Ribbon()->indexOf(w) >= 0) main_->Ribbon()->setCurrentWidget(w);
        // Lets the page change take effect, so the button is laid out before it is clicked.
        QApplication::processEvents();
        return button;
    }
    // The class of every window a click on the ribbon button opened,
    // modally or docked.
    QStringList ClickRibbon(const QString& action) {
        QStringList opened;
        // Modal windows are noted and rejected at once, so the click returns instead of waiting
        // for a user.
        modal = [&](QWidget* w) {
            opened << QString::fromLatin1(w->metaObject()->className());
            return int(QDialog::Rejected);
        };
        // Docked windows don't pass through the handler. They are found as the widgets that exist
        // after the click but not before it.
        const QWidgetList all = QApplication::allWidgets();
        const QSet<QWidget*> before(all.begin(), all.end());
        QToolButton* button = RibbonButton(action);
        // A readable text instead of an empty list, so a failed check names the cause.
        if (!button) return {QStringLiteral("no button")};
        QTest::mouseClick(button, Qt::LeftButton);
        for (QWidget* w : QApplication::allWidgets())
            if (!before.contains(w) && w->inherits("Tbaseform") && !opened.contains(w->metaObject()->className()))
                opened << QString::fromLatin1(w->metaObject()->className());
        // The handler refers to the local list and must not stay behind after the return. It also
        // means that a test has to set its own handler after calling this method, not before.
        modal = nullptr;
        return opened;
    }
};

TEST_F(PartiesFlowTest, EveryRibbonActionOfTheCustomersAndTheSystemOpensItsWindow) {
    StartAs("admin", "admin");
    // Paired by position with kPartyActions, so the two lists and the count of 8 in the loop have
    // to change together. The two import actions share one window class.
    const QStringList expected[] = {{"TCustomerManageFrm"}, {"TCustomerProvider"}, {"TCustomerImportFrm"},
                                    {"TCustomerImportFrm"}, {"TFrmdepart"},        {"TEmpManageFrm"},
                                    {"TLogForm"},           {"TfieldsDispfrm"}};
    for (int i = 0; i < 8; ++i) {
        QToolButton* button = RibbonButton(kPartyActions[i]);
        ASSERT_TRUE(button) << kPartyActions[i];
        EXPECT_TRUE(button->isEnabled()) << kPartyActions[i];
        const QStringList opened = ClickRibbon(kPartyActions[i]);
        EXPECT_TRUE(opened.contains(expected[i].first())) << kPartyActions[i] << ": " << opened.join(",").toStdString();
    }
    // Both lists are already docked from the loop above, so a second click opens nothing new. What
    // counts now is that the existing window is visible again.
    for (const char* action : {"actCustomerQry", "actProviderQry"}) {
        ClickRibbon(action);
        QWidget* list = action == QLatin1String("actCustomerQry")
                            ? static_cast<QWidget*>(main_->findChild<TCustomerManageFrm*>())
                            : main_->findChild<TCustomerProvider*>();
        ASSERT_TRUE(list) << action;
        EXPECT_TRUE(list->isVisible()) << action << " shows its docked tab again";
    }
}

TEST_F(PartiesFlowTest, TheAdministratorsDepartmentWithTwoRightsIsAllItsNewMemberMayDo) {
    StartAs("admin", "admin");
    // One handler for every window the administrator meets: the outer
    // windows get their buttons clicked, the dialogs they open are filled.
    modal = [&](QWidget* w) {
        w->show();
        if (auto* accounts = qobject_cast<TEmpManageFrm*>(w)) {
            // This click opens the account editor while the handler is still running, so the
            // handler is entered again for the inner window. The department window's three buttons
            // nest in the same way.
            QTest::mouseClick(accounts->btnAdd, Qt::LeftButton);
        } else if (auto* edit = qobject_cast<TEmpEditFrm*>(w)) {
            gui_test::TypeText(edit->edtusername, "clerk");
            gui_test::TypeText(edit->edtpassword, "pw");
            gui_test::TypeText(edit->edtconfirmpassword, "pw");
            QTest::mouseClick(edit->btnSave, Qt::LeftButton);
        } else if (auto* departs = qobject_cast<TFrmdepart*>(w)) {
            // The order matters: the department has to exist before it can be given a member and
            // rights.
            QTest::mouseClick(departs->btnAddDepart, Qt::LeftButton);
            QTest::mouseClick(departs->btnAddMember, Qt::LeftButton);
            QTest::mouseClick(departs->btnRights, Qt::LeftButton);
        } else if (auto* name = qobject_cast<TDepartEditFrm*>(w)) {
            gui_test::TypeText(name->CxEdtname, "客服");
            QTest::keyClick(name->CxEdtname, Qt::Key_Return);
        } else if (auto* chooser = qobject_cast<TChoseUserFrm*>(w)) {
            // The account is found by name, so the user window must have saved the clerk before
            // the department window is opened.
            chooser->cbbuserbox->setCurrentIndex(chooser->cbbuserbox->findText("clerk"));
            QTest::mouseClick(chooser->btnChoose, Qt::LeftButton);
        } else if (auto* rules = qobject_cast<TRuleFrm*>(w)) {
            while (rules->tmrshow->isActive()) QTest::qWait(10);  // the stored rights are ticked by then
            for (int i = 0; i < rules->Rulelist->count(); ++i) {
                // The rights are told apart by the key stored with the item, not by the text on
                // show.
                const QString key = rules->Rulelist->item(i)->data(Qt::UserRole).toString();
                if (key == "actCustomerQry" || key == "actSystemLog") {
                    // Space ticks the current item, as a user does from the keyboard.
                    rules->Rulelist->setCurrentRow(i);
                    QTest::keyClick(rules->Rulelist, Qt::Key_Space);
                }
            }
            // With CORVA_SCREENSHOT_DIR set, the dialog is saved there for the README.
            const QByteArray dir = qgetenv("CORVA_SCREENSHOT_DIR");
            if (!dir.isEmpty()) {
                rules->resize(900, 600);
                QApplication::processEvents();
                rules->grab().save(QString::fromLocal8Bit(dir) + "/department-rights.png");
            }
            QTest::mouseClick(rules->btnApply, Qt::LeftButton);
        }
        // The same result for each window, whatever was clicked in it. The handler's success is
        // therefore judged by the tables below.
        return 0;
    };
    // One click runs the whole chain of nested windows, so the account is already in the table
    // when it returns.
    QTest::mouseClick(RibbonButton("actSystemUser"), Qt::LeftButton);
    ASSERT_EQ(Count("select count(*) from UserAccount where Username='clerk'"), 1);
    QTest::mouseClick(RibbonButton("actSystemDepart"), Qt::LeftButton);
    // One row for each ticked right, stored for the department and not for the clerk.
    ASSERT_EQ(Count("select count(*) from UserPrivilege p join UserDepart d on d.DepartID=p.DepartID where "
                    "d.DepartName='客服'"),
              2);
    modal = nullptr;

    StartAs("clerk", "pw");
    QStringList enabled;
    // Only actions with a positive Tag are compared, and the two ticked rights must be the only
    // ones of these left enabled.
    for (QAction* action : main_->findChildren<QAction*>())
        if (action->property("Tag").toInt() > 0 && action->isEnabled()) enabled << action->objectName();
    // findChildren gives the actions in the order of the object tree, while the comparison below
    // depends on the order.
    enabled.sort();
    EXPECT_EQ(enabled, (QStringList{"actCustomerQry", "actSystemLog"}));
    EXPECT_TRUE(RibbonButton("actCustomerQry")->isEnabled());
    EXPECT_FALSE(RibbonButton("actSystemUser")->isEnabled());
    const QStringList opened = ClickRibbon("actCustomerQry");
    EXPECT_TRUE(opened.contains("TCustomerManageFrm")) << opened.join(",").toStdString();
}

TEST_F(PartiesFlowTest, TheCustomerListFillsTheInquiryEntryAndTheWaybillOfItsRow) {
    // Each column has a different value, so a mix-up of contact, phone and address would show in
    // the checks at the end.
    Exec("insert into Customer(CustomerGUID,CompanyCode,CompanyName,LinkMan,Phone,Address,CustomerType,AddUserID) "
         "values(newid(),'HQ01','华强电子','王先生','0755-1','深南路1号',1,1)");
    StartAs("admin", "admin");
    ClickRibbon("actCustomerQry");
    auto* list = main_->findChild<TCustomerManageFrm*>();
    ASSERT_TRUE(list);
    // Return in the empty search box runs the search. Without it there would be no row to click.
    QTest::keyClick(list->KeyEdit, Qt::Key_Return);
    ClickRows(list->Grid(), {0});
    QMap<QString, QString> seen;
    // Set after ClickRibbon, which clears the handler. It goes by class name, child name and
    // properties, so neither window's own type is needed here.
    modal = [&](QWidget* w) {
        const QString cls = QString::fromLatin1(w->metaObject()->className());
        if (auto* code = w->findChild<QLineEdit*>("edtcode")) seen[cls] = code->text();
        // A property the window doesn't have gives an invalid value, so windows without
        // customerName are passed over. The four values are joined with bars for a single
        // comparison.
        if (w->property("customerName").isValid())
            seen[cls] = QStringList{w->property("customerName").toString(), w->property("linkman").toString(),
                                    w->property("tel").toString(), w->property("address").toString()}
                            .join('|');
        return int(QDialog::Rejected);
    };
    ClickAction(list, "actquoteCustom");
    QTest::mouseClick(list->xiaokestbutton2, Qt::LeftButton);
    modal = nullptr;
    EXPECT_EQ(seen.value("TQuotePriceInputFrm"), "HQ01");
    EXPECT_EQ(seen.value("Tchoseexpressfrm"), "华强电子|王先生|0755-1|深南路1号");
}

}  // namespace
