// A new user's first sale: the order typed and saved in the sales order
// window from the ribbon, found in 销售单查询, audited there, and the stock
// query shows the lowered quantity.
#include "CorvaClient/tests/flow_fixture.h"

#include "CorvaClient/foundation/documents/order_entry_form.h"
#include "CorvaClient/foundation/grid/excel_grid.h"
#include "CorvaClient/foundation/grid/list_grid.h"
#include "CorvaClient/trade/sales/order_qry_sell_form.h"
#include "CorvaClient/trade/stock/stock_common.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

// One sale runs through real windows over one database, and each stage needs the one before it.
// The `modal` handler fills and submits the order window and carries its number out in `number`.
// The order list then finds the row by that number and audits it. Row counts in the tables check
// each stage, and the stock query is opened last, when the audit has already taken its 40 pieces
// from the stock. An optional block in between adds further orders and saves a picture of the
// list.
class SalesAuditFlowTest : public flowtest::FlowTest {};

TEST_F(SalesAuditFlowTest, ASavedOrderIsAuditedInTheListAndLowersTheStock) {
    // 300 pieces at cost 8 and list price 12.5. Selling 40 must leave 260.
    AddStock({"NE555", "ST", "DIP8", 300, 8, 12.5, "SUP1", "A1", "2023"});
    // The code HQ01 is the one typed into the order later, so this row has to exist before the
    // window opens.
    Exec(
        "insert into Customer(CustomerGUID,CompanyCode,CompanyName,LinkMan,CustomerType,AddUserID) "
        "values(newid(),'HQ01','华强电子','王先生',1,1)");
    TMainForm& main = StartAs("admin", "admin");

    QString number;
    // Set before the action runs, because the modal order window is opened and finished inside
    // `RunAction`.
    modal = [&](QWidget* w) {
        auto* order = qobject_cast<TOrderEntryForm*>(w);
        // The cast makes the lambda return int here as well as at its end; two different return
        // types would not compile.
        if (!order) return int(QDialog::Rejected);
        order->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(order));
        // The number may appear some time after the window, so this waits up to 500 times 10 ms,
        // about 5 seconds. If it stays empty, the check after the action fails.
        for (int i = 0; i < 500 && order->edtordernum->text().isEmpty(); ++i) QTest::qWait(10);
        number = order->edtordernum->text();
        QTest::keyClicks(order->EdtCode, "HQ01");
        // Columns are looked up by field name, so the typing below does not depend on their order.
        const QStringList fields = order->ColumnFields();
        // The part as the pick list of the model cell gives it.
        order->SetLineText(0, "pmodel", "NE555");
        order->SetLineText(0, "pproductor", "ST");
        TypeIntoCell(order->LineGrid(), fields.indexOf("pquantity"), 0, "40");
        TypeIntoCell(order->LineGrid(), fields.indexOf("psellprice"), 0, "1.5");
        // Model, brand, quantity and price all went into row 0, so they must count as one line.
        EXPECT_EQ(order->LineCount(), 1);
        EXPECT_EQ(order->LineText(0, "pmodel"), "NE555");
        EXPECT_EQ(order->LineText(0, "pquantity"), "40");
        QTest::mouseClick(order->findChild<QPushButton*>("BtnSubmit"), Qt::LeftButton);
        // Hands back the result the window itself set on submit, not a fixed one.
        return order->modalResult;
    };
    main.RunAction("actsellorder");
    modal = nullptr;
    // The number is the key to the list row below, so going on without it would be pointless.
    ASSERT_FALSE(number.isEmpty());
    ASSERT_EQ(Count("select count(*) from SalesOrder where Audited=0"), 1) << messages.join(QChar(10)).toStdString();

    main.RunAction("actsellqry");
    // This window is a child of the main window, not a modal one, so it is reached by searching
    // and not through the handler.
    auto* list = main.findChild<TOrder_QrySellForm*>();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list));
    QTest::mouseClick(list->BtnFind, Qt::LeftButton);
    const int row = RowOf(*list->Orders(), "OrderCode", number);
    ASSERT_GE(row, 0);
    // The audit button works on the selected row, so the new order is selected first.
    ClickRows(list->gridmaster, {row});
    QTest::mouseClick(list->btnaudit, Qt::LeftButton, Qt::NoModifier, QPoint(8, 8));
    // A message is kept as its caption and text with a bar between them.
    EXPECT_TRUE(messages.contains("请问|确定要审核吗？")) << messages.join('\n').toStdString();
    // The same single order that counted as unaudited above must now count as audited.
    EXPECT_EQ(Count("select count(*) from SalesOrder where Audited=1"), 1);
    EXPECT_EQ(Count("select count(*) from MoneyNeed where MoneyType=1"), 1);

    // With CORVA_SCREENSHOT_DIR set, the list is saved there with more
    // orders of real parts for the README.
    const QByteArray dir = qgetenv("CORVA_SCREENSHOT_DIR");
    if (!dir.isEmpty()) {
        const char* customers[] = {"深圳市华强电子有限公司", "北京中发电子市场", "上海奥尼尔电子", "广州立创电子"};
        const char* sellers[] = {"admin", "li", "wang"};
        const auto parts = stocktest::LoadParts(60);
        for (int i = 0; i < 14; ++i) {
            // The loop gives 10 to 23, two digits each time, which fill the last GUID group to its
            // twelve. A three-digit number would break the format.
            const std::string guid = "{F0000000-0000-0000-0000-0000000000" + std::to_string(10 + i) + "}";
            // The index varies the rows. For i = 3 the code is SD20243103, the amount due 120 + 37
            // * 3 = 231 and, as 3 divides by 3, the same 231 is paid; being odd, it is audited
            // with status 1. For i = 4, 268 is due, nothing is paid and it is unaudited.
            Exec(
                "insert into SalesOrder(SalesOrderGUID,OrderCode,CompanyCode,CompanyName,SalesUserName,NeedPay,"
                "PayAmount,AddUserID,AddUserName,CreateTime,OrderDate,SalesStatus,Audited,moneydate,PayCurrency,"
                "PayMethod,Rate) values('" +
                guid + "','SD2024" + std::to_string(3100 + i) + "','C00" + std::to_string(i % 4) + "','" +
                customers[i % 4] + "','" + sellers[i % 3] + "'," + std::to_string(120 + 37 * i) + "," +
                std::to_string(i % 3 == 0 ? 120 + 37 * i : 0) + ",1,'admin',dateadd(day,-" + std::to_string(i) +
                ",getdate()),dateadd(day,-" + std::to_string(i) + ",getdate())," + (i % 2 ? "1" : "2") + "," +
                (i % 2 ? "1" : "0") + ",dateadd(day,30,getdate()),'人民币','现金',1)");
            for (int l = 0; l < 3; ++l) {
                // Order i takes the parts from i * 3 on, so order 2 takes 6, 7 and 8. The modulo
                // wraps round when fewer parts were loaded than the 42 asked for.
                const auto& p = parts[(i * 3 + l) % parts.size()];
                Exec(
                    "insert into SalesOrderDetail(SalesOrderDetailGUID,SalesOrderGUID,PModel,PProductor,PPackage,"
                    "PQuantity,PPrice,PSellPrice,PCostPrice,PaymentAmount,PaymentTaxAmount,yunfei,huikou,qitafei) "
                    "values(newid(),'" +
                    guid + "','" + p.model + "','" + p.brand + "','" + p.package + "'," + std::to_string(10 * (l + 1)) +
                    ",2,2.5,1.8,25,25,0,0,0)");
            }
        }
        main.resize(1500, 820);
        // The list was filled before these orders existed, so it has to be searched again.
        QTest::mouseClick(list->BtnFind, Qt::LeftButton);
        ClickRows(list->gridmaster, {2});
        list->gridmaster->OpenDetail();
        // Lets pending layout and paint events run, so that the picture shows the opened detail.
        QApplication::processEvents();
        main.grab().save(QString::fromLocal8Bit(dir) + "/sales-orders.png");
    }

    TStockQryForm& query = OpenStockQuery();
    Search(query, "NE555");
    ASSERT_EQ(query.Stock()->RecordCount(), 1);
    // 300 in stock less the 40 sold.
    EXPECT_EQ(stock::FieldText(*query.Stock(), 0, "PQuantity"), "260");
}

}  // namespace
