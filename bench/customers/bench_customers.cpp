// The customer import and the customer list with the data service of this
// process on loopback:
//   bench_customers [import rows] [list rows] [parts.tsv]
// The import is timed from the click on 导入 to its summary, for a .csv and
// an .xls file of 20,000 new customers (five columns each); the list from
// the Enter key in the key box to the grid painted with the companies whose
// name contains the key, on 100,000 customers.
#include "CorvaClient/foundation/baseform/login_state.h"
#include "CorvaClient/foundation/grid/list_grid.h"
#include "CorvaClient/foundation/modules/shell_dialogs.h"
#include "CorvaClient/office/customers/customer_import_frm.h"
#include "CorvaClient/office/customers/customer_manage_frm.h"
#include "bench/customers/xls_writer.h"
#include "bench/client_session.h"
#include "bench/loopback_service.h"
#include "remotedata/dataset/client_data_set.h"
#include "remotedata/dataset/csv_text.h"
#include "remotedata/dataset/dataset_files.h"
#include "remotedata/dataset/db_mrg.h"
#include "remotedata/protocol/rmo_helper.h"
#include "remotedata/text/sql_value.h"
#include "remotedata/text/text_codec.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>

using Clock = std::chrono::steady_clock;

namespace {

// Milliseconds from `since` until the call, as a double, so parts of a millisecond survive into
// the printed figures.
double Ms(Clock::time_point since) {
    return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

// Code, name, contact, telephone, address of the i-th company.
std::vector<std::string> Company(long i, const std::vector<std::string>& models) {
    // The part repeats once i passes the number of models, so the i put into the code and at the
    // end of the name is what keeps two such companies apart.
    const std::string part = models[std::size_t(i) % models.size()];
    // Code K100000 belongs to i = 0 and K100123 to i = 123, the code that the last search in main
    // asks for. The part number stands inside the name, which gives the name searches something to
    // find.
    return {"K" + std::to_string(100000 + i), "深圳" + part + "电子有限公司 " + std::to_string(i),
            "联系人" + std::to_string(i % 97), "0755-8" + std::to_string(1000000 + i), "福田区华强北路" + std::to_string(i % 300) + "号"};
}

// The title row comes first, so the table has rows + 1 entries. The titles stand in the same order
// as the five texts Company returns.
std::vector<std::vector<std::string>> ImportRows(long rows, const std::vector<std::string>& models) {
    std::vector<std::vector<std::string>> table{{"编码", "公司名称", "联系人", "电话", "地址"}};
    for (long i = 0; i < rows; ++i) table.push_back(Company(i, models));
    return table;
}

// Binary mode keeps the workbook's bytes and the CSV's \r\n as they are on every platform. The
// stream is a temporary that closes at the end of the statement, so the file is complete when the
// function returns.
void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Drives a fresh import dialog through its own buttons and returns the milliseconds the click on
// ImportBtn took. The row count goes out through `stored`, which must not be null.
double TimeImport(const std::filesystem::path& file, int* stored) {
    TCustomerImportFrm dialog;
    dialog.customertype = 1;
    // Answers the dialog's request for a file name, so no file chooser waits for a user. The
    // lambda holds `file` by reference, which is fine because the dialog dies before the parameter
    // does.
    dialog.askImportFile = [&] { return QString::fromStdString(file.string()); };
    dialog.show();
    QTest::mouseClick(dialog.BrowserBtn, Qt::LeftButton);
    // The boxes are found by object name and the result is used unchecked, so these names must
    // stay equal to those in the dialog.
    for (const char* box : {"personBox", "Telbox", "addressBox"})
        dialog.findChild<QCheckBox*>(box)->setChecked(true);
    // The clock starts only now, which leaves showing the dialog, choosing the file and ticking
    // the boxes out of the figure.
    const auto t = Clock::now();
    QTest::mouseClick(dialog.ImportBtn, Qt::LeftButton);
    const double ms = Ms(t);
    *stored = dialog.lastStored;
    // The time was taken before lastStored was read, so only the click itself is counted.
    return ms;
}

// The parts once each as customers, then doubled under new codes until
// the table holds `rows` companies.
void FillCustomers(TRmoHelper& db, const std::vector<std::string>& models, long rows) {
    // Statements are collected and sent a thousand at a time, which saves a request for each row.
    std::vector<std::string> batch;
    // With fewer rows wanted than there are parts, only the first `rows` parts go in and the
    // doubling below never runs.
    const long first = std::min<long>(rows, long(models.size()));
    for (long i = 0; i < first; ++i) {
        const std::vector<std::string> c = Company(i, models);
        batch.push_back("insert into Customer(CustomerGUID,CompanyCode,CompanyName,LinkMan,Phone,Address,CustomerType,"
                        "AddUserID,AddUserName,UpdateTime) values(newid()," +
                        rd::SqlQuoted(c[0]) + "," + rd::SqlQuoted(c[1]) + "," + rd::SqlQuoted(c[2]) + "," +
                        rd::SqlQuoted(c[3]) + "," + rd::SqlQuoted(c[4]) + ",1,1,'admin',getdate())");
        if (batch.size() == 1000) {
            db.BathExecSqls(batch);
            batch.clear();
        }
    }
    // Sends what is left when the number of parts is no multiple of 1,000.
    if (!batch.empty()) db.BathExecSqls(batch);
    // Each pass copies existing rows and appends the pass number to their codes. With 30,000 parts
    // and 100,000 rows wanted, pass 2 adds 30,000 rows ending in -2, and pass 3 adds the missing
    // 40,000 ending in -3. A copied copy carries both endings, as in K100000-2-3, so codes stay
    // distinct.
    for (long have = first, copy = 2; have < rows; have *= 2, ++copy) {
        // The last pass takes only what is missing, so the table ends at `rows` and not at the
        // next doubling.
        const long take = std::min(have, rows - have);
        db.ExecAnSql("insert into Customer(CustomerGUID,CompanyCode,CompanyName,LinkMan,Phone,Address,CustomerType,"
                     "AddUserID,AddUserName,UpdateTime) select top " +
                     std::to_string(take) + " newid(),CompanyCode+'-" + std::to_string(copy) +
                     "',CompanyName,LinkMan,Phone,Address,1,1,'admin',getdate() from Customer");
    }
}

}  // namespace

int main(int argc, char** argv) {
    const long importRows = argc > 1 ? std::atol(argv[1]) : 20000;
    const long listRows = argc > 2 ? std::atol(argv[2]) : 100000;
    const char* partsFile = argc > 3 ? argv[3] : CORVA_PARTS_FILE;
    // Must be set before QApplication is built, because Qt chooses its platform plugin there.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::LoopbackService service("bench_customers_");
    if (!service.Start()) return 1;
    bench::AdminSession session(service.Port());
    if (!session.LogIn()) return 1;
    TRmoHelper& helper = session.Helper();
    // Collects the texts of the messages the windows raise, so that an import that stored too
    // little can print the last one.
    QStringList said;
    // Answers each message with true at once. Nobody sits at the offscreen windows to close a
    // message box.
    modules::SetMessageHandler([&](const modules::MessageRequest& r) {
        said << r.text;
        return true;
    });
    const std::vector<std::string> models = bench::LoadModels(partsFile);

    // ---- import --------------------------------------------------------------------
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "bench_customers_files";
    std::filesystem::create_directories(folder);
    const std::vector<std::vector<std::string>> table = ImportRows(importRows, models);
    // Both files are written from the same table, so their import times compare like with like.
    // The CSV is converted from UTF-8 to the ANSI code page before it is written.
    std::string csv;
    for (const auto& row : table) csv += rd::CsvLine(row) + "\r\n";
    WriteFile(folder / "customers.csv", rd::AnsiFromUtf8(csv));
    WriteFile(folder / "customers.xls", bench::XlsWorkbook(table));
    std::printf("%-34s %8s %8s %10s\n", "reading the file alone", "rows", "", "ms");
    // Reading each file into a plain dataset shows how much of the import time below goes into
    // parsing and how much into the dialog and the database.
    for (const char* name : {"customers.csv", "customers.xls"}) {
        TClientDataSet read;
        const auto t = Clock::now();
        OpenSpreadsheetFile((folder / name).string(), read);
        std::printf("%-34s %8d %8s %10.1f\n", name, read.RecordCount(), "", Ms(t));
    }
    std::printf("\n%-34s %8s %8s %10s\n", "import, click to summary", "rows", "stored", "ms");
    for (const char* name : {"customers.csv", "customers.xls"}) {
        // The two files hold the same codes, so the customers of the file before must go, or the
        // second import would meet only codes already taken.
        helper.ExecAnSql("delete from Customer");
        helper.ExecAnSql("delete from OperationLog");
        int stored = 0;
        const double ms = TimeImport(folder / name, &stored);
        std::printf("%-34s %8ld %8d %10.1f\n", name, importRows, stored, ms);
        // When fewer rows were stored than the file holds, the last message is shown, cut to 300
        // characters.
        if (stored < importRows && !said.isEmpty()) std::printf("  %s\n", said.last().left(300).toStdString().c_str());
    }
    {
        // A second run of the same file: every code is taken, nothing stored.
        int stored = 0;
        // No delete comes before this run: the customers stored from customers.xls a moment ago
        // are what it has to run into.
        const double ms = TimeImport(folder / "customers.xls", &stored);
        std::printf("%-34s %8ld %8d %10.1f\n", "customers.xls again (all taken)", importRows, stored, ms);
    }
    std::filesystem::remove_all(folder);

    // ---- list ----------------------------------------------------------------------------
    helper.ExecAnSql("delete from Customer");
    // Filling is timed only for the report; it is no part of the search figures.
    auto start = Clock::now();
    FillCustomers(helper, models, listRows);
    std::printf("\ncustomers: %ld, filled in %.1f s\n", listRows, Ms(start) / 1000);
    TCustomerManageFrm list;
    list.resize(1400, 900);
    list.show();
    QApplication::processEvents();
    // A part from a third of the way into the list, so the name searches depend on the parts file
    // but stay the same from run to run.
    const std::string probe = models[models.size() / 3];
    // `key` is the index selected in Keybox, the field to search in; `text` is what goes into
    // KeyEdit.
    const struct {
        const char* name;
        int key;
        QString text;
    } searches[] = {
        {"name contains a part number", 1, QString::fromStdString(probe)},
        {"name contains a short text", 1, QString::fromStdString(probe.substr(0, 3))},
        {"name contains nothing found", 1, QStringLiteral("无此公司")},
        {"code equals", 0, QStringLiteral("K100123")},
    };
    std::printf("%-34s %8s %10s %10s %10s\n", "search, Enter to painted grid", "rows", "best ms", "median ms",
                "worst ms");
    for (const auto& s : searches) {
        list.Keybox->setCurrentIndex(s.key);
        list.KeyEdit->setText(s.text);
        std::vector<double> times;
        int found = 0;
        // No search is run beforehand to warm things up, so the first of the seven counts too and
        // can show up as the worst.
        for (int run = 0; run < 7; ++run) {
            const auto t = Clock::now();
            QTest::keyClick(list.KeyEdit, Qt::Key_Return);
            // repaint draws at once, where update would only queue the painting and let it fall
            // outside the measured time.
            list.Grid()->View()->viewport()->repaint();
            times.push_back(Ms(t));
            found = list.Companies()->RecordCount();
        }
        // After sorting, the first time is the best, index 7 / 2 = 3 the median and the last the
        // worst.
        std::sort(times.begin(), times.end());
        std::printf("%-34s %8d %10.1f %10.1f %10.1f\n", s.name, found, times.front(), times[times.size() / 2],
                    times.back());
    }
    ClientRmoHelper = nullptr;
    ClientDBMrg = nullptr;
    return 0;
}
