// The list windows' and the follow-ups' statements as tables, and the rows
// the real data service returns for them.
#include "CorvaClient/office/customers/customer_sql.h"
#include "CorvaClient/office/customers/trace_sql.h"

#include "CorvaClient/foundation/baseform/baseform.h"
#include "remotedata/dataset/client_data_set.h"
#include "testing/shell_fixture.h"

namespace {

using namespace customers;

// Checks the builders of SQL and log texts first as plain strings, without a service, and then by
// running the same statements and looking at the rows. The string tests compare whole statements
// for the most part, so even spaces between conditions count. CustomerSqlTest seeds companies and
// inquiries whose codes and names contain quotes, which shows that the doubled quotes reach the
// service as single ones. Reading goes through Column, Count and Text, and writing through Road, a
// bare form.
TEST(CompanyWhere, ConditionsInTheirOrder) {
    struct Case {
        CompanySearch search;
        bool forExport;
        const char* where;
    };
    // A search holds the kind, the right to see all, the user's id, a creator's name, the key
    // choice and the key. With the right, AddUserID is left out; a blank key adds no condition. "
    // C'1 " is trimmed and its quote doubled. The list qualifies CompanyCode with the table, since
    // its join brings in a second column of that name, while the export does not. Key 0 compares
    // for equality, 1 to 6 search within the text.
    const Case cases[] = {
        {{kCustomers, true, 1, "", 0, ""}, false, " where (CustomerType=1) "},
        {{kSuppliers, false, 5, "", 0, "  "}, false, " where (CustomerType=2) and(AddUserID=5)"},
        {{kCustomers, false, 5, "o'neil", 0, " C'1 "}, false,
         " where (CustomerType=1) and(AddUserID=5)and(AddUserName='o''neil')and(Customer.CompanyCode='C''1')"},
        {{kCustomers, true, 5, "", 0, "C1"}, true, " where (CustomerType=1) and(CompanyCode='C1')"},
        {{kCustomers, true, 5, "", 1, "it's"}, false, " where (CustomerType=1) and(CompanyName like '%it''s%')"},
        {{kCustomers, true, 5, "", 2, "x"}, false, " where (CustomerType=1) and(Address like '%x%')"},
        {{kCustomers, true, 5, "", 3, "x"}, false, " where (CustomerType=1) and([linkman] like '%x%')"},
        {{kCustomers, true, 5, "", 4, "x"}, false, " where (CustomerType=1) and(phone like '%x%')"},
        {{kCustomers, true, 5, "", 5, "x"}, false, " where (CustomerType=1) and(CustomerLevel like '%x%')"},
        {{kCustomers, true, 5, "", 6, "x"}, false, " where (CustomerType=1) and(Remark like '%x%')"},
    };
    for (const Case& c : cases) EXPECT_EQ(CompanyWhere(c.search, c.forExport), QString::fromUtf8(c.where));
}

TEST(CompanyStatements, AsSent) {
    const CompanySearch suppliers{kSuppliers, true, 1, "", 0, ""};
    // The left join keeps companies without inquiries in the list. Two long texts are replaced by
    // a fixed word, and CompanyTextSql below reads the real text of one company.
    EXPECT_EQ(CompanyListSql(suppliers),
              "select CustomerID,CustomerGUID,CompanyName,Py,Homepage,Address,LinkMan,Phone,Fax,Bank,BankCount,"
              "Customer.CompanyCode,'查看' PrimaryBusiness,CustomerLevel,Postcode,'查看' Introduction,Remark,"
              "AddUserName,UpdateTime,Quotecount from Customer left join (select count(*)Quotecount,CompanyCode from "
              "Quoteprice Group by CompanyCode)as q on Customer.CompanyCode=q.CompanyCode  where (CustomerType=2) ");
    // Only the tail is checked here: customers have two columns more than suppliers.
    EXPECT_TRUE(CompanyListSql({kCustomers, true, 1, "", 0, ""}).contains(",zq,xingyong from Customer"));
    const QList<ListedCompany> rows = {{3, "{A}", "C'1", "O'Neil"}, {4, "{B}", "C2", "Beta"}};
    // For each company the contacts go first and the company after them, both found by GUID, so
    // two companies give four statements.
    EXPECT_EQ(CompanyDeleteStatements(rows),
              (QStringList{"Delete CustomerMan where CustomerGuid='{A}'", "Delete Customer where CustomerGuid='{A}'",
                           "Delete CustomerMan where CustomerGuid='{B}'", "Delete Customer where CustomerGuid='{B}'"}));
    // Log texts are not SQL at this point, so the quotes stay single.
    EXPECT_EQ(CompaniesLogText(rows), "C'1,O'Neil;C2,Beta;");
    // The transfer finds its rows by CustomerID, unlike the deletion.
    EXPECT_EQ(TransferStatements(rows, 9, "o'neil"),
              (QStringList{"Update Customer set Adduserid=9,Addusername='o''neil' where CustomerID=3",
                           "Update Customer set Adduserid=9,Addusername='o''neil' where CustomerID=4"}));
    EXPECT_EQ(TransferLogText(rows, "li"), "C'1,O'Neil;C2,Beta;被调拨给:li");
    EXPECT_EQ(UserIdSql("o'neil"), "select userid from useraccount where username='o''neil'");
    EXPECT_TRUE(InquiryPanelSql("C'1").endsWith("and Companycode='C''1' order by Createtime "));
    EXPECT_EQ(CompanyTextSql("primaryBusiness", "{A}"), "select primaryBusiness from Customer where CustomerGuid='{A}'");
}

TEST(CompanyExport, PanelHeights) {
    const std::pair<int, int> heights[] = {{5, 99}, {6, 180}, {9, 180}, {10, 99}, {11, 256}};
    // 99 stands for the height passed in, which comes back when no band applies: 5 lines keep 99,
    // while 6 and 9 lines give 180 and 11 give 256.
    for (const auto& [rows, height] : heights) EXPECT_EQ(InquiryPanelHeight(rows, 99), height) << rows;
}

TEST(TraceStatements, AsSent) {
    Trace t;
    t.traceId = 4;
    t.customerId = 7;
    t.title = "it's";
    t.message = "m";
    t.remark = "";
    t.traceTime = QDate(2024, 5, 1);
    // The update finds the row by traceId and leaves CustomerID alone, but makes the editing user
    // the new owner.
    EXPECT_EQ(TraceUpdateSql(t, 2, "o'neil"),
              "Update customTrace set Title='it''s',Message='m',Remark='',TraceTime='2024-05-01',adduserid=2,"
              "addusername='o''neil' where TraceID=4");
    // The insert carries no TraceID. Its creation time is passed in, which keeps the text
    // predictable: TraceTime has the day only, CreateTime goes to the second with leading zeros.
    EXPECT_EQ(TraceInsertSql(t, 2, "li", QDateTime(QDate(2024, 5, 2), QTime(9, 8, 7))),
              "Insert into customTrace (Title,Message,Remark,CustomerID,adduserid,addusername,TraceTime,CreateTime)"
              "values('it''s','m','',7,2,'li','2024-05-01','2024-05-02 09:08:07')");
    // Title, message and remark are joined by semicolons, so the last one here is followed by the
    // empty remark.
    EXPECT_EQ(TraceLogText(t), "it's;m;");
    EXPECT_EQ(TraceDeleteSql(4), "delete from CustomTrace where TraceID=4");
}

// Adds nothing to the base form. It gives the tests an object on which to call ExecBatchSql and
// ExecAnSql.
class Road : public Tbaseform {};

class CustomerSqlTest : public shelltest::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        LogIn();
        // One code is used by a customer and a supplier, so a statement that ignored the kind
        // would return both. The second customer has another owner.
        Add("C'1", "O'Neil Tech", 1, 1);
        Add("C2", "Beta", 1, 2);
        Add("C'1", "O'Neil Supply", 2, 1);
        // Both inquiries carry the code C'1 but differ in quotetype. The list's count includes
        // both, the inquiry panel only the one of type 1.
        Exec("insert into QuotePrice(QuotePriceGUID,PModel,CompanyCode,quotetype,CreateTime) values('{Q1}','LM358','C''1',"
             "1,'2024-05-01')");
        Exec("insert into QuoteBao(QuotePriceGUID,BaoCmpCode,QuotePrice) values('{Q1}','S1',1.5)");
        Exec("insert into QuotePrice(QuotePriceGUID,PModel,CompanyCode,quotetype,CreateTime) values('{Q2}','NE555','C''1',"
             "2,'2024-05-01')");
    }
    // Doubles the quotes of code and name before they go into the statement; the owner's name is
    // written with its quote already doubled. Owner 1 is admin and any other number gets the name
    // o'neil, without an account being created.
    void Add(const char* code, const char* name, int type, int owner) {
        Exec(std::string("insert into Customer(CustomerGUID,CompanyCode,CompanyName,CustomerType,AddUserID,AddUserName) "
                         "values(newid(),'") +
             QString(code).replace("'", "''").toStdString() + "','" + QString(name).replace("'", "''").toStdString() +
             "'," + std::to_string(type) + "," + std::to_string(owner) + ",'" + (owner == 1 ? "admin" : "o''neil") + "')");
    }
};

TEST_F(CustomerSqlTest, ListsTheCompaniesOfTheSearchWithTheirInquiryCount) {
    // The lower-case key finds O'Neil, as the comparison ignores case. User 1 sees own companies
    // only, and this one is his.
    EXPECT_EQ(Column(CompanyListSql({kCustomers, false, 1, "", 1, "o'neil"}), "CompanyName"), QStringList{"O'Neil Tech"});
    EXPECT_EQ(Column(CompanyListSql({kCustomers, false, 1, "", 0, "C'1"}), "Quotecount"), QStringList{"2"});
    // Both customer names contain an e, so the right alone decides between two rows here and one
    // in the next check.
    EXPECT_EQ(Column(CompanyListSql({kCustomers, true, 1, "", 1, "e"}), "CompanyName").size(), 2);
    EXPECT_EQ(Column(CompanyListSql({kCustomers, false, 1, "", 1, "e"}), "CompanyName").size(), 1) << "own only";
    // Beta is the only customer entered under the name o'neil, so the creator condition leaves C2.
    EXPECT_EQ(Column(CompanyListSql({kCustomers, true, 1, "o'neil", 0, ""}), "CompanyCode"), QStringList{"C2"});
    EXPECT_EQ(Column(CompanyExportSql({kSuppliers, true, 1, "", 0, "c'1"}), "companyName"),
              QStringList{"O'Neil Supply"});
    EXPECT_EQ(Column(InquiryPanelSql("C'1"), "PModel"), QStringList{"LM358"}) << "customer inquiries only";
}

TEST_F(CustomerSqlTest, DeleteAndTransferAsOneBatchEach) {
    Road road;
    const int li = AddUser("o'neil", "pw", 0);
    // The id and the GUID are read back, because the service assigned them when the row was
    // inserted.
    const QList<ListedCompany> rows = {
        {int(Count("select CustomerID from Customer where CompanyName='O''Neil Tech'")),
         Text("select CustomerGUID from Customer where CompanyName='O''Neil Tech'"), "C'1", "O'Neil Tech"}};
    ASSERT_EQ(Column(UserIdSql("o'neil"), "userid"), QStringList{QString::number(li)});
    ASSERT_TRUE(road.ExecBatchSql(TransferStatements(rows, li, "o'neil")));
    EXPECT_EQ(Count("select AddUserID from Customer where CompanyName='O''Neil Tech'"), li);
    Exec("insert into CustomerMan(CustomerGuid,Name) values('" + rows[0].guid.toStdString() + "','张三')");
    ASSERT_TRUE(road.ExecBatchSql(CompanyDeleteStatements(rows)));
    // Three companies were seeded and one is deleted.
    EXPECT_EQ(Count("select count(*) from Customer"), 2);
    EXPECT_EQ(Count("select count(*) from CustomerMan"), 0);
}

TEST_F(CustomerSqlTest, FollowUpsWrittenAndListed) {
    Road road;
    Trace t;
    t.customerId = 1;
    t.title = "it's";
    t.traceTime = QDate(2024, 5, 1);
    ASSERT_TRUE(road.ExecAnSql(TraceInsertSql(t, 1, "admin", QDateTime::currentDateTime())));
    // The insert does not return its number, so the highest TraceID is taken as that of the row
    // just written.
    t.traceId = static_cast<int>(Count("select max(TraceID) from customTrace"));
    t.title = "re'visited";
    ASSERT_TRUE(road.ExecAnSql(TraceUpdateSql(t, 2, "o'neil")));
    // The follow-up was written by admin, so finding o'neil shows that the update changed the
    // owner as well.
    EXPECT_EQ(Column(TraceListSql(1), "AddUsername"), QStringList{"o'neil"});
    EXPECT_EQ(Column(TraceLoadSql(t.traceId), "Title"), QStringList{"re'visited"});
    ASSERT_TRUE(road.ExecAnSql(TraceDeleteSql(t.traceId)));
    EXPECT_TRUE(Column(TraceListSql(1), "Title").isEmpty());
}

}  // namespace
