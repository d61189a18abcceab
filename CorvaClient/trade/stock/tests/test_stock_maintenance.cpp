// The stock query's maintenance against a real data service, with the stock
// arithmetic checked in the database: edit, delete, warning quantity, merge,
// split, unify, batch replace and goods movement, and a batch that fails
// half way leaving the database as it was.
#include "CorvaClient/trade/stock/tests/stock_fixture.h"

#include "CorvaClient/trade/stock/batch_replace_form.h"
#include "CorvaClient/trade/stock/clean_merge_form.h"
#include "remotedata/dataset/client_data_set.h"
#include "CorvaClient/foundation/grid/excel_grid.h"
#include "CorvaClient/foundation/controls/kest_label_edit.h"
#include "CorvaClient/foundation/grid/list_grid.h"
#include "CorvaClient/trade/stock/liuadd_form.h"
#include "CorvaClient/foundation/baseform/login_state.h"
#include "CorvaClient/trade/stock/stock_edit_form.h"
#include "CorvaClient/trade/stock/stock_merge_form.h"
#include "CorvaClient/trade/stock/stock_split_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>

namespace {

using stocktest::Row;

// Checks each maintenance action of the stock query by its effect in the database. A test adds
// rows, calls Select() to query and mark them, installs the user's behaviour with OnDialog(), and
// then runs the action, which opens the dialog and calls that behaviour before it returns. Several
// tests change or delete a row from within the dialog, which puts another user's work between
// reading and saving. The checks that follow compare quantities, row counts, messages and log
// entries, so a batch that stopped half way would show up as a stray row or a lowered quantity.
class StockMaintenanceTest : public stocktest::StockTest {
protected:
    // Runs the query and selects the rows of these stock ids.
    void Select(const QList<int>& ids) {
        RunQuery("");
        TClientDataSet* ds = Query().Stock();
        QList<int> rows;
        // Finds each id in the first column of the fresh result and uses its record index as the
        // grid row. An id that is not in the result is passed over without notice.
        for (int id : ids)
            for (int r = 0; r < ds->RecordCount(); ++r)
                if (ds->CellValue(r, 0).ToInt64() == id) rows << r;
        Query().GridStock->SelectRows(rows);
    }
    // Has to be installed before the action. The handler hands back the dialog's own result, so a
    // dialog whose save was refused counts as not accepted; a window of another type is rejected
    // untouched.
    template <class Dialog>
    void OnDialog(std::function<void(Dialog&)> act) {
        modal = [act](QWidget* w) {
            auto* dialog = qobject_cast<Dialog*>(w);
            if (!dialog) return int(QDialog::Rejected);
            act(*dialog);
            return dialog->result();
        };
    }
    std::int64_t Logs(const char* name) {
        return Count(std::string("select count(*) from OperationLog where OperateName='") + name + "'");
    }
};

TEST_F(StockMaintenanceTest, EditReadsValuesAndWritesOnlyWhatChanged) {
    const int id = AddStock({"LM358", "TI", "SOP8", 1000, 1.2345, 2.5});
    Select({id});
    QString shownQuantity, shownCost;
    OnDialog<TStockEditForm>([&](TStockEditForm& d) {
        shownQuantity = d.Edit("edtquantity")->text();
        shownCost = d.Edit("edtcostprice")->text();
        // An audit lowers the quantity while the dialog is open.
        Exec("update Stock set PQuantity=990 where StockID=" + std::to_string(id));
        d.Edit("edtproductor")->setText("ST");
        d.btnsaveClick();
    });
    Query().actModiStockExecute();
    // Values are shown without padding zeros, and the cost keeps its four decimals.
    EXPECT_EQ(shownQuantity, "1000");
    EXPECT_EQ(shownCost, "1.2345");
    EXPECT_EQ(Text("select PProductor from Stock"), "ST");
    EXPECT_EQ(Quantity(id), 990);
    // The warning quantity appears although nobody typed one: the row was added without it, and
    // saving turns the missing value into 0.
    EXPECT_EQ(Text("select NewData from OperationLog where OperateName='修改库存'"),
              "将型号：LM358的,品牌从TI修改为ST,预警：修改为0");
}

TEST_F(StockMaintenanceTest, EditRefusesACostThatIsNoNumber) {
    const int id = AddStock({"LM358", "TI", "SOP8", 10, 3});
    Select({id});
    OnDialog<TStockEditForm>([&](TStockEditForm& d) {
        // Lifts the box's own limit to digits so that abc gets in and the check made on saving is
        // the one tested.
        d.Edit("edtcostprice")->setMustDigital(false);
        d.Edit("edtcostprice")->setText("abc");
        d.btnsaveClick();
    });
    Query().actModiStockExecute();
    EXPECT_EQ(Scalar("select PCostPrice from Stock").ToDouble(), 3);
    EXPECT_EQ(Logs("修改库存"), 0);
    EXPECT_TRUE(messages.contains("警告|成本价：不是数字")) << messages.join("\n").toStdString();
}

TEST_F(StockMaintenanceTest, EditWithoutModelStaysOpen) {
    const int id = AddStock({"LM358", "TI", "SOP8", 10});
    Select({id});
    OnDialog<TStockEditForm>([&](TStockEditForm& d) {
        // Spaces alone count as an empty model.
        d.Edit("edtpmodel")->setText("  ");
        d.btnsaveClick();
    });
    Query().actModiStockExecute();
    EXPECT_TRUE(messages.contains("警告|型号不能为空"));
    EXPECT_EQ(Text("select Pmodel from Stock"), "LM358");
}

TEST_F(StockMaintenanceTest, DeleteAndWarningQuantity) {
    const int a = AddStock({"A", "", "", 1});
    const int b = AddStock({"B", "", "", 1});
    const int c = AddStock({"C", "", "", 1});
    Select({a, c});
    Query().ActDeleteStockExecute();
    EXPECT_EQ(Count("select count(*) from Stock"), 1);
    // One entry for each deleted row, not one for the whole action.
    EXPECT_EQ(Logs("删除库存"), 2);

    Select({b});
    // Replies to the number prompt, apart from the fixture's own `answers`. 2.5 is not accepted,
    // so the prompt comes again and takes 0, which is a valid level. A third prompt would find the
    // deque empty, so the test depends on exactly two.
    std::deque<QString> answers{"2.5", "0"};
    Query().askNumber = [&](const QString&, const QString&) -> std::optional<QString> {
        QString a = answers.front();
        answers.pop_front();
        return a;
    };
    Query().ActStockWarnExecute();
    EXPECT_EQ(Count("select WarnQuantity from Stock"), 0);
    EXPECT_EQ(Logs("设置库存预警"), 1);
    // An empty optional is a cancelled prompt: nothing is written and the log count stays at 1.
    Query().askNumber = [](const QString&, const QString&) { return std::optional<QString>(); };
    Query().ActStockWarnExecute();
    EXPECT_EQ(Logs("设置库存预警"), 1);
}

TEST_F(StockMaintenanceTest, MergeMovesTheEnteredQuantitiesIntoANewRow) {
    const int a = AddStock({"LM358", "TI", "SOP8", 100, 1.2345});
    const int b = AddStock({"LM358", "TI", "SOP8", 50, 1.2345});
    Select({a, b});
    OnDialog<Tfrm_stockmerge>([](Tfrm_stockmerge& d) {
        // Column 3 holds the quantity. The new row gets 130, made of all 100 from the first source
        // and 30 of the 50 from the second.
        d.ExcelGrid2->SetCellText(3, 0, "130");
        // The order of the source rows is not assumed; the one to change is recognised by its 50.
        for (int r = 0; r < 2; ++r)
            if (d.ExcelGrid1->GetCellText(3, r) == "50") d.ExcelGrid1->SetCellText(3, r, "30");
        d.SaveBtnClick();
    });
    Query().actMergeStockExecute();
    // What was entered is subtracted, not the whole stock: 100 - 100 = 0 and 50 - 30 = 20. The
    // emptied row stays in the table.
    EXPECT_EQ(Quantity(a), 0);
    EXPECT_EQ(Quantity(b), 20);
    EXPECT_EQ(Count("select count(*) from Stock where PQuantity=130"), 1);
    EXPECT_EQ(Scalar("select PCostPrice from Stock where PQuantity=130").ToDouble(), 1.2345);
    EXPECT_TRUE(messages.contains("提示|合并成功"));
    EXPECT_EQ(Logs("库存合并"), 1);
}

TEST_F(StockMaintenanceTest, MergeOfARowDeletedMeanwhileChangesNothing) {
    const int a = AddStock({"LM358", "TI", "SOP8", 100});
    const int b = AddStock({"LM358", "TI", "SOP8", 50});
    Select({a, b});
    OnDialog<Tfrm_stockmerge>([&](Tfrm_stockmerge& d) {
        // Removes one source while the dialog still shows it, so the failure comes from the
        // database and not from the dialog's checks.
        Exec("delete from Stock where StockID=" + std::to_string(b));
        d.SaveBtnClick();
    });
    Query().actMergeStockExecute();
    // Only the first source is left, still with 100: neither its subtraction nor the merged row
    // outlived the failed batch.
    EXPECT_EQ(StockRows(), 1);
    EXPECT_EQ(Quantity(a), 100);
    EXPECT_EQ(Logs("库存合并"), 0);
    // The guard's own words reach the user, not an engine error.
    EXPECT_TRUE(std::any_of(messages.begin(), messages.end(), [](const QString& m) {
        return m.startsWith("提示|合并失败") && m.contains("库存已被删除");
    })) << messages.join("\n").toStdString();
}

TEST_F(StockMaintenanceTest, MergeNeedsTwoRowsAndAFullTarget) {
    const int a = AddStock({"LM358", "TI", "SOP8", 100});
    Select({a});
    // With a single row selected the action stops before any dialog, so none is prepared here.
    Query().actMergeStockExecute();
    EXPECT_TRUE(messages.contains("提示|合并库存至少需要选择两条记录"));
    const int b = AddStock({"LM358", "TI", "SOP8", 100});
    Select({a, b});
    OnDialog<Tfrm_stockmerge>([](Tfrm_stockmerge& d) {
        // Empties the package of the target row; model, brand and package are all required.
        d.ExcelGrid2->SetCellText(2, 0, "");
        d.SaveBtnClick();
    });
    Query().actMergeStockExecute();
    EXPECT_TRUE(messages.contains("警告|型号、品牌、封装为必填项"));
    EXPECT_EQ(StockRows(), 2);
}

TEST_F(StockMaintenanceTest, SplitTakesFromTheSourceInTheSameBatch) {
    const int a = AddStock({"LM358", "TI", "SOP8", 100, 2});
    Select({a});
    OnDialog<Tfrm_stocksplit>([](Tfrm_stocksplit& d) {
        // Takes 40 of the 100 pieces. The new rows below share them as 25 + 15, with a blank row
        // between them that must be skipped and not end the reading.
        d.ExcelGrid1->SetCellText(3, 0, "40");
        const QStringList rows[] = {
            {"LM358", "TI", "SOP8", "25", "", "", "2"}, {}, {"LM358", "TI", "SOP8", "15", "", "", "2.125"}};
        // The rows must exist before their cells can be filled.
        d.ExcelGrid2->SetRowCount(3);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < rows[r].size(); ++c) d.ExcelGrid2->SetCellText(c, r, rows[r][c]);
        d.SaveBtnClick();
    });
    Query().actSplitStockExecute();
    // 100 - 40 = 60 stay in the source, which with the two new rows makes three.
    EXPECT_EQ(Quantity(a), 60);
    EXPECT_EQ(StockRows(), 3);
    // The cost typed for a new row is stored, not the source's cost of 2.
    EXPECT_EQ(Scalar("select PCostPrice from Stock where PQuantity=15").ToDouble(), 2.125);
    EXPECT_EQ(Logs("库存拆分"), 1);
}

TEST_F(StockMaintenanceTest, SplitOfARowDeletedMeanwhileLeavesNoNewRows) {
    const int a = AddStock({"LM358", "TI", "SOP8", 100});
    const int other = AddStock({"NE555", "TI", "SOP8", 100});
    Select({a});
    OnDialog<Tfrm_stocksplit>([&](Tfrm_stocksplit& d) {
        for (int c = 0; c < 4; ++c) d.ExcelGrid2->SetCellText(c, 0, QStringList{"LM358", "TI", "SOP8", "10"}[c]);
        // The source vanishes after the dialog was filled in, so the new row has nothing to be
        // taken from.
        Exec("delete from Stock where StockID=" + std::to_string(a));
        d.SaveBtnClick();
    });
    Query().actSplitStockExecute();
    // NE555 is the one row left, so the new LM358 row was not kept.
    EXPECT_EQ(StockRows(), 1);
    EXPECT_EQ(Quantity(other), 100);
    EXPECT_EQ(Logs("库存拆分"), 0);
    EXPECT_TRUE(std::any_of(messages.begin(), messages.end(), [](const QString& m) {
        return m.contains("库存拆分失败") && m.contains("库存已被删除");
    })) << messages.join("\n").toStdString();
}

TEST_F(StockMaintenanceTest, UnifySumsGroupsMissingBrandsTogether) {
    AddStock({"LM358", "TI", "SOP8", 10});
    const int ti = AddStock({"LM358", "TI", "DIP8", 5});
    AddStock({"LM358", "", "SOP8", 3});
    const int none = AddStock({"LM358", "", "DIP8", 2});
    const int other = AddStock({"NE555", "TI", "DIP8", 7});
    OnDialog<TCleanMergeFrm>([](TCleanMergeFrm& d) {
        // With these four boxes off, rows are grouped by model and brand alone, so differing
        // packages no longer keep them apart.
        for (QCheckBox* box : {d.chkpackage, d.chkyear, d.chkcode, d.chkstore}) box->setChecked(false);
        d.BitBtn1Click();
    });
    Query().actUnicStockExecute();
    // Five rows form three groups: LM358 of TI with 10 + 5 = 15, LM358 without a brand with 3 + 2
    // = 5, and NE555 with 7. In both merged groups the sum ends up in the row added last.
    EXPECT_EQ(StockRows(), 3);
    EXPECT_EQ(Quantity(ti), 15);
    EXPECT_EQ(Quantity(none), 5);
    EXPECT_EQ(Quantity(other), 7);
    EXPECT_EQ(Text("select NewData from OperationLog where OperateName='整理库存'"), "条件:;型号,品牌,");
}

TEST_F(StockMaintenanceTest, ReplaceWithEachOperator) {
    const struct {
        const char* column;
        const char* source;
        const char* target;
        const char* condition;
        // Index into the operator list. Index 0 sets no condition, so all four rows change.
        int op;
        const char* value;
        const char* changed;  // counts rows whose PMemo became the target
    } cases[] = {
        {"PMemo", "", "X", "PQuantity", 0, "", "select count(*) from Stock where PMemo='X'"},
        {"PMemo", "", "X", "PQuantity", 1, "10", "select count(*) from Stock where PMemo='X'"},
        {"PMemo", "", "X", "PQuantity", 2, "10", "select count(*) from Stock where PMemo='X'"},
        {"PMemo", "", "X", "PQuantity", 3, "10", "select count(*) from Stock where PMemo='X'"},
        {"PMemo", "", "X", "PQuantity", 4, "10", "select count(*) from Stock where PMemo='X'"},
        {"PMemo", "", "X", "PQuantity", 5, "10", "select count(*) from Stock where PMemo='X'"},
        {"PMemo", "", "X", "PQuantity", 6, "10", "select count(*) from Stock where PMemo='X'"},
        {"PMemo", "", "X", "PProductor", 7, "TI", "select count(*) from Stock where PMemo='X'"},
        {"PMemo", "", "X", "PProductor", 8, "TI", "select count(*) from Stock where PMemo='X'"},
        {"PModel", "ABC", "XYZ", "PQuantity", 0, "", "select count(*) from Stock where PModel like '%XYZ%'"},
    };
    // The quantities are 5, 10, 20 and 1. Against 10, one is equal, one above, two below, two at
    // least, three at most and three different, which gives the counts for operators 1 to 6. Of
    // the brands, two contain TI and one begins with it. In the last case ABC is replaced inside
    // ABC1 and XABC, so both models change; with an empty source the whole memo becomes the
    // target, even where there was none.
    const int expected[] = {4, 1, 2, 2, 3, 1, 3, 2, 1, 2};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // Each case changes the rows, so the next needs them fresh.
        Exec("delete from Stock");
        AddStock({"ABC1", "TI", "", 5});
        AddStock({"XABC", "XTI", "", 10});
        AddStock({"LM358", "ST", "", 20});
        AddStock({"NE555", "", "", 1});
        const auto& c = cases[i];
        RunQuery("");
        OnDialog<TBatchReplacefrm>([&](TBatchReplacefrm& d) {
            // Columns are picked by the field name kept as item data, not by the caption.
            // MatchFixedString ignores case, so PModel and Pmodel are the same.
            d.cbbColumns->setCurrentIndex(
                d.cbbColumns->findData(QString::fromLatin1(c.column), Qt::UserRole, Qt::MatchFixedString));
            d.cbboptioncolumn->setCurrentIndex(
                d.cbboptioncolumn->findData(QString::fromLatin1(c.condition), Qt::UserRole, Qt::MatchFixedString));
            d.cbbequal->setCurrentIndex(c.op);
            d.edtsource->setText(QString::fromUtf8(c.source));
            d.edttarget->setText(QString::fromUtf8(c.target));
            d.edtvalue->setText(QString::fromUtf8(c.value));
            d.btnquickprintClick();
        });
        Query().ActReplaceExecute();
        EXPECT_EQ(Count(c.changed), expected[i]) << "case " << i;
    }
}

TEST_F(StockMaintenanceTest, ReplaceOffersOnlyStockColumnsTheUserMaySee) {
    AddUser("clerk", "pw", 0);
    LogIn("clerk", "pw");
    AddStock({"LM358", "TI", "", 5});
    RunQuery("");
    QStringList offered;
    OnDialog<TBatchReplacefrm>([&](TBatchReplacefrm& d) {
        // Just collects the field names and closes without replacing anything.
        for (int i = 0; i < d.cbbColumns->count(); ++i) offered << d.cbbColumns->itemData(i).toString();
    });
    Query().ActReplaceExecute();
    // Shows that the list was filled; with an empty one the checks below would pass for nothing.
    EXPECT_TRUE(offered.contains("PModel", Qt::CaseInsensitive)) << offered.join(",").toStdString();
    for (const char* hidden : {"PCostPrice", "PPrice", "CompanyCode", "phone", "TotalMoney", "DingBuyQuantity"})
        EXPECT_FALSE(offered.contains(hidden, Qt::CaseInsensitive)) << hidden;
}

TEST_F(StockMaintenanceTest, MovementLowersOneRowAndKeepsTheCost) {
    const int older = AddStock({"LM358", "TI", "", 100, 1.5, 9});
    const int newer = AddStock({"LM358", "TI", "", 100, 1.75, 9});
    RunQuery("");
    // With no row selected, the dialog's lines come from what is typed below.
    Query().GridStock->SelectRows({});
    OnDialog<TLiuaddform>([](TLiuaddform& d) {
        d.ExcelGrid1->SetRowCount(2);
        // Column 0 is the model, 5 the quantity, 6 the price and 8 the target location. The second
        // line has no numeric quantity and is left out without stopping the first.
        const QStringList typed[] = {{"LM358", "", "", "", "", "10", "8", "", "B2", "发往客户"},
                                     {"NE555", "", "", "", "", "abc"}};
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < typed[r].size(); ++c) d.ExcelGrid1->SetCellText(c, r, typed[r][c]);
        d.edtName->setText("客户甲");
        d.btnokClick();
    });
    Query().actliudongExecute();
    // Both rows match the typed model, but the 10 pieces come from the one added later, not from
    // both.
    EXPECT_EQ(Quantity(older), 100);
    EXPECT_EQ(Quantity(newer), 90);
    EXPECT_EQ(Count("select count(*) from Stock where StoreLocation='B2' and PQuantity=10"), 1);
    // The new row takes over the cost of the row it came from, 1.75, and not the typed price of 8.
    EXPECT_EQ(Scalar("select PCostPrice from Stock where StoreLocation='B2'").ToDouble(), 1.75);
    EXPECT_EQ(Count("select count(*) from StockLD"), 1);
    // Quantity times typed price: 10 x 8.
    EXPECT_EQ(Scalar("select TotalCount from StockLD").ToDouble(), 80);
    EXPECT_EQ(Text("select Customer from StockLD"), "客户甲");
    EXPECT_TRUE(messages.contains("提示|保存成功"));
}

TEST_F(StockMaintenanceTest, MovementOfSelectedRowsAndOfAMissingPartIsAllOrNothing) {
    const int a = AddStock({"LM358", "TI", "", 100});
    const int b = AddStock({"LM358", "TI", "", 100});
    Select({a});
    OnDialog<TLiuaddform>([](TLiuaddform& d) {
        // Only the quantity is typed; the part itself comes from the selected row.
        d.ExcelGrid1->SetCellText(5, 0, "30");
        const int r = d.ExcelGrid1->AddRow();
        d.ExcelGrid1->SetCellText(0, r, "NO-SUCH-PART");
        d.ExcelGrid1->SetCellText(5, r, "1");
        d.btnokClick();
    });
    Query().actliudongExecute();
    // The first line could have been carried out alone, yet the unknown part stops the whole
    // batch: no stock is lowered and no record is written.
    EXPECT_EQ(Quantity(a), 100);
    EXPECT_EQ(Count("select count(*) from StockLD"), 0);
    EXPECT_TRUE(
        std::any_of(messages.begin(), messages.end(), [](const QString& m) { return m.startsWith("|保存失败"); }));

    // Without the unknown part the same 30 go through, 100 - 30 = 70, and the other row keeps its
    // 100.
    Select({b});
    OnDialog<TLiuaddform>([](TLiuaddform& d) {
        d.ExcelGrid1->SetCellText(5, 0, "30");
        d.btnokClick();
    });
    Query().actliudongExecute();
    EXPECT_EQ(Quantity(a), 100);
    EXPECT_EQ(Quantity(b), 70);
}

}  // namespace
