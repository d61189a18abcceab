// The data-access facade and the posting of dataset edits, against a real
// data service on a loopback port.
#include "remotedata/protocol/rmo_helper.h"

#include "remotedata/dataset/client_data_set.h"
#include "remotedata/protocol/protocol.h"
#include "testing/service_fixture.h"

#include <gtest/gtest.h>

namespace {

// Starts a service, logs a helper in and stores two Stock rows before a test body runs, so row
// counts below start from 2. Messages the client posts collect in messages_ instead of reaching a
// user.
class RmoHelperTest : public svctest::ServiceTest {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        StartService();
        // Keeps the port the service got, because the relogin test stops and restarts it while the
        // helper still holds the old number.
        options_.port = Port();
        helper_ = std::make_unique<TRmoHelper>(Port(), rd::kDefaultLoginKey, 0);
        ASSERT_TRUE(helper_->ReConnSvr("127.0.0.1", Port(), "admin", "admin"));
        helper_->Client().OnPostMessage = [this](const std::string& text) { messages_.push_back(text); };
        Exec(
            "insert into Stock(StockGUID,Pmodel,PProductor,PQuantity,PCostPrice,UpdateTime) "
            "values('{00000000-0000-0000-0000-000000000001}','LM358','TI',10,1.5,'2024-03-05 10:00:00')");
        Exec(
            "insert into Stock(StockGUID,Pmodel,PProductor,PQuantity,PCostPrice,UpdateTime) "
            "values('{00000000-0000-0000-0000-000000000002}','NE555','ST',20,0.25,'2024-03-05 11:00:00')");
    }
    void TearDown() override {
        // The helper goes first; as a member it would otherwise outlive the service that the base
        // class tears down.
        helper_.reset();
        ServiceTest::TearDown();
    }
    // The texts of command-1 statements sent while `action` ran.
    template <class Action>
    std::vector<rd::SentRequest> Capture(Action action) {
        std::vector<rd::SentRequest> sent;
        // The hook writes into the local vector by reference, so it has to be removed before the
        // return. An action that expects an exception catches it inside itself, or the removal
        // below would be skipped. Requests other than SQL statements are recorded too.
        helper_->SetOnSend([&](const rd::SentRequest& r) { sent.push_back(r); });
        action();
        helper_->SetOnSend(nullptr);
        return sent;
    }
    TRmoHelper& H() { return *helper_; }
    std::unique_ptr<TRmoHelper> helper_;
    std::vector<std::string> messages_;
};

TEST_F(RmoHelperTest, AnEditedStockRowPostsAnUpdateOfEveryColumnButTheKey) {
    TClientDataSet ds;
    H().OpenDataset(&ds, "select * from Stock order by StockID");
    ASSERT_EQ(ds.RecordCount(), 2);
    // Moves to the NE555 row, so a post that wrongly used the first row would show up in the GUID
    // and key checks.
    ds.Next();
    const std::string key = ds.FieldByName("StockID").AsString();
    ds.Edit();
    // The quote tests the escaping: NE5'55 has to travel as 'NE5''55' and be stored with a single
    // quote again.
    ds.FieldByName("Pmodel").SetAsString("NE5'55");
    ds.FieldByName("PQuantity").SetAsString("22.5");
    auto sent = Capture([&] { ds.Post(); });

    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].command, rd::kCmdExecSql);
    const std::string& sql = sent[0].texts[0];
    // rfind with position 0 looks at the start alone, which makes this a "starts with" check. The
    // GUID was not edited, yet it is sent.
    EXPECT_EQ(sql.rfind("Update stock Set StockGUID='{00000000-0000-0000-0000-000000000002}',Pmodel='NE5''55',", 0), 0u)
        << sql;
    EXPECT_EQ(sql.substr(sql.size() - (" where StockID=" + key).size()), " where StockID=" + key) << sql;
    // " where " has 7 characters, so the first "StockID=" must be the one in the condition; a key
    // among the set columns would be found earlier.
    EXPECT_EQ(sql.find("StockID="), sql.find(" where StockID=") + 7) << "the key is not set: " << sql;
    // Starts at 1 because field 0 is the key.
    for (int i = 1; i < ds.FieldCount(); ++i)
        EXPECT_NE(sql.find(ds.Fields(i).FieldName() + "="), std::string::npos) << ds.Fields(i).FieldName();
    // A null number goes as null, not as an empty place.
    EXPECT_NE(sql.find("PPrice=null"), std::string::npos) << sql;

    EXPECT_EQ(Scalar("select Pmodel from Stock where StockID=" + key).text, "NE5'55");
    EXPECT_EQ(Scalar("select PQuantity from Stock where StockID=" + key).ToDouble(), 22.5);
    // The other row keeps its text, so the condition hit just the edited one.
    EXPECT_EQ(Scalar("select Pmodel from Stock where Pmodel='LM358'").text, "LM358");
}

TEST_F(RmoHelperTest, AnAppendedRowTakesItsKeyFromTheServiceAndLeavesItOutOfTheInsert) {
    TClientDataSet ds;
    H().OpenDataset(&ds, "select * from Stock");
    // The key comes from the service, so the dataset does not let it be typed in.
    ASSERT_TRUE(ds.Fields(0).ReadOnly());
    ds.Append();
    ds.FieldByName("Pmodel").SetAsString("AD620");
    ds.FieldByName("PQuantity").SetAsString("3");
    auto sent = Capture([&] { ds.Post(); });

    // Order matters: the key is requested first, as key column and table joined by a bar, then the
    // insert goes out.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].command, rd::kCmdNextId);
    EXPECT_EQ(sent[0].texts[0], "StockID|stock");
    // The first candidate (StockGUID) is empty: the list starts without a comma.
    EXPECT_EQ(sent[1].texts[0].rfind("insert into stock(Pmodel,", 0), 0u) << sent[1].texts[0];
    EXPECT_EQ(sent[1].texts[0].find("StockID"), std::string::npos) << sent[1].texts[0];
    // The fetched number lands in the dataset's key field although the insert omits that column.
    EXPECT_GT(ds.Fields(0).AsInteger(), 0);
    EXPECT_EQ(Count("select count(*) from Stock where Pmodel='AD620' and PQuantity=3"), 1);
}

TEST_F(RmoHelperTest, ABlobColumnGoesInItsOwnRequestAfterTheUpdate) {
    Exec("create table Pic (PicID int identity(1,1) not null, Name varchar(20) null, Data image null)");
    Exec("insert into Pic(Name) values('logo')");
    TClientDataSet ds;
    H().OpenDataset(&ds, "select * from Pic");
    ds.Edit();
    ds.FieldByName("Name").SetAsString("logo2");
    // The length is given because the bytes contain a zero, where a plain C string would end after
    // four of the six.
    ds.FieldByName("Data").SetAsBytes(std::string("\x89PNG\0\x01", 6));
    auto sent = Capture([&] { ds.Post(); });
    // The hook reports one request, and its text does not mention Data; the stored bytes compared
    // at the end prove that the blob arrived as well.
    ASSERT_EQ(sent.size(), 1u);
    // The blob is the last field: its comma goes with it.
    EXPECT_EQ(sent[0].texts[0], "Update pic Set Name='logo2' where PicID=" + ds.Fields(0).AsString());
    EXPECT_EQ(Scalar("select Name from Pic").text, "logo2");
    EXPECT_EQ(Scalar("select Data from Pic").text, std::string("\x89PNG\0\x01", 6));
}

TEST_F(RmoHelperTest, ADeletedRowIsDeletedByItsKey) {
    TClientDataSet ds;
    H().OpenDataset(&ds, "select StockID,Pmodel from Stock where Pmodel='LM358'");
    const std::string key = ds.Fields(0).AsString();
    // Delete sends its statement at once, with no Post after it.
    auto sent = Capture([&] { ds.Delete(); });
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].texts[0], "delete from stock where StockID=" + key);
    EXPECT_EQ(Count("select count(*) from Stock"), 1);
}

struct UnpostableCase {
    const char* name;
    const char* select;  // nullptr: a dataset that no query filled
    const char* message;
};

// Inherits the whole fixture, so a case gets its own service and its own two rows.
class UnpostableTest : public RmoHelperTest, public ::testing::WithParamInterface<UnpostableCase> {};

TEST_P(UnpostableTest, ThePostIsRefusedWithAMessageAndNothingIsSent) {
    TClientDataSet ds;
    if (GetParam().select) {
        H().OpenDataset(&ds, GetParam().select);
    } else {
        ds.AddFieldDef(rd::MakeFieldDef("StockID", rd::FieldType::Integer));
        ds.AddFieldDef(rd::MakeFieldDef("Pmodel", rd::FieldType::String, 50));
        ds.CreateDataSet();
        // No query ran here, so the dataset is handed to the client directly; it then has fields
        // but no select from which to take a table name.
        H().Client().ReadySqls(&ds);
    }
    ds.Append();
    ds.FieldByName("Pmodel").SetAsString("X");
    // The expected exception is caught inside the action, so Capture still reaches the line that
    // removes its hook.
    auto sent = Capture([&] { EXPECT_THROW(ds.Post(), rd::EAbort); });
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(messages_, std::vector<std::string>{GetParam().message});
    // The new row stays open in the dataset after the refusal, with the typed value neither posted
    // nor discarded.
    EXPECT_EQ(ds.State(), TDataSetState::Insert);
    EXPECT_EQ(Count("select count(*) from Stock"), 2);
}

// The last two selects run on the service and fill the dataset; what fails is the post, which
// cannot work out the table when a tab follows "select" or a line break follows "from".
INSTANTIATE_TEST_SUITE_P(
    Cases, UnpostableTest,
    ::testing::Values(UnpostableCase{"NoSelect", nullptr, rd::kPostNeedsSelect},
                      UnpostableCase{"NoTokenBeforeFrom", "select\tStockID,Pmodel from Stock", rd::kPostSqlError},
                      UnpostableCase{"LineBreakAfterFrom", "select StockID,Pmodel from\r\nStock", rd::kPostSqlError}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RmoHelperTest, ARefusedPostKeepsTheEditAndRaisesTheServiceText) {
    TClientDataSet ds;
    H().OpenDataset(&ds, "select StockID,Pmodel,PProductor from Stock where Pmodel='LM358'");
    ds.Edit();
    // Eighty letters provoke a refusal by the service itself. That gives RemoteError, unlike the
    // EAbort of a post stopped in the client.
    ds.FieldByName("PProductor").SetAsString(std::string(80, 'B'));
    EXPECT_THROW(ds.Post(), rd::RemoteError);
    EXPECT_EQ(ds.State(), TDataSetState::Edit);
    EXPECT_EQ(Scalar("select PProductor from Stock where Pmodel='LM358'").text, "TI");
}

TEST_F(RmoHelperTest, AStatementGoesAsItIsWrittenPercentAndQuotesIncluded) {
    // The caller doubles quotes itself and "%d" is no placeholder: 50%''s %d is stored as 50%'s
    // %d. The result 1 matches the one inserted row.
    EXPECT_EQ(H().ExecAnSql("insert into StockHistory(QryKeyWord,AddUserID) values('50%''s %d',1)"), 1);
    EXPECT_EQ(Scalar("select QryKeyWord from StockHistory").text, "50%'s %d");
}

TEST_F(RmoHelperTest, CollectedStatementsGoAsOneBatch) {
    H().AddBathExecSql("insert into StockHistory(QryKeyWord,AddUserID) values('a',1)");
    H().AddBathExecSql("insert into StockHistory(QryKeyWord,AddUserID) values('b',1)");
    // The result is 1 although two rows are inserted, so it signals success and is no row count.
    auto sent = Capture([&] { EXPECT_EQ(H().BathExec(), 1); });
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].command, rd::kCmdBatchExec);
    EXPECT_EQ(sent[0].texts.size(), 2u);
    EXPECT_EQ(Count("select count(*) from StockHistory"), 2);
    EXPECT_EQ(H().BathExec(), 1) << "an emptied list is an empty batch";
}

TEST_F(RmoHelperTest, ARefusedReloginReturnsMinusOneAndLeavesTheDatasetAlone) {
    TClientDataSet ds;
    H().OpenDataset(&ds, "select StockID,Pmodel from Stock order by StockID");
    // Changes the stored password, so the login the helper repeats after the restart is refused.
    Exec("update UserAccount set UserPwd='0000000000000000' where Username='admin'");
    StopService();
    // Waits until the client has noticed the loss; a call made earlier could still use the old
    // link instead of logging in again.
    ASSERT_TRUE(svctest::Eventually([&] { return H().Client().Socketptr == 0; }));
    StartService();
    EXPECT_EQ(H().ExecAnSql("delete from Stock"), -1);
    EXPECT_EQ(H().BathExecSqls({"delete from Stock"}), -1);
    H().OpenDataset(&ds, "select StockID from Stock where 1=0");
    // The failed open would have given no rows and one field; two of both show that the old
    // content was kept.
    EXPECT_EQ(ds.RecordCount(), 2);
    EXPECT_EQ(ds.FieldCount(), 2);
    EXPECT_EQ(Count("select count(*) from Stock"), 2);
}

TEST_F(RmoHelperTest, ANameIsResolvedBeforeTheLogin) {
    EXPECT_EQ(rd::ResolveHostToIPv4("127.0.0.1"), "127.0.0.1");
    EXPECT_EQ(rd::ResolveHostToIPv4("localhost"), "127.0.0.1");
    EXPECT_TRUE(H().ReConnSvr("localhost", Port(), "admin", "admin"));
    // The client keeps the resolved address, not the name it was given.
    EXPECT_EQ(H().Client().FHost, "127.0.0.1");
}

}  // namespace
