// The log viewer's and the caption editor's statements, as text and
// against a real data service.
#include "CorvaClient/office/log/log_sql.h"

#include "CorvaClient/foundation/baseform/baseform.h"
#include "remotedata/dataset/client_data_set.h"
#include "testing/shell_fixture.h"

namespace {

using namespace oplog;

// A one-day period becomes a half-open range that ends at the next midnight, so 2024-05-01 to
// 2024-05-01 gives Createtime<'2024-05-02'. The quote in o'neil is doubled to keep it inside the
// SQL literal.
TEST(LogSql, QueryOfAPeriodAndAnOperator) {
    EXPECT_EQ(LogQuerySql(QDate(2024, 5, 1), QDate(2024, 5, 1), "o'neil"),
              "select [LogID],[UserName],[CreateTime],[OperateName],(case OperateType when 0 then '系统' when 1 then "
              "'新增' when  2 then '修改' when 3 then '删除' end)OperateType,[RequestIP],'点击查看' Detail from "
              "OperationLog  where (Createtime>='2024-05-01' and Createtime<'2024-05-02') and UserName='o''neil' "
              "order by Createtime desc");
    // An empty operator drops the UserName condition instead of asking for rows with an empty
    // name.
    EXPECT_FALSE(LogQuerySql(QDate(2024, 5, 1), QDate(2024, 5, 1), "").contains("UserName="));
}

TEST(LogSql, DetailTextBreaksTheLinesAtSemicolons) {
    EXPECT_EQ(LogDetailText("a;b", "c"), "原内容：a\rb\r\n新内容：c");
}

TEST(LogSql, DeleteNamesTheRowsAndTheirPeriod) {
    // The rows come newest first, as the viewer lists them. The ids keep that order, while the
    // text must still name the earlier time before the later one.
    const QList<ListedLog> rows = {{9, QDateTime(QDate(2024, 5, 2), QTime(8, 0))},
                                   {4, QDateTime(QDate(2024, 5, 1), QTime(7, 30, 5))}};
    EXPECT_EQ(LogDeleteStatements(rows), QStringList{"delete from OperationLog where LogID in (9,4)"});
    EXPECT_EQ(LogDeleteText(rows), "2条日志，时间2024-05-01 07:30:05至2024-05-02 08:00:00;LogID:9,4");
}

// An empty subclass is enough to run ExecBatchSql without opening a window.
class Road : public Tbaseform {};

class LogSqlTest : public shelltest::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        LogIn();
    }
};

TEST_F(LogSqlTest, TheLastDayIsListedToItsLastSecondNewestFirst) {
    const QDate day(2024, 5, 1);
    // The four times straddle both ends of the day: the second before it, its first second, a time
    // in its last minute and the next midnight. OperateName repeats the time, so the listed names
    // show which rows passed.
    for (const char* at : {"2024-04-30 23:59:59", "2024-05-01 00:00:00", "2024-05-01 23:59:30", "2024-05-02 00:00:00"})
        Exec(std::string("insert into OperationLog(UserName,OperateName,CreateTime,OperateType) values('li','") + at +
             "','" + at + "',1)");
    Exec("insert into OperationLog(UserName,OperateName,CreateTime,OperateType) values('o''neil','x','2024-05-01 "
         "12:00:00',3)");
    EXPECT_EQ(Column(LogQuerySql(day, day, "li"), "OperateName"),
              (QStringList{"2024-05-01 23:59:30", "2024-05-01 00:00:00"}));
    EXPECT_EQ(Column(LogQuerySql(day, day, "o'neil"), "OperateType"), QStringList{"删除"});
}

TEST_F(LogSqlTest, ACaptionOfATakenSourceTextIsRefusedWithAMessage) {
    Road road;
    ASSERT_TRUE(road.ExecBatchSql(CaptionInsertStatements("编码", "代码")));
    try {
        // The trailing blank must not make this a new source text, so the batch has to throw and
        // the next line is reached only when it does not.
        road.ExecBatchSql(CaptionInsertStatements("编码 ", "号码"));
        ADD_FAILURE() << "a taken source text was stored";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), kCaptionTaken);
    }
    // Only the first caption is left, so the refused batch stored nothing.
    EXPECT_EQ(Count("select count(*) from tbl_field"), 1);
}

}  // namespace
