/*
 * Pins the binary packet format that carries fields and rows, and the way a dataset loads and
 * saves it. Packets built in code are encoded and compared with golden files, then decoded and
 * compared cell by cell, so a change made to encoder and decoder alike still shows up. Further
 * tests cover conversion to the column type, input the encoder must refuse, and a large round
 * trip. The last group damages good packets byte by byte and expects DataPacketError, with the
 * dataset left untouched when a load fails.
 */
#include "remotedata/dataset/client_data_set.h"
#include "remotedata/dataset/data_packet.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

using rd::DataPacket;
using rd::FieldDef;
using rd::FieldType;
using rd::Variant;

// Binary mode keeps line-end bytes unchanged. The check is an EXPECT because ASSERT needs a
// function returning void, so a missing file records a failure and the caller carries on with an
// empty string.
std::string ReadGolden(const std::string& name) {
    std::ifstream in(std::string(CORVA_TEST_DATA_DIR) + "/golden/" + name, std::ios::binary);
    EXPECT_TRUE(in) << name;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

using rd::MakeFieldDef;

// One column of every type, a row of values and a row of nulls: the packet of
// golden/every_type.rdpk.
DataPacket EveryTypePacket() {
    DataPacket p;
    p.fields = {
        MakeFieldDef("String", FieldType::String, 50),
        MakeFieldDef("Smallint", FieldType::Smallint),
        MakeFieldDef("Integer", FieldType::Integer),
        MakeFieldDef("Word", FieldType::Word),
        MakeFieldDef("Boolean", FieldType::Boolean),
        MakeFieldDef("Float", FieldType::Float),
        MakeFieldDef("Currency", FieldType::Currency, 0, 0, 4),
        MakeFieldDef("BCD", FieldType::BCD, 0, 18, 2),
        MakeFieldDef("Date", FieldType::Date),
        MakeFieldDef("Time", FieldType::Time),
        MakeFieldDef("DateTime", FieldType::DateTime),
        MakeFieldDef("Blob", FieldType::Blob),
        MakeFieldDef("Memo", FieldType::Memo),
        MakeFieldDef("AutoInc", FieldType::AutoInc),
        MakeFieldDef("Largeint", FieldType::Largeint),
        MakeFieldDef("Guid", FieldType::Guid, 38),
        MakeFieldDef("Byte", FieldType::Byte),
    };
    // Indexes follow the list above: 2 is the Integer column and 13 the AutoInc one. Inserting a
    // field earlier would move these flags to other columns and break the match with the golden
    // bytes.
    p.fields[2].required = true;
    p.fields[13].readOnly = true;
    p.fields[13].autoIncrement = true;
    // Values follow the field order and sit on awkward spots. Decimal{-501, 2} is -5.01, the
    // Largeint is 2^53 + 1, which a double cannot hold, and the blob gives its length because it
    // contains a zero byte. A time alone is placed on 1899-12-30.
    p.rows.push_back({
        Variant("型号"),
        Variant(std::int32_t{-2}),
        Variant(std::int32_t{123456}),
        Variant(std::int32_t{65535}),
        Variant(true),
        Variant(0.5),
        Variant(rd::Decimal{123400, 4}),
        Variant(rd::Decimal{-501, 2}),
        Variant(rd::DateTime::FromParts(2024, 3, 5)),
        Variant(rd::DateTime::FromParts(1899, 12, 30, 13, 4, 5)),
        Variant(rd::DateTime::FromParts(2024, 3, 5, 13, 4, 5, 123)),
        Variant::Blob(std::string("\x00\xff", 2)),
        Variant("备注\r\n"),
        Variant(std::int32_t{7}),
        Variant(std::int64_t{9007199254740993}),
        Variant::Guid("{0F8FAD5B-D9CB-469F-A165-70867728950E}"),
        Variant(std::int32_t{255}),
    });
    // This row also leaves the required Integer column null, so the golden bytes expect the
    // encoder to accept that.
    p.rows.push_back(rd::DataRow(p.fields.size()));
    return p;
}

// The size checks come first because the loops index both packets by the sizes of the first. Each
// row is expected to have one cell per field. A failed ASSERT leaves only this helper, and the
// calling test goes on.
void ExpectSamePacket(const DataPacket& a, const DataPacket& b) {
    ASSERT_EQ(a.fields, b.fields);
    ASSERT_EQ(a.rows.size(), b.rows.size());
    for (std::size_t r = 0; r < a.rows.size(); ++r)
        for (std::size_t c = 0; c < a.fields.size(); ++c)
            ASSERT_EQ(a.rows[r][c], b.rows[r][c]) << "row " << r << " field " << a.fields[c].name;
}

TEST(DataPacket, EveryTypeMatchesTheGoldenBytes) {
    const DataPacket p = EveryTypePacket();
    EXPECT_EQ(rd::EncodeDataPacket(p), ReadGolden("every_type.rdpk"));
    // Decoding starts from the stored file rather than from fresh output, so the decoder is tested
    // apart from the encoder.
    ExpectSamePacket(rd::DecodeDataPacket(ReadGolden("every_type.rdpk")), p);
}

TEST(DataPacket, DocumentedExampleMatchesTheGoldenBytes) {
    DataPacket p;
    p.fields = {MakeFieldDef("ID", FieldType::Integer), MakeFieldDef("Name", FieldType::String, 10)};
    p.fields[0].readOnly = p.fields[0].autoIncrement = true;
    p.rows = {{Variant(std::int32_t{1}), Variant("a")}, {Variant(std::int32_t{2}), Variant()}};
    EXPECT_EQ(rd::EncodeDataPacket(p), ReadGolden("two_rows.rdpk"));
}

TEST(DataPacket, EmptyResultKeepsItsFields) {
    DataPacket p;
    p.fields = {MakeFieldDef("StockID", FieldType::AutoInc), MakeFieldDef("PModel", FieldType::String, 50)};
    const DataPacket back = rd::DecodeDataPacket(rd::EncodeDataPacket(p));
    EXPECT_EQ(back.fields, p.fields);
    EXPECT_TRUE(back.rows.empty());
}

TEST(DataPacket, EmptyTextIsNotNull) {
    DataPacket p;
    p.fields = {MakeFieldDef("Remark", FieldType::String, 10)};
    p.rows = {{Variant("")}, {Variant()}};
    // Null and empty text look alike once shown as text, so the packet has to keep them apart
    // itself.
    const DataPacket back = rd::DecodeDataPacket(rd::EncodeDataPacket(p));
    EXPECT_EQ(back.rows[0][0], Variant(""));
    EXPECT_TRUE(back.rows[1][0].IsNull());
}

TEST(DataPacket, ValuesOfAnotherKindAreConvertedToTheirColumn) {
    DataPacket p;
    p.fields = {MakeFieldDef("Qty", FieldType::Integer),        MakeFieldDef("Price", FieldType::Currency, 0, 0, 4),
                MakeFieldDef("Rate", FieldType::BCD, 0, 10, 2), MakeFieldDef("Done", FieldType::Boolean),
                MakeFieldDef("When", FieldType::DateTime),      MakeFieldDef("Key", FieldType::Guid, 38)};
    // None of these values has exactly the form its column stores. 0.1 + 0.2 is slightly above 0.3
    // and must settle at 0.3000 with four decimals, "12.345" rounds to 12.35 with two, and the
    // GUID gains braces and capitals.
    p.rows = {{Variant(std::int64_t{42}), Variant(0.1 + 0.2), Variant("12.345"), Variant(std::int32_t{1}),
               Variant("2024-03-05 08:00:00"), Variant::Guid("0f8fad5b-d9cb-469f-a165-70867728950e")}};
    const DataPacket back = rd::DecodeDataPacket(rd::EncodeDataPacket(p));
    EXPECT_EQ(back.rows[0][0], Variant(std::int32_t{42}));
    EXPECT_EQ(back.rows[0][1].decimal().ToFixedString(), "0.3000");
    EXPECT_EQ(back.rows[0][2].decimal().ToFixedString(), "12.35");
    EXPECT_EQ(back.rows[0][3], Variant(true));
    EXPECT_EQ(back.rows[0][4].ToString(), "2024-03-05 08:00:00");
    EXPECT_EQ(back.rows[0][5].guid(), "{0F8FAD5B-D9CB-469F-A165-70867728950E}");
}

TEST(DataPacket, GuidColumnKeepsATextThatIsNoGuid) {
    DataPacket p;
    p.fields = {MakeFieldDef("Key", FieldType::Guid, 38)};
    // Only text that parses as a GUID is rewritten with braces and capitals; an empty key and
    // "legacy-key" must come back as they went in.
    p.rows = {{Variant::Guid("")}, {Variant("legacy-key")}, {Variant("0f8fad5b-d9cb-469f-a165-70867728950e")}};
    const DataPacket back = rd::DecodeDataPacket(rd::EncodeDataPacket(p));
    EXPECT_EQ(back.rows[0][0].guid(), "");
    EXPECT_EQ(back.rows[1][0].guid(), "legacy-key");
    EXPECT_EQ(back.rows[2][0].guid(), "{0F8FAD5B-D9CB-469F-A165-70867728950E}");
}

TEST(DataPacket, EncoderRefusesWhatItCannotCarry) {
    const std::vector<FieldDef> qty = {MakeFieldDef("Qty", FieldType::Integer)};
    const std::vector<FieldDef> small = {MakeFieldDef("Level", FieldType::Smallint)};
    struct Case {
        const char* what;
        std::vector<FieldDef> fields;
        std::vector<rd::DataRow> rows;
    };
    // A row must have exactly as many cells as there are fields. 40000 is above the Smallint limit
    // of 32767, and "A" with "a" counts as a repeat because names are compared without regard to
    // case.
    const Case cases[] = {
        {"text in a number column", qty, {{Variant("abc")}}},
        {"row too wide", qty, {{Variant(std::int32_t{1}), Variant(std::int32_t{2})}}},
        {"row too narrow", qty, {{}}},
        {"smallint out of range", small, {{Variant(std::int32_t{40000})}}},
        {"repeated name", {MakeFieldDef("A", FieldType::Integer), MakeFieldDef("a", FieldType::String)}, {}},
        {"empty name", {MakeFieldDef("", FieldType::Integer)}, {}},
        {"rows without fields", {}, {{}}},
    };
    for (const Case& c : cases) EXPECT_THROW(rd::EncodeDataPacket(c.fields, c.rows), rd::DataPacketError) << c.what;
}

// Stock-like rows with money that must keep its cents and Chinese texts.
DataPacket StockRows(int count) {
    DataPacket p;
    p.fields = {MakeFieldDef("StockID", FieldType::AutoInc),   MakeFieldDef("StockGuid", FieldType::Guid, 38),
                MakeFieldDef("PModel", FieldType::String, 50), MakeFieldDef("PProductor", FieldType::String, 50),
                MakeFieldDef("PQuantity", FieldType::Integer), MakeFieldDef("PPrice", FieldType::Currency, 0, 0, 4),
                MakeFieldDef("PMemo", FieldType::String, 200), MakeFieldDef("UpdateTime", FieldType::DateTime)};
    p.rows.reserve(static_cast<std::size_t>(count));
    // Values depend only on i, so the packet is the same on each run and a failing row can be
    // worked out by hand. Days stop at 28 so that each month accepts them.
    for (int i = 0; i < count; ++i) {
        char guid[40];
        // The text is 38 characters plus the terminating zero, which fits the 40-byte buffer while
        // i and i * 7 stay within their eight and twelve hex digits.
        std::snprintf(guid, sizeof guid, "{%08X-0000-4000-8000-%012X}", i, i * 7);
        // Every fifth row has a null PProductor, and even rows have an empty rather than a null
        // PMemo. The LL suffix makes the price product 64-bit, so it does not overflow int at
        // larger counts.
        p.rows.push_back({Variant(std::int32_t{i + 1}), Variant::Guid(guid),
                          Variant("LM" + std::to_string(358 + i % 977) + "DR"),
                          i % 5 == 0 ? Variant() : Variant("德州仪器"), Variant(std::int32_t{i % 3000 - 10}),
                          Variant(rd::Decimal{1999 + i * 10001LL, 4}), Variant(i % 2 ? "备注" : ""),
                          Variant(rd::DateTime::FromParts(2024, 1 + i % 12, 1 + i % 28, i % 24, i % 60))});
    }
    return p;
}

TEST(DataPacket, HundredThousandRowsRoundTrip) {
    const DataPacket p = StockRows(100000);
    const std::string bytes = rd::EncodeDataPacket(p);
    const DataPacket back = rd::DecodeDataPacket(bytes);
    ExpectSamePacket(back, p);
    // For i = 99999 the unscaled price is 1999 + 99999 * 10001 = 1000091998, which is 100009.1998
    // with four decimals.
    EXPECT_EQ(back.rows[99999][5].decimal().ToFixedString(), "100009.1998");

    TClientDataSet ds;
    ds.LoadFromPacketBytes(bytes);
    EXPECT_EQ(ds.RecordCount(), 100000);
    // Row and field count from zero here: 12346 % 5 is 1, so PProductor, field 3, holds text and
    // not null.
    EXPECT_EQ(ds.CellText(12346, 3), "德州仪器");
    // Loading and saving without an edit must give back identical bytes.
    EXPECT_EQ(ds.SaveToPacketBytes(), bytes);
}

// ---- malformed packets ---------------------------------------------------------

void Patch32(std::string& bytes, std::size_t at, std::uint32_t v) {
    // Writes the low byte first, as the packet does: 1000 is 0x3E8 and becomes E8 03 00 00.
    for (int i = 0; i < 4; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

TEST(DataPacket, EveryTruncationIsRefused) {
    // The loop stops before the full size, so each length tried is a strict prefix, starting with
    // the empty one. A cut must be noticed wherever it falls, be it in the head, a field, a bitmap
    // or a value.
    const std::string good = ReadGolden("every_type.rdpk");
    for (std::size_t n = 0; n < good.size(); ++n)
        EXPECT_THROW(rd::DecodeDataPacket(std::string_view(good).substr(0, n)), rd::DataPacketError) << n;
}

TEST(DataPacket, CorruptedPacketsAreRefused) {
    // Offsets in golden/two_rows.rdpk (see data_packet.md): field 1 at 12,
    // field 2 at 24, row count at 38, row 1 at 42 (its text length at 47),
    // row 2 at 52.
    const std::string good = ReadGolden("two_rows.rdpk");
    struct Case {
        const char* what;
        void (*patch)(std::string&);
    };
    // Huge counts and lengths must be refused before they are used to reserve memory or move the
    // read position. A text starting at 51 with length 0xFFFFFFF0 would end at 35 in 32-bit
    // arithmetic. In row 2, bit 1 of the bitmap marks the null Name, so 0x06 also sets bit 2, for
    // which there is no field.
    const Case cases[] = {
        {"wrong mark", [](std::string& b) { b[0] = 'X'; }},
        {"unknown version", [](std::string& b) { b[4] = 2; }},
        {"reserved word set", [](std::string& b) { b[6] = 1; }},
        {"huge field count", [](std::string& b) { Patch32(b, 8, 0xFFFFFFFF); }},
        {"more fields than bytes", [](std::string& b) { Patch32(b, 8, 1000); }},
        {"unknown type", [](std::string& b) { b[12] = 99; }},
        {"type zero", [](std::string& b) { b[12] = 0; }},
        {"unknown flag", [](std::string& b) { b[13] = static_cast<char>(0x80); }},
        {"huge field size", [](std::string& b) { Patch32(b, 14, 0xFFFFFFFF); }},
        {"scale above 18", [](std::string& b) { b[19] = 19; }},
        {"empty name", [](std::string& b) { b[20] = 0; }},
        {"repeated name",
         [](std::string& b) {
             // Turns the second field's name into "id", which repeats "ID" in another case. The
             // name starts at 34 and its length is at 32, so the length becomes 2 and the two
             // spare bytes are erased. The packet stays well formed apart from the repeat.
             b.replace(34, 4, "id\0\0", 4);
             b[32] = 2;
             b.erase(36, 2);
         }},
        {"huge row count", [](std::string& b) { Patch32(b, 38, 0xFFFFFFFF); }},
        {"one row too many", [](std::string& b) { Patch32(b, 38, 3); }},
        {"huge text length", [](std::string& b) { Patch32(b, 47, 0xFFFFFFF0); }},
        {"bitmap marks a third field", [](std::string& b) { b[52] = 0x06; }},
        {"trailing byte", [](std::string& b) { b += '\0'; }},
    };
    for (const Case& c : cases) {
        // Each patch gets a fresh copy, so damage from one case cannot explain the refusal of the
        // next.
        std::string bad = good;
        c.patch(bad);
        EXPECT_THROW(rd::DecodeDataPacket(bad), rd::DataPacketError) << c.what;
    }
}

TEST(DataPacket, ValuesOutOfTheirTypeAreRefused) {
    // A packet of one field named "F" and one row: its value starts right
    // after the head, the field, the row count and the bitmap.
    auto single = [](FieldType type, const Variant& v) {
        DataPacket one;
        one.fields = {MakeFieldDef("F", type)};
        one.rows = {{v}};
        return rd::EncodeDataPacket(one);
    };
    // Mark, version, reserved word and field count make 12 bytes; the fixed part of the field and
    // its one-letter name add 11, the row count 4 and the bitmap 1. The value therefore starts at
    // 28.
    const std::size_t valueAt = 4 + 2 + 2 + 4 + 10 + 1 + 4 + 1;
    struct Case {
        const char* what;
        FieldType type;
        Variant sample;
        std::string value;  // little-endian bytes put in place of the sample
    };
    // The bytes are low first: 40000 is 0x9C40, hence 40 9C 00 00, and the date is the largest
    // signed 64-bit number.
    const Case cases[] = {
        {"boolean 2", FieldType::Boolean, Variant(true), std::string("\x02", 1)},
        {"smallint 40000", FieldType::Smallint, Variant(std::int32_t{1}), std::string("\x40\x9c\x00\x00", 4)},
        {"byte 256", FieldType::Byte, Variant(std::int32_t{1}), std::string("\x00\x01\x00\x00", 4)},
        {"word -1", FieldType::Word, Variant(std::int32_t{1}), std::string("\xff\xff\xff\xff", 4)},
        {"date after 9999", FieldType::DateTime, Variant(rd::DateTime{}),
         std::string("\xff\xff\xff\xff\xff\xff\xff\x7f", 8)},
    };
    for (const Case& c : cases) {
        std::string bytes = single(c.type, c.sample);
        // The untouched packet must decode first; otherwise the later throw could come from
        // something other than the replaced value.
        ASSERT_NO_THROW(rd::DecodeDataPacket(bytes)) << c.what;
        bytes.replace(valueAt, c.value.size(), c.value);
        EXPECT_THROW(rd::DecodeDataPacket(bytes), rd::DataPacketError) << c.what;
    }
}

TEST(DataPacket, MalformedPacketLeavesTheDatasetAsItWas) {
    TClientDataSet ds;
    ds.LoadFromPacketBytes(ReadGolden("two_rows.rdpk"));
    ds.Last();
    std::string bad = ReadGolden("every_type.rdpk");
    // Losing only the last byte lets a decoder get through nearly everything before it fails,
    // which would expose a load that changes the dataset as it goes.
    bad.resize(bad.size() - 1);
    EXPECT_THROW(ds.LoadFromPacketBytes(bad), rd::DataPacketError);
    // Both packets hold two rows, so the record count alone could not show a partial load. The
    // field count (2 against 17), the cursor and the ID can.
    EXPECT_EQ(ds.FieldCount(), 2);
    EXPECT_EQ(ds.RecordCount(), 2);
    EXPECT_EQ(ds.RecNo(), 2);
    EXPECT_EQ(ds.FieldByName("ID").AsInteger(), 2);
}

}  // namespace
