// The dispatcher's commands and their reply bytes, against a real service.
#include "remotedata/dataset/data_packet.h"
#include "service/rmodb_svr.h"
#include "remotedata/protocol/protocol.h"
#include "testing/service_fixture.h"
#include "testing/test_client.h"
#include "remotedata/text/text_codec.h"
#include "remotedata/transport/wire.h"
#include "testing/temp_folder.h"

#include <thread>

using svctest::TestClient;

namespace {

// The four bytes of a status or length as they travel, highest byte first, so that a reply can be
// compared byte for byte: 1 gives 00 00 00 01.
std::string Int32Bytes(std::int32_t v) {
    std::string s;
    rd::PutInt32BE(s, v);
    return s;
}

// Each test starts logged in and with an empty Part table. Only ID is mandatory there, so a test
// may insert a row by its ID alone.
class CommandTest : public svctest::LoggedInServiceTest {
protected:
    void SetUp() override {
        LoggedInServiceTest::SetUp();
        ASSERT_EQ(C().Exec("create table Part (ID int not null, Model varchar(50) null, Qty decimal(18,4) null)"), 1);
    }
};

TEST_F(CommandTest, AStatementAnswersExactlyTheStatusOne) {
    // Sent as a raw frame and read back as four raw bytes, so that the comparison is with the
    // reply itself and not with what a client helper makes of it.
    C().Send(rd::TextFrame(1, "insert into Part(ID,Model,Qty) values(1,'LM358',10)"));
    EXPECT_EQ(C().ReadRaw(4), Int32Bytes(1));
    EXPECT_EQ(Count("select count(*) from Part"), 1);
}

TEST_F(CommandTest, AFailingStatementAnswersMinusOneAndTheEngineMessage) {
    std::string error;
    EXPECT_EQ(C().Exec("insert into NoSuchTable values(1)", &error), -1);
    EXPECT_NE(error.find("NoSuchTable"), std::string::npos) << error;
    // The connection goes on with its next request.
    EXPECT_EQ(C().Exec("select 1"), 1);
}

TEST_F(CommandTest, AQueryAnswersOneAndItsRowsAsADataPacket) {
    ASSERT_EQ(C().Exec("insert into Part(ID,Model,Qty) values(7,'NE555',2.5)"), 1);
    auto bytes = C().Query("select ID, Model, Qty from Part");
    ASSERT_TRUE(bytes);
    auto packet = rd::DecodeDataPacket(*bytes);
    ASSERT_EQ(packet.fields.size(), 3u);
    EXPECT_EQ(packet.fields[1].name, "Model");
    EXPECT_EQ(packet.fields[1].type, rd::FieldType::String);
    EXPECT_EQ(packet.fields[1].size, 50);
    EXPECT_EQ(packet.fields[2].type, rd::FieldType::BCD);
    ASSERT_EQ(packet.rows.size(), 1u);
    EXPECT_EQ(packet.rows[0][0].ToInt64(), 7);
    EXPECT_EQ(packet.rows[0][1].text(), "NE555");
    // A decimal is compared as a whole number of units at the given scale: 2.5 with four decimals
    // is 25000 units.
    EXPECT_EQ(packet.rows[0][2].ToDecimal(4).units, 25000);
}

TEST_F(CommandTest, AQueryWithoutRowsStillCarriesItsColumns) {
    auto bytes = C().Query("select ID, Model from Part where ID < 0");
    ASSERT_TRUE(bytes);
    auto packet = rd::DecodeDataPacket(*bytes);
    EXPECT_EQ(packet.fields.size(), 2u);
    EXPECT_TRUE(packet.rows.empty());
}

struct FailingCommand {
    const char* name;
    rd::Command command;
};

// The same failing text goes through each command of the list below, so all of them have to answer
// with -1 and the message, whether they normally return rows or only a status.
class FailingCommandTest : public CommandTest, public ::testing::WithParamInterface<FailingCommand> {};

TEST_P(FailingCommandTest, AnswersTheErrorReplyLogsItAndTheConnectionGoesOn) {
    C().Send(rd::TextFrame(GetParam().command, "select Model from NoSuchTable"));
    std::string error;
    EXPECT_EQ(C().Status(&error), -1);
    EXPECT_NE(error.find("NoSuchTable"), std::string::npos) << error;
    // The log has to hold the very text that the client received, not just some entry about the
    // failure.
    EXPECT_NE(rdtest::ReadFileBytes(folder_ / "Error.log.log").find(error), std::string::npos);
    EXPECT_EQ(C().Exec("select 1"), 1);
}

INSTANTIATE_TEST_SUITE_P(Commands, FailingCommandTest,
                         ::testing::Values(FailingCommand{"ExecSql", rd::kCmdExecSql},
                                           FailingCommand{"OpenDataSet", rd::kCmdOpenDataSet},
                                           FailingCommand{"ExecProc", rd::kCmdExecProc},
                                           FailingCommand{"ExecProcRows", rd::kCmdExecProcRows}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CommandTest, Command1102AnswersItsFixedErrorText) {
    C().Send(rd::TextFrame(1102, "anything"));
    // The whole reply is the status -1, the length in bytes and the text. The text has eight
    // characters of two bytes each in the ANSI code page, hence 16.
    std::string expected = Int32Bytes(-1) + Int32Bytes(16) + rd::AnsiFromUtf8("命令没有正常处理");
    EXPECT_EQ(C().ReadRaw(expected.size()), expected);
}

TEST_F(CommandTest, KeepAliveUnknownAndIgnoredCommandsGetNoReply) {
    // If any of these answered, the next bytes would not be the reply of the
    // last request.
    C().Send(rd::BareFrame(4));
    C().Send(rd::BareFrame(3));
    C().Send(rd::BareFrame(12345));
    C().Send(rd::BareFrame(-1));
    C().Send(rd::TextFrame(1, "insert into Part(ID) values(42)"));
    EXPECT_EQ(C().ReadRaw(4), Int32Bytes(1));
    EXPECT_EQ(Count("select count(*) from Part"), 1);
}

TEST_F(CommandTest, ABatchWhoseSecondLineFailsLeavesNothingApplied) {
    std::string error;
    // The first and third lines are valid by themselves, so a count of zero below shows that the
    // first was undone and the third left no row.
    EXPECT_EQ(C().Batch({"insert into Part(ID) values(1)", "insert into Nowhere(ID) values(2)",
                         "insert into Part(ID) values(3)"},
                        &error),
              -1);
    EXPECT_NE(error.find("Nowhere"), std::string::npos) << error;
    EXPECT_EQ(Count("select count(*) from Part"), 0);
    // The reply was the error reply alone: the next request reads its own.
    C().Send(rd::TextFrame(1, "insert into Part(ID) values(9)"));
    EXPECT_EQ(C().ReadRaw(4), Int32Bytes(1));
}

TEST_F(CommandTest, ABatchAppliesAllItsLinesOrAnEmptyOneJustAnswersOne) {
    // The empty line in the middle does no harm, and the update already sees the row that the
    // first line of the same batch inserted.
    EXPECT_EQ(C().Batch({"insert into Part(ID) values(1)", "", "update Part set Qty=5 where ID=1"}), 1);
    EXPECT_EQ(Count("select count(*) from Part where Qty=5"), 1);
    EXPECT_EQ(C().Batch({}), 1);
}

TEST_F(CommandTest, ADamagedBatchBlockIsAnErrorReplyAndTheConnectionGoesOn) {
    std::string fields;
    rd::ByteWriter w;
    // Fifteen bytes: eight of binary data and the seven letters. The length is given because the
    // literal contains NUL bytes. The block around them is well formed, so only its content is
    // damaged and the service still finds the start of the next request.
    w.Block(std::string("\x10\x00\x00\x00\x00\x00\x00\x00garbage", 15));
    C().Send(rd::Frame(110, w.Data()));
    EXPECT_EQ(C().Status(), -1);
    EXPECT_EQ(C().Exec("select 1"), 1);
}

TEST_F(CommandTest, NextIdCountsPerTableInAnyLetterCaseAndNeverReusesAnId) {
    // The count goes by the table: the second call names a column that Part does not have, and the
    // table in capitals, and still gets 2.
    EXPECT_EQ(C().NextId("ID|Part"), 1);
    EXPECT_EQ(C().NextId("Other|PART"), 2);
    // Rows written meanwhile by other means are seen.
    ASSERT_EQ(C().Exec("insert into Part(ID) values(40)"), 1);
    // The row with 40 is ahead of the count, which stood at 2, so the next id is 41. The call
    // after it gives 42 although no row with 41 was inserted.
    EXPECT_EQ(C().NextId("ID|part"), 41);
    EXPECT_EQ(C().NextId("ID|part"), 42);
    ASSERT_EQ(C().Exec("create table Other (Num int null)"), 1);
    // Other was only a column name in the call above. As a table it has a count of its own, which
    // starts at 1 because the table is empty.
    EXPECT_EQ(C().NextId("Num|Other"), 1);
}

TEST_F(CommandTest, NextIdRefusesNamesThatAreNotPlainIdentifiers) {
    // The first two texts carry SQL along with a name, the next two lack one side of the bar, and
    // the last has no bar at all.
    for (const char* text : {"ID|Part; drop table Part", "ID) from Part--|Part", "ID|", "|Part", "ID Part"}) {
        std::string error;
        EXPECT_EQ(C().NextId(text, &error), -1) << text;
        EXPECT_FALSE(error.empty());
    }
    // Still listed among the system objects, so the drop in the first text was not run.
    EXPECT_EQ(Count("select count(*) from sysobjects where name='Part'"), 1);
    std::string error;
    EXPECT_EQ(C().NextId("ID|NoSuchTable", &error), -1);
}

TEST_F(CommandTest, ATransactionLeftOpenIsRolledBackWithAnErrorReply) {
    std::string error;
    // The insert is valid and would succeed alone; the transaction that is still open at the end
    // of the request is what turns the answer into -1.
    EXPECT_EQ(C().Exec("begin tran insert into Part(ID) values(5)", &error), -1);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(Count("select count(*) from Part"), 0);
    // Nobody holds the write lock: another client writes at once.
    TestClient other(Port());
    ASSERT_EQ(other.Login("admin", "admin"), 1001);
    EXPECT_EQ(other.Exec("insert into Part(ID) values(6)"), 1);
}

TEST_F(CommandTest, AStoredProcedureCallRunsInItsOwnTransaction) {
    // The text is a plain insert without a begin or commit of its own, so the row found afterwards
    // shows that the command's transaction was committed.
    C().Send(rd::TextFrame(1010, "insert into Part(ID) values(11)"));
    EXPECT_EQ(C().ReadRaw(4), Int32Bytes(1));
    EXPECT_EQ(Count("select count(*) from Part where ID=11"), 1);
}

TEST_F(CommandTest, AProcedureThatReturnsRowsAnswersLikeAQuery) {
    ASSERT_EQ(C().Exec("insert into Part(ID,Model) values(3,'TL431')"), 1);
    // The reply is read in the order of a query's reply: the status first, then the compressed
    // block with the data packet.
    C().Send(rd::TextFrame(1011, "select Model from Part"));
    ASSERT_EQ(C().Status(), 1);
    auto packet = rd::DecodeDataPacket(C().ReadZipBlock());
    ASSERT_EQ(packet.rows.size(), 1u);
    EXPECT_EQ(packet.rows[0][0].text(), "TL431");
}

TEST_F(CommandTest, PoolEntriesAreReusedOnceFree) {
    // Each request waits for its reply before the next is sent, so one entry is enough for all of
    // them, including the create table of SetUp.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(C().Exec("select 1"), 1);
    EXPECT_EQ(service_->Server()->DBPoolsMM().Size(), 1u);
}

TEST_F(CommandTest, ABinaryValueIsStoredThroughItsParameter) {
    ASSERT_EQ(C().Exec("create table Pic (ID int not null, Data image null)"), 1);
    ASSERT_EQ(C().Exec("insert into Pic(ID) values(1)"), 1);
    // The length of 11 keeps the NUL at the front, which would otherwise end the text at once. The
    // space matters too: without it the b would be read as another digit of the hexadecimal
    // escape.
    std::string blob("\x00\x01\xff\x7f binary", 11);
    // The statement names only the parameter :Pbob, and the bytes travel beside it in the frame,
    // so they need no quoting.
    C().Send(rd::BlobUpdateFrame("update Pic set Data=:Pbob where ID=1", blob));
    EXPECT_EQ(C().ReadRaw(4), Int32Bytes(1));
    EXPECT_EQ(Scalar("select Data from Pic where ID=1").text, blob);
    C().Send(rd::BlobUpdateFrame("update NoPic set Data=:Pbob", blob));
    EXPECT_EQ(C().Status(), -1);
}

TEST_F(CommandTest, PooledCommandsThatWaitDoNotHoldUpTheWorker) {
    TestClient a(Port()), b(Port());
    ASSERT_EQ(a.Login("admin", "admin"), 1001);
    ASSERT_EQ(b.Login("admin", "admin"), 1001);
    // Another writer holds the database's write lock, so the two clients'
    // statements wait on their pool entries...
    auto holder = service_->DataModel()->Database()->OpenSession();
    // The row with 1000 stays unseen by others until the commit, which is why the next id below is
    // 1 and not 1001.
    holder->Begin();
    holder->Execute("insert into Part(ID) values(1000)");
    a.Send(rd::TextFrame(1, "insert into Part(ID) values(1)"));
    b.Send(rd::TextFrame(1, "insert into Part(ID) values(2)"));
    // Without this wait the next id could be asked for before either statement had reached its
    // entry, and its answer would prove nothing.
    EXPECT_TRUE(svctest::Eventually([&] { return service_->Server()->DBPoolsMM().Size() >= 2; }));
    // ...while the worker goes on: a third client's next id is answered.
    EXPECT_EQ(C().NextId("ID|Part"), 1);
    // Neither statement has got through yet.
    EXPECT_EQ(Count("select count(*) from Part"), 0);
    // The commit releases the write lock, and only then can the two waiting statements finish and
    // answer.
    holder->Commit();
    EXPECT_EQ(a.Status(), 1);
    EXPECT_EQ(b.Status(), 1);
    // One row from the holder and one from each of the two clients.
    EXPECT_EQ(Count("select count(*) from Part"), 3);
}

TEST_F(CommandTest, TwoClientsQueryInParallelOnTwoPoolEntries) {
    for (int i = 0; i < 200; ++i) ASSERT_EQ(C().Exec("insert into Part(ID) values(" + std::to_string(i) + ")"), 1);
    auto run = [this] {
        TestClient c(Port());
        // A failed ASSERT leaves only this lambda, so its thread still ends and the joins below
        // still return.
        ASSERT_EQ(c.Login("admin", "admin"), 1001);
        for (int i = 0; i < 20; ++i) {
            // The join pairs 200 rows with 200 rows, and since each ID occurs once, exactly 200 of
            // the pairs match.
            auto rows = c.Query("select a.ID from Part a, Part b where a.ID = b.ID");
            ASSERT_TRUE(rows);
            EXPECT_EQ(rd::DecodeDataPacket(*rows).rows.size(), 200u);
        }
    };
    std::thread a(run), b(run);
    // The worker's own commands go on meanwhile.
    for (int i = 0; i < 20; ++i) EXPECT_GT(C().NextId("ID|Part"), 0);
    a.join();
    b.join();
    // Entries are reused: never more than the commands that ran at once.
    EXPECT_LE(service_->Server()->DBPoolsMM().Size(), 3u);
    // Two query threads and the main connection give the bound of three above. After the joins
    // every reply has been read, so no entry may still be taken.
    EXPECT_EQ(service_->Server()->DBPoolsMM().InUse(), 0u);
}

}  // namespace
