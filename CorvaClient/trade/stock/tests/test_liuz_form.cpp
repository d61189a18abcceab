// The goods-movement query offscreen against a real data service: a user
// who is not an administrator sees only his own movements whatever he
// filters, the filters match from the start, the export quotes values, and
// a movement deleted from the list moves its goods back or is refused.
#include "CorvaClient/foundation/baseform/login_state.h"
#include "CorvaClient/foundation/grid/list_grid.h"
#include "CorvaClient/trade/posting/tests/trade_fixture.h"
#include "CorvaClient/trade/stock/liuz_form.h"
#include "CorvaClient/trade/stock/stock_change_sql.h"
#include "testing/list_steps.h"
#include "remotedata/dataset/client_data_set.h"
#include "remotedata/text/sql_value.h"
#include "remotedata/text/text_codec.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Drives the goods-movement window against a real service and compares what it lists, the
// conditions it sends, the file it exports and the stock it leaves. AddMovement writes records
// straight into stockLD without touching Stock, which is enough for the listing tests; the delete
// test builds real movements with stock::MovementStatements, because it needs goods that can go
// back. Form() builds the window on first use, so a test adds its users and logs in before the
// first Find() or Form(). The window then keeps its filters from one Find() to the next, and
// Models() reads the result of the latest one.
class MovementTest : public tradetest::TradeTest {
protected:
    void TearDown() override {
        // The window goes before the base fixture is torn down; left to the member's destructor,
        // it would outlive everything TradeTest::TearDown takes away.
        form_.reset();
        TradeTest::TearDown();
    }
    void AddMovement(const std::string& model, int userId, const std::string& user, const std::string& from,
                     const std::string& created = {}) {
        // Model and user go between the quotes as they are, so they must hold no apostrophe; the
        // source location is quoted properly and may be A'1. An empty `created` becomes the
        // server's own getdate(). The customer contains a comma on purpose, which the export test
        // relies on.
        Exec(
            "insert into stockLD(Pmodel,PQuantity,StoreLocation,TargetLocation,UserName,AddUserID,CreateTime,Customer) "
            "values('" +
            model + "',5," + rd::SqlQuoted(from) + ",'B-2','" + user + "'," + std::to_string(userId) + "," +
            (created.empty() ? "getdate()" : "'" + created + "'") + ",'客户,甲')");
    }
    TLiuzform& Form() {
        if (!form_) {
            form_ = std::make_unique<TLiuzform>();
            form_->resize(1200, 600);
            form_->show();
        }
        return *form_;
    }
    // Walks the dataset with its cursor, whose record numbers start at 1, and leaves it on the
    // last record. The names are sorted so that a test does not depend on the order in which the
    // service returns them.
    QStringList Models() {
        QStringList models;
        TClientDataSet* ds = Form().Movements();
        for (int r = 0; r < ds->RecordCount(); ++r) {
            ds->SetRecNo(r + 1);
            models << QString::fromStdString(ds->FieldByName("Pmodel").AsString());
        }
        models.sort();
        return models;
    }
    void Find() { QTest::mouseClick(Form().BtnFind, Qt::LeftButton); }
    std::unique_ptr<TLiuzform> form_;
};

TEST_F(MovementTest, AUserWhoIsNoAdministratorSeesOnlyHisMovements) {
    const int li = AddUser("li", "pw", 0);
    AddMovement("ABC123", li, "li", "A-1");
    AddMovement("XABC", li, "li", "A'1");
    // The administrator's row also begins with ABC, so it would turn up in the model search below
    // if the limit to the user's own rows were lost there.
    AddMovement("ABC999", 1, "admin", "A-1");
    LogIn("li", "pw");
    Find();
    EXPECT_EQ(Models(), (QStringList{"ABC123", "XABC"}));
    // Asking for another user's movements does not replace the limit but adds to it: no row
    // belongs to both li and admin, so the list is empty.
    Form().EdtSeller->setCurrentText("admin");
    Find();
    EXPECT_TRUE(Models().isEmpty());
    Form().EdtSeller->setCurrentIndex(0);
    Form().edtProductor->setText("ABC");
    // Return in the model box runs the query without the button. XABC contains ABC but does not
    // begin with it, so only ABC123 is left.
    QTest::keyClick(Form().edtProductor, Qt::Key_Return);
    EXPECT_EQ(Models(), QStringList{"ABC123"});
    Form().edtProductor->clear();
    // The apostrophe has to reach the service doubled, or the statement would break at A'1.
    Form().edtsourcelacation->setText("A'1");
    Find();
    EXPECT_EQ(Models(), QStringList{"XABC"});
}

TEST_F(MovementTest, TheRangeTakesTheWholeLastDayAndEqualDatesTakeEveryDay) {
    const QString today = QDate::currentDate().toString("yyyy-MM-dd");
    // Half a minute before midnight: a range ending at today 00:00:00 would miss this row, so
    // finding it shows that the end date covers its whole day.
    AddMovement("LATE", 1, "admin", "A", today.toStdString() + " 23:59:30");
    AddMovement("OLD", 1, "admin", "A", "2020-01-01 10:00:00");
    Find();
    EXPECT_EQ(Models(), QStringList{"LATE"});
    // The start date now equals the end date, which drops the date condition altogether, so the
    // row of 2020 appears as well.
    Form().datetime1->setDate(QDate::currentDate());
    Find();
    EXPECT_EQ(Models(), (QStringList{"LATE", "OLD"}));
}

TEST_F(MovementTest, TheExportQuotesAValueWithACommaAndNamesItsFile) {
    AddMovement("LM358", 1, "admin", "A");
    Find();
    // Stands in for the file dialog. The answer has no extension, and the window is expected to
    // write list.CSV.
    Form().askExportFile = [&] { return ClientFolder() + "list"; };
    QTest::mouseClick(Form().btnoutput, Qt::LeftButton);
    QFile file(ClientFolder() + "list.CSV");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The export is in the ANSI code page, so it is converted before the comparison with UTF-8
    // text.
    const QString text = QString::fromStdString(rd::Utf8FromAnsi(file.readAll().toStdString()));
    EXPECT_TRUE(text.contains("\"客户,甲\"")) << text.toStdString();
    EXPECT_TRUE(messages.contains("提示|导出完毕"));
    EXPECT_EQ(Count("select count(*) from OperationLog where OperateName='导出货物流动'"), 1);
}

TEST_F(MovementTest, EachFilterAsTypedSendsItsCondition) {
    // Added before the window is built, so that the operator case can find him in EdtSeller.
    AddUser("o'brien", "pw", 0);
    TLiuzform& f = Form();
    const QDate today = QDate::currentDate();
    // Puts every filter back to a known state, a seven-day range included, so that a case's
    // condition comes from what that case typed.
    const auto reset = [&] {
        for (QLineEdit* e : {f.edtProductor, f.edtsourcelacation, f.edttargetlocation}) e->clear();
        for (QComboBox* c : {f.ProductType, f.EdtSeller}) Choose(c, 0);
        f.datetime1->setDate(today.addDays(-7));
        f.datetime2->setDate(today);
    };
    using C = tradetest::FilterCase;
    // Each case pairs an input with the SQL text expected from it. An apostrophe typed once must
    // appear doubled, and model and package end in % for a match from the start, while locations
    // and operator are compared whole. The model case also pins the opening condition,
    // AddUserID>0, which does not narrow the list to one user.
    ExpectFilters(
        f.BtnFind, reset,
        {
            C{"model", [&] { TypeInto(f.edtProductor, "LM'3"); }, "where (AddUserID>0) and pmodel like 'LM''3%'"},
            C{"package",
              [&] {
                  // The same edit box serves both columns: ProductType decides which, and with
                  // index 2 the text is matched against ppackage instead of pmodel.
                  Choose(f.ProductType, 2);
                  TypeInto(f.edtProductor, "SOP'8");
              },
              " and ppackage like 'SOP''8%'"},
            C{"from", [&] { TypeInto(f.edtsourcelacation, "A'1"); }, " and Storelocation='A''1'"},
            C{"to", [&] { TypeInto(f.edttargetlocation, "B'2"); }, " and TargetLocation='B''2'"},
            C{"operator", [&] { Choose(f.EdtSeller, f.EdtSeller->findText("o'brien")); }, " and Username='o''brien'"},
            C{"dates",
              [&] {
                  // The end becomes 23:59:59.997, the last moment of a day that SQL Server's
                  // datetime can hold; .999 would round up to midnight and let in the start of 8
                  // March.
                  f.datetime1->setDate({2024, 3, 1});
                  f.datetime2->setDate({2024, 3, 7});
              },
              " and (Createtime between '2024-03-01' and '2024-03-07 23:59:59.997')"},
        });
}

// A movement deleted from the list moves its goods back in the same batch:
// the row they left gets them again and the row they went to loses them (and
// goes, being empty). When the goods have moved on from there, a row is gone
// or the record does not name its rows, the delete is refused with the
// reason and nothing changes.
TEST_F(MovementTest, ADeletedMovementMovesItsGoodsBackOrIsRefusedWithItsReason) {
    // An empty target means the goods left for a customer and no target row arises. A null
    // `meanwhile` means nobody interferes, and an empty refusal means the delete must succeed.
    struct Case {
        const char* what;
        const char* target;
        std::function<void(int source)> meanwhile;
        const char* refusal;
    };
    const Case cases[] = {
        {"moved to another location", "B-2", nullptr, ""},
        {"sent to a customer", "", nullptr, ""},
        {"sold on from the target", "B-2",
         [this](int) { Exec("update Stock set PQuantity=PQuantity-4 where StoreLocation='B-2'"); },
         "目标位置的库存已有变动，不能删除该流动记录"},
        {"its source row deleted", "B-2",
         [this](int source) { Exec("delete from Stock where StockID=" + std::to_string(source)); },
         "货物原来的库存已被删除，不能删除该流动记录"},
        {"recorded before movements named their rows", "B-2",
         [this](int) { Exec("update stockLD set SourceStockID=null,TargetStockGUID=null"); },
         "该流动记录未记下所动的库存，不能删除"},
        {"deleted by another user meanwhile", "B-2",
         [this](int) {
             // The other user deletes with the same statements as the window. stockLD was emptied
             // for the case, so the highest ID is the movement under test.
             ASSERT_TRUE(road.ExecBatchSql(stock::MovementDeleteStatements(Count("select max(ID) from stockLD"))));
         },
         "流动记录已被删除，请重新查询"},
    };
    svctest::BooksCheck books(DatabaseRows());
    const auto disagreements = [&books] {
        std::string all;
        for (const std::string& line : books.Disagreements()) all += line + "\n";
        return all;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Exec("delete from Stock");
        Exec("delete from stockLD");
        const int source = AddStock({"LM358", "TI", "SOP8", "", "A-1", "GY", "", "", 100, 1.5, 0});
        // Taken anew in each case, after the direct delete and insert, so that the checks below
        // concern the movement and its deletion, not this setup.
        books.TakeOpening();
        stock::MovementLine line;
        line.stockId = source;
        line.model = "LM358";
        line.brand = "TI";
        line.package = "SOP8";
        line.companyCode = "GY";
        line.fromLocation = "A-1";
        line.targetLocation = c.target;
        line.quantity = 10;
        line.unitPrice = 2;
        ASSERT_TRUE(road.ExecBatchSql(
            stock::MovementStatements(line, {"客户甲", "", "", "", "", QDate::currentDate(), 1, "admin"})));
        EXPECT_DOUBLE_EQ(StockQuantity(source), 90);
        // Ten of the 100 pieces leave, so 90 stay; a B-2 row of 10 appears unless the target is
        // empty.
        EXPECT_EQ(Count("select count(*) from Stock where StoreLocation='B-2' and PQuantity=10"),
                  *c.target ? 1 : 0);
        EXPECT_EQ(disagreements(), "") << "after the movement";

        // The user lists the movement and marks it; meanwhile things happen.
        Find();
        ASSERT_EQ(Form().Movements()->RecordCount(), 1);
        gui_test::ClickRows(Form().DBGridEh1, {0});
        // Runs after the window has listed and marked the record, so the delete starts from an
        // outdated view.
        if (c.meanwhile) c.meanwhile(source);
        // Taken after the interference, since a refusal must preserve what the other user left.
        // When 4 pieces were sold on, that is two rows with 90 + 6 = 96 pieces.
        const std::string stockBefore = Text("select count(*) from Stock").toStdString() + "/" +
                                        Text("select sum(PQuantity) from Stock").toStdString();
        const std::int64_t recordsBefore = Count("select count(*) from stockLD");
        messages.clear();
        QTest::mouseClick(Form().btndelete, Qt::LeftButton);
        // On success the 10 pieces return to the source, 90 + 10 = 100, and a B-2 row, now empty,
        // disappears.
        if (!*c.refusal) {
            EXPECT_DOUBLE_EQ(StockQuantity(source), 100);
            EXPECT_EQ(Count("select count(*) from Stock"), 1) << "the row the movement made goes with it";
            EXPECT_EQ(Count("select count(*) from stockLD"), 0);
            EXPECT_EQ(disagreements(), "") << "after the delete";
            continue;
        }
        EXPECT_TRUE(messages.contains(QStringLiteral("错误|删除失败：") + QString::fromUtf8(c.refusal)))
            << messages.join("\n").toStdString();
        EXPECT_EQ(Text("select count(*) from Stock").toStdString() + "/" +
                      Text("select sum(PQuantity) from Stock").toStdString(),
                  stockBefore);
        // One record normally, but none where the other user had already deleted it.
        EXPECT_EQ(Count("select count(*) from stockLD"), recordsBefore);
    }
}

}  // namespace
