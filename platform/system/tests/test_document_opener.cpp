/*
 * Checks how a document's name reaches the program that opens it. The fixture writes a small shell
 * script as the opener; the script records its arguments in a file, and the tests read that file
 * back to compare it with the target they passed.
 */
#include "platform/system/document_opener.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

namespace fs = std::filesystem;

class DocumentOpener : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("corva_opener_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        // A stand-in opener that records the arguments it was given.
        opener_ = dir_ / "fake-open";
        // The script prints one argument per line into args.tmp and then renames it to args, so a
        // reader that sees args sees the finished list.
        std::ofstream(opener_) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \""
                               << (dir_ / "args.tmp").string() << "\"\nmv \"" << (dir_ / "args.tmp").string() << "\" \""
                               << (dir_ / "args").string() << "\"\n";
        fs::permissions(opener_, fs::perms::owner_all);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Waits for the opener to finish writing; only fails if it never does.
    std::string RecordedArguments() {
        // Gives up after 1000 waits of 10 ms, about ten seconds; the result is then empty and the
        // comparison fails.
        for (int i = 0; i < 1000 && !fs::exists(dir_ / "args"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(dir_ / "args");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    fs::path dir_;
    fs::path opener_;
};

TEST_F(DocumentOpener, PassesTheTargetAsOneArgumentWithoutAShell) {
    // Blanks, a semicolon, $HOME and backquotes would be split or expanded by a shell, changing
    // the recorded line.
    const std::string target = "/tmp/报价 单; rm -rf $HOME `id`.xls";
    ASSERT_TRUE(platform::OpenDocumentWith(opener_.string(), target));
    EXPECT_EQ(RecordedArguments(), target + "\n");
}

TEST_F(DocumentOpener, RelativeNameStartingWithDashIsNotAnOption) {
    ASSERT_TRUE(platform::OpenDocumentWith(opener_.string(), "-n.txt"));
    EXPECT_EQ(RecordedArguments(), "./-n.txt\n");
}

TEST_F(DocumentOpener, ReportsAnOpenerThatCannotStart) {
    EXPECT_FALSE(platform::OpenDocumentWith((dir_ / "no-such-opener").string(), "/tmp/x"));
    EXPECT_FALSE(platform::OpenDocumentWith(opener_.string(), ""));
}

}  // namespace
