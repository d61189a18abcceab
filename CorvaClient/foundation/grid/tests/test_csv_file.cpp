// The one name rule and the one writer of the client's comma-separated files.
#include "CorvaClient/foundation/grid/csv_file.h"

#include "remotedata/dataset/csv_text.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

// The length counts the dot: ".c" is two characters and gets the suffix, ".cs" is three and stays.
// In "/tmp/a.b/list" the dot belongs to the folder, so the name counts as having no extension.
TEST(CsvFileName, AppendsCsvWhenTheExtensionWithItsDotIsShorterThanThree) {
    const std::pair<const char*, const char*> cases[] = {
        {"/tmp/list", "/tmp/list.CSV"},         {"/tmp/list.", "/tmp/list..CSV"},
        {"/tmp/list.c", "/tmp/list.c.CSV"},     {"/tmp/x.cs", "/tmp/x.cs"},
        {"/tmp/list.csv", "/tmp/list.csv"},     {"/tmp/list.txt", "/tmp/list.txt"},
        {"/tmp/a.b/list", "/tmp/a.b/list.CSV"},
    };
    for (const auto& [chosen, written] : cases) EXPECT_EQ(grid::CsvFileName(chosen), written) << chosen;
}

TEST(CsvWriter, WritesEachLineWithCrLfAndReadsBackAsWritten) {
    QTemporaryDir dir;
    const QString file = dir.filePath("out.CSV");
    // The second row holds a comma in one value and quotes in the other, the characters that need
    // quoting to survive the round trip.
    const QStringList lines{grid::CsvRow({"型号", "品牌"}), grid::CsvRow({"LM,317", "德州\"仪器\""})};
    QString error;
    ASSERT_TRUE(grid::WriteCsvLines(file, lines, &error)) << error.toStdString();
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    // Two lines give exactly two line ends, so the last line is terminated too and no blank one
    // follows.
    EXPECT_EQ(bytes.count("\r\n"), 2);
    const rd::TextTable table = rd::ReadCsvFile(file.toStdString());
    // The reader takes the first line as column names, leaving one row.
    ASSERT_EQ(table.rows.size(), 1u);
    EXPECT_EQ(table.columns, (std::vector<std::string>{"型号", "品牌"}));
    EXPECT_EQ(table.rows[0], (std::vector<std::string>{"LM,317", "德州\"仪器\""}));
}

TEST(CsvWriter, AFileThatCannotBeWrittenGivesItsReason) {
    QTemporaryDir dir;
    QString error;
    // The temporary folder is new and empty, so the path's parent does not exist and the file
    // cannot be created.
    EXPECT_FALSE(grid::WriteCsvLines(dir.filePath("no/such/folder/out.CSV"), {"a"}, &error));
    EXPECT_FALSE(error.isEmpty());
}

}  // namespace
