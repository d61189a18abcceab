// A customer's follow-ups, opened from the buttons of the customer list's
// code column, against a real data service.
#include "CorvaClient/office/customers/customer_manage_frm.h"
#include "CorvaClient/office/customers/customer_trace_frm.h"
#include "CorvaClient/office/customers/customer_trace_manage_frm.h"
#include "CorvaClient/office/customers/tests/company_list_fixture.h"

#include "CorvaClient/foundation/controls/kest_label_edit.h"
#include "CorvaClient/foundation/grid/cell_buttons.h"
#include "testing/user_steps.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

using customertest::CompanyListTest;

// Opens a customer's follow-ups through the buttons in the code cell of the list, and checks the
// windows, the stored rows and the log. SetUp seeds one customer, searches and selects row 0, the
// row ClickCodeButton always uses. The windows are worked by the modal handler, which runs while
// the click is still in progress and so must be set beforehand. A window opened from within
// another calls the same handler again. Once ClickCodeButton returns, the results can be checked.
class TraceTest : public CompanyListTest {
protected:
    void SetUp() override {
        CompanyListTest::SetUp();
        customerId = Seed("C1", "Acme", 1);
        list = std::make_unique<TCustomerManageFrm>();
        list->resize(1800, 900);
        list->show();
        // Enter with an empty key lists every customer, so the seeded one is at row 0.
        QTest::keyClick(list->KeyEdit, Qt::Key_Return);
        ClickRow(list->Grid(), 0);
    }
    void TearDown() override {
        list.reset();
        CompanyListTest::TearDown();
    }
    // Clicks a button of the code cell: 0 "+", 1 the follow-up list.
    void ClickCodeButton(int button) {
        QTableView* view = list->Grid()->View();
        const int column = list->Grid()->Model()->columnOf("CompanyCode");
        // The buttons are drawn by the column's delegate and are not widgets. Their place is
        // therefore asked of the delegate for the cell's rectangle, and the click goes to the
        // viewport.
        auto* buttons = qobject_cast<CellButtonsDelegate*>(view->itemDelegateForColumn(column));
        ASSERT_TRUE(buttons);
        const QRect cell = view->visualRect(list->Grid()->Model()->index(0, column));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, buttons->ButtonRect(cell, button).center());
    }
    // The follow-up dialog gets these texts and is saved.
    static void Fill(QWidget* w, const QString& title, const QString& message, const QString& remark) {
        auto* d = qobject_cast<TCustomerTraceFrm*>(w);
        // ASSERT_TRUE returns from the function without a value, which is why this is a void
        // helper: the handlers return an int and could not use it themselves.
        ASSERT_TRUE(d);
        d->show();
        // When a follow-up is changed, its loaded texts are already in the fields, and typing
        // would add to them. This is why each field is cleared first.
        d->lbltitle->clear();
        gui_test::TypeText(d->lbltitle, title);
        d->mmomessage->clear();
        gui_test::TypeText(d->mmomessage, message);
        d->mmoremark->clear();
        gui_test::TypeText(d->mmoremark, remark);
        QTest::mouseClick(d->btnsave, Qt::LeftButton);
    }
    int customerId = 0;
    std::unique_ptr<TCustomerManageFrm> list;
};

TEST_F(TraceTest, AddsChangesAndDeletesFollowUpsWithTheirLogRows) {
    QStringList captions;
    modal = [&](QWidget* w) {
        captions << w->windowTitle();
        Fill(w, "Call O'Neil", "said 'yes'", "");
        return 0;
    };
    ClickCodeButton(0);
    ASSERT_EQ(captions, QStringList{"添加跟进记录"});
    // The count matches the customer, both quoted texts and the user at once, and shows the
    // collected messages when it fails.
    EXPECT_EQ(Count("select count(*) from customTrace where CustomerID=" + std::to_string(customerId) +
                    " and Title='Call O''Neil' and Message='said ''yes''' and addusername='admin'"),
              1)
        << messages.join("\n").toStdString();
    // Nothing stands before the bar for a new follow-up. The text ends in a semicolon because the
    // remark is empty.
    EXPECT_EQ(LogRows("添加客户跟进记录"), QStringList{"|Call O'Neil;said 'yes';"});

    // The list: change the follow-up as another user, then delete it.
    AddUser("li", "pw", 0);
    LogIn("li", "pw");
    // One handler for both windows: the list, and the dialog it opens.
    modal = [&](QWidget* w) {
        // Clicking the modify button below opens this dialog and enters the handler a second time,
        // before that click has returned. The nested call ends in this branch.
        if (qobject_cast<TCustomerTraceFrm*>(w)) {
            w->show();
            // The loaded title is checked before Fill clears it.
            EXPECT_EQ(qobject_cast<TCustomerTraceFrm*>(w)->lbltitle->text(), "Call O'Neil") << "loaded";
            captions << w->windowTitle();
            Fill(w, "Visit", "went", "ok");
            return 0;
        }
        auto* manager = qobject_cast<TCustomerTraceManageFrm*>(w);
        if (!manager) return 0;
        manager->show();
        EXPECT_EQ(manager->lblcustomer->text(), "客户：Acme");
        EXPECT_EQ(manager->gridtrace->DataSet()->RecordCount(), 1);
        QTableView* view = manager->gridtrace->View();
        // Changing and deleting work on the selected row. The deletion follows without another
        // click, so the selection has to survive the change.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(0, 0)).center());
        QTest::mouseClick(manager->btnmodi, Qt::LeftButton);
        // Set only now, so that no question from the change before it could use up the answer.
        answers = {true};
        QTest::mouseClick(manager->btndel, Qt::LeftButton);
        EXPECT_EQ(manager->gridtrace->DataSet()->RecordCount(), 0) << "reloaded";
        return 0;
    };
    ClickCodeButton(1);
    // The first caption came from adding. value(1) gives an empty text, not a crash, when the
    // second dialog never opened.
    EXPECT_EQ(captions.value(1), "修改跟进记录");
    // The old title alone stands before the bar and the full new text after it. The deletion then
    // logs the changed title, Visit, and nothing after the bar.
    EXPECT_EQ(LogRows("修改客户跟进记录"), QStringList{"Call O'Neil|Visit;went;ok"});
    EXPECT_EQ(LogRows("删除跟进记录"), QStringList{"Visit|"});
    EXPECT_EQ(Count("select count(*) from customTrace"), 0);
}

TEST_F(TraceTest, AnEmptyFollowUpIsStoredAndACancelledOneIsNot) {
    // Replies are used in order: the first save is declined and leaves the dialog open, the second
    // is accepted. Two clicks on save must therefore store one row.
    answers = {false, true};
    modal = [&](QWidget* w) {
        Fill(w, "", "", "");  // cancelled at the question
        QTest::mouseClick(qobject_cast<TCustomerTraceFrm*>(w)->btnsave, Qt::LeftButton);
        return 0;
    };
    ClickCodeButton(0);
    EXPECT_EQ(Count("select count(*) from customTrace"), 1);
    // No date was entered, so today's is expected. Style 120 starts with year, month and day, and
    // ten characters cut off the time.
    EXPECT_EQ(Text("select convert(varchar(10),TraceTime,120) from customTrace"),
              QDate::currentDate().toString("yyyy-MM-dd"));
}

// The list's buttons are where a user clicks them: 添加记录, 修改 and 删除 at
// the left, 关闭 apart at the right end, and 关闭 ends the list.
TEST_F(TraceTest, EveryButtonOfTheListTakesItsClickAndCloseEndsTheList) {
    bool closed = false;
    QStringList reached;
    modal = [&](QWidget* w) {
        auto* manager = qobject_cast<TCustomerTraceManageFrm*>(w);
        if (!manager) return 0;
        // A fixed width gives the distances checked below a known scale.
        manager->resize(900, 400);
        manager->show();
        // Looking up a widget by screen position works only once the window is really on the
        // screen.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(manager));
        // widgetAt finds the topmost widget at a button's centre, so a button that is covered or
        // cut off there is missing from reached.
        for (QPushButton* b : {manager->btnadd, manager->btnmodi, manager->btndel, manager->btnclose})
            if (QApplication::widgetAt(b->mapToGlobal(b->rect().center())) == b) reached << b->text();
        // mapTo gives the position within the window even when the buttons sit in nested panels.
        const auto left = [manager](QWidget* b) { return b->mapTo(manager, QPoint(0, 0)).x(); };
        EXPECT_LT(left(manager->btnadd), 30) << "the first button starts the row";
        EXPECT_GT(left(manager->btnclose) + manager->btnclose->width(), manager->width() - 30) << "关闭 ends it";
        EXPECT_GT(left(manager->btnclose) - (left(manager->btndel) + manager->btndel->width()), 200)
            << "with the room left between";
        gui_test::ClickAsUser(manager->btnclose);
        // Noted while the window still exists, since the test can no longer ask it once the
        // handler has returned.
        closed = !manager->isVisible();
        return 0;
    };
    ClickCodeButton(1);
    EXPECT_EQ(reached, (QStringList{"添加记录", "修改", "删除", "关闭"}));
    EXPECT_TRUE(closed);
}

}  // namespace
