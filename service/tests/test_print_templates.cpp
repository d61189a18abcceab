// A new database prints its documents from the first day: the data module
// gives every print item without a template row the default template of
// dist/templates, stored as the clients store a design; rows that exist,
// designed ones among them, stay as they are.
#include "service/print_templates.h"

#include "remotedata/crypto/md5.h"
#include "testing/service_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

namespace {

// Checks the Base64 encoder by itself, then the PrintTemplate rows that a start of the service
// leaves behind. The seeding tests read single cells through Text and compare them with
// svc::DefaultPrintTemplates(), whose bytes are in turn held against the files in the source tree.
// Rows are added during StartService, so the last test edits the table, stops the service and
// starts it again to see what a second start changes.
TEST(Base64, EncodesTheStandardVectors) {
    const std::pair<const char*, const char*> vectors[] = {
        {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {"\xff\xfe", "//4="},
    };
    // The last vector has bytes above 0x7F: 0xFF 0xFE splits into the six-bit groups 63, 63 and
    // 56, which give "//4" and one "=". A char widened with its sign would fail here.
    for (const auto& [bytes, text] : vectors) EXPECT_EQ(svc::Base64Of(bytes), text) << bytes;
}

// Binary mode keeps line ends as they are stored. A file that cannot be opened reads as an empty
// string, so it shows up as a mismatch and not as an exception.
std::string FileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class SeedTest : public svctest::ServiceTest {
protected:
    std::string Text(const std::string& sql) { return Scalar(sql).text; }
};

TEST_F(SeedTest, ANewDatabaseHasTheDefaultTemplateOfEveryPrintItem) {
    StartService();
    std::set<std::string> items;
    for (const svc::DefaultTemplate& t : svc::DefaultPrintTemplates()) {
        items.insert(t.item);
        const std::string where = " from PrintTemplate where PrintItem='" + t.item + "'";
        EXPECT_EQ(Count("select count(*)" + where), 1) << t.item;
        EXPECT_EQ(Text("select [Template]" + where), svc::Base64Of(t.bytes)) << t.item;
        EXPECT_EQ(Text("select MD5" + where), MD5DigestToHex(MD5OfBytes(t.bytes))) << t.item;
        EXPECT_GT(Count("select setid" + where), 0) << t.item;
        EXPECT_EQ(t.bytes, FileBytes(std::filesystem::path(CORVA_SOURCE_DIR "/dist/templates") / (t.item + ".xml")))
            << t.item;
    }
    EXPECT_EQ(items, (std::set<std::string>{"SellOrder", "SellHetong", "BuyOrder", "JiagongOrder", "ReturnOrder",
                                             "BuyReturnOrder", "SellPair", "SellPairDetail", "DingBuyOrder",
                                             "DingSellOrder", "快递单"}));
    // With one row found for each listed item, an equal total means that no other item has a row.
    EXPECT_EQ(Count("select count(*) from PrintTemplate"), static_cast<std::int64_t>(items.size()));
}

// An upgrade adds what is missing and touches nothing else.
TEST_F(SeedTest, AStartFindingAnItemWithoutARowGivesItTheDefaultAndKeepsTheOthers) {
    StartService();
    Exec("delete from PrintTemplate where PrintItem='SellHetong'");
    // '0' cannot be an MD5 digest, so a start that wrote this row again would show in the last
    // checks.
    Exec("update PrintTemplate set [Template]='PFJvb3QvPg==',MD5='0' where PrintItem='SellOrder'");
    // The id is kept because a row deleted and inserted anew could hold the same item under
    // another setid.
    const std::int64_t designed = Count("select setid from PrintTemplate where PrintItem='SellOrder'");
    StopService();
    StartService();
    EXPECT_EQ(Count("select count(*) from PrintTemplate where PrintItem='SellHetong'"), 1);
    EXPECT_EQ(Count("select count(*) from PrintTemplate where PrintItem='SellOrder'"), 1);
    EXPECT_EQ(Count("select setid from PrintTemplate where PrintItem='SellOrder'"), designed);
    EXPECT_EQ(Scalar("select MD5 from PrintTemplate where PrintItem='SellOrder'").text, "0");
    EXPECT_EQ(Count("select count(*) from PrintTemplate"),
              static_cast<std::int64_t>(svc::DefaultPrintTemplates().size()));
}

}  // namespace
