/*
 * Checks the path of a log line to its file: the file name chosen, the ANSI bytes written, and the
 * silence kept when the file cannot be opened. The fixture sets the code page before each test,
 * because the expected bytes are built with AnsiFromUtf8. The last test uses WriteDailyLog, which
 * takes no folder, so it removes its own file.
 */
#include "remotedata/files/daily_log.h"
#include "remotedata/files/file_utils.h"
#include "remotedata/text/text_codec.h"

#include "testing/temp_folder.h"

#include <gtest/gtest.h>

#include <sstream>
#include <thread>

namespace {

namespace fs = std::filesystem;

class DailyLog : public ::testing::Test {
protected:
    void SetUp() override { rd::SetAnsiCodePage("936"); }

    rdtest::TempFolder dir_{"log"};
    std::string folder_ = dir_.Folder();
};

TEST_F(DailyLog, FileNameIsTheLogNameOrTheDate) {
    const rd::DateTime day = rd::DateTime::FromParts(2024, 3, 5, 9, 30, 0);
    EXPECT_EQ(rd::DailyLogFileName("", day), "20240305.log");
    EXPECT_EQ(rd::DailyLogFileName("mylog", day), "mylog.log");
    // The suffix is added without looking for one already there.
    EXPECT_EQ(rd::DailyLogFileName("Error.log", day), "Error.log.log");
}

TEST_F(DailyLog, AppendsAnsiLinesWithFullWidthColon) {
    rd::AppendDailyLog(folder_, "登录成功!", "", rd::DateTime::FromParts(2024, 3, 5, 14, 3, 7));
    // With no time of day given, the line starts with the date alone.
    rd::AppendDailyLog(folder_, "second", "", rd::DateTime::FromParts(2024, 3, 5));
    EXPECT_EQ(rdtest::ReadFileBytes(dir_ / "20240305.log"),
              rd::AnsiFromUtf8("2024-03-05 14:03:07：登录成功!\r\n2024-03-05：second\r\n"));
}

TEST_F(DailyLog, UnwritableLogIsSwallowed) {
    EXPECT_NO_THROW(rd::AppendDailyLog(folder_ + "missing/", "x", "a", rd::LocalNow()));
    fs::create_directories(dir_ / "blocked.log");  // a folder where the file should be
    EXPECT_NO_THROW(rd::AppendDailyLog(folder_, "x", "blocked", rd::LocalNow()));
}

TEST_F(DailyLog, ConcurrentWritersKeepWholeLines) {
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t)
        writers.emplace_back([this, t] {
            for (int i = 0; i < 200; ++i)
                rd::AppendDailyLog(folder_, "thread " + std::to_string(t) + " line " + std::to_string(i), "busy",
                                   rd::DateTime::FromParts(2024, 1, 1, 1, 1, 1));
        });
    // The file is read only after every writer has finished; 4 threads of 200 lines must give 800.
    for (auto& w : writers) w.join();
    std::istringstream lines(rdtest::ReadFileBytes(dir_ / "busy.log"));
    int count = 0;
    // A line torn by another thread would fail the prefix test or change the count.
    for (std::string line; std::getline(lines, line); ++count)
        EXPECT_EQ(line.rfind(rd::AnsiFromUtf8("2024-01-01 01:01:01：thread "), 0), 0u) << line;
    EXPECT_EQ(count, 800);
}

TEST(WriteDailyLog, WritesBesideTheProgram) {
    const std::string name = "corva_test_log_" + std::to_string(::getpid());
    const fs::path file = fs::path(GetAppDirectory()) / (name + ".log");
    // A leftover file could satisfy the search below with an old line.
    fs::remove(file);
    WriteDailyLog("来自测试", name);
    const std::string content = rd::Utf8FromAnsi(rdtest::ReadFileBytes(file));
    fs::remove(file);
    EXPECT_NE(content.find("：来自测试\r\n"), std::string::npos) << content;
}

}  // namespace
