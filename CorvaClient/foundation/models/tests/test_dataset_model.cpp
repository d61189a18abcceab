// The grid model over a client dataset: display texts and default number
// formats, empty nulls, sorting, and changes of the dataset reaching views.
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include "CorvaClient/foundation/models/dataset_model.h"
#include "testing/gui_test_env.h"
#include "remotedata/dataset/client_data_set.h"

namespace {

using rd::FieldType;
using rd::MakeFieldDef;
using rd::Variant;

// The enumerators serve as column indexes, so their order must follow the AddFieldDef calls in
// Fill; a field added to one place only would shift every later column.
enum Column { StockID, PModel, PQuantity, UnitPrice, PCostPrice, PayAmount, Weight, UpdateTime };

// A few stock-like rows; a null quantity and price in the last one.
void Fill(TClientDataSet& ds) {
    ds.AddFieldDef(MakeFieldDef("StockID", FieldType::Integer));
    ds.AddFieldDef(MakeFieldDef("PModel", FieldType::String, 50));
    ds.AddFieldDef(MakeFieldDef("PQuantity", FieldType::Float));
    // Lower case here, unlike its enumerator, so that the PRICE rule is tested against a name in
    // another case.
    ds.AddFieldDef(MakeFieldDef("unitprice", FieldType::Float));
    ds.AddFieldDef(MakeFieldDef("PCostPrice", FieldType::Currency));
    ds.AddFieldDef(MakeFieldDef("PayAmount", FieldType::BCD, 0, 18, 2));
    ds.AddFieldDef(MakeFieldDef("Weight", FieldType::Float));
    ds.AddFieldDef(MakeFieldDef("UpdateTime", FieldType::DateTime));
    ds.CreateDataSet();
    // A Decimal is an unscaled number with its count of decimals: {123456789, 2} is 1234567.89,
    // and {-5, 1} in the next row is -0.5.
    ds.AppendRecord({Variant(std::int32_t(1234)), Variant("LM358"), Variant(12345.6), Variant(1234.5), Variant(0.25),
                     Variant(rd::Decimal{123456789, 2}), Variant(1.5),
                     Variant(rd::DateTime::FromParts(2024, 3, 5, 9, 30))});
    ds.AppendRecord({Variant(std::int32_t(7)), Variant("AD620"), Variant(-3.0), Variant(0.5), Variant(10.0),
                     Variant(rd::Decimal{-5, 1}), Variant(), Variant()});
    ds.AppendRecord(
        {Variant(std::int32_t(99)), Variant(), Variant(), Variant(), Variant(), Variant(), Variant(), Variant()});
}

QString Cell(const DataSetModel& model, int row, int column) {
    return model.data(model.index(row, column)).toString();
}

}  // namespace

// Checks which format wins: one set on the field or on the column beforehand survives
// applyDefaultNumberFormats, and only the remaining number columns get a default chosen by their
// name.
TEST(DataSetModel, DefaultNumberFormatsByFieldName) {
    TClientDataSet ds;
    Fill(ds);
    ds.Fields(Weight).SetDisplayFormat("0.000");  // a format of the field's own stays
    DataSetModel model;
    model.setDataSet(&ds);
    model.setColumnFormat(QStringLiteral("pcostprice"), QStringLiteral("0.00"));  // so does the column's
    model.applyDefaultNumberFormats();

    // The values show rounding as well as grouping: 12345.6 becomes 12,346 without decimals.
    // StockID is an integer, yet it falls under the two-decimal default because its name matches
    // neither rule.
    const struct {
        int row, column;
        const char* text;
    } cases[] = {
        {0, PQuantity, "12,346"},  // QUANTITY: whole numbers
        {1, PQuantity, "-3"},
        {0, UnitPrice, "1,234.5000"},  // PRICE in any case: four decimals
        {1, UnitPrice, "0.5000"},
        {0, PCostPrice, "0.25"},         // own column format
        {0, PayAmount, "1,234,567.89"},  // neither: two decimals
        {1, PayAmount, "-0.50"},
        {0, StockID, "1,234.00"},
        {0, Weight, "1.500"},
        {0, PModel, "LM358"},
        {2, PModel, ""},  // nulls are empty, formats or not
        {2, PQuantity, ""},
        {2, UnitPrice, ""},
        {1, Weight, ""},
        {1, UpdateTime, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Cell(model, c.row, c.column), QString::fromUtf8(c.text)) << "row " << c.row << " column " << c.column;

    // The lookup ignores case, and it returns the default as if it had been set by hand. A text
    // column is left without a format.
    EXPECT_EQ(model.columnFormat(QStringLiteral("PQUANTITY")), QStringLiteral("###,##0"));
    EXPECT_EQ(model.columnFormat(QStringLiteral("PModel")), QString());
    EXPECT_EQ(model.data(model.index(0, PQuantity), Qt::TextAlignmentRole).value<Qt::Alignment>(),
              Qt::AlignRight | Qt::AlignVCenter);
    EXPECT_EQ(model.headerData(PModel, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("PModel"));
}

// The formats must live in the model by column name, not in the fields, as Close and CreateDataSet
// come between setting them and reading the cell. The model stays attached throughout and follows
// both calls by itself.
TEST(DataSetModel, ColumnFormatsOutliveAReopenOfTheDataset) {
    TClientDataSet ds;
    Fill(ds);
    DataSetModel model;
    model.setDataSet(&ds);
    model.applyDefaultNumberFormats();
    ds.Close();
    EXPECT_EQ(model.rowCount(), 0);
    ds.CreateDataSet();
    ds.AppendRecord({Variant(std::int32_t(1)), Variant("TL431"), Variant(2500.0)});
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_EQ(Cell(model, 0, PQuantity), QStringLiteral("2,500"));
}

TEST(DataSetModel, ReadingCellsLeavesTheCursorAlone) {
    TClientDataSet ds;
    Fill(ds);
    // Record 2 of 3, so a read that left the cursor on the first or the last row would be noticed.
    ds.SetRecNo(2);
    DataSetModel model;
    model.setDataSet(&ds);
    for (int r = 0; r < model.rowCount(); ++r)
        for (int c = 0; c < model.columnCount(); ++c) model.data(model.index(r, c));
    EXPECT_EQ(ds.RecNo(), 2);
}

// The tester aborts the run as soon as the model breaks the item model contract, so sorting has to
// announce its layout changes properly besides giving the right order.
TEST(DataSetModel, SortingOrdersTheDatasetAndKeepsTheCurrentRecord) {
    TClientDataSet ds;
    Fill(ds);
    DataSetModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setDataSet(&ds);
    ds.SetRecNo(2);  // AD620
    // Every case starts from the order the previous one left. The row with the empty model is
    // StockID 99, which is why descending ids 1234, 99, 7 read LM358, empty, AD620.
    const struct {
        int column;
        Qt::SortOrder order;
        QStringList models;
    } cases[] = {
        {PModel, Qt::AscendingOrder, {"", "AD620", "LM358"}},  // nulls first
        {PModel, Qt::DescendingOrder, {"LM358", "AD620", ""}},
        {PQuantity, Qt::AscendingOrder, {"", "AD620", "LM358"}},
        {StockID, Qt::DescendingOrder, {"LM358", "", "AD620"}},
    };
    for (const auto& c : cases) {
        model.sort(c.column, c.order);
        QStringList shown;
        for (int r = 0; r < model.rowCount(); ++r) shown << Cell(model, r, PModel);
        EXPECT_EQ(shown, c.models) << "column " << c.column;
        // The current record is checked by its content because its position may change: AD620
        // stays second in the first three cases and moves to third in the last.
        EXPECT_EQ(ds.FieldByName("PModel").AsString(), "AD620");
    }
}

TEST(DataSetModel, ChangesOfTheDatasetReachTheViews) {
    TClientDataSet ds;
    Fill(ds);
    // The dataset reports an insert or a removal once it is done, so the
    // model announces it afterwards: right for views, which track rows, but
    // not what the model tester wants to see of the data before the change.
    DataSetModel model;
    model.setDataSet(&ds);
    // The spies are attached after setDataSet, so they count only the changes made below.
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy moved(&model, &DataSetModel::currentRowChanged);

    ds.AppendRecord({Variant(std::int32_t(5)), Variant("NE555")});
    EXPECT_EQ(model.rowCount(), 4);
    // Some counts are lower bounds, since one change of the dataset may raise a signal more than
    // once. Only the removal further down must be announced exactly once.
    EXPECT_GE(inserted.count(), 1);
    EXPECT_EQ(Cell(model, 3, PModel), QStringLiteral("NE555"));

    ds.First();
    ds.Edit();
    ds.FieldByName("PModel").SetAsString("LM324");
    ds.Post();
    EXPECT_GE(changed.count(), 1);
    EXPECT_EQ(Cell(model, 0, PModel), QStringLiteral("LM324"));

    // The cursor is still on the edited first row, so LM324 goes and AD620 moves up to row 0. The
    // current row signal is expected too, because another record has become current.
    ds.Delete();
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(removed.count(), 1);
    EXPECT_EQ(Cell(model, 0, PModel), QStringLiteral("AD620"));
    EXPECT_GE(moved.count(), 1);

    // Detaching empties the model but leaves the dataset open, so the append that follows would
    // show up if the model were still listening.
    model.setDataSet(nullptr);
    EXPECT_EQ(model.rowCount(), 0);
    ds.AppendRecord({Variant(std::int32_t(6))});  // a detached model hears nothing
    EXPECT_EQ(model.rowCount(), 0);
}
