/*
 * Exercises the file helpers for replacing, appending, creating and asking for status against a
 * real temporary folder. The fixture gives a test one path that does not exist at the start, and
 * Text reads the bytes back with the standard library, so results are not checked through the
 * helpers under test.
 */
#include "platform/system/file_io.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace {

namespace fs = std::filesystem;

class FileIo : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("corva_file_io_" + std::to_string(::getpid()));
        // Clears what an earlier run with the same process id may have left, since several tests
        // rely on the file being absent.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        path_ = (dir_ / "sys.ini").string();
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string Text() const {
        std::ifstream in(path_, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }

    fs::path dir_;
    std::string path_;
};

TEST_F(FileIo, ReplaceLeavesOnlyTheNewContent) {
    platform::ReplaceFileDurably(path_, "first, and longer");
    // The length is given because a plain literal would end at the null: 3 + 1 + 5 = 9 bytes. The
    // text is also shorter than the first, so a leftover tail would show.
    platform::ReplaceFileDurably(path_, std::string("new\0bytes", 9));
    EXPECT_EQ(Text(), std::string("new\0bytes", 9));
    EXPECT_FALSE(fs::exists(path_ + ".tmp"));
}

TEST_F(FileIo, FailedReplaceKeepsTheOldFile) {
    platform::ReplaceFileDurably(path_, "old");
    fs::create_directories(path_ + ".tmp");  // the temporary cannot be written
    EXPECT_THROW(platform::ReplaceFileDurably(path_, "new"), std::system_error);
    EXPECT_EQ(Text(), "old");
    // A missing parent folder is an error too; it is not created on the way.
    EXPECT_THROW(platform::ReplaceFileDurably((dir_ / "no" / "such").string(), "x"), std::system_error);
}

TEST_F(FileIo, AppendCreatesAndExtends) {
    EXPECT_TRUE(platform::AppendToFile(path_, "a\r\n"));
    EXPECT_TRUE(platform::AppendToFile(path_, "b\r\n"));
    EXPECT_EQ(Text(), "a\r\nb\r\n");
    // Appending reports failure by its result, while replacing and creating throw.
    EXPECT_FALSE(platform::AppendToFile((dir_ / "no" / "such").string(), "x"));
}

TEST_F(FileIo, CreateIfMissingKeepsAnExistingFile) {
    platform::CreateFileIfMissing(path_);
    EXPECT_EQ(platform::StatusOfFile(path_).size, 0);
    platform::ReplaceFileDurably(path_, "kept");
    platform::CreateFileIfMissing(path_);
    EXPECT_EQ(Text(), "kept");
    EXPECT_THROW(platform::CreateFileIfMissing((dir_ / "no" / "such").string()), std::system_error);
}

TEST_F(FileIo, StatusTellsFilesFromFoldersAndNothing) {
    platform::ReplaceFileDurably(path_, "12345");
    const struct {
        std::string path;
        bool exists, regular;
        std::int64_t size;
    } cases[] = {
        {path_, true, true, 5},
        {dir_.string(), true, false, -1},
        {(dir_ / "missing").string(), false, false, 0},
    };
    for (const auto& c : cases) {
        const platform::FileStatus s = platform::StatusOfFile(c.path);
        EXPECT_EQ(s.exists, c.exists) << c.path;
        EXPECT_EQ(s.regular, c.regular) << c.path;
        // The size -1 in the table means "do not compare", because a folder's size depends on the
        // file system.
        if (c.size >= 0) EXPECT_EQ(s.size, c.size) << c.path;
    }
}

}  // namespace
