/*
 * Checks the search for version records in a program built with one, in this test program, and in
 * files made up by hand. Record builds the expected bytes from a marker and thirteen words; Write
 * stores them, with other bytes around them where a test needs that, and ReadVersionRecord has to
 * find the words or answer nothing.
 */
#include "platform/system/version_record.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

class VersionRecordFile : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("corva_version_record_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string Write(const std::string& name, const std::string& bytes) {
        fs::path p = dir_ / name;
        std::ofstream(p, std::ios::binary) << bytes;
        return p.string();
    }

    // Lowest byte first whatever the host's byte order: 0xFEEF04BD becomes BD 04 EF FE.
    static std::string Word(std::uint32_t w) {
        std::string s;
        for (int i = 0; i < 4; ++i) s += static_cast<char>((w >> (8 * i)) & 0xFF);
        return s;
    }

    // The bytes the build embeds for version a.b.c.d.
    static std::string Record(std::uint32_t ms, std::uint32_t ls) {
        // The marker takes 12 + 4 = 16 bytes and the words 13 * 4 = 52, so a record is 68 bytes
        // long. ms and ls are written twice, as words 2 and 3 and again as 4 and 5.
        std::string s = std::string("CorvaVersion") + "\x1A\x1B\x1C\x1D";
        for (std::uint32_t w : {0xFEEF04BDu, 0x00010000u, ms, ls, ms, ls, 0x3Fu, 0u, 0u, 1u, 0u, 0u, 0u}) s += Word(w);
        return s;
    }

    fs::path dir_;
};

TEST_F(VersionRecordFile, ReadsTheRecordTheBuildEmbedsInAProgram) {
    auto words = platform::ReadVersionRecord(CORVA_VERSIONED_PROBE);
    ASSERT_TRUE(words.has_value());
    EXPECT_EQ((*words)[0], platform::kVersionRecordSignature);
    EXPECT_EQ((*words)[1], 0x00010000u);
    // A word holds two version parts, the first in the upper half: 2.3 is 0x00020003.
    EXPECT_EQ((*words)[2], (2u << 16) | 3u);   // 2.3
    EXPECT_EQ((*words)[3], (15u << 16) | 7u);  // .15.7
    EXPECT_EQ((*words)[9], 1u);                // an application
}

TEST_F(VersionRecordFile, ProgramWithoutRecordHasNone) {
    // This test program links the reader, which must not look like a record.
    EXPECT_FALSE(platform::ReadVersionRecord("/proc/self/exe").has_value());
}

TEST_F(VersionRecordFile, FilesWithoutRecordHaveNone) {
    EXPECT_FALSE(platform::ReadVersionRecord(Write("plain.txt", "no record here")).has_value());
    EXPECT_FALSE(platform::ReadVersionRecord(Write("empty", "")).has_value());
    EXPECT_FALSE(platform::ReadVersionRecord((dir_ / "missing.exe").string()).has_value());
    EXPECT_FALSE(platform::ReadVersionRecord(dir_.string()).has_value());
    // A marker cut off by the end of the file is no record.
    EXPECT_FALSE(platform::ReadVersionRecord(Write("cut", Record(1, 2).substr(0, 30))).has_value());
}

TEST_F(VersionRecordFile, SkipsAMarkerWithoutSignature) {
    // The four bytes after this marker are "not ", not the signature, so the search must go on to
    // the real record behind it.
    std::string fake = std::string("CorvaVersion") + "\x1A\x1B\x1C\x1D" + "not a signature at all";
    auto words = platform::ReadVersionRecord(Write("two", fake + Record(0x00050006, 0x00070008)));
    ASSERT_TRUE(words.has_value());
    EXPECT_EQ((*words)[2], 0x00050006u);
    EXPECT_EQ((*words)[3], 0x00070008u);
}

TEST_F(VersionRecordFile, FindsRecordsAcrossReadChunks) {
    // The reader takes 65536 bytes at a time. These offsets put the chunk border 4 bytes into the
    // words, after the marker's first byte, and exactly before the record; the last lies beyond
    // several chunks, after earlier data has been dropped.
    for (std::size_t offset : {65536u - 20u, 65536u - 1u, 65536u, 3u * 65536u + 7u}) {
        auto words = platform::ReadVersionRecord(Write("big", std::string(offset, 'x') + Record(9, 10) + "tail"));
        ASSERT_TRUE(words.has_value()) << offset;
        EXPECT_EQ((*words)[2], 9u) << offset;
    }
}

}  // namespace
