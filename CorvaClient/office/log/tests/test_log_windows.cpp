// The operation-log viewer and the caption editor on real widgets against a
// real data service.
#include "CorvaClient/office/log/fields_disp_frm.h"
#include "CorvaClient/office/log/log_form.h"

#include "CorvaClient/foundation/baseform/baseform_show.h"
#include "CorvaClient/foundation/grid/cell_buttons.h"
#include "CorvaClient/foundation/grid/list_grid.h"
#include "testing/shell_fixture.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>

namespace {

class LogWindowsTest : public shelltest::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        LogIn();
        // The filter test picks this user in cbbuser. The quote in the name takes the escaping
        // through a real query.
        AddUser("o'neil", "pw", 0);
    }
    // Adds a row of type 2 with the new data fixed at 新. Only `user` has its quotes doubled, so
    // the other texts must not contain any.
    void AddRow(const char* user, const char* at, const char* title, const char* oldData = "") {
        Exec(std::string("insert into OperationLog(UserName,OperateName,CreateTime,OperateType,OldData,NewData) values('") +
             QString(user).replace("'", "''").toStdString() + "','" + title + "','" + at + "',2,'" + oldData + "','新')");
    }
    // Clicks the toolbar button of the action instead of triggering the action, so an action that
    // sits on no toolbar fails the test. A failed ASSERT_TRUE leaves only this helper, and the
    // calling test goes on.
    static void Click(QWidget* window, const char* action) {
        QAction* a = window->findChild<QAction*>(action);
        ASSERT_TRUE(a);
        for (QToolBar* bar : window->findChildren<QToolBar*>())
            if (QWidget* button = bar->widgetForAction(a)) return QTest::mouseClick(button, Qt::LeftButton);
        ADD_FAILURE() << action << " has no button";
    }
};

TEST_F(LogWindowsTest, TheViewerFiltersShowsTheDetailAndLogsWhatItDeletes) {
    // Only 修改A and 修改B pass the filter below: 修改C has another operator and 修改D falls on the
    // midnight after the period.
    AddRow("o'neil", "2024-05-01 23:59:30", "修改A", "a;b");
    AddRow("o'neil", "2024-05-01 08:00:00", "修改B");
    AddRow("admin", "2024-05-01 09:00:00", "修改C");
    AddRow("o'neil", "2024-05-02 00:00:00", "修改D");
    TLogForm viewer;
    viewer.show();
    EXPECT_EQ(viewer.datetime1->date(), QDate::currentDate().addDays(-7));
    viewer.datetime1->setDate(QDate(2024, 5, 1));
    viewer.datetime2->setDate(QDate(2024, 5, 1));
    viewer.cbbuser->setCurrentIndex(viewer.cbbuser->findText("o'neil"));
    Click(&viewer, "actquerylog");
    QTableView* view = viewer.gridlog->View();
    ASSERT_EQ(view->model()->rowCount(), 2);
    EXPECT_EQ(view->model()->index(0, viewer.gridlog->Model()->columnOf("OperateName")).data().toString(), "修改A");
    EXPECT_EQ(view->model()->index(0, viewer.gridlog->Model()->columnOf("OperateType")).data().toString(), "修改");

    const int detail = viewer.gridlog->Model()->columnOf("Detail");
    auto* buttons = qobject_cast<CellButtonsDelegate*>(view->itemDelegateForColumn(detail));
    ASSERT_TRUE(buttons);
    // The rectangle of a cell outside the viewport would put the click where no cell is, so the
    // cell is scrolled into view first.
    view->scrollTo(view->model()->index(0, detail));
    messages.clear();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      buttons->ButtonRect(view->visualRect(view->model()->index(0, detail)), 0).center());
    EXPECT_EQ(messages, QStringList{"日志详细|原内容：a\rb\r\n新内容：新"});

    view->selectAll();
    // Queues one yes for the question asked before the rows are deleted.
    answers = {true};
    Click(&viewer, "actdeletelog");
    // 修改C and 修改D were not listed and must survive. The name pattern leaves out the row that logs
    // the deletion itself.
    EXPECT_EQ(Count("select count(*) from OperationLog where OperateName like '修改%'"), 2);
    EXPECT_EQ(view->model()->rowCount(), 0);
    // The deletion is logged under admin, not under the operator whose rows were deleted.
    EXPECT_EQ(Text("select Username from OperationLog where OperateName='删除日志'"), "admin");
    // Only the start is compared, because the ids after LogID: are given out by the database.
    EXPECT_TRUE(Text("select OldData from OperationLog where OperateName='删除日志'")
                    .startsWith("2条日志，时间2024-05-01 08:00:00至2024-05-01 23:59:30;LogID:"));
}

TEST_F(LogWindowsTest, TheCaptionEditorRefusesATakenTextAndRebuildsTheMapOnClose) {
    // Starts from an empty map, so the lookup after closing can succeed only if closing has
    // rebuilt it.
    FieldCaptionMap.emplace();
    TfieldsDispfrm editor;
    editor.show();
    gui_test::TypeText(editor.edtfieldname, "编码");
    // Return in the name box must not store a half-filled pair. Return in the value box does,
    // which leaves one row and an empty name box for the next entry.
    QTest::keyClick(editor.edtfieldname, Qt::Key_Return);
    gui_test::TypeText(editor.edtfieldvalue, "O'代码");
    QTest::keyClick(editor.edtfieldvalue, Qt::Key_Return);
    EXPECT_EQ(editor.DBGridEh1->rowCount(), 1);
    EXPECT_TRUE(editor.edtfieldname->text().isEmpty());
    messages.clear();
    gui_test::TypeText(editor.edtfieldname, "编码");
    gui_test::TypeText(editor.edtfieldvalue, "号");
    QTest::mouseClick(editor.btnsave, Qt::LeftButton);
    EXPECT_EQ(messages, QStringList{"错误|原始内容已经存在"});
    EXPECT_EQ(Count("select count(*) from tbl_field"), 1);

    // Column 1 holds the displayed caption. Setting the cell's text stands in for the user's edit
    // and must reach the table at once, while the map still waits for the close.
    editor.DBGridEh1->item(0, 1)->setText("客户号");
    EXPECT_EQ(Text("select Fieldvalue from tbl_field"), "客户号") << "an edited cell is posted";
    EXPECT_FALSE(FieldCaptionMap->Find("编码")) << "not before the editor closes";
    editor.close();
    ASSERT_TRUE(FieldCaptionMap->Find("编码"));
    EXPECT_EQ(*FieldCaptionMap->Find("编码"), "客户号");
    // The map outlives this test, so it is emptied again for the tests that follow.
    FieldCaptionMap.reset();
}

}  // namespace
