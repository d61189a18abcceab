// The stock pick list of the order windows against a real data service: the
// session's stock cache filled by the sales order and read by its pick list
// while the option is on, and the cost column drawn empty for users without
// the right to see costs.
#include "CorvaClient/trade/purchase/order_addstock_form.h"
#include "CorvaClient/trade/sales/order_addsell_form.h"

#include "CorvaClient/foundation/baseform/login_state.h"
#include "CorvaClient/foundation/grid/granted_cell_delegate.h"
#include "CorvaClient/foundation/grid/grid_layout.h"
#include "CorvaClient/foundation/models/dataset_model.h"
#include "remotedata/dataset/client_data_set.h"
#include "testing/parts.h"
#include "testing/shell_fixture.h"

#include <QTableView>

namespace {

class PickListTest : public shelltest::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        LogIn();
        CustomerList.Clear();
        // The session's empty cache, as the main window makes it.
        cache = std::make_unique<TClientDataSet>();
        for (const char* text : {"pmodel", "Pproductor", "ppackage", "pproductdate", "CompanyCode", "pmemo"})
            cache->AddFieldDef(rd::MakeFieldDef(text, rd::FieldType::String, 60));
        for (const char* number : {"PCostPrice", "Pprice", "pquantity"})
            cache->AddFieldDef(rd::MakeFieldDef(number, rd::FieldType::Float));
        cache->CreateDataSet();
        StockCacheTable = cache.get();
        CachStock = true;
    }
    void TearDown() override {
        StockCacheTable = nullptr;
        CachStock = false;
        GridColumnList.clear();
        ShellTest::TearDown();
    }
    // Real parts of one family, each with its package, in reverse order so
    // that the list's sorting shows.
    QStringList AddStock(const std::string& prefix, int count) {
        QStringList models;
        for (const svctest::RealPart& p : svctest::RealParts()) {
            if (p.model.rfind(prefix, 0) != 0 || models.contains(QString::fromStdString(p.model))) continue;
            models.prepend(QString::fromStdString(p.model));
            if (models.size() == count) break;
        }
        for (int i = 0; i < models.size(); ++i)
            Exec("insert into Stock(StockGUID,PModel,PProductor,PPackage,PQuantity,PPrice,PCostPrice) values('{S" +
                 std::to_string(i) + "}','" + models[i].toStdString() + "','ST','" + (i % 2 ? "LQFP48" : "TSSOP20") +
                 "',10,5,3)");
        models.sort(Qt::CaseInsensitive);
        return models;
    }
    static QStringList Shown(TOrderEntryForm& f) {
        QStringList models;
        auto* model = f.PickList()->model();
        for (int r = 0; r < model->rowCount(); ++r)
            for (int c = 0; c < model->columnCount(); ++c)
                if (GridColumnField(*f.PickList(), c).compare("pmodel", Qt::CaseInsensitive) == 0)
                    models << model->index(r, c).data().toString();
        return models;
    }
    std::unique_ptr<TClientDataSet> cache;
};

TEST_F(PickListTest, TheSalesOrderFillsAnEmptyCacheAndItsListReadsIt) {
    const QStringList models = AddStock("STM32F1", 25);
    ASSERT_EQ(models.size(), 25);
    auto f = std::make_unique<TOrder_AddSellForm>();
    f->FillEmptyStockCache();
    EXPECT_EQ(StockCacheTable->RecordCount(), 25);
    // The list no longer asks the service: what it shows comes from the cache.
    Exec("delete from Stock");
    f->FillPickList(0, "stm32f1", false);
    ASSERT_TRUE(f->PickList()->isVisibleTo(f.get()));
    EXPECT_EQ(Shown(*f), models.mid(0, 18));
    // A filled cache is not read again.
    f->FillEmptyStockCache();
    EXPECT_EQ(StockCacheTable->RecordCount(), 25);
}

TEST_F(PickListTest, TheCachedListHonoursTheLinesPackageInTheModelColumnOnly) {
    AddStock("STM32F1", 6);
    auto f = std::make_unique<TOrder_AddSellForm>();
    f->FillEmptyStockCache();
    f->SetLineText(0, "ppackage", "lqfp");
    f->FillPickList(0, "STM32F1", false);
    EXPECT_EQ(Shown(*f).size(), 3);
    f->FillPickList(0, "STM32F1", true);
    EXPECT_EQ(Shown(*f).size(), 6);
    f->FillPickList(0, "ZZ", false);
    EXPECT_FALSE(f->PickList()->isVisibleTo(f.get()));
}

TEST_F(PickListTest, WithTheCacheOffOrInAnotherWindowTheServiceIsAsked) {
    AddStock("STM32F1", 4);
    StockCacheTable->AppendRecord({rd::Variant(std::string("STM32F100CACHED"))});
    {
        CachStock = false;
        auto f = std::make_unique<TOrder_AddSellForm>();
        f->FillPickList(0, "STM32F1", false);
        EXPECT_EQ(Shown(*f).size(), 4);
    }
    CachStock = true;
    auto f = std::make_unique<TOrder_addStockForm>();
    f->FillPickList(0, "STM32F1", false);
    EXPECT_EQ(Shown(*f).size(), 4);
}

TEST_F(PickListTest, TheCostIsDrawnOnlyForUsersWhoMaySeeIt) {
    struct Case {
        int userType;
        const char* grant;
        bool costShown;
    };
    const Case cases[] = {{1, "", true}, {2, "", false}, {2, "PCostPrice", true}, {2, "PPrice", false}};
    Exec(
        "insert into Stock(StockGUID,PModel,PProductor,PPackage,PQuantity,PPrice,PCostPrice) "
        "values('{S1}','LM358DR','TI','SOP8',100,12.5,8)");
    CachStock = false;
    for (const Case& c : cases) {
        CurrentUserType = c.userType;
        GridColumnList = QStringList{QString::fromLatin1(c.grant)};
        auto f = std::make_unique<TOrder_AddSellForm>();
        f->FillPickList(0, "LM", false);
        auto* delegate = qobject_cast<GrantedCellDelegate*>(f->PickList()->itemDelegate());
        ASSERT_NE(delegate, nullptr);
        QAbstractItemModel* model = f->PickList()->model();
        for (int col = 0; col < model->columnCount(); ++col) {
            const QString field = GridColumnField(*f->PickList(), col).toLower();
            const QString shown = delegate->ShownText(model->index(0, col));
            if (field == "pcostprice")
                EXPECT_EQ(shown, c.costShown ? "8" : "") << c.userType << c.grant;
            else if (field == "pmodel")
                EXPECT_EQ(shown, "LM358DR");
        }
        // Taken into a line, the cost is kept for the order all the same.
        f->TakePickRow(0);
        EXPECT_EQ(f->LineText(0, "pcostprice"), "8") << c.userType << c.grant;
    }
}

}  // namespace
