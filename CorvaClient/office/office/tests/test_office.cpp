// Plans, schedules, shared files and announcements against a real data
// service and its real file store.
#include "CorvaClient/office/office/add_file_form.h"
#include "CorvaClient/office/office/emp_plan_form.h"
#include "CorvaClient/office/office/entry_edit_form.h"
#include "CorvaClient/office/office/entry_list_form.h"
#include "CorvaClient/office/office/file_form.h"
#include "CorvaClient/office/office/gonggao_frm.h"
#include "CorvaClient/office/office/office_sql.h"
#include "CorvaClient/office/office/sche_detail_form.h"

#include "CorvaClient/foundation/baseform/login_state.h"
#include "CorvaClient/foundation/grid/list_grid.h"
#include "CorvaClient/shell/main_form.h"
#include "remotedata/dataset/client_data_set.h"
#include "remotedata/protocol/rmo_helper.h"
#include "testing/list_steps.h"
#include "testing/shell_fixture.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QImage>
#include <QTableView>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QCoreApplication>
#include <QTest>

namespace {

using namespace office;

// Logs in before each test. The tests steer dialogs through members of the base fixture: answers
// holds the replies to questions, modal handles a dialog window, and messages collects what was
// told as "title|text".
class OfficeTest : public shelltest::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        LogIn();
    }
    // Writes an entry through its editor as the user does.
    void Write(TEntryEditForm& editor, const QString& title, const QString& content, bool isPrivate = false) {
        editor.show();
        gui_test::TypeInto(editor.lbltitle, title);
        editor.redtContent->setPlainText(content);
        editor.chkprivate->setChecked(isPrivate);
        // Set before the click, because mouseClick runs the save to its end before it returns.
        answers = {true};
        QTest::mouseClick(editor.SaveBtn, Qt::LeftButton);
    }
    QStringList Column(TClientDataSet* ds, const char* field) {
        // The values come in the order of the data set, so tests sort them where the order is not
        // what they check. Afterwards the data set stands at its end.
        QStringList values;
        for (ds->First(); !ds->Eof(); ds->Next()) values << QString::fromStdString(ds->FieldByName(field).AsString());
        return values;
    }
};

TEST(OfficeSql, EntriesAreStoredAsTypedAndBelongToTheWritersAccount) {
    // The title has a percent sign and an apostrophe, the content a line break and the writer's
    // name another apostrophe: each must reach the SQL text as a literal. Id 0 makes it an insert.
    Entry e{0, "100% O'Neil", "line\nnext", true, QDate(2024, 3, 5)};
    EXPECT_EQ(EntrySaveSql(Book::Plans, e, 7, "王'五"),
              "Insert into tbl_plan(title,content,Creator,isprivate,CreatorID)values('100% O''Neil','line'+char(10)+"
              "'next','王''五',1,7)");
    // The same entry with an id turns into an update, in which writer 7 no longer appears; the day
    // is written because this is a schedule entry.
    e.id = 3;
    EXPECT_EQ(EntrySaveSql(Book::Schedule, e, 7, "w"),
              "Update tbl_Schedule set title='100% O''Neil',content='line'+char(10)+'next',isprivate=1,"
              "ScheDate='2024-03-05' where id=3");
    EXPECT_EQ(OwnEntriesSql(Book::Plans, 7, "w"),
              "select p.id,p.title,p.content,isnull(u.Username,p.creator) as creator,p.createtime,'删除' as del,"
              "'修改' as modi,'新增' as addnew from tbl_plan p left join useraccount u on p.CreatorID=u.UserID where "
              "(p.CreatorID=7 or p.CreatorID is null and p.creator='w')");
    EXPECT_TRUE(DepartmentPlansSql(0, true).startsWith("select top 20 p.Title"));
    EXPECT_TRUE(DepartmentPlansSql(2, false).contains("in (select userid from user2depart Where DepartID=2)"));
    // The order belongs to the newest twenty alone; a department's full list has none.
    EXPECT_FALSE(DepartmentPlansSql(2, false).contains("order by"));
}

TEST(OfficeSql, OnlyNamesTheStoreHandsOutAreFetched) {
    // 32 digits in both letter cases, as IsStoredName accepts either.
    const QString hex = "0123456789ABCDEF0123456789abcdef";
    for (const QString& good : {hex, hex + ".jpg", hex + ".JPEG"})
        EXPECT_TRUE(IsStoredName(good)) << good.toStdString();
    // Each name breaks one rule or more. ".jpeg1" has five characters after the dot, and ".." with
    // 30 digits has the right length but the wrong characters, so length alone does not pass.
    for (const QString& bad : {QString("../sys.ini"), hex + ".jpeg1", hex + "/.jpg", QString("..") + hex.mid(2),
                               hex + "..", hex + ".j/g", QString()})
        EXPECT_FALSE(IsStoredName(bad)) << bad.toStdString();
    // value_or("x") keeps the two outcomes apart: a name without extension gives "", a refused one
    // would give "x".
    EXPECT_EQ(StoredExtension("a.jpeg").value_or("x"), ".jpeg");
    EXPECT_EQ(StoredExtension("README").value_or("x"), "");
    EXPECT_FALSE(StoredExtension("model.stepz"));
    EXPECT_FALSE(StoredExtension("a.b-c"));
    FileSearch s;
    s.date1 = QDate(2024, 3, 1);
    s.date2 = QDate(2024, 3, 31);
    // The end is the day after date2 and is itself left out, so a file of 31 March at 23:59 is
    // still found.
    EXPECT_TRUE(FileQuerySql(s).endsWith(" and (createtime>='2024-03-01' and createtime<'2024-04-01')"))
        << "the whole last day";
}

TEST_F(OfficeTest, APlanIsStoredAsTypedAndAPrivateOneStaysWithItsWriter) {
    TNewPlanForm editor;
    Write(editor, "100% done", "it's \"done\"\nreally");
    EXPECT_EQ(editor.modalResult, QDialog::Accepted);
    // A second editor is used for the private plan, so that each Write starts from a new entry.
    TNewPlanForm secret;
    Write(secret, "secret", "mine", true);
    EXPECT_EQ(Text("select title from tbl_plan where isprivate=0"), "100% done");
    EXPECT_EQ(Text("select content from tbl_plan where isprivate=0"), "it's \"done\"\nreally");

    TMyplanform own;
    // The lists are read without being shown, so they must already be filled when constructed.
    EXPECT_EQ(Column(own.List(), "title"), QStringList({"100% done", "secret"}));
    TplanMgrform managers;
    // The managers' list leaves out the private plan even though the same user wrote it.
    EXPECT_EQ(Column(managers.List(), "title"), QStringList({"100% done"}));

    // A renamed account keeps its plans.
    Exec("update UserAccount set Username='boss' where Username='admin'");
    // The client's idea of the user's name has to follow the rename, as the queries receive it
    // next to the account id.
    CurrentUserName = "boss";
    TMyplanform renamed;
    EXPECT_EQ(Column(renamed.List(), "title"), QStringList({"100% done", "secret"}));
    // The creator shown is the account's present name from the join, not the name kept in the row.
    EXPECT_EQ(Column(renamed.List(), "creator"), QStringList({"boss", "boss"}));

    TNewPlanForm empty;
    empty.show();
    QTest::mouseClick(empty.SaveBtn, Qt::LeftButton);
    // The empty title is reported to the user; takeLast also removes the message from the
    // collected ones.
    EXPECT_EQ(messages.takeLast(), "提示|标题不能为空");
}

// The writer filter of the managers' lists, chosen with the keys as a user
// chooses it: a writer's public entries alone, and everybody's again at 所有.
TEST_F(OfficeTest, TheManagersListShowsThePublicEntriesOfTheWriterChosen) {
    // The id is kept as text because it goes into the statements below as CreatorID.
    const std::string li = std::to_string(AddUser("li", "pw", 0));
    Exec("Insert into tbl_plan(title,content,Creator,isprivate,CreatorID)values('his plan','c','li',0," + li + ")");
    // Same writer, but private: it would turn up next to 'his plan' if the filter by writer
    // dropped the privacy condition.
    Exec("Insert into tbl_plan(title,content,Creator,isprivate,CreatorID)values('his secret','c','li',1," + li + ")");
    Exec("Insert into tbl_Schedule(ScheDate,title,content,Creator,isprivate,CreatorID)values('2024-03-05','his day',"
         "'c','li',0," + li + ")");
    // The logged-in user's own entries are written through the editors, so that the lists hold two
    // writers.
    TNewPlanForm plan;
    Write(plan, "my plan", "c");
    TNewScheForm day;
    Write(day, "my day", "c");

    const auto choose = [](QComboBox* writers, const QString& name) {
        // Home goes to the first entry and Down moves on until the name is reached. The count
        // bounds the loop, so a name that is missing ends in a failed check and not in an endless
        // loop.
        writers->setFocus();
        QTest::keyClick(writers, Qt::Key_Home);
        for (int i = 0; i < writers->count() && writers->currentText() != name; ++i)
            QTest::keyClick(writers, Qt::Key_Down);
    };
    // Both managers' lists go through the same steps; only the window, its label and the expected
    // titles differ.
    const struct {
        std::function<TEntryListForm*()> open;
        const char* label;
        QStringList everybody;
        QStringList his;
    } cases[] = {
        {[] { return new TplanMgrform; }, "计划所有人", {"his plan", "my plan"}, {"his plan"}},
        {[] { return new TScheMgrform; }, "日程所有人", {"his day", "my day"}, {"his day"}},
    };
    for (const auto& c : cases) {
        // The unique_ptr owns the window, so it is gone before the next case opens its own.
        std::unique_ptr<TEntryListForm> list(c.open());
        list->show();
        // The combo box needs a visible window before it can take the focus and the keys.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(list.get()));
        ASSERT_TRUE(list->cbbCreator);
        EXPECT_EQ(list->cbbCreator->currentText(), "所有");
        QStringList labels;
        for (QLabel* l : list->findChildren<QLabel*>()) labels << l->text();
        EXPECT_TRUE(labels.contains(c.label)) << c.label;
        QStringList titles = Column(list->List(), "title");
        // Sorted because PublicEntriesSql asks for no order.
        titles.sort();
        EXPECT_EQ(titles, c.everybody);
        choose(list->cbbCreator, "li");
        EXPECT_EQ(Column(list->List(), "title"), c.his);
        choose(list->cbbCreator, "所有");
        titles = Column(list->List(), "title");
        // Going back to 所有 has to lift the condition again, not search for a writer of that name.
        titles.sort();
        EXPECT_EQ(titles, c.everybody);
    }
}

TEST_F(OfficeTest, TheDepartmentViewShowsTheNewestTwentyPublicPlansOfMembersOnly) {
    const int member = AddUser("li", "pw", 0);
    const int outsider = AddUser("zhao", "pw", 0);
    Exec("insert into UserDepart(DepartName) values('销售部')");
    Exec("insert into UserDepart(DepartName) values('采购部')");
    // Department 1 is 销售部, the first one inserted. 采购部 stays empty and zhao belongs to neither.
    Exec("insert into User2Depart(DepartID,UserID) values(1," + std::to_string(member) + ")");
    // 25 plans are five more than the opening view takes, so 'plan 25' down to 'plan 6' must
    // remain.
    for (int i = 1; i <= 25; ++i)
        Exec("Insert into tbl_plan(title,content,Creator,isprivate,CreatorID)values('plan " + std::to_string(i) +
             "','c','li',0," + std::to_string(member) + ")");
    // This plan and zhao's below are inserted last and so have the highest ids; if a filter
    // failed, they would stand at the top of the newest twenty.
    Exec("Insert into tbl_plan(title,content,Creator,isprivate,CreatorID)values('hidden','c','li',1," +
         std::to_string(member) + ")");
    Exec("Insert into tbl_plan(title,content,Creator,isprivate,CreatorID)values('outside','c','zhao',0," +
         std::to_string(outsider) + ")");
    TEmpPlanForm view;
    view.show();
    QStringList titles = Column(view.List(), "Title");
    ASSERT_EQ(titles.size(), 20);
    EXPECT_EQ(titles.first(), "plan 25");
    EXPECT_EQ(titles.last(), "plan 6");
    // Three labels for two departments: the first stands for all of them, the others follow in the
    // order of insertion.
    ASSERT_EQ(view.DepartLabels().size(), 3);
    EXPECT_EQ(view.DepartLabels()[1]->text(), "销售部");
    QTest::mouseClick(view.DepartLabels()[2], Qt::LeftButton);
    EXPECT_EQ(view.List()->RecordCount(), 0) << "采购部 has no members";
    QTest::mouseClick(view.DepartLabels()[1], Qt::LeftButton);
    EXPECT_EQ(view.List()->RecordCount(), 25);
    QTest::mouseClick(view.DepartLabels()[0], Qt::LeftButton);
    titles = Column(view.List(), "Title");
    // The first label lists all 25 plans, unlike the opening view with its limit of twenty.
    EXPECT_EQ(titles.size(), 25);
    EXPECT_FALSE(titles.contains("hidden"));
    EXPECT_FALSE(titles.contains("outside"));
}

// Pixels of the second line of `row` to the right of the first column, where
// only that line's text can draw, that differ from the line's own colour.
int InkUnderFirstColumn(QTableView* view, int row) {
    const QImage shot = view->viewport()->grab().toImage();
    // Measuring starts just below the middle of the row, where the second line begins, and stops
    // short of the row's lower edge.
    const int top = view->rowViewportPosition(row) + view->rowHeight(row) / 2 + 1;
    const int bottom = view->rowViewportPosition(row) + view->rowHeight(row) - 2;
    // logicalIndex(1) finds the column displayed second, whatever its place in the model.
    const int left = view->columnViewportPosition(view->horizontalHeader()->logicalIndex(1));
    // The background is sampled two pixels into the second column at the top of the line, a spot
    // expected to be free of text.
    const QRgb paper = shot.pixel(left + 2, top);
    int ink = 0;
    // A pixel counts when it is more than 60 grey levels darker than the background: on white,
    // 255, that means below 195, so faint lines and soft letter edges are left out.
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x < shot.width(); ++x)
            if (qGray(shot.pixel(x, y)) < qGray(paper) - 60) ++ink;
    return ink;
}

TEST_F(OfficeTest, TheDepartmentViewShowsAPlansContentOnASecondLineOfItsRow) {
    const int member = AddUser("li", "pw", 0);
    Exec("insert into UserDepart(DepartName) values('销售部')");
    Exec("insert into User2Depart(DepartID,UserID) values(1," + std::to_string(member) + ")");
    // Two plans that differ in their content: this one is empty, the next has 80 wide letters,
    // enough to run past the first column.
    Exec("Insert into tbl_plan(title,content,Creator,isprivate,CreatorID)values('a','','li',0," +
         std::to_string(member) + ")");
    Exec("Insert into tbl_plan(title,content,Creator,isprivate,CreatorID)values('b','" + std::string(80, 'W') +
         "','li',0," + std::to_string(member) + ")");
    TEmpPlanForm view;
    view.resize(900, 500);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // Content is not among the visible columns, so any of its text in the picture comes from the
    // second line.
    EXPECT_EQ(view.grid->VisibleFields().join(',').toLower(), "title,creator,createtime");
    QTableView* table = view.grid->View();
    // The newest plan comes first: row 0 is 'b' with the long text, row 1 is 'a' with none.
    ASSERT_EQ(Column(view.List(), "Title"), QStringList({"b", "a"}));
    EXPECT_GE(table->rowHeight(0), 2 * table->fontMetrics().height());
    // Compared with the empty row and not with zero, as a few stray pixels may appear in both.
    // With 5 of them in row 1, row 0 needs more than 120.
    EXPECT_GT(InkUnderFirstColumn(table, 0), 20 * InkUnderFirstColumn(table, 1) + 20)
        << "the content runs on under the other columns; an empty one draws nothing";
}

TEST_F(OfficeTest, AScheduleEntryIsWrittenReviewedAndReviewedAgain) {
    TNewScheForm editor;
    // The day is chosen before Write, which saves the entry at its end.
    editor.date1->setDate(QDate(2024, 3, 5));
    Write(editor, "拜访客户", "带样品");
    TScheMgrform managers;
    ASSERT_EQ(managers.List()->RecordCount(), 1);
    // The second round reviews an entry that already has a review, and its comment must replace
    // the first.
    for (const char* comment : {"好", "再跟进"}) {
        // Set before the cell is clicked, as the click opens the review and runs this handler in
        // its place. Any other window is rejected, which then shows up as a missing comment.
        modal = [&](QWidget* w) {
            auto* review = qobject_cast<TScheDetailForm*>(w);
            if (!review) return int(QDialog::Rejected);
            // Showing the form loads the entry and fills in the reviewer, so the fields can be
            // checked only after this.
            review->show();
            EXPECT_EQ(review->windowTitle(), "日程批阅");
            EXPECT_EQ(review->edttitle->text(), "拜访客户");
            EXPECT_EQ(review->edtmarker->text(), "admin");
            review->redtmark->setPlainText(QString::fromUtf8(comment));
            QTest::mouseClick(review->SaveBtn, Qt::LeftButton);
            return review->modalResult;
        };
        managers.CellClicked(0, "review");
        EXPECT_EQ(Text("select MarkContent from tbl_schedule"), QString::fromUtf8(comment));
    }
    EXPECT_EQ(Text("select Marker from tbl_schedule"), "admin");
    // Reviewing writes its own columns and must leave the entry's day alone.
    EXPECT_EQ(Text("select convert(varchar(10),ScheDate,120) from tbl_schedule"), "2024-03-05");
    answers = {true};
    managers.CellClicked(0, "del");
    EXPECT_EQ(Count("select count(*) from tbl_schedule"), 0);
}

class FileStoreTest : public OfficeTest {
protected:
    void SetUp() override {
        OfficeTest::SetUp();
        // The main window is built after the login in the base SetUp, and its rights are applied
        // before a test opens the file window.
        main = std::make_unique<TMainForm>();
        main->ApplyActionRights();
        // Downloads go to a client folder of their own, apart from the store's "Files" folder, so
        // a fetched copy cannot be mistaken for the stored one.
        helper->Client().DownloadFolder = (folder_ / "client" / "Files").string();
    }
    void TearDown() override {
        // The main window goes first, while what the base fixture set up still exists.
        main.reset();
        OfficeTest::TearDown();
    }
    QString Local(const QString& name, const QByteArray& bytes) {
        const QString path = ClientFolder() + name;
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        // The QFile closes when it leaves scope, so the bytes are on disk when the caller gets the
        // path.
        return path;
    }
    // Uploads through the dialog as the user does.
    void Upload(TFileform& files, const QString& path) {
        // The handler has to be in place before actaddfileExecute, which opens the dialog and
        // waits for its result.
        modal = [&](QWidget* w) {
            auto* dialog = qobject_cast<TAddfileform*>(w);
            if (!dialog) return int(QDialog::Rejected);
            dialog->show();
            dialog->fileedit->setText(path);
            dialog->edtremark->setText("说明");
            answers = {true};
            QTest::mouseClick(dialog->btnupload, Qt::LeftButton);
            return dialog->modalResult;
        };
        files.actaddfileExecute();
    }
    std::unique_ptr<TMainForm> main;
};

TEST_F(FileStoreTest, AFileIsUploadedListedDownloadedAndDeletedThroughTheRealStore) {
    TFileform files;
    files.show();
    Upload(files, Local("lm358.jpg", "JPEGBYTES"));
    EXPECT_EQ(messages.takeLast(), "提示|上传成功");
    // FileContent holds the stored name without extension; the file on disk is that name plus
    // ".jpg".
    const QString stored = Text("select FileContent from Tbl_Files");
    EXPECT_EQ(stored.size(), 32);
    EXPECT_TRUE(QFile::exists(QString::fromStdString((folder_ / "Files").string()) + "/" + stored + ".jpg"))
        << "the bytes are in the store before the row names them";
    files.actfileQryExecute();
    ASSERT_EQ(files.List()->RecordCount(), 1);
    EXPECT_EQ(files.gridMoney->FooterText("FileName"), "资料数：1");

    const QString target = ClientFolder() + "saved.jpg";
    files.askSaveFile = [&](const QString& proposed) {
        // The user is offered the name the file was uploaded under, not its 32-digit stored name.
        EXPECT_EQ(proposed, "lm358.jpg");
        return target;
    };
    answers = {false};
    files.actfiledownExecute();
    QFile saved(target);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // The same bytes come back, so the round trip through the store changes nothing.
    EXPECT_EQ(saved.readAll(), "JPEGBYTES");
    EXPECT_FALSE(QFile::exists(ClientFolder() + "Files/" + stored + ".jpg")) << "the fetched copy is cleaned away";

    answers = {true};
    files.actfiledeleteExecute();
    EXPECT_EQ(Count("select count(*) from Tbl_Files"), 0);
    // Deleting leaves a log row that still tells the file's name once the row itself is gone.
    EXPECT_EQ(Text("select OldData from OperationLog where OperateName='删除文件资料'"), "文件名：lm358.jpg");
}

// Each row's 操作 button drops down what can be done with the files: the
// chosen item works on the row whose button was pressed.
TEST_F(FileStoreTest, TheOperationsButtonOfARowUploadsDownloadsAndDeletesThatRow) {
    TFileform files;
    // Wide enough for the button column to be on screen, since the menu is opened from the cell
    // itself.
    files.resize(1000, 500);
    files.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&files));
    Upload(files, Local("lm358.jpg", "LM358"));
    files.actfileQryExecute();
    ASSERT_EQ(files.List()->RecordCount(), 1);

    // 上传资料 from the row's menu opens the upload dialog.
    modal = [&](QWidget* w) {
        auto* dialog = qobject_cast<TAddfileform*>(w);
        if (!dialog) return int(QDialog::Rejected);
        dialog->show();
        // The second file is written when the dialog opens and has other bytes than the first, so
        // the two downloads can be told apart.
        dialog->fileedit->setText(Local("ne555.pdf", "NE555"));
        answers = {true};
        QTest::mouseClick(dialog->btnupload, Qt::LeftButton);
        return dialog->modalResult;
    };
    // The column is named by its field and the menu item by the object name of its action.
    gui_test::ChooseFromCellMenu(files.gridMoney, 0, "Fileid", "actaddfile");
    EXPECT_EQ(Count("select count(*) from Tbl_Files where FileName='ne555.pdf'"), 1);
    files.actfileQryExecute();
    // The names are read from the list, not assumed, because FileQuerySql asks for no order; the
    // checks below refer to them by row.
    const QStringList names = gui_test::FieldTexts(*files.List(), "FileName");
    ASSERT_EQ(names.size(), 2);

    // 资料下载 from the second row's menu saves that row's file.
    const int second = 1;
    QString proposed;
    const QString target = ClientFolder() + "saved.bin";
    files.askSaveFile = [&](const QString& name) {
        proposed = name;
        return target;
    };
    answers = {false};
    gui_test::ChooseFromCellMenu(files.gridMoney, second, "Fileid", "actfiledown");
    // The proposed name shows which row the action worked on, before the bytes confirm it.
    EXPECT_EQ(proposed, names[second]);
    QFile saved(target);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // Whichever file stands in the second row, its own bytes must arrive.
    EXPECT_EQ(saved.readAll(), names[second] == "lm358.jpg" ? "LM358" : "NE555");

    // 删除 from the first row's menu asks, then deletes that row only.
    messages.clear();
    answers = {true};
    gui_test::ChooseFromCellMenu(files.gridMoney, 0, "Fileid", "actfiledelete");
    // Comparing the whole list also proves that no second question or message appeared.
    EXPECT_EQ(messages, QStringList{"请问|确定要删除吗？"});
    EXPECT_EQ(Count("select count(*) from Tbl_Files"), 1);
    // The file of the other row is the one left.
    EXPECT_EQ(Text("select FileName from Tbl_Files"), names[1]);
}

TEST_F(FileStoreTest, ACraftedStoredNameALongExtensionAndAMissingFileAreRefused) {
    // Written straight into the table, as the upload would not produce it: the stored name climbs
    // out of the folder.
    Exec(
        "insert into Tbl_Files(AddUserName,CreateTime,Filetype,FileName,Fileext,Remark,FileContent) "
        "values('x',getdate(),2,'sys.ini','.ini','','../../sys')");
    // The opposite case: a well-formed stored name for which the store holds no bytes.
    Exec(
        "insert into Tbl_Files(AddUserName,CreateTime,Filetype,FileName,Fileext,Remark,FileContent) "
        "values('x',getdate(),2,'gone.pdf','.pdf','','0123456789ABCDEF0123456789ABCDEF')");
    TFileform files;
    files.show();
    files.actfileQryExecute();
    ASSERT_EQ(files.List()->RecordCount(), 2);
    // A usable target is given in both cases, so the refusal cannot come from a cancelled save
    // dialog.
    files.askSaveFile = [&](const QString& proposed) { return ClientFolder() + "out-" + proposed; };
    files.gridMoney->SelectRows({0});
    // The download works on the current row, so it is moved to the row under test before each
    // call.
    files.gridMoney->View()->setCurrentIndex(files.gridMoney->Model()->index(0, 0));
    files.actfiledownExecute();
    // The refusal shows the full name, the stored part with its extension: '../../sys' and '.ini'.
    EXPECT_EQ(messages.takeLast(), "错误|文件资料的存储名不合法，已拒绝：../../sys.ini");
    files.gridMoney->View()->setCurrentIndex(files.gridMoney->Model()->index(1, 0));
    files.actfiledownExecute();
    EXPECT_EQ(messages.takeLast(), "错误|下载失败，服务器上没有这个文件");
    // A failed fetch must not leave an empty or partial file at the chosen place.
    EXPECT_FALSE(QFile::exists(ClientFolder() + "out-gone.pdf"));

    // "stepz" has five letters, one more than StoredExtension accepts.
    Upload(files, Local("model.stepz", "3D"));
    EXPECT_EQ(messages.takeLast(), "提醒|文件扩展名只能是不超过4个字母或数字");
    EXPECT_EQ(Count("select count(*) from Tbl_Files"), 2) << "no row for a file the store could not give back";
}

TEST_F(OfficeTest, AnAnnouncementWithAnApostropheRoundTripsAndIsSavedOnlyWhenChanged) {
    // Created with new and never deleted here, because the window frees itself on closing; on the
    // stack it would be freed twice.
    auto* board = new Tgonggaofrm;
    board->show();
    // The handler plays the user in the edit dialog: it fills in the text, saves, and returns the
    // dialog's result.
    modal = [&](QWidget* w) {
        auto* edit = qobject_cast<Taddgongaoform*>(w);
        if (!edit) return int(QDialog::Rejected);
        edit->Remark->setPlainText("Tom's 50% off\n周五盘点");
        QTest::mouseClick(edit->btnsave, Qt::LeftButton);
        return edit->modalResult;
    };
    QTest::mouseClick(board->btnadd, Qt::LeftButton);
    EXPECT_EQ(Text("select content from Gonggao"), "Tom's 50% off\n周五盘点");
    // No search is called here: the list is up to date because Send searches again after writing.
    ASSERT_EQ(board->List()->RecordCount(), 1);
    EXPECT_EQ(QString::fromStdString(board->List()->FieldByName("Content").AsString()), "Tom's 50% off\n周五盘点");

    // A colleague changes it meanwhile; this user opens it and saves it unchanged.
    Exec("update Gonggao set content='盘点改到周六'");
    // This handler saves without typing. The board still holds the earlier text, so the dialog
    // opens with that and gives it back unchanged.
    modal = [&](QWidget* w) {
        auto* edit = qobject_cast<Taddgongaoform*>(w);
        QTest::mouseClick(edit->btnsave, Qt::LeftButton);
        return edit->modalResult;
    };
    // Counted before the click, so the check does not depend on what the login or earlier steps
    // logged.
    const std::int64_t logRows = Count("select count(*) from OperationLog");
    QTest::mouseClick(board->btnmodify, Qt::LeftButton);
    EXPECT_EQ(Text("select content from Gonggao"), "盘点改到周六") << "an unchanged text is not written back";
    EXPECT_EQ(Count("select count(*) from OperationLog"), logRows) << "announcements write no log rows";

    QTest::mouseClick(board->btndelete, Qt::LeftButton);
    EXPECT_EQ(Count("select count(*) from Gonggao"), 0) << "deleted at once, without a question";
    board->close();
}

TEST_F(OfficeTest, AnAnnouncementIsChangedAndDeletedInItsGrid) {
    Exec("insert into Gonggao(content,Createtime) values('周五盘点',getdate())");
    Exec("insert into Gonggao(content,Createtime) values('周一开会',getdate())");
    auto* board = new Tgonggaofrm;
    board->resize(700, 400);
    board->show();
    ASSERT_EQ(board->List()->RecordCount(), 2);
    QTableView* view = board->grid->View();
    const int content = board->grid->Model()->columnOf("Content");
    // The table sets no order for its rows, so the test looks up which text stands first and
    // treats the remaining one as the other.
    const QString first = QString::fromStdString(board->List()->FieldByName("Content").AsString());
    const QString other = first == "周五盘点" ? "周一开会" : "周五盘点";
    const QPoint cell = view->visualRect(board->grid->Model()->index(0, content)).center();
    // The single click makes the cell current before the double click asks for its editor.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell);
    auto* editor = view->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr) << "a double click opens the cell's editor";
    // Everything is selected first, so the inserted text replaces the old one and is not added to
    // it.
    editor->selectAll();
    editor->insert("Tom's 盘点改到周六");
    QTest::keyClick(editor, Qt::Key_Return);
    // The editor commits, then the list is searched again: two rounds of events.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(Count("select count(*) from Gonggao where content='Tom''s 盘点改到周六'"), 1);
    // The other announcement is untouched: the update reached the row that was edited and no
    // second one.
    EXPECT_EQ(Count("select count(*) from Gonggao where content='" + other.toStdString() + "'"), 1);
    // The new text is in the list as well, which proves that the queued search has run.
    EXPECT_EQ(gui_test::FieldTexts(*board->List(), "Content").count("Tom's 盘点改到周六"), 1);

    messages.clear();
    // Looked up again by its text, since the new search may have returned the rows in another
    // order.
    const int row = gui_test::FieldTexts(*board->List(), "Content").indexOf(other);
    // The click makes this row the current one, which is the row DeleteClick deletes.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      view->visualRect(board->grid->Model()->index(row, content)).center());
    QTest::keyClick(view, Qt::Key_Delete, Qt::ControlModifier);
    // The grid asks exactly once before deleting, where btndelete does not ask.
    EXPECT_EQ(messages, QStringList{"请问|确定要删除吗？"});
    EXPECT_EQ(Count("select count(*) from Gonggao"), 1);
    // The row that went is the one clicked, so the edited announcement is the one remaining.
    EXPECT_EQ(Count("select count(*) from Gonggao where content='" + other.toStdString() + "'"), 0);
    board->close();
}

}  // namespace
