// The customer editor and the picker against a real data service.
#include "CorvaClient/office/customers/chose_customer_form.h"
#include "CorvaClient/office/customers/customer_edit_frm.h"

#include "CorvaClient/foundation/grid/excel_grid.h"
#include "CorvaClient/foundation/baseform/login_state.h"
#include "remotedata/protocol/rmo_client.h"
#include "testing/shell_fixture.h"

#include <QApplication>
#include <QPushButton>

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>

namespace {

// Every test starts logged in and with CustomerList and ProviderList empty. The pickers search
// these lists without a reload, so a company left over from one test could be found by the next.
class CustomerTest : public shelltest::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        LogIn();
        CustomerList.Clear();
        ProviderList.Clear();
    }
    // Makes an editor without showing it. ModiType and CustomType are set before ClearallText so
    // that the clearing already runs in the right mode. The tests pass modiType 1 to add and 2 to
    // change, and customType 1 for a customer and 2 for a supplier.
    std::unique_ptr<TCustomerEditFrm> Editor(int modiType, int customType) {
        auto f = std::make_unique<TCustomerEditFrm>();
        f->ModiType = modiType;
        f->CustomType = customType;
        f->ClearallText();
        return f;
    }
};

// Needs no service, as it compares only the text of the batch. Phone, Remark and zq differ between
// the two copies and are written; CompanyName is equal and stays out. UpdateTime and xingyong=0
// are expected although the test changes neither.
TEST(CustomerModifyBatch, SetsOnlyTheChangedColumnsAndReplacesTheContacts) {
    TModelcustomer loaded;
    loaded.CustomerGuid = "{G}";
    loaded.CompanyName = "Old";
    loaded.Phone = "1";
    loaded.CustomerType = 1;
    // Equal to the 5 passed to CustomerModifyBatch below, so the expected Update has no column for
    // it.
    loaded.UpdateUserid = 5;
    TModelcustomer edited = loaded;
    edited.Phone = "2";
    edited.Remark = "it's";
    edited.zq = 30;
    TModelCustomerMan man;
    man.ContactGUID = "{C}";
    man.Name = "Li";
    const QStringList batch =
        CustomerModifyBatch(loaded, edited, {man}, 5, QDateTime(QDate(2024, 3, 5), QTime(9, 8, 7)));
    // An assertion that ends the test, because the lines below index four entries.
    ASSERT_EQ(batch.size(), 4);
    EXPECT_EQ(batch[0],
              "Update Customer set UpdateTime='2024-03-05 09:08:07',Phone='2',Remark='it''s',zq=30,"
              "xingyong=0 where CustomerGuid='{G}'");
    // Has to follow the Update directly: @@ROWCOUNT tells the rows of the statement just before
    // it, and the delete would overwrite the count. Zero rows means the company is gone.
    EXPECT_EQ(batch[1], "IF @@ROWCOUNT=0 RAISERROR('该公司资料已被他人删除',16,1)");
    // The old contacts go before the new ones are inserted, so a contact that was kept does not
    // end up stored twice.
    EXPECT_EQ(batch[2], "delete customerman where CustomerGuid='{G}'");
    EXPECT_EQ(batch[3],
              "insert into CustomerMan(CustomerGuid,ContactGUID,[Name],[Position],Telephone,Mobile,Email,QQ,"
              "Msn)values('{G}','{C}','Li','','','','','','')");
}

TEST_F(CustomerTest, AddedThenModifiedWithItsContactsReplaced) {
    auto f = Editor(1, 1);
    f->edtCode->setText("C100");
    f->edtName->setText("O'Neil Electronics");
    f->cbbzq->setCurrentIndex(0);
    // SetCellText takes the column first, then the row. The contacts stand in rows 0 and 2 with
    // row 1 left blank, and the count of 2 further down shows that a blank row is not stored.
    f->ContactGrid->SetCellText(0, 0, "张三");
    f->ContactGrid->SetCellText(2, 0, "123");
    f->ContactGrid->SetCellText(0, 2, "李四");
    // The replies to the questions the save asks, set before the call. Adding is given two here, a
    // change only one.
    answers = {true, false};
    ASSERT_TRUE(f->BtnSubmitClick());
    EXPECT_EQ(Count("select count(*) from Customer where CompanyCode='C100' and CustomerType=1"), 1);
    EXPECT_EQ(Text("select CompanyName from Customer where CompanyCode='C100'"), "O'Neil Electronics");
    EXPECT_EQ(Count("select zq from Customer where CompanyCode='C100'"), 0) << "现金交易 is a term of 0";
    EXPECT_EQ(Count("select count(*) from CustomerMan"), 2);
    EXPECT_TRUE(CustomerList.Find("C100")) << "the picker sees it";
    const QString guid = Text("select CustomerGUID from Customer where CompanyCode='C100'");
    const QString firstContact = Text("select ContactGUID from CustomerMan where Name='张三'");

    auto g = Editor(2, 1);
    g->LoadCustomer(guid);
    EXPECT_EQ(g->edtName->text(), "O'Neil Electronics");
    EXPECT_EQ(g->cbbzq->currentText(), "现金交易");
    EXPECT_EQ(g->ContactGrid->GetCellText(0, 0), "张三");
    g->edtphone->setText("0755");
    // A term typed by hand instead of picked from the list. It is stored as the number 45, and the
    // third editor shows it as "45" again.
    g->cbbzq->setEditText("45");
    g->ContactGrid->SetCellText(0, 1, "");
    g->ContactGrid->SetCellText(0, 0, "张三");
    g->ContactGrid->SetCellText(0, 1, "");
    // Row 2 held 李四. With its name emptied only 张三 in row 0 remains, hence one contact after the
    // save.
    g->ContactGrid->SetCellText(0, 2, "");
    answers = {true};
    ASSERT_TRUE(g->BtnSubmitClick());
    EXPECT_EQ(Text("select Phone from Customer where CustomerGUID='" + guid.toStdString() + "'"), "0755");
    EXPECT_EQ(Count("select zq from Customer where CompanyCode='C100'"), 45);
    EXPECT_EQ(Count("select count(*) from CustomerMan"), 1);
    EXPECT_NE(Text("select ContactGUID from CustomerMan"), firstContact) << "contacts are written anew";
    EXPECT_EQ(Count("select count(*) from OperationLog where OperateName='修改客户资料'"), 1);

    // A fresh editor reads the stored row, so the term shown comes from the database and not from
    // what was typed before.
    auto h = Editor(2, 1);
    h->LoadCustomer(guid);
    EXPECT_EQ(h->cbbzq->currentText(), "45");
}

// The first pass stores S1, the second meets it and must fail. Each pass uses a new editor, so
// nothing but the stored row can cause the refusal.
TEST_F(CustomerTest, ADuplicateCodeOfTheSameTypeIsRefused) {
    for (int i = 0; i < 2; ++i) {
        auto f = Editor(1, 2);
        f->edtCode->setText("S1");
        f->edtName->setText("供应商");
        answers = {true, false};
        // Emptied in each pass, so the check after the loop sees only the messages of the refused
        // save.
        messages.clear();
        EXPECT_EQ(f->BtnSubmitClick(), i == 0);
    }
    EXPECT_TRUE(messages.contains("提示|保存不成功"));
    EXPECT_EQ(Count("select count(*) from Customer where CompanyCode='S1'"), 1);
}

// The lookup goes by code and type together. X1 exists with type 1 only, so an editor of type 2
// finds nothing, turns its ModiType from 2 to 1 and leaves the code empty.
TEST_F(CustomerTest, ASupplierLookedUpByACustomerOnlyCodeOpensEmptyForAdding) {
    Exec(
        "insert into Customer(CustomerGUID,CompanyCode,CompanyName,CustomerType) values('{ABCDEFGHIJ}','X1','客户',1)");
    auto f = Editor(2, 2);
    f->LoadCustomerByCode("X1");
    EXPECT_EQ(f->ModiType, 1);
    EXPECT_TRUE(f->edtCode->text().isEmpty());
}

TEST_F(CustomerTest, ThePickerListsSearchesAndFindsANewCompanyWithoutReload) {
    Exec(
        "insert into Customer(CustomerGUID,CompanyCode,CompanyName,LinkMan,CustomerType,AddUserID) "
        "values('{A}','A1','Alpha Tech','Wang',1,1)");
    Exec(
        "insert into Customer(CustomerGUID,CompanyCode,CompanyName,CustomerType,AddUserID) "
        "values('{B}','B1','Beta',2,1)");
    TChoseCustomerForm picker;
    // Type 3 lists customers and suppliers together, which is why both rows are expected.
    picker.CustomType = 3;
    // Index 1 is used here with part of a name; index 0, further down, with a code.
    picker.FindTypeBox->setCurrentIndex(1);
    picker.FindBtnClick();
    ASSERT_EQ(picker.CompanyList->count(), 2);
    EXPECT_EQ(picker.CompanyList->item(0)->text(), "Alpha Tech") << "customers before suppliers";
    // Setting the text is enough to narrow the list from two rows to one; FindBtnClick is not
    // called again.
    picker.KeyEdit->setText("alpha");
    EXPECT_EQ(picker.CompanyList->count(), 1) << "case-blind";

    // A code has to be unique within its type only. A1 belongs to a customer, so the supplier is
    // stored beside it and the table then holds A1 twice.
    picker.CustomType = 2;
    picker.edtcode->setText("A1");
    picker.edtname->setText("Alpha as supplier");
    ASSERT_TRUE(picker.SaveBtnClick()) << "a customer's code is free for a supplier";
    EXPECT_EQ(picker.currentcode, "A1");
    EXPECT_EQ(Count("select count(*) from Customer where CompanyCode='A1'"), 2);

    // FindBtnClick is never called on this picker. It can find the new supplier only if the save
    // above added it to what the pickers share.
    TChoseCustomerForm next;
    next.CustomType = 2;
    next.FindTypeBox->setCurrentIndex(0);
    next.KeyEdit->setText("a1");
    EXPECT_EQ(next.CompanyList->count(), 1) << "found without a reload";

    // B1 is held by a supplier alone, yet a picker of type 3 is refused it too.
    TChoseCustomerForm both;
    both.CustomType = 3;
    both.edtcode->setText("B1");
    both.edtname->setText("Beta again");
    messages.clear();
    EXPECT_FALSE(both.SaveBtnClick());
    EXPECT_EQ(messages, QStringList{"警告|编码已经存在"});
}

// A double click chooses only while the edit fields still agree with the selected company. With
// the name changed currentcode stays empty; with "Alpha" typed back the same double click sets it
// to A1.
TEST_F(CustomerTest, ChoosingNeedsTheShownCompany) {
    Exec(
        "insert into Customer(CustomerGUID,CompanyCode,CompanyName,CustomerType,AddUserID) "
        "values('{A}','A1','Alpha',1,1)");
    TChoseCustomerForm picker;
    picker.FindBtnClick();
    picker.CompanyList->setCurrentRow(0);
    picker.CompanyListClick();
    EXPECT_EQ(picker.edtcode->text(), "A1");
    picker.edtname->setText("Changed");
    picker.CompanyListDblClick();
    EXPECT_TRUE(picker.currentcode.isEmpty());
    picker.edtname->setText("Alpha");
    picker.CompanyListDblClick();
    EXPECT_EQ(picker.currentcode, "A1");
}

}  // namespace

namespace {

// The company, its contacts and the log row stand or fall together. The first save fails on a
// contact and must leave neither a company nor a log row behind.
TEST_F(CustomerTest, ACompanyAndItsContactsAreStoredTogetherOrNotAtAll) {
    auto f = Editor(1, 1);
    f->edtCode->setText("C7");
    f->edtName->setText("Gamma");
    f->ContactGrid->SetCellText(0, 0, "王五");
    // A contact too long for its column makes the service refuse the batch.
    f->ContactGrid->SetCellText(2, 0, QString(600, QLatin1Char('9')));
    answers = {true, false};
    EXPECT_FALSE(f->BtnSubmitClick());
    EXPECT_EQ(Count("select count(*) from Customer where CompanyCode='C7'"), 0) << "no company without its contacts";
    EXPECT_EQ(Count("select count(*) from OperationLog"), 0);
    // The same editor is used again with a telephone that fits, which shows that a refused save
    // leaves it ready for another try.
    f->ContactGrid->SetCellText(2, 0, "123");
    answers = {true, false};
    EXPECT_TRUE(f->BtnSubmitClick());
    // The join goes through the GUID, so it counts the contact only if it is tied to the stored
    // company.
    EXPECT_EQ(Count("select count(*) from CustomerMan c join Customer m on m.CustomerGUID=c.CustomerGuid where "
                    "m.CompanyCode='C7'"),
              1);
    EXPECT_EQ(Count("select count(*) from OperationLog where OperateName='添加新客户'"), 1);
}

TEST_F(CustomerTest, ACodeChangeIsRefusedWhenTakenOrNamedByDocuments) {
    Exec("insert into Customer(CustomerGUID,CompanyCode,CompanyName,CustomerType) values('{A}','A1','Alpha',1)");
    Exec("insert into Customer(CustomerGUID,CompanyCode,CompanyName,CustomerType) values('{B}','B1','Beta',1)");
    Exec("insert into Customer(CustomerGUID,CompanyCode,CompanyName,CustomerType) values('{S}','S1','Supp',2)");
    // The cases run in order on the same rows. The first is refused, so {A} still has the code A1
    // when the second changes it to S1.
    const struct {
        const char* guid;
        const char* newCode;
        bool stored;
    } cases[] = {
        {"{A}", "b1", false},  // taken by another customer, whatever the case
        {"{A}", "S1", true},   // a supplier's code is free for a customer
        {"{B}", "B2", false},  // a sales order names B1
    };
    // The order refers to its customer by code and not by GUID. Changing B1 to B2 would leave it
    // without a customer, and the join at the end would count 0.
    Exec("insert into SalesOrder(SalesOrderGUID,OrderCode,CompanyCode) values(newid(),'XS1','B1')");
    for (const auto& c : cases) {
        auto g = Editor(2, 1);
        g->LoadCustomer(c.guid);
        g->edtCode->setText(c.newCode);
        answers = {true};
        EXPECT_EQ(g->BtnSubmitClick(), c.stored) << c.newCode;
        // Asks for the GUID and the new code together: one row if the change was stored, none if
        // the old code was kept.
        EXPECT_EQ(Count(std::string("select count(*) from Customer where CustomerGUID='") + c.guid +
                        "' and CompanyCode='" + c.newCode + "'"),
                  c.stored ? 1 : 0)
            << c.newCode;
    }
    EXPECT_EQ(Count("select count(*) from Customer c join SalesOrder o on o.CompanyCode=c.CompanyCode"), 1)
        << "the order still finds its customer";
}

// A company another user deleted while it was open for a change: the save
// is refused with the reason, and no contacts are left without a company.
TEST_F(CustomerTest, AChangeOfACompanyDeletedMeanwhileIsRefusedWithItsReason) {
    Exec("insert into Customer(CustomerGUID,CompanyCode,CompanyName,CustomerType) values('{D}','D1','Delta',1)");
    Exec("insert into CustomerMan(CustomerGuid,ContactGUID,Name) values('{D}','{M}','赵六')");
    auto f = Editor(2, 1);
    f->LoadCustomer("{D}");
    // Shown for real, because the save is started by a mouse click and the test ends by checking
    // that the window stayed open.
    f->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.get()));
    f->edtphone->setText("0755");
    // Another user deletes the company, as its list deletes one.
    Exec("delete from Customer where CustomerGUID='{D}'");
    // The contacts are removed as well, so any contact counted after the save could only come from
    // the refused batch.
    Exec("delete from CustomerMan where CustomerGuid='{D}'");
    messages.clear();
    answers = {true};
    // Makes sure the button is what lies on the screen at its own centre, and not covered by
    // another widget.
    ASSERT_EQ(QApplication::widgetAt(f->BtnSubmit->mapToGlobal(f->BtnSubmit->rect().center())), f->BtnSubmit);
    QTest::mouseClick(f->BtnSubmit, Qt::LeftButton);
    // The text after the colon is the one the batch raises when its Update meets no row, passed on
    // to the user.
    EXPECT_EQ(messages, QStringList({"提示|确定要保存吗？", "错误|保存不成功：该公司资料已被他人删除"}));
    EXPECT_EQ(Count("select count(*) from CustomerMan"), 0) << "no contacts of a company that is gone";
    EXPECT_EQ(Count("select count(*) from Customer"), 0);
    EXPECT_EQ(Count("select count(*) from OperationLog where OperateName='修改客户资料'"), 0);
    EXPECT_TRUE(f->isVisible()) << "the user keeps what he typed";
}

// Two users create the same new code from the picker at the same moment: the
// other one's company lands just before this user's save reaches the
// service. The code is checked inside the batch that inserts it, so one
// company holds it and this user is told.
TEST_F(CustomerTest, ANewCodeFromThePickerIsCheckedWhereItIsInserted) {
    TChoseCustomerForm picker;
    picker.CustomType = 1;
    picker.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&picker));
    picker.edtcode->setText("N1");
    picker.edtname->setText("Nova");
    bool other = false;
    // The hook runs as a request is sent, after the picker has done whatever it does beforehand.
    // That puts the other user's insert between this user's click and the service's handling of
    // it.
    helper->SetOnSend([&](const rd::SentRequest& r) {
        for (const std::string& text : r.texts)
            if (!other && QString::fromStdString(text).contains("insert into Customer", Qt::CaseInsensitive)) {
                // Set before Exec, so that the other user's company is inserted once even if the
                // hook is entered again.
                other = true;
                Exec("insert into Customer(CustomerGUID,CompanyCode,CompanyName,CustomerType) "
                     "values('{O}','N1','Nova (other user)',1)");
            }
    });
    messages.clear();
    auto* save = picker.findChild<QPushButton*>("SaveBtn");
    ASSERT_NE(save, nullptr);
    QTest::mouseClick(save, Qt::LeftButton);
    // The hook holds references to local variables of this test, so it must be gone before they
    // are.
    helper->SetOnSend(nullptr);
    // Without this the test could pass on a save that never met the rival insert.
    ASSERT_TRUE(other);
    EXPECT_EQ(Count("select count(*) from Customer where CompanyCode='N1'"), 1);
    EXPECT_EQ(messages, QStringList{"警告|编码已经存在"});
    EXPECT_TRUE(picker.currentcode.isEmpty());
    EXPECT_EQ(Count("select count(*) from OperationLog where OperateName='添加客户'"), 0);
}

}  // namespace
