// The stock query window offscreen against a real data service: searching
// with two key lines, a single row opening its detail, hidden columns for a
// user without the right, warning colours, the selection sum, the key box,
// the CSV export, and the ribbon of the main window opening it.
#include "CorvaClient/trade/stock/tests/stock_fixture.h"

#include "remotedata/dataset/client_data_set.h"
#include "CorvaClient/foundation/grid/list_grid.h"
#include "CorvaClient/foundation/baseform/baseform_show.h"
#include "CorvaClient/foundation/baseform/login_state.h"
#include "CorvaClient/shell/main_form.h"
#include "CorvaClient/foundation/modules/main_services.h"
#include "CorvaClient/foundation/modules/module_registry.h"
#include "CorvaClient/trade/stock/stock_common.h"
#include "remotedata/protocol/rmo_helper.h"
#include "remotedata/text/text_codec.h"
#include "testing/list_steps.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QHeaderView>
#include <QTimer>
#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>

namespace {

using stocktest::Row;

// Tests in this class fill the stock with AddStock, type keys and search through RunQuery, then
// check what the window holds in Stock() and GridStock against what the service wrote to its own
// tables. Query() gives the window under test, so options such as Keyradio are set on it before
// RunQuery.
class StockQryFormTest : public stocktest::StockTest {
protected:
    // Sorted, so a comparison does not depend on the order the service returns the rows in.
    // Repeated models stay in the list, so a row returned twice fails the comparison.
    QStringList Models() {
        QStringList models;
        TClientDataSet* ds = Query().Stock();
        for (int r = 0; r < ds->RecordCount(); ++r) models << stock::FieldText(*ds, r, "PModel");
        models.sort();
        return models;
    }
    // LM358 and NE555 in stock, each on one line of a sales order.
    void AddTwoPartsSoldOnce() {
        AddStock({"LM358", "TI", "SOP8", 5});
        AddStock({"NE555", "ST", "DIP8", 5});
        // The order head comes first, and both lines below carry its GUID {D1}. That shared value
        // is what ties each part to one sale.
        Exec("insert into SalesOrder(SalesOrderGUID,OrderCode,AddUserID,CreateTime) values('{D1}','SD1',1,getdate())");
        Exec(
            "insert into SalesOrderDetail(SalesOrderDetailGUID,SalesOrderGUID,PModel,PProductor,PPackage,PQuantity) "
            "values(newid(),'{D1}','LM358','TI','SOP8',2),(newid(),'{D1}','NE555','ST','DIP8',2)");
    }
};

TEST_F(StockQryFormTest, TwoKeyLinesFindBothModelsAndAreRemembered) {
    const auto parts = stocktest::LoadParts(50);
    for (const auto& p : parts) AddStock({p.model, p.brand, p.package, 3});
    Query().Keyradio->setChecked(true);
    // The empty line between the two models must count as no key: the history below is expected to
    // grow by two rows, not three.
    RunQuery(QString::fromStdString(parts[10].model) + "\n\n" + QString::fromStdString(parts[20].model));
    // The expected list is worked out by prefix instead of being just the two models, because
    // others among the 50 parts may begin with the same text. An exact list would then be too
    // short.
    QStringList expected;
    for (const auto& p : parts)
        if (p.model.rfind(parts[10].model, 0) == 0 || p.model.rfind(parts[20].model, 0) == 0)
            expected << QString::fromStdString(p.model);
    expected.sort();
    EXPECT_EQ(Models(), expected);
    // History is kept per key line and the operation log per search, so one search with two keys
    // gives 2 and 1.
    EXPECT_EQ(Count("select count(*) from StockHistory"), 2);
    EXPECT_EQ(Count("select count(*) from OperationLog where OperateName='库存查询'"), 1);
    EXPECT_EQ(Query().KeyMemo->HistoryItems().size(), 2);
}

TEST_F(StockQryFormTest, ASingleRowOpensItsDetailWithItsSales) {
    AddTwoPartsSoldOnce();
    RunQuery("LM358");
    ASSERT_EQ(Query().Stock()->RecordCount(), 1);
    EXPECT_TRUE(Query().GridStock->IsDetailOpen());
    // The dataset is fetched by name from the client's pool, the same place the window's detail
    // panel gets its sales from, so the test sees what the panel loaded.
    TClientDataSet* sales = ClientDBMrg->GetAnQuery("qrydetailsell");
    // The detail is loaded after RunQuery has returned, so events have to be processed until the
    // dataset opens. It is an ASSERT because the record count below means nothing on a closed
    // dataset.
    ASSERT_TRUE(svctest::Eventually([&] {
        QCoreApplication::processEvents();
        return sales->Active();
    }));
    EXPECT_EQ(sales->RecordCount(), 1);

    // An empty key sets no condition, so both parts come back and the single-row case no longer
    // applies.
    RunQuery("");
    EXPECT_EQ(Query().Stock()->RecordCount(), 2);
}

TEST_F(StockQryFormTest, SixKeyLinesCostTwoRequests) {
    AddFixtureStock(20);
    Query();  // shown: its captions and hidden columns are read
    int requests = 0;
    // The callback holds a reference to the local counter. It has to be removed before the test
    // ends, or a later request would write to a variable that is gone.
    helper->SetOnSend([&](const rd::SentRequest&) { ++requests; });
    RunQuery("LM\nNE\nAD\nTL\nBC\nST");
    helper->SetOnSend(nullptr);
    // Six keys still have to add six history rows and one log row, so a limit of two requests
    // rules out sending one request per key.
    EXPECT_LE(requests, 2);
    EXPECT_EQ(Count("select count(*) from StockHistory"), 6);
    EXPECT_EQ(Count("select count(*) from OperationLog where OperateName='库存查询'"), 1);
}

TEST_F(StockQryFormTest, TheDetailFollowsTheCurrentRowAndANewSearch) {
    AddTwoPartsSoldOnce();
    TClientDataSet* sales = ClientDBMrg->GetAnQuery("qrydetailsell");
    // Waits until the panel's timer has stopped, then gives the model of the first sale. A closed
    // or empty dataset gives an empty string, so "no detail" can be compared like a model.
    auto detailModel = [&] {
        // The panel loads from its timer.
        svctest::Eventually([&] {
            QCoreApplication::processEvents();
            return !Query().tmrshowdetail->isActive();
        });
        return sales->Active() && sales->RecordCount() > 0 ? stock::FieldText(*sales, 0, "pmodel") : QString();
    };
    RunQuery("");
    auto& grid = *Query().GridStock;
    // The sort fixes the rows used below: LM358 is row 0 and NE555 is row 1.
    grid.SortBy({{"PModel", false}});
    grid.View()->setCurrentIndex(grid.Model()->index(0, 1));
    grid.OpenDetail();
    EXPECT_EQ(detailModel(), "LM358");
    // Takes the column lying two pixels from the header's left edge, which is a visible one. A
    // fixed column number could be a hidden column, which has no rectangle to click.
    const int column = grid.View()->horizontalHeader()->logicalIndexAt(2);
    QTest::mouseClick(grid.View()->viewport(), Qt::LeftButton, {},
                      grid.View()->visualRect(grid.Model()->index(1, column)).center());
    EXPECT_EQ(detailModel(), "NE555");
    // A search that finds nothing leaves no detail of a row that is gone.
    RunQuery("NOSUCHPART");
    EXPECT_EQ(detailModel(), "");
}

TEST_F(StockQryFormTest, ColumnsWithoutTheRightStayHidden) {
    AddStock({"LM358", "TI", "SOP8", 5, 1.5, 2.5, "GY1"});
    const int clerk = AddUser("clerk", "pw", 0);
    (void)clerk;
    LogIn("clerk", "pw");
    // PPrice is the one column granted here. TotalMoney has to stay hidden along with PCostPrice,
    // because it is cost times quantity and would give the cost away.
    GridColumnList = QStringList{"PPrice"};
    RunQuery("LM358");
    const QStringList shown = Query().GridStock->VisibleFields();
    EXPECT_FALSE(shown.contains("PCostPrice"));
    EXPECT_FALSE(shown.contains("TotalMoney"));
    EXPECT_FALSE(shown.contains("CompanyCode"));
    EXPECT_FALSE(shown.contains("phone"));
    EXPECT_TRUE(shown.contains("PPrice"));

    // Nor does the export carry them.
    const QString file = ClientFolder() + "out.csv";
    // Stands in for the question about the file name, so the export runs without a dialog. The
    // lambda refers to the local path and is valid only within this test.
    Query().askExportFile = [&] { return file; };
    Query().actqryOutputStockExecute();
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The export is written in the ANSI code page, so it is converted to UTF-8 first. Without that
    // the Chinese heading could not match, and its absence would prove nothing.
    const QString text = QString::fromStdString(rd::Utf8FromAnsi(f.readAll().toStdString()));
    // Looks for the cost column by its heading and for the supplier code by its value, GY1.
    EXPECT_FALSE(text.contains("成本价"));
    EXPECT_FALSE(text.contains("GY1"));
    EXPECT_TRUE(messages.contains("提示|导出完毕"));
}

TEST_F(StockQryFormTest, ColumnsTheDepartmentHidesStayHiddenAfterEverySearch) {
    AddStock({"LM358", "TI", "SOP8", 5, 1.5, 2.5, "GY1"});
    const int depart = 7;
    Exec("insert into User2Depart(DepartID,UserID) values(" + std::to_string(depart) + ",1)");
    // A key is the form's name followed by the field's name, all in lower case: stockqryform and
    // pmemo give stockqryformpmemo.
    for (const char* key : {"stockqryformpmemo", "stockqryformpcostprice"})
        Exec("insert into HideColumn(DepartID,ColName) values(" + std::to_string(depart) + ",'" + key + "')");
    // Dropped after the rows are inserted, so that the next search reads them and does not use a
    // list loaded earlier.
    HiddenColumnList.reset();
    // The second pass shows that repeating the search does not bring the hidden columns back.
    for (int search = 0; search < 2; ++search) {
        RunQuery("LM358");
        const QStringList shown = Query().GridStock->VisibleFields();
        EXPECT_FALSE(shown.contains("PMemo")) << search;
        EXPECT_FALSE(shown.contains("PCostPrice")) << search;
        EXPECT_FALSE(shown.contains("TotalMoney")) << "the amount goes with the cost";
        EXPECT_TRUE(shown.contains("PPrice")) << search;
    }
}

TEST_F(StockQryFormTest, WarningRowsAndSelectionSum) {
    // A-LOW has 5 in stock against the 10 in its last value and B-NEG is below zero, so both are
    // expected in red. C-OK meets neither case and has no background colour.
    AddStock({"A-LOW", "TI", "", 5, 0, 0, "", "", "", "", 10});
    AddStock({"B-NEG", "TI", "", -1});
    AddStock({"C-OK", "TI", "", 1000.5});
    RunQuery("");
    auto& grid = *Query().GridStock;
    grid.SortBy({{"PModel", false}});
    auto background = [&](int row) {
        return grid.Model()->data(grid.Model()->index(row, 1), Qt::BackgroundRole).value<QColor>();
    };
    EXPECT_EQ(background(0), QColor(255, 0, 0));
    EXPECT_EQ(background(1), QColor(255, 0, 0));
    EXPECT_FALSE(background(2).isValid());
    // The grid shows the quantity formatted; the sum reads the values.
    EXPECT_EQ(grid.Model()->data(grid.Model()->index(2, 2)).toString(), "1,001");
    // The click signal is sent by hand once the rows are selected. The values give 5 + 1000.5 =
    // 1005.5, whereas adding the displayed texts, 5 and 1,001, would give 1006.
    grid.SelectRows({0, 2});
    emit grid.clicked();
    EXPECT_EQ(Query().lblsum->text(), "数量求和：1005.5");
}

// The sum is of the rows marked now: a new search marks none, and the rows
// summed before may hold other quantities by then.
TEST_F(StockQryFormTest, ANewSearchClearsTheSumOfTheRowsMarkedBefore) {
    AddStock({"LM358", "TI", "", 5});
    AddStock({"LM393", "TI", "", 7});
    RunQuery("LM3");
    gui_test::ClickRows(Query().GridStock, {0, 1});
    ASSERT_EQ(Query().lblsum->text(), "数量求和：12");
    RunQuery("LM3");
    EXPECT_EQ(Query().lblsum->text(), "");
}

TEST_F(StockQryFormTest, KeyBoxKeepsSixLinesAndEnterSearches) {
    AddStock({"LM358", "TI", "", 1});
    // Seven lines are one too many, and the line dropped is the first, not the last one entered.
    Query().KeyMemo->setPlainText("1\n2\n3\n4\n5\n6\n7");
    EXPECT_EQ(Query().KeyMemo->toPlainText(), "2\n3\n4\n5\n6\n7");
    Query().KeyMemo->setPlainText("LM358");
    // Return starts the search and must not reach the text as a line break, which the last check
    // would show.
    QTest::keyClick(Query().KeyMemo, Qt::Key_Return);
    EXPECT_EQ(Query().Stock()->RecordCount(), 1);
    EXPECT_EQ(Query().KeyMemo->toPlainText(), "LM358");
}

// The main window's services as far as the stock query uses them.
class Services : public MainWindowServices {
public:
    void PrintExpress(const QString&, const QString&, const QString&, const QString&, const QString&, const QString&,
                      const QString&, const QString&) override {}
    bool Sendpic(const QString&) override { return false; }
    bool RecvPic(const QString&) override { return false; }
    // Records each call in order, so a test can check both the site number and the key passed on.
    void Go2Netpmodel(int Netid, const QString& pmodel) override { sites << qMakePair(Netid, pmodel); }
    QAction* Action(const QString&) const override { return nullptr; }
    void RunAction(const QString&) override {}
    QList<QPair<int, QString>> sites;
};

TEST_F(StockQryFormTest, WithoutMyStockOnlyTheMarketplaceOpens) {
    Services services;
    // The previous services are kept and put back straight after the search, because the global
    // pointer would otherwise outlive the local object.
    MainWindowServices* before = MainServices();
    SetMainServices(&services);
    Query().chkmystock->setChecked(false);
    Query().chkhqew->setChecked(true);
    RunQuery(" LM358 \nNE555");
    SetMainServices(before);
    // Of the two key lines only the first is passed on, with its spaces trimmed. The stock dataset
    // stays closed and nothing is logged, so no stock search took place.
    EXPECT_EQ(services.sites, (QList<QPair<int, QString>>{{2, "LM358"}}));
    EXPECT_FALSE(Query().Stock()->Active());
    EXPECT_EQ(Count("select count(*) from OperationLog where OperateName='库存查询'"), 0);
}

TEST_F(StockQryFormTest, DocumentActionsWaitForTheirWindows) {
    Query();
    for (const char* name : {"actquoteCustom", "actAddsellorder", "actaddInstockOrder"}) {
        QAction* action = Query().findChild<QAction*>(name);
        ASSERT_NE(action, nullptr) << name;
        EXPECT_FALSE(action->isEnabled()) << name;
    }
}

TEST_F(StockQryFormTest, RibbonOpensTheStockQueryDocked) {
    AddStock({"LM358", "TI", "", 1});
    ASSERT_TRUE(modules::ModuleRegistry::IsRegistered("TStockQryForm"));
    TMainForm main;
    // Rights are applied before the actions are read, since the checks below are about their
    // enabled state.
    main.ApplyActionRights();
    ASSERT_TRUE(main.Action("actStockQry")->isEnabled());
    for (const char* name : {"actStockImport", "actStockOutput", "actStockClear", "actbuyquick"})
        EXPECT_TRUE(main.Action(name)->isEnabled()) << name;
    main.RunAction("actStockQry");
    // The window is the one the ribbon action created inside the main form, not the one Query()
    // gives, so the key is typed and the search run on it directly.
    auto* window = main.findChild<TStockQryForm*>();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(main.Formpage()->tabText(main.Formpage()->currentIndex()), "库存查询");
    window->KeyMemo->setPlainText("LM358");
    window->actStockQryExecute();
    EXPECT_EQ(window->Stock()->RecordCount(), 1);
}

}  // namespace
