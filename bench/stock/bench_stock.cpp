// The stock query window on a Stock table of 1,000,000 rows, with the data
// service of this process on loopback:
//   bench_stock [rows] [parts.tsv]
// Each search is timed from the Enter key in the key box to the grid
// painted with the result (the footer sums included); then the footer sums
// alone and scrolling the largest result page by page.
#include "CorvaClient/foundation/baseform/baseform.h"
#include "remotedata/dataset/client_data_set.h"
#include "remotedata/dataset/db_mrg.h"
#include "CorvaClient/foundation/grid/list_grid.h"
#include "CorvaClient/foundation/baseform/login_state.h"
#include "bench/client_session.h"
#include "bench/loopback_service.h"
#include "remotedata/protocol/rmo_helper.h"
#include "remotedata/text/sql_value.h"
#include "CorvaClient/trade/stock/stock_qry_form.h"
#include "CorvaClient/trade/stock/stock_qry_sql.h"
#include "platform/tsql/process_vfs.h"
#include "platform/tsql/sqlite_functions.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>

using Clock = std::chrono::steady_clock;

namespace {

double Ms(Clock::time_point since) {
    return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

// The parts once each, then the table doubled (each copy at another
// location) until it holds `rows` rows.
void FillStock(TRmoHelper& db, const std::vector<std::string>& models, long rows) {
    // The index below is i % 7, so the length of this list and that modulus have to change
    // together.
    const char* brands[] = {"TI", "ST", "ADI", "NXP", "ON", "MICROCHIP", ""};
    std::vector<std::string> batch;
    for (std::size_t i = 0; i < models.size() && long(i) < rows; ++i) {
        batch.push_back(
            "insert into Stock(StockGUID,Pmodel,PProductor,PPackage,PQuantity,PCostPrice,PPrice,CompanyCode,"
            "StoreLocation,WarnQuantity,UpdateTime) values(newid()," +
            rd::SqlQuoted(models[i]) + ",'" + brands[i % 7] + "','SOP8'," + std::to_string(i % 500) + "," +
            std::to_string(1 + i % 9) + ".25,3,'GY" + std::to_string(i % 40) + "','A1'," + std::to_string(i % 20) +
            ",getdate())");
        // Sends the statements a thousand at a time, which bounds the size of one request; the
        // remainder goes out after the loop.
        if (batch.size() == 1000) {
            db.BathExecSqls(batch);
            batch.clear();
        }
    }
    if (!batch.empty()) db.BathExecSqls(batch);
    // Leaves out StoreLocation, which each copy sets for itself. StockGUID is in the list, so a
    // copied row keeps the GUID of its source.
    const std::string columns =
        "StockGUID,Pmodel,PProductor,PPackage,PQuantity,PCostPrice,PPrice,CompanyCode,WarnQuantity,UpdateTime";
    // With 30,000 models and 1,000,000 rows, the table grows to 60,000, 120,000 and so on up to
    // 960,000, and the sixth statement takes just the 40,000 still wanted. Copies are numbered
    // from 2 because the first pass wrote location A1.
    for (long have = long(std::min<std::size_t>(models.size(), rows)), copy = 2; have < rows; have *= 2, ++copy) {
        const long take = std::min(have, rows - have);
        db.ExecAnSql("insert into Stock(" + columns + ",StoreLocation) select top " + std::to_string(take) + " " +
                     columns + ",'A" + std::to_string(copy) + "' from Stock");
    }
}

// Takes its own copy to sort, so the caller's order stays. The list must not be empty; for an even
// count the upper of the two middle values is returned.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Contains searches on the model through the service (the engine's
// substring index), beside SQLite's own LIKE over the same database file.
void ContainsBesideSqlite(const std::string& file, const std::function<int(const std::string&)>& viaService) {
    sqlite3* raw = nullptr;
    // The service holds its file for this process: a connection of the
    // same process joins it through the same VFS.
    if (file.empty() ||
        sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READONLY, tsql::ProcessHeldVfs()) != SQLITE_OK) {
        std::fprintf(stderr, "cannot open the service's database file\n");
        // SQLite can hand back a connection even when opening fails, and it has to be closed as
        // well. With an empty file name raw is still null, which sqlite3_close accepts.
        sqlite3_close(raw);
        return;
    }
    tsql::ConfigureConnection(raw, nullptr);
    const std::string columns = "StockID,Pmodel,PProductor,PPackage,PQuantity,PCostPrice,StoreLocation,UpdateTime";
    std::printf("%-36s %8s %12s %12s\n", "contains search", "rows", "service ms", "SQLite ms");
    for (const char* pattern : {"%358%", "%BQ25601%", "%100%"}) {
        const std::string where = std::string(" from Stock where Pmodel like '") + pattern + "'";
        std::vector<double> service, hand;
        int rows = 0;
        // The two sides take turns within a run, so a slow spell of the machine tends to touch
        // both and not just one.
        for (int run = 0; run < 5; ++run) {
            auto t = Clock::now();
            rows = viaService("select " + columns + where);
            service.push_back(Ms(t));
            t = Clock::now();
            sqlite3_stmt* s = nullptr;
            // Preparing is inside the timed span because the service, too, receives the statement
            // as text on each run.
            sqlite3_prepare_v2(raw, ("select " + columns + where).c_str(), -1, &s, nullptr);
            // Stepping alone would not produce the column values; asking for each as text makes
            // SQLite read and convert it, as a client showing the rows would need.
            while (sqlite3_step(s) == SQLITE_ROW)
                for (int i = 0; i < sqlite3_column_count(s); ++i) sqlite3_column_text(s, i);
            sqlite3_finalize(s);
            hand.push_back(Ms(t));
        }
        std::printf("%-36s %8d %12.1f %12.1f\n", (std::string("like '") + pattern + "'").c_str(), rows, Median(service),
                    Median(hand));
    }
    std::printf("\n");
    sqlite3_close(raw);
}

// One row of the search table: the label to print and the function that puts the form's controls
// in place. A set function touches just the controls it needs, so the loop that runs them clears
// the extra filters afterwards.
struct Search {
    const char* name;
    std::function<void(TStockQryForm&)> set;
};

}  // namespace

int main(int argc, char** argv) {
    const long rows = argc > 1 ? std::atol(argv[1]) : 1000000;
    const char* partsFile = argc > 2 ? argv[2] : CORVA_PARTS_FILE;
    // Has to come before the QApplication is constructed, since that is when Qt picks its platform
    // plugin; with this one no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::LoopbackService service("bench_stock_");
    if (!service.Start()) return 1;
    bench::AdminSession session(service.Port());
    if (!session.LogIn()) return 1;
    TRmoHelper& helper = session.Helper();

    const std::vector<std::string> models = bench::LoadModels(partsFile);
    auto start = Clock::now();
    FillStock(helper, models, rows);
    std::printf("stock rows: %ld, filled in %.1f s\n\n", rows, Ms(start) / 1000);

    TStockQryForm form;
    form.resize(1400, 900);
    form.show();
    // Lets the form handle its pending show and layout events now, so they don't fall into the
    // first timed search.
    QApplication::processEvents();
    // The keys come from a model that is in the table. For LM358DR the prefix is LM358D and the
    // middle, without first and last character, M358D; a model of four characters or fewer is used
    // whole.
    const std::string probe = models[models.size() / 3];
    const QString prefix = QString::fromStdString(probe.substr(0, std::min<std::size_t>(probe.size(), 6)));
    const QString middle = QString::fromStdString(probe.size() > 4 ? probe.substr(1, probe.size() - 2) : probe);
    // The functions hold prefix, middle and probe by reference, so the array must not outlive
    // those variables.
    const Search searches[] = {
        {"model prefix",
         [&](TStockQryForm& f) {
             f.Keyradio->setChecked(true);
             f.KeyMemo->setPlainText(prefix);
         }},
        {"exact model",
         [&](TStockQryForm& f) {
             f.RealRadio->setChecked(true);
             f.KeyMemo->setPlainText(QString::fromStdString(probe));
         }},
        {"contains",
         [&](TStockQryForm& f) {
             f.anyradio->setChecked(true);
             f.KeyMemo->setPlainText(middle);
         }},
        {"prefix, brand, location, no zero",
         [&](TStockQryForm& f) {
             f.Keyradio->setChecked(true);
             f.KeyMemo->setPlainText(prefix.left(3));
             f.EdtBrand->setText("T");
             f.edtlocation->setText("A1");
             f.EmptyBox->setChecked(true);
         }},
    };
    // Where the time of a prefix search goes: the service alone, by statement.
    {
        Tbaseform probeForm;
        TClientDataSet ds;
        stock::StockSearch s;
        // Takes the fields from the grid itself, so the composed statement asks for the columns
        // the form shows.
        for (const TListGridColumn& c : form.GridStock->Columns()) s.fields << c.field;
        s.keyLines = {prefix};
        s.match = stock::KeyMatch::Prefix;
        const std::pair<const char*, QString> statements[] = {
            {"service: the composed statement", stock::StockQuerySql(s)},
            {"service: stock alone, model or substitute",
             "select * from Stock where PModel like '" + prefix + "%' Or ReplaceModel like '" + prefix + "%'"},
            {"service: stock alone, model", "select * from Stock where PModel like '" + prefix + "%'"},
            {"service: open purchase quantities", stock::OpenBuyQuantitySql()},
        };
        for (const auto& [name, sql] : statements) {
            std::vector<double> times;
            for (int run = 0; run < 5; ++run) {
                auto t = Clock::now();
                // Dropping the previous result is part of the measured time, together with the
                // query and loading the new rows into ds.
                ds.Close();
                probeForm.QuerySql(sql, &ds);
                times.push_back(Ms(t));
            }
            std::sort(times.begin(), times.end());
            std::printf("%-44s %8d %10.1f\n", name, ds.RecordCount(), times[times.size() / 2]);
        }
        std::printf("\n");
    }
    // The callback runs inside the timed span, so the service column also holds the making of a
    // form and a data set for each run.
    ContainsBesideSqlite(service.DataFile(), [&](const std::string& sql) {
        Tbaseform f;
        TClientDataSet ds;
        f.QuerySql(QString::fromStdString(sql), &ds);
        return ds.RecordCount();
    });
    std::printf("%-36s %8s %10s %10s %10s\n", "search", "rows", "best ms", "median ms", "worst ms");
    for (const Search& s : searches) {
        std::vector<double> times;
        int found = 0;
        for (int run = 0; run < 7; ++run) {
            // Filling in the controls comes before the clock starts; what is timed begins with the
            // key press.
            s.set(form);
            auto t = Clock::now();
            // QTest delivers the key straight to the widget and returns when its handlers have
            // run, with no wait in the event queue.
            QTest::keyClick(form.KeyMemo, Qt::Key_Return);
            // repaint() paints before it returns, whereas update() would only queue the work and
            // leave it out of the time.
            form.GridStock->View()->viewport()->repaint();
            times.push_back(Ms(t));
            found = form.Stock()->RecordCount();
        }
        std::sort(times.begin(), times.end());
        std::printf("%-36s %8d %10.1f %10.1f %10.1f\n", s.name, found, times.front(), times[times.size() / 2],
                    times.back());
        // Without this the filters of the last search would also narrow the large one that follows
        // the loop.
        form.EdtBrand->clear();
        form.edtlocation->clear();
        form.EmptyBox->setChecked(false);
    }

    // The largest result: a two-character prefix.
    form.Keyradio->setChecked(true);
    form.KeyMemo->setPlainText(prefix.left(2));
    auto t = Clock::now();
    QTest::keyClick(form.KeyMemo, Qt::Key_Return);
    form.GridStock->View()->viewport()->repaint();
    const int large = form.Stock()->RecordCount();
    std::printf("%-36s %8d %10.1f\n", "short prefix (large result)", large, Ms(t));

    t = Clock::now();
    for (int i = 0; i < 10; ++i) form.GridStock->SetColumns(form.GridStock->Columns());  // recomputes the footer
    std::printf("\nfooter sums over %d rows: %.2f ms\n", large, Ms(t) / 10);

    QScrollBar* bar = form.GridStock->View()->verticalScrollBar();
    const int steps = 200;
    t = Clock::now();
    for (int i = 0; i < steps; ++i) {
        // Wraps round at the end of the list: with a page of 30 and a maximum of 1000, step 34
        // goes to 1020 % 1000 = 20. The max() avoids a remainder by zero when the whole result
        // fits in the view.
        bar->setValue((i * bar->pageStep()) % std::max(1, bar->maximum()));
        form.GridStock->View()->viewport()->repaint();
    }
    const double perFrame = Ms(t) / steps;
    std::printf("scrolling a page and painting it: %.2f ms per frame (%.0f frames a second)\n", perFrame,
                1000 / perFrame);
    // Both globals are cleared while the form, the session and the service still exist; their
    // destructors run after the return.
    ClientRmoHelper = nullptr;
    ClientDBMrg = nullptr;
    return 0;
}
