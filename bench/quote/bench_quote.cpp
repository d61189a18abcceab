// The inquiry list on a QuotePrice table of 500,000 inquiries (half of them
// with an offer) and the paste entry of 1,000 rows, with the data service of
// this process on loopback:
//   bench_quote [inquiries] [parts.tsv]
// A list query is timed from the click on "查询" to the grid painted with
// the result; the paste entry from the click on "确定" to the summary.
#include "CorvaClient/foundation/baseform/baseform.h"
#include "CorvaClient/foundation/baseform/login_state.h"
#include "CorvaClient/foundation/grid/excel_grid.h"
#include "CorvaClient/foundation/grid/list_grid.h"
#include "CorvaClient/foundation/modules/shell_dialogs.h"
#include "CorvaClient/trade/paste/order_paste_form.h"
#include "CorvaClient/trade/quote/quote_price_qry_form.h"
#include "bench/client_session.h"
#include "bench/loopback_service.h"
#include "remotedata/dataset/client_data_set.h"
#include "remotedata/dataset/db_mrg.h"
#include "remotedata/protocol/rmo_helper.h"
#include "remotedata/text/sql_value.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>

using Clock = std::chrono::steady_clock;

namespace {

// Measured on the steady clock, which a change of the system time does not move.
double Ms(Clock::time_point since) {
    return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

// The inquiries spread over the last 700 days, one in two with an offer,
// made in batches and then doubled until the table holds `rows`.
void FillInquiries(TRmoHelper& db, const std::vector<std::string>& models, long rows) {
    std::vector<std::string> batch;
    const long first = std::min<long>(long(models.size()), rows);
    for (long i = 0; i < first; ++i) {
        // The surrounding quotes are part of the string, so it can go into both statements as it
        // is; the inquiry and its offer are joined by this value.
        const std::string guid = "'{Q" + std::to_string(i) + "}'";
        // The offer gets the same day as its inquiry. Row 705 is 5 days old, because the days
        // repeat after 700.
        const std::string day = "dateadd(day,-" + std::to_string(i % 700) + ",getdate())";
        // Odd rows are written with Finished 1 and get the offer below, even rows with 0 and none.
        batch.push_back("insert into QuotePrice(QuotePriceGUID,PModel,PQuantity,PProductor,CompanyCode,Linkman,Phone,"
                        "AddUserID,AddUserName,CreateTime,UpdateTime,Finished,quotetype) values(" +
                        guid + "," + rd::SqlQuoted(models[i]) + ",100,'TI','KH" + std::to_string(i % 300) +
                        "','王','0755',1,'admin'," + day + "," + day + "," + (i % 2 ? "1" : "0") + ",1)");
        if (i % 2)
            batch.push_back("insert into QuoteBao(QuotePriceGUID,BaoCmpCode,BaoLinkMan,QuotePrice,AddTime,AddUserID) "
                            "values(" +
                            guid + ",'GY1','李','1.5'," + day + ",1)");
        // A row adds one statement or two, so the count can step from 999 to 1001; a test for
        // exactly 1000 would miss it.
        if (batch.size() >= 1000) {
            db.BathExecSqls(batch);
            batch.clear();
        }
    }
    if (!batch.empty()) db.BathExecSqls(batch);
    // The GUID and the two times are left out because the copies need values of their own for
    // them.
    const std::string columns =
        "PModel,PQuantity,PProductor,CompanyCode,Linkman,Phone,AddUserID,AddUserName,Finished,quotetype";
    // The first copy moves the original 700 days to days 700 to 1399, the second moves all of
    // these back by 1400. The copies thus stay older than the original span, and the last week
    // holds rows of the first pass alone. The last step is cut to the rows still missing.
    for (long have = first, copy = 1; have < rows; have *= 2, ++copy) {
        const long take = std::min(have, rows - have);
        // Each copy lies further back, so that a week holds what it would.
        db.ExecAnSql("insert into QuotePrice(QuotePriceGUID," + columns + ",CreateTime,UpdateTime) select top " +
                     std::to_string(take) + " newid()," + columns + ",dateadd(day,-" + std::to_string(700 * copy) +
                     ",CreateTime),dateadd(day,-" + std::to_string(700 * copy) + ",UpdateTime) from QuotePrice");
    }
}

// The vector is taken by value, so the caller's order is untouched by the sort. It must not be
// empty; seven values give index 3, three give index 1.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// One line of the result table: its label, and what to set in the form once the loop in main has
// put it back to the defaults.
struct Search {
    const char* name;
    std::function<void(TQuotePriceQryForm&)> set;
};

}  // namespace

int main(int argc, char** argv) {
    const long rows = argc > 1 ? std::atol(argv[1]) : 500000;
    const char* partsFile = argc > 2 ? argv[2] : CORVA_PARTS_FILE;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::LoopbackService service("bench_quote_");
    if (!service.Start()) return 1;
    bench::AdminSession session(service.Port());
    if (!session.LogIn()) return 1;
    TRmoHelper& helper = session.Helper();
    // Answers each message with true without showing it, so that neither the list nor the paste
    // entry waits for a user.
    modules::SetMessageHandler([](const modules::MessageRequest&) { return true; });

    const std::vector<std::string> models = bench::LoadModels(partsFile);
    auto start = Clock::now();
    FillInquiries(helper, models, rows);
    std::printf("inquiries: %ld, filled in %.1f s\n\n", rows, Ms(start) / 1000);

    TQuotePriceQryForm form;
    form.resize(1400, 900);
    form.show();
    // Lets the window finish what showing it has posted, so that the first timed query does not
    // pay for it.
    QApplication::processEvents();
    const std::string probe = models[models.size() / 3];
    // The first five characters at most; a shorter part number is used whole.
    const QString prefix = QString::fromStdString(probe.substr(0, std::min<std::size_t>(probe.size(), 5)));
    // Without its first and last character the text can match inside a part number but need not
    // match at its start: LM358 gives M35.
    const QString middle = QString::fromStdString(probe.size() > 4 ? probe.substr(1, probe.size() - 2) : probe);
    // The lambdas hold `prefix` and `middle` by reference, so the table must not outlive these
    // locals. The first case sets nothing and runs with the defaults.
    const Search searches[] = {
        {"default (the last week)", [](TQuotePriceQryForm&) {}},
        {"model prefix, the last week", [&](TQuotePriceQryForm& f) { f.edtproduct->setText(prefix); }},
        {"model contains, the last week", [&](TQuotePriceQryForm& f) { f.edtproduct->setText("%" + middle); }},
        {"model prefix, all dates",
         [&](TQuotePriceQryForm& f) {
             f.edtproduct->setText(prefix);
             // Giving both date fields the same day is how this case asks for all dates.
             f.date1->setDate(f.date2->date());
         }},
        {"model contains, all dates",
         [&](TQuotePriceQryForm& f) {
             // The leading % makes this a search inside the part number; the prefix cases pass
             // their text without it.
             f.edtproduct->setText("%" + middle);
             f.date1->setDate(f.date2->date());
         }},
    };
    std::printf("%-36s %8s %10s %10s %10s\n", "inquiry list", "rows", "best ms", "median ms", "worst ms");
    for (const Search& s : searches) {
        std::vector<double> times;
        int found = 0;
        for (int run = 0; run < 7; ++run) {
            // A case may change the text and the first date, so both dates and the text are set
            // back before each run, and then the case is applied. All this happens before the
            // clock starts.
            form.edtproduct->clear();
            form.date1->setDate(QDate::currentDate().addDays(-7));
            form.date2->setDate(QDate::currentDate());
            s.set(form);
            auto t = Clock::now();
            QTest::mouseClick(form.btnqry, Qt::LeftButton);
            // Forces the painting now, so that it is counted in the run.
            form.quotegrid->View()->viewport()->repaint();
            times.push_back(Ms(t));
            found = form.Quotes()->RecordCount();
        }
        std::sort(times.begin(), times.end());
        std::printf("%-36s %8d %10.1f %10.1f %10.1f\n", s.name, found, times.front(), Median(times), times.back());
    }

    TOrderSellPasteForm paste;
    paste.show();
    std::vector<double> times;
    // Each run fills the grid again from the start, outside the measured time.
    for (int run = 0; run < 3; ++run) {
        paste.ExcelGrid1->SetRowCount(1000);
        for (int r = 0; r < 1000; ++r) {
            // The integer division gives rows 0 and 1 the code P0-0, rows 2 and 3 P0-1, so a run
            // enters 500 orders. The run number keeps the codes of different runs apart.
            const QString code = QStringLiteral("P%1-%2").arg(run).arg(r / 2);  // two lines an order
            paste.ExcelGrid1->SetCellText(0, r, code);
            // The modulo repeats parts when the list has fewer than 1,000.
            paste.ExcelGrid1->SetCellText(20, r, QString::fromStdString(models[r % models.size()]));
            paste.ExcelGrid1->SetCellText(24, r, QStringLiteral("10"));
            paste.ExcelGrid1->SetCellText(25, r, QStringLiteral("1.5"));
        }
        auto t = Clock::now();
        // The button's handler runs inside mouseClick, so the clock stops when the submission has
        // returned.
        QTest::mouseClick(paste.BtnSubmit, Qt::LeftButton);
        times.push_back(Ms(t));
    }
    std::sort(times.begin(), times.end());
    std::printf("\n%-36s %8d %10.1f %10.1f %10.1f\n", "paste entry of 1,000 rows", 1000, times.front(), Median(times),
                times.back());
    return 0;
}
