// The customer and supplier lists on real widgets against a real data
// service: search, editor, delete, copy, transfer, export, inquiries.
#include "CorvaClient/office/customers/chose_recv_frm.h"
#include "CorvaClient/office/customers/customer_manage_frm.h"
#include "CorvaClient/office/customers/customer_provider.h"
#include "CorvaClient/office/customers/tests/company_list_fixture.h"

#include "CorvaClient/foundation/baseform/baseform_show.h"
#include "CorvaClient/foundation/baseform/login_state.h"
#include "CorvaClient/foundation/records/shared_lists.h"
#include "remotedata/dataset/client_data_set.h"
#include "remotedata/text/text_codec.h"
#include "testing/temp_folder.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

namespace {

using customertest::CompanyListTest;

// Drives the customer and supplier list windows with key presses and clicks, then judges the
// result by the loaded rows, the database and the texts gathered in messages. A test seeds
// companies first and then calls SearchFor, because there are no rows to select until a search has
// run. Selecting rows and clicking an action comes last. answers holds the replies to questions,
// and modal is a handler that receives the dialogs an action opens, so both must be set before the
// click that needs them. SetUp builds the customer window, while the supplier window is built by
// the one test that uses it.
class CustomerListTest : public CompanyListTest {
protected:
    void SetUp() override {
        CompanyListTest::SetUp();
        customers = std::make_unique<TCustomerManageFrm>();
        customers->resize(1800, 900);  // every tool button in view
        customers->show();
    }
    void TearDown() override {
        // The windows go before the base fixture is torn down, so that no list outlives what it
        // works on. Resetting suppliers is harmless in the tests that leave it empty.
        customers.reset();
        suppliers.reset();
        CompanyListTest::TearDown();
    }
    // Types the key and presses Enter, as a user searches.
    void SearchFor(QWidget* list, int keyChoice, const QString& key) {
        auto* box = list->findChild<QComboBox*>("Keybox");
        // The key kind is set before Enter starts the search. In the cases below 0 is the code, 1
        // the name and 2 the address. Text of an earlier search is cleared, as typing would
        // otherwise add to it, and an empty key still searches.
        box->setCurrentIndex(keyChoice);
        auto* edit = list->findChild<QLineEdit*>("KeyEdit");
        edit->clear();
        gui_test::TypeText(edit, key);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    // Reads the data set behind the grid, and gives an empty list when it is closed. The codes are
    // sorted as text, so C10 comes before C2 and expected lists must be written in that order.
    QStringList Codes(TCompanyListFrm& list) {
        QStringList codes;
        TClientDataSet* ds = list.Companies();
        if (!ds->Active()) return codes;
        for (int r = 0; r < ds->RecordCount(); ++r)
            codes << QString::fromStdString(ds->CellText(r, ds->FieldByName("CompanyCode").Index()));
        codes.sort();
        return codes;
    }
    std::unique_ptr<TCustomerManageFrm> customers;
    std::unique_ptr<TCustomerProvider> suppliers;
};

TEST_F(CustomerListTest, SearchesByKeyWithQuotesAndKeepsToTheOwnerWithoutTheRight) {
    const int li = AddUser("li", "pw", 0);
    // C1 and C2 belong to li and C10 to the default owner. S1 shares its name with C1 but is a
    // supplier, so a name search that forgot the kind would return it too.
    Seed("C1", "O'Neil Parts", 1, li, "li", "Road 1");
    Seed("C2", "Acme", 1, li, "li");
    Seed("C10", "Beta", 1);
    Seed("S1", "O'Neil Parts", 2);
    const struct {
        int key;
        QString text;
        QStringList codes;
    } cases[] = {
        {0, "C1", {"C1"}},                 // the code compares for equality
        {1, "O'Neil", {"C1"}},             // a name contains the key, quotes and all
        {2, "Road", {"C1"}},               // address
        {1, "", {"C1", "C10", "C2"}},      // no key: every customer
    };
    for (const auto& c : cases) {
        SearchFor(customers.get(), c.key, c.text);
        EXPECT_EQ(Codes(*customers), c.codes) << c.text.toStdString();
    }

    // Another user sees only his own, unless granted LookAllCustomer.
    LogIn("li", "pw");
    // Starts li without the right. Rows already loaded do not show a changed right, so each change
    // is followed by a new search. The right is listed in lower case.
    GridColumnList.clear();
    SearchFor(customers.get(), 1, "");
    EXPECT_EQ(Codes(*customers), (QStringList{"C1", "C2"}));
    GridColumnList = QStringList{"lookallcustomer"};
    SearchFor(customers.get(), 1, "");
    EXPECT_EQ(Codes(*customers), (QStringList{"C1", "C10", "C2"}));
    // The list is global, so the granted right is taken back before the next test.
    GridColumnList.clear();
}

TEST_F(CustomerListTest, EditorOpensForTheKindAndTheRow) {
    Seed("C1", "Acme", 1);
    SearchFor(customers.get(), 0, "C1");
    // Each entry holds the mode, the kind and the code in the editor at the moment it opened. Mode
    // 1 is adding, with an empty code, 2 is modifying and 3 is viewing.
    QList<std::tuple<int, int, QString>> opened;
    modal = [&](QWidget* w) {
        opened << std::make_tuple(w->property("ModiType").toInt(), w->property("CustomType").toInt(),
                                  w->findChild<QLineEdit*>("edtCode")->text());
        return 0;
    };
    Click(customers.get(), "actCustomerAdd");
    // Viewing works on the selected row, so the row is clicked first. Adding, one step earlier,
    // needed no selection.
    ClickRow(customers->Grid(), 0);
    Click(customers.get(), "actCustomerInfo");
    DoubleClickRow(customers->Grid(), 0);
    // Stops here when an editor is missing, since the checks below index three entries.
    ASSERT_EQ(opened.size(), 3);
    EXPECT_EQ(opened[0], std::make_tuple(1, 1, QString()));
    EXPECT_EQ(opened[1], std::make_tuple(3, 1, QStringLiteral("C1")));
    EXPECT_EQ(opened[2], std::make_tuple(2, 1, QStringLiteral("C1"))) << "a double click modifies";
}

TEST_F(CustomerListTest, DeletesTheSelectedRowsWithOneLogRowNamingThem) {
    Seed("C1", "One", 1);
    const int two = Seed("C2", "Two's", 1);
    Seed("C3", "Three", 1);
    Seed("C4", "Four", 1);
    // The contact takes its CustomerGUID from C2's own row, so it must disappear together with
    // that company.
    Exec("insert into CustomerMan(CustomerGuid,ContactGUID,Name) select CustomerGUID,newid(),'x' from Customer "
         "where CustomerID=" + std::to_string(two));
    SearchFor(customers.get(), 1, "");
    TListGrid* grid = customers->Grid();
    // Rows are looked up by code because the grid's order is not assumed. Ctrl adds to the
    // selection, and C3 is left out in between to show that only selected rows go.
    ClickRow(grid, RowOf(grid, "CompanyCode", "C1"));
    ClickRow(grid, RowOf(grid, "CompanyCode", "C2"), Qt::ControlModifier);
    ClickRow(grid, RowOf(grid, "CompanyCode", "C4"), Qt::ControlModifier);
    // The first answer declines, which must leave all four companies and the selection in place,
    // as the second click deletes without selecting again.
    answers = {false};
    Click(customers.get(), "actCustomerDelete");
    EXPECT_EQ(Count("select count(*) from Customer"), 4) << "cancelled";
    answers = {true};
    Click(customers.get(), "actCustomerDelete");
    EXPECT_EQ(Text("select CompanyCode from Customer"), "C3");
    EXPECT_EQ(Count("select count(*) from CustomerMan"), 0);
    // Deleted companies stand before the bar, each as code, comma, name, semicolon. Nothing stands
    // after it because nothing new came in.
    EXPECT_EQ(LogRows("删除客户"), QStringList{"C1,One;C2,Two's;C4,Four;|"});
    EXPECT_EQ(Codes(*customers), QStringList{"C3"}) << "the list is read again";
}

TEST_F(CustomerListTest, CopiesToTheOtherKindUnlessTheCodeIsThere) {
    Seed("C1", "Acme", 1, 1, "admin", "Road 1");
    Seed("C2", "Beta", 1);
    Seed("C2", "Beta Supply", 2);
    SearchFor(customers.get(), 1, "");
    ClickRow(customers->Grid(), RowOf(customers->Grid(), "CompanyCode", "C1"));
    Click(customers.get(), "actCopyCustomer");
    // A plain click replaces the selection, so the second copy concerns C2 alone. A supplier C2
    // already exists, while C1 was free among suppliers.
    ClickRow(customers->Grid(), RowOf(customers->Grid(), "CompanyCode", "C2"));
    Click(customers.get(), "actCopyCustomer");
    EXPECT_EQ(messages, (QStringList{"提示|名称：Acme\r复制成功", "提示|名称：Beta\r复制失败"}));
    EXPECT_EQ(Text("select Address from Customer where CompanyCode='C1' and CustomerType=2"), "Road 1");
    // Still one supplier C2: the failed copy added no duplicate.
    EXPECT_EQ(Count("select count(*) from Customer where CompanyCode='C2' and CustomerType=2"), 1);
}

TEST_F(CustomerListTest, TransfersTheSelectedCompaniesToAnAccountWithAQuoteInItsName) {
    const int obrien = AddUser("O'Brien", "pw", 0);
    UserNameCache.clear();  // as the account window does after it adds one
    Seed("C1", "One", 1);
    Seed("C2", "Two", 1);
    // Without a selection the transfer stops at a message. That message is cleared afterwards so
    // that the later list can be compared as a whole.
    Click(customers.get(), "actCustomerGive");
    EXPECT_EQ(messages.value(0), "提示|请选中需要调拨的客户") << "nothing listed yet";
    messages.clear();
    SearchFor(customers.get(), 1, "");
    ClickRow(customers->Grid(), 0);
    ClickRow(customers->Grid(), 1, Qt::ControlModifier);
    modal = [](QWidget* w) {
        auto* d = qobject_cast<Tchoserecvfrm*>(w);
        // Any other window is passed over untouched.
        if (!d) return 0;
        d->show();
        // findText gives -1 for a name that is not listed, which would leave no account chosen, so
        // the new account must be among the choices by now.
        d->EdtSeller->setCurrentIndex(d->EdtSeller->findText("O'Brien"));
        QTest::mouseClick(d->btnok, Qt::LeftButton);
        return 0;
    };
    Click(customers.get(), "actCustomerGive");
    // answers is not set in this test, and the question still lets the transfer go on.
    EXPECT_EQ(messages, (QStringList{"请问|确实要分配给该用户吗？", "提示|调拨成功!"}));
    EXPECT_EQ(Count("select count(*) from Customer where AddUserID=" + std::to_string(obrien) +
                    " and AddUserName='O''Brien'"),
              2);
    EXPECT_EQ(LogRows("调拨客户"), QStringList{"|C1,One;C2,Two;被调拨给:O'Brien"});
}

TEST_F(CustomerListTest, ExportsQuotedValuesAndLeavesHiddenColumnsOut) {
    Seed("C1", "Acme, Inc.", 1, 1, "admin", "Line \"A\"");
    Seed("C2", "Beta", 1);
    rdtest::TempFolder folder("customers");
    const QString chosen = QString::fromStdString((folder.path() / "customers").string());
    // Stands in for the file chooser. The lambda refers to chosen, which therefore has to live as
    // long as an export can ask for it.
    customers->askExportFile = [&] { return chosen; };
    SearchFor(customers.get(), 1, "");
    Click(customers.get(), "actCustomerOutput");
    QFile file(chosen + ".CSV");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "a name without extension gets .CSV";
    // The export is written in the ANSI code page, so the bytes are converted before they are
    // compared with the UTF-8 texts here.
    const QString text = QString::fromStdString(rd::Utf8FromAnsi(file.readAll().toStdString()));
    const QStringList lines = text.split("\r\n");
    EXPECT_EQ(lines[0], "编码,公司名称,联系人,联系电话,传真,网址,地址,邮编,主营,简介,备注,开户行,账号");
    // A value with a comma or a quote is put in quotes, and inner quotes are doubled: Line "A"
    // becomes "Line ""A""". The four empty fields before the address and the six after it make up
    // the thirteen columns of the heading.
    EXPECT_TRUE(lines.contains("C1,\"Acme, Inc.\",,,,,\"Line \"\"A\"\"\",,,,,,")) << text.toStdString();
    EXPECT_TRUE(messages.contains("提示|导出完毕"));
    EXPECT_EQ(LogRows("导出客户").size(), 1);

    // A department that hides the address gets no address in the file.
    HiddenColumnList = QStringList{"customermanagefrmaddress"};
    // The window is shown anew so that it can take up the changed column setting before the next
    // export.
    customers->hide();
    customers->show();
    SearchFor(customers.get(), 1, "");
    const QString other = QString::fromStdString((folder.path() / "hidden.txt").string());
    customers->askExportFile = [&] { return other; };
    Click(customers.get(), "actCustomerOutput");
    QFile hidden(other);
    ASSERT_TRUE(hidden.open(QIODevice::ReadOnly)) << "a three-letter extension is kept";
    // readLine keeps the line end, which has to go before the comparison.
    const QString first = QString::fromStdString(rd::Utf8FromAnsi(hidden.readLine().toStdString())).trimmed();
    EXPECT_EQ(first, "编码,公司名称,联系人,联系电话,传真,网址,邮编,主营,简介,备注,开户行,账号");
    // This setting is global too and would otherwise hide the address in later tests.
    HiddenColumnList.reset();
}

TEST_F(CustomerListTest, TheInquiryPanelListsTheCustomersInquiriesByItsQuotedCode) {
    Seed("O'K", "Quote Co", 1);
    Seed("C2", "Nothing", 1);
    // Seven inquiries fall in the middle of the band of 6 to 9 lines that the height check below
    // expects.
    for (int i = 0; i < 7; ++i)
        Exec("insert into QuotePrice(QuotePriceGUID,PModel,CompanyCode,quotetype,CreateTime) values(newid(),'LM" +
             std::to_string(i) + "','O''K',1,getdate())");
    SearchFor(customers.get(), 1, "");
    TListGrid* grid = customers->Grid();
    ClickRow(grid, RowOf(grid, "CompanyCode", "O'K"));
    QTest::mouseClick(customers->findChild<QPushButton*>("btndetail"), Qt::LeftButton);
    ASSERT_TRUE(grid->IsDetailOpen());
    EXPECT_EQ(customers->DetailGrid()->DataSet()->RecordCount(), 7);
    EXPECT_EQ(customers->DetailGrid()->property("panelHeight").toInt(), 180) << "6 to 9 lines";
    // The open panel follows the selection. For a company without inquiries its data set is
    // closed, not open with zero rows.
    ClickRow(grid, RowOf(grid, "CompanyCode", "C2"));
    EXPECT_FALSE(customers->DetailGrid()->DataSet()->Active()) << "no inquiries, nothing shown";
}

TEST_F(CustomerListTest, TheSupplierListKeepsToSuppliersAndItsOwnTexts) {
    Seed("C1", "Cust", 1);
    Seed("S1", "Supp", 2);
    suppliers = std::make_unique<TCustomerProvider>();
    suppliers->show();
    EXPECT_EQ(suppliers->Keybox->itemText(0), "供应商编码");
    SearchFor(suppliers.get(), 1, "");
    EXPECT_EQ(Codes(*suppliers), QStringList{"S1"});
    ClickRow(suppliers->Grid(), 0);
    // Copying runs the other way here, from supplier to customer. The supplier row stays selected,
    // so the deletion below needs no new click.
    Click(suppliers.get(), "actCopyProvider");
    EXPECT_EQ(messages.value(0), "提示|名称：Supp\r复制成功");
    EXPECT_EQ(Count("select count(*) from Customer where CompanyCode='S1' and CustomerType=1"), 1);
    answers = {true};
    Click(suppliers.get(), "actProviderDelete");
    EXPECT_EQ(LogRows("删除供应商"), QStringList{"S1,Supp;|"});
    // columnOf gives -1 for a column the grid does not have.
    EXPECT_EQ(suppliers->Grid()->Model()->columnOf("zq"), -1) << "no payment term for suppliers";
}

}  // namespace
