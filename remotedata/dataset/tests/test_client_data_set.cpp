/*
 * Exercises the client dataset through its public calls: moving, editing, posting, deleting,
 * locating, sorting, change notices, packets and field texts. Tests on the StockDataSet fixture
 * start from the same three freshly loaded rows, so one test's edits do not reach the next; the
 * others build their own small table or packet. FieldTexts runs one body over a table of types and
 * formats. Row and column arguments of CellValue and CellText count from 0, while RecNo counts
 * from 1, so CellValue(1, 2) reads the third column of record 2.
 */
#include "remotedata/dataset/client_data_set.h"
#include "remotedata/text/text_codec.h"

#include <gtest/gtest.h>

namespace {

using rd::FieldDef;
using rd::FieldType;
using rd::Variant;

using rd::MakeFieldDef;

// Pins the kind to Int32, the kind that Integer and AutoInc columns store, so expected values
// compare directly with cells.
Variant I(std::int32_t v) {
    return Variant(v);
}

// Three stock rows as a query returns them: the key is read-only.
class StockDataSet : public ::testing::Test {
protected:
    // The rows carry the edge cases that later tests lean on: a negative quantity in record 2, two
    // models that differ in case and length, a null price in record 3 and a single non-null
    // UpdateTime.
    void SetUp() override {
        rd::DataPacket p;
        p.fields = {MakeFieldDef("StockID", FieldType::AutoInc), MakeFieldDef("PModel", FieldType::String, 50),
                    MakeFieldDef("PQuantity", FieldType::Integer), MakeFieldDef("PPrice", FieldType::Currency, 0, 0, 4),
                    MakeFieldDef("UpdateTime", FieldType::DateTime)};
        // MakeFieldDef takes no flags, so they are set on the finished definitions before the
        // packet is loaded.
        p.fields[0].readOnly = true;
        p.fields[1].required = true;
        p.rows = {
            {I(1), Variant("LM358"), I(100), Variant(rd::Decimal::Parse("1.25")), Variant()},
            {I(2), Variant("NE555"), I(-5), Variant(rd::Decimal::Parse("0.8")), Variant()},
            {I(3), Variant("ne555dr"), I(20), Variant(), Variant(rd::DateTime::FromParts(2024, 3, 5))},
        };
        ds.LoadFromPacket(p);
    }

    // Reads by row index, not by walking the cursor, so a test can check the row order without
    // disturbing the current record.
    std::vector<std::string> Models() {
        std::vector<std::string> out;
        for (int r = 0; r < ds.RecordCount(); ++r) out.push_back(ds.CellValue(r, 1).ToString());
        return out;
    }

    TClientDataSet ds;
};

TEST_F(StockDataSet, WalksForwardAndBackward) {
    std::vector<int> seen;
    // The lower-case "stockid" also shows that field names are found without regard to case.
    for (ds.First(); !ds.Eof(); ds.Next()) seen.push_back(ds.FieldByName("stockid").AsInteger());
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(ds.RecNo(), 3);  // stays on the last record

    seen.clear();
    // Prior on record 1 sets Bof and stays there, which ends the loop after 3, 2, 1, the mirror
    // image of Next on the last record.
    for (ds.Last(); !ds.Bof(); ds.Prior()) seen.push_back(ds.RecNo());
    EXPECT_EQ(seen, (std::vector<int>{3, 2, 1}));

    ds.SetRecNo(2);
    EXPECT_EQ(ds.FieldByName("PModel").AsString(), "NE555");
    EXPECT_THROW(ds.SetRecNo(4), rd::DataSetError);
    EXPECT_THROW(ds.FieldByName("NoSuchField"), rd::DataSetError);
}

// A query without rows still has a structure. Both Eof and Bof hold, so loops in either direction
// stop at once, and reading a field gives null, while deleting is an error because there is no
// record to act on.
TEST(ClientDataSet, EmptyResultIsOpenWithFieldsAndNoRecord) {
    TClientDataSet ds;
    rd::DataPacket p;
    p.fields = {MakeFieldDef("ID", FieldType::Integer)};
    ds.LoadFromPacket(p);
    EXPECT_TRUE(ds.Active());
    EXPECT_TRUE(ds.IsEmpty());
    EXPECT_TRUE(ds.Eof() && ds.Bof());
    EXPECT_EQ(ds.RecNo(), 0);
    EXPECT_TRUE(ds.Fields(0).IsNull());
    EXPECT_THROW(ds.Delete(), rd::DataSetError);
}

// OldValue keeps the stored value while the edit is open and moves to the new one with Post. The
// prices also show two text forms: ToString gives "0.8" without trailing zeros, ToFixedString all
// four decimals, "19.9900".
TEST_F(StockDataSet, EditKeepsOldValuesUntilPosted) {
    ds.SetRecNo(2);
    ds.Edit();
    ds.FieldByName("PQuantity").SetAsInteger(7);
    ds.FieldByName("PPrice").SetAsString("19.99");
    EXPECT_EQ(ds.FieldByName("PQuantity").OldValue(), I(-5));
    EXPECT_EQ(ds.FieldByName("PPrice").OldValue().ToString(), "0.8");
    EXPECT_EQ(ds.FieldByName("PQuantity").AsInteger(), 7);
    EXPECT_EQ(ds.CellValue(1, 2), I(7));  // a grid sees the edit in progress
    EXPECT_TRUE(ds.Modified());

    ds.Post();
    EXPECT_EQ(ds.State(), TDataSetState::Browse);
    EXPECT_EQ(ds.FieldByName("PQuantity").OldValue(), I(7));
    EXPECT_EQ(ds.FieldByName("PPrice").AsDecimal().ToFixedString(), "19.9900");
}

// An exception from BeforePost leaves Post through the caller and changes nothing: the state is
// still Edit, the typed text is still there and AfterPost does not run. The user can correct the
// record or cancel it.
TEST_F(StockDataSet, AbortingBeforePostKeepsTheUnpostedRecord) {
    int afterPosts = 0;
    ds.BeforePost = [](TClientDataSet&) { throw rd::EAbort(); };
    ds.AfterPost = [&](TClientDataSet&) { ++afterPosts; };
    ds.First();
    ds.Edit();
    ds.FieldByName("PModel").SetAsString("LM358DR");
    EXPECT_THROW(ds.Post(), rd::EAbort);
    EXPECT_EQ(ds.State(), TDataSetState::Edit);
    EXPECT_EQ(ds.FieldByName("PModel").AsString(), "LM358DR");
    EXPECT_EQ(afterPosts, 0);

    ds.Cancel();
    EXPECT_EQ(ds.FieldByName("PModel").AsString(), "LM358");
    EXPECT_EQ(ds.State(), TDataSetState::Browse);
}

// The handler runs while the state is still Insert and the record can still be written, so a value
// set there becomes part of the posted row. The old text is empty because a record being inserted
// has null old values.
TEST_F(StockDataSet, BeforePostSeesTheEditAndMayFillTheKey) {
    std::string seenModel, seenOld;
    ds.BeforePost = [&](TClientDataSet& d) {
        seenModel = d.FieldByName("PModel").AsString();
        seenOld = d.FieldByName("PModel").OldValue().ToString();
        TField& key = d.Fields(0);
        if (d.State() == TDataSetState::Insert) {
            // The key column was loaded as read-only, and a write to it would throw without this.
            key.SetReadOnly(false);  // as the posting does with a key from the service
            key.SetAsInteger(1001);
        }
    };
    ds.Append();
    ds.FieldByName("PModel").SetAsString("TL431");
    ds.Post();
    EXPECT_EQ(seenModel, "TL431");
    EXPECT_EQ(seenOld, "");
    EXPECT_EQ(ds.RecordCount(), 4);
    EXPECT_EQ(ds.RecNo(), 4);
    EXPECT_EQ(ds.Fields(0).AsInteger(), 1001);
}

// Checking required fields first keeps a handler, which may send data elsewhere, from running for
// a record that cannot be posted. The try block is there to compare the exact message, and the
// failed Post leaves the insert open.
TEST_F(StockDataSet, RequiredFieldIsCheckedBeforeThePostHandlerRuns) {
    bool handlerRan = false;
    ds.BeforePost = [&](TClientDataSet&) { handlerRan = true; };
    ds.Append();
    ds.FieldByName("PQuantity").SetAsInteger(1);
    try {
        ds.Post();
        FAIL() << "posted without a model";
    } catch (const rd::DataSetError& e) {
        EXPECT_STREQ(e.what(), "Field 'PModel' must have a value");
    }
    EXPECT_FALSE(handlerRan);
    EXPECT_EQ(ds.State(), TDataSetState::Insert);
}

// The new record takes position 2 and pushes NE555 to 3, so RecNo stays 2. Cancel removes it, and
// the cursor is on NE555 again.
TEST_F(StockDataSet, CancelledInsertLeavesNoRow) {
    ds.SetRecNo(2);
    ds.Insert();
    EXPECT_EQ(ds.RecNo(), 2);
    ds.FieldByName("PModel").SetAsString("X");
    ds.Cancel();
    EXPECT_EQ(Models(), (std::vector<std::string>{"LM358", "NE555", "ne555dr"}));
    EXPECT_EQ(ds.FieldByName("PModel").AsString(), "NE555");
}

TEST_F(StockDataSet, InsertPlacesTheRecordBeforeTheCurrentOne) {
    ds.SetRecNo(2);
    ds.Insert();
    ds.FieldByName("PModel").SetAsString("AMS1117");
    ds.Post();
    EXPECT_EQ(Models(), (std::vector<std::string>{"LM358", "AMS1117", "NE555", "ne555dr"}));
    EXPECT_EQ(ds.RecNo(), 2);
}

// Leaving a modified record posts it without an explicit Post. An insert nobody wrote to is
// dropped instead; posting it would fail, since PModel is required and still null.
TEST_F(StockDataSet, MovingAwayPostsAModifiedRecordAndDropsAnUntouchedInsert) {
    ds.First();
    ds.Edit();
    ds.FieldByName("PQuantity").SetAsInteger(99);
    ds.Next();
    EXPECT_EQ(ds.State(), TDataSetState::Browse);
    EXPECT_EQ(ds.CellValue(0, 2), I(99));

    ds.Append();
    ds.First();
    EXPECT_EQ(ds.RecordCount(), 3);
}

// NE555 has quantity -5, so its handler aborts and no "after" follows it in the call list. The
// later delete of the last record has none below it to move to, so the cursor goes to record 2.
TEST_F(StockDataSet, DeleteRunsItsHandlersAndCanBeAborted) {
    std::vector<std::string> calls;
    ds.BeforeDelete = [&](TClientDataSet& d) {
        calls.push_back("before " + d.FieldByName("PModel").AsString());
        if (d.FieldByName("PQuantity").AsInteger() < 0) throw rd::EAbort();
    };
    ds.AfterDelete = [&](TClientDataSet&) { calls.push_back("after"); };

    ds.SetRecNo(2);
    EXPECT_THROW(ds.Delete(), rd::EAbort);
    EXPECT_EQ(ds.RecordCount(), 3);

    ds.Last();
    ds.Delete();
    EXPECT_EQ(calls, (std::vector<std::string>{"before NE555", "before ne555dr", "after"}));
    EXPECT_EQ(ds.RecordCount(), 2);
    EXPECT_EQ(ds.RecNo(), 2);  // the record before the deleted last one
}

// The open edit is discarded before BeforeDelete runs, so the handler sees the stored "LM358" and
// not the typed "changed".
TEST_F(StockDataSet, DeleteWhileEditingDeletesTheStoredRecord) {
    std::string deletedModel;
    ds.BeforeDelete = [&](TClientDataSet& d) { deletedModel = d.FieldByName("PModel").AsString(); };
    ds.First();
    ds.Edit();
    ds.FieldByName("PModel").SetAsString("changed");
    ds.Delete();
    EXPECT_EQ(deletedModel, "LM358");
    EXPECT_EQ(Models(), (std::vector<std::string>{"NE555", "ne555dr"}));
}

TEST_F(StockDataSet, WritesNeedEditStateAndAWritableField) {
    ds.First();
    EXPECT_THROW(ds.FieldByName("PModel").SetAsString("x"), rd::DataSetError);
    ds.Edit();
    EXPECT_THROW(ds.FieldByName("StockID").SetAsInteger(5), rd::DataSetError);
    // Text that does not convert is refused before anything is stored, so the quantity is still
    // 100 and the edit goes on.
    EXPECT_THROW(ds.FieldByName("PQuantity").SetAsString("12abc"), rd::DataSetError);
    EXPECT_EQ(ds.FieldByName("PQuantity").AsInteger(), 100);
    ds.FieldByName("PQuantity").SetAsString("");  // an emptied number cell is null
    EXPECT_TRUE(ds.FieldByName("PQuantity").IsNull());
}

TEST(ClientDataSet, FieldChangeRuleFillsAnotherField) {
    TClientDataSet lines;
    lines.AddFieldDef(MakeFieldDef("pquantity", FieldType::Float));
    lines.AddFieldDef(MakeFieldDef("PsellPrice", FieldType::Float));
    lines.AddFieldDef(MakeFieldDef("PayMentAmount", FieldType::Float));
    lines.CreateDataSet();
    // The rule writes PayMentAmount, which has no OnChange of its own, so the write does not call
    // the rule again. The null check lets a cleared field pass without touching the amount.
    auto recompute = [&](TField& changed) {
        TClientDataSet& d = changed.DataSet();
        if (!changed.IsNull())
            d.FieldByName("PayMentAmount")
                .SetAsFloat(d.FieldByName("pquantity").AsFloat() * d.FieldByName("PsellPrice").AsFloat());
    };
    lines.FieldByName("pquantity").OnChange = recompute;
    lines.FieldByName("PsellPrice").OnChange = recompute;
    lines.Append();
    // The rule already runs here, with pquantity still null, and must cope with that. The next
    // write completes the pair: 4 * 2.5 = 10.
    lines.FieldByName("PsellPrice").SetAsString("2.5");
    lines.FieldByName("pquantity").SetAsInteger(4);
    EXPECT_EQ(lines.FieldByName("PayMentAmount").AsFloat(), 10.0);
    lines.FieldByName("pquantity").Clear();  // a null value leaves the amount alone
    EXPECT_EQ(lines.FieldByName("PayMentAmount").AsFloat(), 10.0);
}

// With no record to edit, Edit opens a new one, so entry code can call it without testing for an
// empty table first.
TEST(ClientDataSet, EditOnAnEmptyTableStartsAnInsert) {
    TClientDataSet ds;
    ds.AddFieldDef(MakeFieldDef("Name", FieldType::String, 20));
    ds.CreateDataSet();
    ds.Edit();
    EXPECT_EQ(ds.State(), TDataSetState::Insert);
    ds.Fields(0).SetAsString("a");
    ds.Post();
    EXPECT_EQ(ds.RecordCount(), 1);
}

// A null key takes the next number, giving 1, 2 and 3. An explicit 10 is kept and moves the
// counter on, so the following record gets 11 and not 4. Adding a field once the table exists is
// refused.
TEST(ClientDataSet, LocalTableNumbersItsAutoIncrementKey) {
    TClientDataSet ds;
    ds.AddFieldDef(MakeFieldDef("ID", FieldType::AutoInc));
    ds.AddFieldDef(MakeFieldDef("pmodel", FieldType::String, 50));
    ds.CreateDataSet();
    for (const char* model : {"A", "B", "C"}) ds.AppendRecord({Variant(), Variant(model)});
    EXPECT_EQ(ds.CellValue(2, 0), I(3));
    ds.AppendRecord({I(10), Variant("D")});
    ds.AppendRecord({Variant(), Variant("E")});
    EXPECT_EQ(ds.CellValue(4, 0), I(11));
    EXPECT_THROW(ds.AddFieldDef(MakeFieldDef("late", FieldType::Integer)), rd::DataSetError);
}

TEST_F(StockDataSet, LocateByOneOrMoreFields) {
    struct Case {
        const char* fields;
        std::vector<Variant> values;
        rd::LocateOptions options;
        int recNo;  // 0: not found, cursor stays on record 1
    };
    // The options are, in order, ignoring case and matching the start of the text. Search values
    // are converted to the column's type: "20" finds the integer 20 and 0.8 finds the money value
    // 0.8000, while "many" for a number column means not found instead of an error. A null finds
    // the first null, and blanks after the semicolon are accepted.
    const Case cases[] = {
        {"PModel", {Variant("NE555")}, {}, 2},
        {"PModel", {Variant("ne555")}, {}, 0},
        {"PModel", {Variant("ne555")}, {true, false}, 2},
        {"PModel", {Variant("NE555D")}, {true, true}, 3},
        {"PModel;PQuantity", {Variant("ne555dr"), Variant("20")}, {}, 3},
        {"PModel; PQuantity", {Variant("ne555dr"), I(21)}, {}, 0},
        {"PPrice", {Variant(0.8)}, {}, 2},
        {"UpdateTime", {Variant()}, {}, 1},
        {"PQuantity", {Variant("many")}, {}, 0},
    };
    for (const Case& c : cases) {
        // Starting from record 1 makes a miss visible, since the cursor must still be there. The
        // null search also ends on record 1, and there the return value tells the two apart.
        ds.First();
        EXPECT_EQ(ds.Locate(c.fields, c.values, c.options), c.recNo != 0) << c.fields;
        EXPECT_EQ(ds.RecNo(), c.recNo == 0 ? 1 : c.recNo) << c.fields;
    }
    // Two field names with one value is a mistake of the caller and throws, unlike a search that
    // finds nothing.
    EXPECT_THROW(ds.Locate("PModel;PQuantity", {Variant("x")}), rd::DataSetError);
}

TEST_F(StockDataSet, RandomAccessDoesNotMoveTheCursor) {
    ds.SetRecNo(2);
    EXPECT_EQ(ds.CellText(2, 1), "ne555dr");
    EXPECT_EQ(ds.CellText(0, 3), "1.25");
    EXPECT_EQ(ds.RecNo(), 2);
    // Row 3 and column 5 are the first indexes past the end of a table of three rows and five
    // fields.
    EXPECT_THROW(ds.CellValue(3, 0), rd::DataSetError);
    EXPECT_THROW(ds.CellValue(0, 5), rd::DataSetError);
}

TEST_F(StockDataSet, SortKeepsTheCurrentRecord) {
    ds.SetRecNo(1);  // LM358
    // A sort key is a column index and a descending flag. The cursor follows its record, not its
    // position, so LM358 moves from record 1 to 3.
    ds.Sort({{1, true}});
    EXPECT_EQ(Models(), (std::vector<std::string>{"ne555dr", "NE555", "LM358"}));
    EXPECT_EQ(ds.RecNo(), 3);
    ds.Sort({{3, false}});  // nulls first
    EXPECT_EQ(Models(), (std::vector<std::string>{"ne555dr", "NE555", "LM358"}));
    // Quantities in ascending order are -5, 20 and 100, which again puts LM358 last and keeps the
    // cursor on it.
    ds.Sort({{2, false}});
    EXPECT_EQ(Models(), (std::vector<std::string>{"NE555", "ne555dr", "LM358"}));
    EXPECT_EQ(ds.FieldByName("PModel").AsString(), "LM358");
}

TEST(ClientDataSet, ChineseTextsSortInPinyinOrder) {
    // Selected before sorting because the text order depends on this code page. In 936 the common
    // characters are arranged by pinyin, so 张 (zhang) comes last, although its code point is the
    // lowest of the four.
    rd::SetAnsiCodePage("936");
    TClientDataSet ds;
    ds.AddFieldDef(MakeFieldDef("CompanyName", FieldType::String, 50));
    ds.CreateDataSet();
    // Code point order would be 张 (U+5F20), 李 (U+674E), 王 (U+738B), 阿 (U+963F).
    for (const char* name : {"王", "阿", "张", "李", "b", "A"}) ds.AppendRecord({Variant(name)});
    ds.Sort({{0, false}});
    std::vector<std::string> names;
    for (int r = 0; r < ds.RecordCount(); ++r) names.push_back(ds.CellText(r, 0));
    EXPECT_EQ(names, (std::vector<std::string>{"A", "b", "阿", "李", "王", "张"}));
}

// A loop over many records would otherwise notify the views at each step. While controls are
// disabled nothing is sent, and enabling them sends a single Reset in place of all the changes
// missed.
TEST_F(StockDataSet, ViewsHearOfChangesOnceControlsAreEnabled) {
    std::vector<rd::DataSetChange::Kind> heard;
    const int id = ds.AddChangeListener([&](const rd::DataSetChange& c) { heard.push_back(c.kind); });
    ds.DisableControls();
    for (ds.First(); !ds.Eof(); ds.Next()) {
        ds.Edit();
        ds.FieldByName("PQuantity").SetAsInteger(0);
        ds.Post();
    }
    EXPECT_TRUE(heard.empty());
    ds.EnableControls();
    EXPECT_EQ(heard, (std::vector<rd::DataSetChange::Kind>{rd::DataSetChange::Kind::Reset}));

    heard.clear();
    ds.Append();
    EXPECT_EQ(heard.front(), rd::DataSetChange::Kind::RowInserted);
    ds.RemoveChangeListener(id);
    // The listener is gone by now, so the last entry heard is still the StateChanged that came
    // from Append.
    ds.Cancel();
    EXPECT_EQ(heard.back(), rd::DataSetChange::Kind::StateChanged);
}

// Closing drops the fields along with the rows, and moving the cursor then throws. The command
// text survives, so the same query can be opened again.
TEST_F(StockDataSet, CloseDropsDataButKeepsTheCommandText) {
    ds.SetCommandText("select * from Stock");
    ds.Close();
    EXPECT_FALSE(ds.Active());
    EXPECT_EQ(ds.FieldCount(), 0);
    EXPECT_EQ(ds.RecordCount(), 0);
    EXPECT_EQ(ds.CommandText(), "select * from Stock");
    EXPECT_THROW(ds.First(), rd::DataSetError);
}

// A pool dataset is closed and refilled with results of other widths; the
// memory it keeps from the last result must never show through.
TEST(ClientDataSet, RefillingAClosedDataSetShowsOnlyTheNewRows) {
    auto packet = [](int width, int rows, int base) {
        rd::DataPacket p;
        for (int c = 0; c < width; ++c) p.fields.push_back(MakeFieldDef("F" + std::to_string(c), FieldType::Integer));
        for (int r = 0; r < rows; ++r) {
            rd::DataRow row;
            // The nulls run diagonally through the table, so they fall in different columns from
            // row to row, and the other cells hold a number unique to their position. A value read
            // from the wrong row or column therefore shows up.
            for (int c = 0; c < width; ++c) row.push_back((r + c) % 7 == 0 ? Variant() : I(base + r * width + c));
            p.rows.push_back(std::move(row));
        }
        return rd::EncodeDataPacket(p);
    };
    struct Load {
        int width, rows;
    };
    TClientDataSet ds;
    int base = 0;
    // Sizes shrink, grow and drop to no rows at all, so a new layout is repeatedly laid over a
    // larger or differently shaped old one.
    for (Load load : {Load{9, 5000}, Load{2, 3}, Load{5, 700}, Load{1, 0}, Load{12, 40}}) {
        // Keeps the number ranges of the loads apart: the largest value of the first is 100000 +
        // 44999 = 144999, below the 200000 where the second starts. A leftover value cannot pass
        // for a new one.
        base += 100000;
        ds.Close();
        ds.LoadFromPacketBytes(packet(load.width, load.rows, base));
        ASSERT_EQ(ds.FieldCount(), load.width);
        ASSERT_EQ(ds.RecordCount(), load.rows);
        for (int r = 0; r < load.rows; ++r)
            for (int c = 0; c < load.width; ++c)
                ASSERT_EQ(ds.CellValue(r, c), (r + c) % 7 == 0 ? Variant() : I(base + r * load.width + c))
                    << "row " << r << " field " << c;
    }
    // A malformed packet leaves a closed dataset closed and empty.
    ds.Close();
    std::string bad = packet(3, 10, 0);
    // Cutting two bytes off the end leaves a packet that starts well and breaks off in its last
    // part, so the error comes after some of it could have been read.
    bad.resize(bad.size() - 2);
    EXPECT_THROW(ds.LoadFromPacketBytes(bad), rd::DataPacketError);
    EXPECT_FALSE(ds.Active());
    EXPECT_EQ(ds.RecordCount(), 0);
}

// Rows inserted, deleted and sorted in a loaded result keep their values
// together, each value with its own row.
TEST(ClientDataSet, RowsStayWholeThroughInsertDeleteAndSort) {
    rd::DataPacket p;
    p.fields = {MakeFieldDef("ID", FieldType::Integer), MakeFieldDef("Model", FieldType::String, 50),
                MakeFieldDef("Memo", FieldType::String, 200)};
    // Model and memo are both derived from the ID, so a row can be checked by itself after any
    // reordering: ID 29 must carry "M29" and thirty times 'd', as 29 % 26 is 3.
    for (int r = 0; r < 50; ++r)
        p.rows.push_back({I(r), Variant("M" + std::to_string(r)), Variant(std::string(30, static_cast<char>('a' + r % 26)))});
    TClientDataSet ds;
    ds.LoadFromPacketBytes(rd::EncodeDataPacket(p));
    ds.SetRecNo(11);
    ds.Insert();
    ds.FieldByName("ID").SetAsInteger(1000);
    ds.FieldByName("Model").SetAsString("NEW");
    ds.Post();
    // IDs start at 0, so the insert went in before ID 10 and took record 11. From record 12 on the
    // ID is the record number less 2, which makes record 31 the row with ID 29.
    ds.SetRecNo(31);
    ds.Delete();
    ds.Sort({{1, true}});
    // Fifty rows, one inserted and one deleted.
    ASSERT_EQ(ds.RecordCount(), 50);
    for (int r = 0; r < ds.RecordCount(); ++r) {
        const int id = ds.CellValue(r, 0).int32();
        if (id == 1000) {
            EXPECT_EQ(ds.CellValue(r, 1).text(), "NEW");
            // The memo was not filled in before posting, so it must be null and not show text from
            // a neighbouring row.
            EXPECT_TRUE(ds.CellValue(r, 2).IsNull());
            continue;
        }
        EXPECT_NE(id, 29) << "the deleted row is back";
        EXPECT_EQ(ds.CellValue(r, 1).text(), "M" + std::to_string(id));
        EXPECT_EQ(ds.CellValue(r, 2).text(), std::string(30, static_cast<char>('a' + id % 26)));
    }
}

// Unlike Close, this removes the rows but leaves the dataset active with its five fields, ready
// for new records.
TEST_F(StockDataSet, EmptyDataSetKeepsTheFields) {
    ds.EmptyDataSet();
    EXPECT_TRUE(ds.Active());
    EXPECT_EQ(ds.FieldCount(), 5);
    EXPECT_TRUE(ds.IsEmpty());
}

// The packet is taken while the insert is still open, so it holds just the three posted rows. The
// read-only and required flags travel with the field definitions.
TEST_F(StockDataSet, SavedPacketLeavesOutTheUnpostedInsert) {
    ds.Append();
    ds.FieldByName("PModel").SetAsString("unposted");
    TClientDataSet copy;
    copy.LoadFromPacketBytes(ds.SaveToPacketBytes());
    EXPECT_EQ(copy.RecordCount(), 3);
    EXPECT_TRUE(copy.Fields(0).ReadOnly());
    EXPECT_TRUE(copy.Fields(1).Required());
}

TEST(ClientDataSet, HandBuiltPacketIsConvertedOrRefusedWhole) {
    TClientDataSet ds;
    rd::DataPacket p;
    p.fields = {MakeFieldDef("Price", FieldType::Currency, 0, 0, 4)};
    // 0.1 + 0.2 is slightly more than 0.3 as a double; rounding to four decimals on loading
    // removes the excess.
    p.rows = {{Variant(0.1 + 0.2)}, {Variant("1.005")}};
    ds.LoadFromPacket(p);
    EXPECT_EQ(ds.CellText(0, 0), "0.3");
    EXPECT_EQ(ds.CellValue(1, 0).decimal().ToFixedString(), "1.0050");

    p.rows.push_back({Variant("cheap")});
    // One value that does not convert refuses the whole packet, including its two good rows. The
    // dataset keeps the two records loaded before, neither emptied nor partly replaced.
    EXPECT_THROW(ds.LoadFromPacket(p), rd::DataSetError);
    EXPECT_EQ(ds.RecordCount(), 2);
}

// ---- texts -------------------------------------------------------------------------

struct TextCase {
    FieldDef def;
    // The value as handed to AppendRecord, before conversion to the field's type; some cases pass
    // text on purpose to cover parsing as well.
    Variant value;
    const char* displayFormat;
    const char* asString;
    const char* displayText;
};

class FieldTexts : public ::testing::TestWithParam<TextCase> {};

// Each case gets a table of one field and one record. CellText must agree with DisplayText, so a
// grid that reads by index shows the same as the field object.
TEST_P(FieldTexts, AsStringAndDisplayText) {
    const TextCase& c = GetParam();
    TClientDataSet ds;
    ds.AddFieldDef(c.def);
    ds.CreateDataSet();
    ds.AppendRecord({c.value});
    TField& f = ds.Fields(0);
    f.SetDisplayFormat(c.displayFormat);
    EXPECT_EQ(f.AsString(), c.asString);
    EXPECT_EQ(f.DisplayText(), c.displayText);
    EXPECT_EQ(ds.CellText(0, 0), c.displayText);
}

// Cases worth noting: 0 under "###,###" displays as nothing while AsString still gives "0"; a
// DateTime at midnight prints no time; a Time keeps just its clock part; 9007199254740993 is one
// above 2 to the power of 53 and would change if it passed through a double; a null stays empty
// even under "0.00".
INSTANTIATE_TEST_SUITE_P(
    Types, FieldTexts,
    ::testing::Values(
        TextCase{MakeFieldDef("PQuantity", FieldType::Integer), I(1234567), "###,##0", "1234567", "1,234,567"},
        TextCase{MakeFieldDef("PQuantity", FieldType::Integer), I(0), "###,###", "0", ""},
        TextCase{MakeFieldDef("PPrice", FieldType::Float), Variant(12.5), "###,##0.0000", "12.5", "12.5000"},
        TextCase{MakeFieldDef("PayAmount", FieldType::Currency, 0, 0, 4), Variant("1234.5"), "###,##0.00", "1234.5",
                 "1,234.50"},
        TextCase{MakeFieldDef("Rate", FieldType::BCD, 0, 18, 6), Variant("0.000001"), "", "0.000001", "0.000001"},
        TextCase{MakeFieldDef("UpdateTime", FieldType::DateTime), Variant("2024-03-05 13:04:05"), "yyyy-mm-dd",
                 "2024-03-05 13:04:05", "2024-03-05"},
        TextCase{MakeFieldDef("UpdateTime", FieldType::DateTime), Variant("2024-03-05"), "", "2024-03-05",
                 "2024-03-05"},
        TextCase{MakeFieldDef("Birthday", FieldType::Date), Variant("2024-03-05 13:04:05"), "", "2024-03-05",
                 "2024-03-05"},
        TextCase{MakeFieldDef("At", FieldType::Time), Variant("1900-01-01 08:30:00"), "", "08:30:00", "08:30:00"},
        TextCase{MakeFieldDef("At", FieldType::Time), Variant("8:30"), "hh:nn", "08:30:00", "08:30"},
        TextCase{MakeFieldDef("Audited", FieldType::Boolean), Variant(true), "", "True", "True"},
        TextCase{MakeFieldDef("Picture", FieldType::Blob), Variant::Blob("\x89PNG"), "", "\x89PNG", "(BLOB)"},
        TextCase{MakeFieldDef("Remark", FieldType::Memo), Variant("多行\r\n备注"), "", "多行\r\n备注", "多行\r\n备注"},
        TextCase{MakeFieldDef("Guid", FieldType::Guid, 38), Variant("0f8fad5b-d9cb-469f-a165-70867728950e"), "",
                 "{0F8FAD5B-D9CB-469F-A165-70867728950E}", "{0F8FAD5B-D9CB-469F-A165-70867728950E}"},
        TextCase{MakeFieldDef("Total", FieldType::Largeint), Variant(std::int64_t{9007199254740993}), "###,##0",
                 "9007199254740993", "9,007,199,254,740,993"},
        TextCase{MakeFieldDef("Empty", FieldType::Float), Variant(), "0.00", "", ""}));

TEST(ClientDataSet, EditTextUsesTheEditFormat) {
    TClientDataSet ds;
    ds.AddFieldDef(MakeFieldDef("PPrice", FieldType::Currency, 0, 0, 4));
    ds.CreateDataSet();
    ds.AppendRecord({Variant("1234.5")});
    TField& f = ds.Fields(0);
    f.SetDisplayFormat("###,##0.00");
    // The display format has no influence here: without an edit format the editor starts from the
    // plain text, free of thousands separators it would have to parse again.
    EXPECT_EQ(f.EditText(), "1234.5");
    f.SetEditFormat("0.0000");
    EXPECT_EQ(f.EditText(), "1234.5000");
    ds.Edit();
    f.SetEditText("99.999");
    ds.Post();
    // Stored as 99.9990; AsString leaves out the trailing zero, and neither of the two formats
    // affects it.
    EXPECT_EQ(f.AsString(), "99.999");
}

TEST(ClientDataSet, MoneyKeepsItsCents) {
    TClientDataSet ds;
    ds.AddFieldDef(MakeFieldDef("Amount", FieldType::Currency, 0, 0, 4));
    ds.CreateDataSet();
    for (int i = 0; i < 1000; ++i) ds.AppendRecord({Variant("0.01")});
    rd::Decimal sum{0, 4};
    // Adding raw units is valid because the sum and the field share scale 4. Each 0.01 is 100
    // units, so 1000 records give 100000 units, exactly 10, where summing doubles would drift.
    for (ds.First(); !ds.Eof(); ds.Next()) sum.units += ds.Fields(0).AsDecimal().units;
    EXPECT_EQ(sum.ToString(), "10");
    // The loop stopped at Eof with the cursor still on the last record, so there is a record to
    // edit.
    ds.Edit();
    // As a double this sum falls just short of 0.8; storing it at four decimals rounds it to
    // 0.8000.
    ds.Fields(0).SetAsFloat(0.1 + 0.7);
    EXPECT_EQ(ds.Fields(0).AsString(), "0.8");
}

}  // namespace
