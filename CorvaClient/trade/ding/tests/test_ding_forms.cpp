// The order entry windows and the order lists against a real data service,
// driven as a user drives them: typed lines, pressed buttons, answered
// questions, and the database checked after each step.
#include "CorvaClient/trade/ding/ding_entry_form.h"
#include "CorvaClient/trade/ding/ding_qry_form.h"

#include "CorvaClient/foundation/baseform/login_state.h"
#include "CorvaClient/foundation/grid/list_grid.h"
#include "CorvaClient/foundation/modules/module_registry.h"
#include "CorvaClient/foundation/modules/report_bridge.h"
#include "remotedata/dataset/client_data_set.h"
#include "testing/main_services_stub.h"
#include "testing/shell_fixture.h"
#include "testing/temp_folder.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

namespace {

// Each test builds real windows on the fixture's database, works them through their controls and
// then checks both the window and the tables. Questions and warnings are collected in `messages`
// as "title|text", so a test clears that list just before the step whose messages it wants to
// read. `answers` scripts the replies to questions, and `modal` stands in for running a dialog and
// returns its result.
class DingFormsTest : public shelltest::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        LogIn();
    }
    // Gives a new order that lacks only its lines. The party code NEW1 belongs to no stored
    // company, so a successful save also has to create the party. The form is built by kind but
    // handed back as the shared base, which lets one test body serve purchases and sales.
    std::unique_ptr<TDingEntryForm> NewOrder(ding::Kind kind) {
        std::unique_ptr<TDingEntryForm> f;
        if (kind == ding::Kind::Buy)
            f = std::make_unique<TDingBuyForm>();
        else
            f = std::make_unique<TDingSellForm>();
        // The reset comes before PrepareNew and the typed party, since clearing afterwards would
        // wipe what they filled in.
        f->ClearAllData();
        f->PrepareNew();
        f->EdtCode->setText("NEW1");
        f->edtName->setText("新客户");
        return f;
    }
    // The keys are grid field names and the values are texts, as typed. No amount is given, so any
    // PayAmount a test reads was worked out by the form.
    static QVariantMap LineOf(const QString& model, const QString& quantity, const QString& price) {
        return {{"pmodel", model}, {"pproductor", "TI"}, {"pquantity", quantity}, {"pprice", price}};
    }
    static void Click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }
    // Finds the tool button through its action, so a test presses what the user sees instead of
    // calling the handler. widgetForAction gives null for an action that is not on the bar, so the
    // name must be exactly the one the list uses.
    static QToolButton* ButtonOf(TDingQryForm& list, const QString& action) {
        auto* bar = list.findChild<QToolBar*>("ActionBar");
        return qobject_cast<QToolButton*>(bar->widgetForAction(list.Action(action)));
    }
};

// Follows one line through every input of the total, reading the result right after each edit
// without saving.
TEST_F(DingFormsTest, AmountsAndTotalFollowTheLinesAndTheTaxFlag) {
    auto f = NewOrder(ding::Kind::Buy);
    f->EdtRate->setText("17");
    f->EdtFreight->setText("10");
    f->EdtOthermoney->setText("5");
    f->AppendLine(LineOf("LM358", "10", "10"));
    EXPECT_EQ(f->LineText(0, "PayAmount"), "100");
    // 10 x 10 = 100, plus 17 percent tax = 117, plus freight 10 and other charges 5 = 132.
    EXPECT_EQ(f->EdtneedPay->text(), "132");
    f->chkincludetax->setChecked(true);
    // With prices that include tax the 17 percent is not added again: 100 + 10 + 5 = 115.
    EXPECT_EQ(f->EdtneedPay->text(), "115");
    // A quantity below 0 makes the line amount 0, not -20 and not the earlier 100, so the charges
    // 10 + 5 = 15 remain.
    f->SetLineText(0, "pquantity", "-2");
    EXPECT_EQ(f->LineText(0, "PayAmount"), "0");
    EXPECT_EQ(f->EdtneedPay->text(), "15");
    f->EdtFreight->setText("");  // an emptied field counts 0
    EXPECT_EQ(f->EdtneedPay->text(), "5");
}

// A full round trip: save with one form, load into a second that shares nothing but the order's
// guid, change a line and save again.
TEST_F(DingFormsTest, ASavedOrderLoadsBackAndAChangeKeepsItsNumber) {
    auto f = NewOrder(ding::Kind::Sell);
    const QString code = f->edtordernum->text();
    EXPECT_TRUE(code.startsWith("SD" + QDate::currentDate().toString("yyyyMMdd"))) << code.toStdString();
    f->edthetong->setText("HT-9");
    f->chkincludetax->setChecked(true);
    f->EdtRate->setText("13");
    f->AppendLine(LineOf("LM358", "10", "2"));
    // Quantity 0 means this line is not stored. It is counted among the 3 lines of the question
    // but not among the 2 valid ones, and its place in the middle shows that the lines after it
    // are still saved.
    f->AppendLine(LineOf("NE555", "0", "1"));
    f->AppendLine(LineOf("TL431", "5", "1"));
    f->SetLineText(0, "needdate", "2026-05-01");
    f->SetLineText(0, "CustomNum", "CN-7");
    messages.clear();
    ASSERT_TRUE(f->Save());
    EXPECT_TRUE(messages.contains("确定要保存吗？|共有记录数3\r\n其中合符规则的记录数为:2")) << messages.join("\n").toStdString();
    EXPECT_TRUE(messages.contains("保存成功|记录保存成功"));
    EXPECT_EQ(Count("select count(*) from DingSellOrder"), 1);
    EXPECT_EQ(Count("select count(*) from DingSellOrderDetail"), 2);
    // The unknown customer became a customer once the order was stored.
    EXPECT_EQ(Count("select count(*) from Customer where CompanyCode='NEW1' and CustomerType=1"), 1);

    TDingSellForm g;
    // The second window is set to modify mode, so its Save rewrites the stored order instead of
    // inserting another. `lastguid` must be set before LoadStored, as it tells which order to
    // fetch.
    g.opertype = OTmodi;
    g.ClearAllData();
    g.lastguid = f->lastguid;
    g.LoadStored();
    EXPECT_EQ(g.edtordernum->text(), code);
    EXPECT_EQ(g.edthetong->text(), "HT-9");
    EXPECT_TRUE(g.chkincludetax->isChecked());
    EXPECT_EQ(g.LineCount(), 2);
    EXPECT_EQ(g.LineText(0, "needdate"), "2026-05-01");
    EXPECT_EQ(g.LineText(0, "CustomNum"), "CN-7");
    EXPECT_EQ(g.LineText(1, "SendDate"), "");
    // 10 x 2 + 5 x 1 = 25; the 13 percent is not added because the tax flag was stored and loaded
    // as set.
    EXPECT_EQ(g.EdtneedPay->text(), "25");
    g.SetLineText(1, "pquantity", "6");
    ASSERT_TRUE(g.Save());
    EXPECT_EQ(Text("select OrderCode from DingSellOrder"), code);
    EXPECT_EQ(Count("select count(*) from DingSellOrderDetail where PQuantity=6"), 1);
    // Still one header: the change replaced the lines under the same order and number, without
    // leaving a second order behind.
    EXPECT_EQ(Count("select count(*) from DingSellOrder"), 1);
}

// The second Save is a change of a stored order, and its state is tested again in the database.
// The window still believes the order is open, so the refusal has to come from there.
TEST_F(DingFormsTest, AFailedSaveKeepsTheWindowAndMakesNoParty) {
    auto f = NewOrder(ding::Kind::Buy);
    f->AppendLine(LineOf("LM358", "10", "2"));
    ASSERT_TRUE(f->Save());
    // Another user audits the order while this window still holds it.
    Exec("update DingBuyOrder set Audited=1");
    f->EdtCode->setText("OTHER");
    f->edtName->setText("别的供应商");
    messages.clear();
    EXPECT_FALSE(f->Save());
    EXPECT_TRUE(messages.join("\n").contains("单据已审核不允许修改")) << messages.join("\n").toStdString();
    // The typed line is still in the window after the refusal, so the user loses no input.
    EXPECT_EQ(f->LineText(0, "pmodel"), "LM358");
    // The party is created only once the order is stored. A refused save must therefore leave no
    // company OTHER, and the stored order keeps NEW1.
    EXPECT_EQ(Count("select count(*) from Customer where CompanyCode='OTHER'"), 0);
    EXPECT_EQ(Text("select CompanyCode from DingBuyOrder"), "NEW1");
}

TEST_F(DingFormsTest, AViewedOrderIsNotSaved) {
    auto f = NewOrder(ding::Kind::Buy);
    f->AppendLine(LineOf("LM358", "10", "2"));
    // View mode alone blocks the save. This order was never stored, so nothing in the database
    // could have caused the refusal, and the table stays empty.
    f->opertype = OTLook;
    messages.clear();
    EXPECT_FALSE(f->Save());
    EXPECT_TRUE(messages.contains("警告|单据已审核不允许修改"));
    EXPECT_EQ(Count("select count(*) from DingBuyOrder"), 0);
}

// Takes two stored orders through the list's state buttons and ends by deleting both, with the
// rows chosen in the grid as a user would mark them.
TEST_F(DingFormsTest, TheListAuditsCancelsFinishesAndDeletesThroughItsButtons) {
    for (int i = 0; i < 2; ++i) {
        auto f = NewOrder(ding::Kind::Buy);
        f->AppendLine(LineOf("LM358", "10", "2"));
        ASSERT_TRUE(f->Save());
    }
    TDingBuyQryForm list;
    list.show();
    Click(list.BtnFind);
    ASSERT_EQ(list.Orders()->RecordCount(), 2);
    list.gridmaster->SelectRows({0});
    const QString first = list.Orders()->FieldByName("OrderCode").AsString().c_str();
    Click(ButtonOf(list, "actDingAuditBuyorder"));
    EXPECT_EQ(Count("select count(*) from DingBuyOrder where Audited=1"), 1);
    list.gridmaster->SelectRows({0});
    // Marks and current record are separate things: SelectRows marks the grid row, SetRecNo moves
    // the data set. Both are set to the first row so that the next action and the code read below
    // mean the same order.
    list.Orders()->SetRecNo(1);
    const QString audited = list.Orders()->FieldByName("OrderCode").AsString().c_str();
    messages.clear();
    Click(ButtonOf(list, "actDingAuditBuyorder"));
    // The warning is expected only if the first row is still the order audited above. The test
    // does not rely on the row order staying the same after the list reloads.
    if (audited == first) EXPECT_TRUE(messages.contains("警告|该单据已审核"));
    Click(ButtonOf(list, "actDingBuyConfirmed"));
    Click(ButtonOf(list, "actCancelDingBuy"));
    // Both rows are marked, so one question covers both orders. One of them is audited, which an
    // administrator may still delete.
    list.gridmaster->SelectRows({0, 1});
    messages.clear();
    Click(ButtonOf(list, "actDingbuyorderdelete"));
    EXPECT_TRUE(messages.contains("请问|您确定要删除选中的采购订单吗？"));
    EXPECT_TRUE(messages.contains("提示|删除完成"));
    EXPECT_EQ(Count("select count(*) from DingBuyOrder"), 0);
    EXPECT_EQ(Count("select count(*) from DingBuyOrderDetail"), 0);
    // Deleting in one go still writes one log entry per order, hence 2.
    EXPECT_EQ(Count("select count(*) from OperationLog where OperateName='删除采购订单'"), 2);
}

TEST_F(DingFormsTest, AUserWhoIsNotAnAdministratorCannotDeleteAnAuditedOrder) {
    auto f = NewOrder(ding::Kind::Sell);
    f->AppendLine(LineOf("LM358", "10", "2"));
    ASSERT_TRUE(f->Save());
    Exec("update DingSellOrder set Audited=1");
    // The user type is global, so it is switched after the order is saved and put back at the end.
    // With 0 the user does not count as an administrator.
    CurrentUserType = 0;
    TDingSellQryForm list;
    list.show();
    Click(list.BtnFind);
    ASSERT_EQ(list.Orders()->RecordCount(), 1);
    messages.clear();
    // Called directly, with no row marked: the current row is the one to be deleted, and the
    // audited state stops it with a warning.
    list.DeleteOrders();
    EXPECT_TRUE(messages.contains("警告|已审核的单据只能由管理员删除"));
    EXPECT_EQ(Count("select count(*) from DingSellOrder"), 1);
    CurrentUserType = 1;
}

TEST_F(DingFormsTest, DeleteOnAnEmptyListSaysSoAndOtherwiseTakesTheCurrentRow) {
    TDingSellQryForm list;
    list.show();
    Click(list.BtnFind);
    ASSERT_EQ(list.Orders()->RecordCount(), 0);
    messages.clear();
    Click(ButtonOf(list, "actDingSellorderdelete"));
    // The whole message list is compared, so no confirmation question may appear when there is
    // nothing to delete.
    EXPECT_EQ(messages, QStringList{"提示|请先选中要删除的订单"});

    auto f = NewOrder(ding::Kind::Sell);
    f->AppendLine(LineOf("LM358", "10", "2"));
    ASSERT_TRUE(f->Save());
    Click(list.BtnFind);
    ASSERT_EQ(list.Orders()->RecordCount(), 1);

    messages.clear();
    Click(ButtonOf(list, "actDingSellorderdelete"));  // the current row counts as marked
    EXPECT_TRUE(messages.contains("提示|删除完成"));
    EXPECT_EQ(Count("select count(*) from DingSellOrder"), 0);
}

// Finished is set here while Audited stays untouched: a finished order opens for viewing just as
// an audited one does.
TEST_F(DingFormsTest, TheListOpensItsOrderReadOnlyOnceAudited) {
    auto f = NewOrder(ding::Kind::Buy);
    f->AppendLine(LineOf("LM358", "10", "2"));
    ASSERT_TRUE(f->Save());
    Exec("update DingBuyOrder set Finished=1");
    TDingBuyQryForm list;
    list.show();
    Click(list.BtnFind);
    int mode = -1;
    // The hook reads the mode the list gave the entry window and closes it at once. `mode` starts
    // at -1, so the check also fails if no window was opened. It is captured by reference, which
    // holds because ModifyOrder runs the hook before returning.
    modal = [&mode](QWidget* w) {
        mode = w->property("opertype").toInt();
        return int(QDialog::Rejected);
    };
    list.ModifyOrder();
    EXPECT_EQ(mode, int(OTLook));
}

// Runs once per kind. The two kinds are stored in different tables, so each list finds exactly one
// order.
TEST_F(DingFormsTest, AChangeSavedFromTheListIsShownWithoutSearchingByHand) {
    for (const ding::Kind kind : {ding::Kind::Buy, ding::Kind::Sell}) {
        auto f = NewOrder(kind);
        f->AppendLine(LineOf("LM358", "10", "2"));
        ASSERT_TRUE(f->Save());
        std::unique_ptr<TDingQryForm> list;
        if (kind == ding::Kind::Buy)
            list = std::make_unique<TDingBuyQryForm>();
        else
            list = std::make_unique<TDingSellQryForm>();
        list->show();
        Click(list->BtnFind);
        ASSERT_EQ(list->Orders()->RecordCount(), 1);
        modal = [](QWidget* w) {
            auto* entry = qobject_cast<TDingEntryForm*>(w);
            if (!entry) return int(QDialog::Rejected);
            entry->show();
            // The stored order loads shortly after the window shows.
            for (int i = 0; i < 500 && entry->LineCount() == 0; ++i) QTest::qWait(10);
            entry->EdtMemo->clear();
            QTest::keyClicks(entry->EdtMemo, "changed");
            QTest::mouseClick(entry->findChild<QPushButton*>("BtnSubmit"), Qt::LeftButton);
            // The list must reload although the dialog result is Rejected; a refresh tied to
            // Accepted would leave the old remark in the row.
            return int(QDialog::Rejected);  // as a window closed by itself reports
        };
        Click(ButtonOf(*list, kind == ding::Kind::Buy ? "actDingbuyordermodify" : "actDingSellordermodify"));
        modal = nullptr;
        EXPECT_EQ(list->Orders()->FieldByName("Remark").AsString(), "changed") << messages.join('\n').toStdString();
    }
}

// The first order has three lines and freight 7, the second has one line, so the detailed view
// repeats the first order's header figures on three rows.
TEST_F(DingFormsTest, TheDetailedViewAddsUpAnOrdersAmountsOncePerOrder) {
    auto f = NewOrder(ding::Kind::Sell);
    f->EdtFreight->setText("7");
    for (const char* model : {"LM358", "NE555", "TL431"}) f->AppendLine(LineOf(model, "10", "2"));
    ASSERT_TRUE(f->Save());
    auto g = NewOrder(ding::Kind::Sell);
    g->AppendLine(LineOf("AD620", "1", "5"));
    ASSERT_TRUE(g->Save());
    TDingSellQryForm list;
    list.show();
    Click(list.BtnFind);
    ASSERT_EQ(list.Orders()->RecordCount(), 2);
    // The plain list gives the reference total: 3 x 20 + 7 = 67 for the first order and 5 for the
    // second, 72 together. Adding the header total per line would give 3 x 67 + 5 = 206.
    const QString total = list.gridmaster->FooterText("TotalAmount");
    Click(list.chkDispDetail);
    ASSERT_EQ(list.Orders()->RecordCount(), 4);
    EXPECT_EQ(list.GridDispAll->FooterText("TotalAmount"), total);
    EXPECT_EQ(list.GridDispAll->FooterText("CarriageAmount"), "7.00") << "the freight of one order, not of its three lines";
    // Quantities belong to the lines, so each row counts: 3 x 10 + 1 = 31.
    EXPECT_EQ(list.GridDispAll->FooterText("PQuantity"), "31") << "line amounts count once a line";
}

// The windows are looked up by class name in the registry, so renaming a class without its
// registration breaks this test.
TEST_F(DingFormsTest, WindowsAreRegistered) {
    for (const char* cls : {"TDingBuyForm", "TDingSellForm", "TDingBuyQryForm", "TDingSellQryForm"})
        EXPECT_TRUE(modules::ModuleRegistry::IsRegistered(cls)) << cls;
}

TEST_F(DingFormsTest, ThePrintWritesTheOrderAndPreviewsItOnTheTemplate) {
    // Reports() hands out the shared set of calls by reference. A copy is kept so that the
    // replaced preview can be put back.
    const modules::ReportCalls saved = modules::Reports();
    QStringList preview;
    modules::Reports().ReportPreview = [&](const QString& t, const QString& f, const QString& d) {
        preview = {t, f, d};
    };
    QFile tpl(ClientFolder() + "DingSellOrder.xml");
    ASSERT_TRUE(tpl.open(QIODevice::WriteOnly));
    tpl.write("<Report/>");
    tpl.close();
    auto f = NewOrder(ding::Kind::Sell);
    messages.clear();
    QTest::mouseClick(f->findChild<QPushButton*>("btnprint"), Qt::LeftButton);
    // An order without lines is refused before the preview is called.
    EXPECT_TRUE(messages.contains("警告|产品信息必须输入"));
    EXPECT_TRUE(preview.isEmpty());
    f->EdtFreight->setText("10");
    f->EdtOthermoney->setText("5");
    f->AppendLine(LineOf("LM358", "10", "2"));
    f->SetLineText(0, "CustomNum", "CN-1");
    QTest::mouseClick(f->findChild<QPushButton*>("btnprint"), Qt::LeftButton);
    // Restored before the checks that can end the test early, because the replaced call holds a
    // reference to the local `preview`.
    modules::Reports() = saved;
    ASSERT_EQ(preview.size(), 3);
    EXPECT_EQ(preview[0], ClientFolder() + "DingSellOrder.xml");
    // The second argument is the field list, joined by semicolons. The customer's part number
    // closes it on a sales order.
    EXPECT_TRUE(preview[1].endsWith("SendQuantity;Pmemo;CustomNum"));
    QFile data(preview[2]);
    ASSERT_TRUE(data.open(QIODevice::ReadOnly));
    const QString xml = QString::fromUtf8(data.readAll());
    // The total is 20 + 10 + 5 = 35 and Cost is freight plus other charges, 10 + 5 = 15. The
    // big-written amount is checked for its tag alone.
    for (const char* part : {"<Customer>新客户</Customer>", "<NumAmount>35</NumAmount>", "<Cost>15</Cost>",
                             "<Freight>10</Freight>", "<IncludeTax>不含税</IncludeTax>", "<CustomNum>CN-1</CustomNum>",
                             "<PayAmount>20</PayAmount>", "<BigAmount>"})
        EXPECT_TRUE(xml.contains(QString::fromUtf8(part))) << part << "\n" << xml.toStdString();
}

// The name the user types into the box of 新增.
class NamingSellForm : public TDingSellForm {
public:
    QString typed;

protected:
    QString AskText(const QString&, const QString&) override { return typed; }
};

// Adds what the template buttons need: recorded design and preview calls, a main window stub
// holding the template action, and a known system template on disk.
class DingTemplateTest : public DingFormsTest {
protected:
    void SetUp() override {
        DingFormsTest::SetUp();
        saved = modules::Reports();
        modules::Reports().DesignReport = [this](const QString& path) { designed << path; };
        modules::Reports().ReportPreview = [this](const QString& t, const QString&, const QString&) { previewed << t; };
        main.actions.insert("acttemplatedingsell", &design);
        // The stub is a member of this fixture and is registered by address, so TearDown has to
        // unregister it before the fixture is destroyed.
        SetMainServices(&main);
        // The system template of these tests is the file on disk: the one a
        // new database seeds would replace it at the first sync.
        Exec("delete from PrintTemplate where PrintItem='DingSellOrder'");
        Write(System(), "<Report>system</Report>");
    }
    // Undoes SetUp in reverse, the base last. The replaced report calls capture this fixture and
    // must not outlive it.
    void TearDown() override {
        SetMainServices(nullptr);
        modules::Reports() = saved;
        DingFormsTest::TearDown();
    }
    QString Folder() const { return ClientFolder() + "SellsDingOrder/"; }
    QString System() const { return ClientFolder() + "DingSellOrder.xml"; }
    static void Write(const QString& path, const std::string& bytes) { svctest::PutFile(path.toStdString(), bytes); }
    static std::string Read(const QString& path) { return rdtest::ReadFileBytes(path.toStdString()); }
    static void ClickLink(NamingSellForm& f, const char* link) { Click(f.findChild<QPushButton*>(link)); }
    // Picks by file name. An unlisted name gives index -1 and clears the choice, so the tests
    // write the file before they build the window.
    static void Choose(NamingSellForm& f, const QString& file) {
        f.cbbtemplate->setCurrentIndex(f.cbbtemplate->findText(file));
    }

    QAction design;  // 销售订单模板, enabled while its right is granted
    shelltest::MainServicesStub main;
    modules::ReportCalls saved;
    QStringList designed, previewed;
};

TEST_F(DingTemplateTest, TypedNamesStayPlainFileNamesInsideTheFolder) {
    NamingSellForm f;
    ASSERT_TRUE(QDir(Folder()).exists());  // made with the window
    EXPECT_EQ(f.cbbtemplate->itemText(0), "系统模板");
    const QStringList before = QDir(ClientFolder()).entryList(QDir::Files);
    // Names that would leave the folder or are no plain file name: parent steps with either slash,
    // a subfolder, a drive prefix, the parent itself and blanks. The first would land exactly on
    // the system template.
    for (const char* name : {"../DingSellOrder", "..\\up", "a/b", "c:x", "..", "  "}) {
        f.typed = QString::fromLatin1(name);
        ClickLink(f, "lblnew");
    }
    EXPECT_EQ(QDir(ClientFolder()).entryList(QDir::Files), before);
    EXPECT_EQ(Read(System()), "<Report>system</Report>");
    EXPECT_TRUE(QDir(Folder()).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(designed.isEmpty());

    f.typed = " 大客户 ";
    // A good name is trimmed, gets the .xml ending and starts as a copy of the system template,
    // which then opens in the designer.
    ClickLink(f, "lblnew");
    EXPECT_EQ(Read(Folder() + "大客户.xml"), "<Report>system</Report>");
    EXPECT_EQ(designed, QStringList{Folder() + "大客户.xml"});
    EXPECT_EQ(NamingSellForm().cbbtemplate->findText("大客户.xml"), 1);  // a new window lists it
}

TEST_F(DingTemplateTest, ThePrintUsesTheChosenTemplateWhileItsFileIsThere) {
    Write(Folder() + "a.xml", "<Report>a</Report>");
    NamingSellForm f;
    f.EdtCode->setText("K1");
    f.edtName->setText("客户");
    f.AppendLine(LineOf("LM358", "1", "2"));
    Choose(f, "a.xml");
    Click(f.findChild<QPushButton*>("btnprint"));
    QFile::remove(Folder() + "a.xml");
    // The combo box still shows a.xml, but its file is gone, so the print falls back to the system
    // template instead of failing.
    Click(f.findChild<QPushButton*>("btnprint"));
    EXPECT_EQ(previewed, (QStringList{Folder() + "a.xml", System()}));

    // 修改 designs the chosen template, or the system one through its action.
    Write(Folder() + "a.xml", "<Report>a</Report>");
    ClickLink(f, "lbledit");
    f.cbbtemplate->setCurrentIndex(0);
    ClickLink(f, "lbledit");
    // One entry only: the chosen file went to the designer directly, while index 0, the system
    // template, ran the main window's action and added nothing here.
    EXPECT_EQ(designed, QStringList{Folder() + "a.xml"});
    EXPECT_EQ(main.ran, QStringList{"acttemplatedingsell"});
}

TEST_F(DingTemplateTest, DeletingAsksFirstAndNothingWorksWithoutTheRight) {
    Write(Folder() + "a.xml", "<Report>a</Report>");
    NamingSellForm f;
    Choose(f, "a.xml");
    // The enabled state of this action stands for the right to edit templates. `typed` is set so
    // that a new b.xml would appear if the button ignored it.
    design.setEnabled(false);
    f.typed = "b";
    for (const char* link : {"lblnew", "lbledit", "lbldel"}) ClickLink(f, link);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(designed.isEmpty());
    EXPECT_TRUE(QFile::exists(Folder() + "a.xml"));
    EXPECT_FALSE(QFile::exists(Folder() + "b.xml"));

    design.setEnabled(true);
    // Refusing the question keeps the file; agreeing removes it and its entry, leaving the system
    // template as the one choice.
    answers = {false};
    ClickLink(f, "lbldel");
    EXPECT_EQ(messages, QStringList{"提示|确定要删除吗？"});
    EXPECT_TRUE(QFile::exists(Folder() + "a.xml"));
    answers = {true};
    ClickLink(f, "lbldel");
    EXPECT_FALSE(QFile::exists(Folder() + "a.xml"));
    EXPECT_EQ(f.cbbtemplate->count(), 1);
    EXPECT_TRUE(QFile::exists(System()));
}

}  // namespace
