/*
 * Runs the file helpers on small real files whose size, digest or version record is known
 * beforehand, and the machine queries on whatever machine runs the tests. The fixture's Write puts
 * given bytes into a temporary folder and returns the path that the helpers take.
 * Machine-dependent results are checked for form and stability, not for a fixed value.
 */
#include "remotedata/files/file_utils.h"
#include "remotedata/text/machine_text.h"

#include "testing/temp_folder.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

class FileUtils : public ::testing::Test {
protected:
    std::string Write(const std::string& name, const std::string& bytes) { return dir_.Write(name, bytes); }

    rdtest::TempFolder dir_{"files"};
};

TEST_F(FileUtils, SizesOfFilesAndMissingOnes) {
    const std::string data = Write("data.bin", std::string(5000, 'z'));
    const std::string empty = Write("empty.bin", "");
    // Both functions owe the same answers: an empty file is 0, while a missing path and a folder
    // are -1, so a caller can tell the cases apart.
    for (auto size : {FileSizeByFind, FileSizeByStream}) {
        EXPECT_EQ(size(data), 5000);
        EXPECT_EQ(size(empty), 0);
        EXPECT_EQ(size((dir_ / "missing").string()), -1);
        EXPECT_EQ(size(dir_.path().string()), -1);
    }
}

TEST_F(FileUtils, FileMD5HexOfRealFiles) {
    EXPECT_EQ(FileMD5Hex(Write("abc.txt", "abc")), "900150983CD24FB0D6963F7D28E17F72");
    EXPECT_EQ(FileMD5Hex(Write("empty.txt", "")), "D41D8CD98F00B204E9800998ECF8427E");
    EXPECT_EQ(FileMD5Hex(Write("报价单.xls", "message digest")), "F96B697D7CB7938D525A2F31AAF161D0");
    // A file that cannot be read gives an empty text, unlike an empty file, which has a digest of
    // its own.
    EXPECT_EQ(FileMD5Hex((dir_ / "missing").string()), "");
}

TEST_F(FileUtils, FileFixedInfoFromTheRecordInAFile) {
    // Written as two literals, the marker does not stand joined in this program's own image on
    // account of this line; a later test scans that image and expects no record.
    std::string record = std::string("CorvaVersion") + "\x1A\x1B\x1C\x1D";
    const std::uint32_t words[] = {0xFEEF04BD, 0x00010000, 0x00020003, 0x000F0007, 0x00020003, 0x000F0007, 0x3F,
                                   0,          0,          1,          0,          0x1111,     0x2222};
    // Each word is stored low byte first: 0x00020003 becomes 03 00 02 00, and reads back as
    // version 2.3 from its high and low halves.
    for (std::uint32_t w : words)
        for (int i = 0; i < 4; ++i) record += static_cast<char>((w >> (8 * i)) & 0xFF);
    // Bytes on both sides of the record make the reader search for it instead of finding it at the
    // start or end.
    const std::string program = Write("service", std::string(100, '\x7F') + record + std::string(50, '\0'));

    TVSFixedFileInfo info{};
    // These differ from the record's 0x1111 and 0x2222, so copying too many words would show.
    info.dwFileDateMS = 0xAAAA;
    info.dwFileDateLS = 0xBBBB;
    GetFileFixedInfo(program, info);
    EXPECT_EQ(info.dwSignature, 0xFEEF04BDu);
    EXPECT_EQ(info.dwFileVersionMS >> 16, 2u);
    EXPECT_EQ(info.dwFileVersionMS & 0xFFFF, 3u);
    EXPECT_EQ(info.dwFileVersionLS >> 16, 15u);
    EXPECT_EQ(info.dwFileVersionLS & 0xFFFF, 7u);
    EXPECT_EQ(info.dwFileType, 1u);
    // Only the first eleven words are copied.
    EXPECT_EQ(info.dwFileDateMS, 0xAAAAu);
    EXPECT_EQ(info.dwFileDateLS, 0xBBBBu);
}

TEST_F(FileUtils, FileWithoutRecordLeavesTheRecordUntouched) {
    // One structure passes through all three calls; a call that cleared or filled it would lose
    // the 42 or the zero signature.
    TVSFixedFileInfo info{};
    info.dwFileVersionMS = 42;
    GetFileFixedInfo(Write("plain", "no version here"), info);
    GetFileFixedInfo((dir_ / "missing").string(), info);
    GetFileFixedInfo("/proc/self/exe", info);  // a program built without a record
    EXPECT_EQ(info.dwFileVersionMS, 42u);
    EXPECT_EQ(info.dwSignature, 0u);
}

TEST(AppDirectory, IsTheFolderOfThisProgram) {
    const std::string folder = GetAppDirectory();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '/');
    EXPECT_TRUE(fs::exists(folder + "remotedata_test_file_utils"));
    // Statically linked into the program itself, so the module is the program.
    EXPECT_EQ(GetAppDirectory(true), folder);
}

TEST(PlatformStandIns, NoComServersHere) {
    EXPECT_FALSE(RegisterComServer("/usr/lib/ImageOle.dll", true));
    EXPECT_FALSE(RegisterComServer("", false));
}

TEST(MachineText, AdapterAddressIsStableTwelveHexDigits) {
    const std::string first = GetMacAddressText();
    EXPECT_EQ(GetMacAddressText(), first);
    // An empty text is accepted here; otherwise six address bytes give twelve digits.
    if (!first.empty()) {
        EXPECT_EQ(first.size(), 12u);
        EXPECT_EQ(first.find_first_not_of("0123456789ABCDEF"), std::string::npos) << first;
        EXPECT_NE(first, "000000000000");
    }
    EXPECT_FALSE(GetComputerNameText().empty());
}

}  // namespace
