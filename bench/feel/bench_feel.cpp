// What a user feels in the stock query window: a real data service of this
// process on loopback with `rows` stock rows (1,000,000 by default) and
// 100,000 open order lines, the real window offscreen driven by the Enter
// key in its key box, timed until the grid and its footer are painted; then
// the same search taken apart into its stages:
//   statement  composing the T-SQL from the window's controls
//   service    the statement run in the service's process into a packet
//   wire       request to decompressed reply at the client, less the service
//   decode     the packet into the window's dataset
//   paint      the grid and its footer painted once more
//   rest       the remainder: the model reset, the keywords and log row the
//              window stores after each search, the column rights
// and last the sales order window opened from 生成销售单 with 20 rows.
//   bench_feel [rows] [parts.tsv]
#include "CorvaClient/foundation/baseform/login_state.h"
#include "CorvaClient/foundation/grid/list_grid.h"
#include "CorvaClient/foundation/modules/shell_dialogs.h"
#include "CorvaClient/trade/stock/stock_qry_form.h"
#include "CorvaClient/trade/stock/stock_qry_sql.h"
#include "bench/client_session.h"
#include "bench/loopback_service.h"
#include "bench/median_timing.h"
#include "remotedata/dataset/client_data_set.h"
#include "remotedata/dataset/db_mrg.h"
#include "remotedata/protocol/rmo_helper.h"
#include "remotedata/text/sql_value.h"
#include "remotedata/text/text_codec.h"
#include "service/data_model.h"
#include "service/result_packet.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

using bench::Clock;
using bench::Median;
using bench::MedianMs;

namespace {

// The parts once each with brand and package, then the table doubled (each
// copy another lot: date code and location) until it holds `rows` rows.
void FillStock(TRmoHelper& db, const std::vector<std::string>& models, long rows) {
    const char* brands[] = {"TI", "ST", "ADI", "NXP", "ON", "MICROCHIP", "INFINEON"};
    std::vector<std::string> batch;
    for (std::size_t i = 0; i < models.size() && long(i) < rows; ++i) {
        batch.push_back(
            "insert into Stock(StockGUID,Pmodel,PProductor,PPackage,PProductDate,Punit,PQuantity,PCostPrice,PPrice,"
            "CompanyCode,StoreLocation,WarnQuantity,PMemo,UpdateTime) values(newid()," +
            rd::SqlQuoted(models[i]) + ",'" + brands[i % 7] + "','SOP8','2024+','PCS'," + std::to_string(i % 500) +
            "," + std::to_string(1 + i % 9) + ".25,3,'GY" + std::to_string(i % 40) + "','A1'," +
            std::to_string(i % 20) + ",'原装现货',getdate())");
        if (batch.size() == 1000) {
            db.BathExecSqls(batch);
            batch.clear();
        }
    }
    if (!batch.empty()) db.BathExecSqls(batch);
    const std::string columns =
        "StockGUID,Pmodel,PProductor,PPackage,Punit,PQuantity,PCostPrice,PPrice,CompanyCode,WarnQuantity,PMemo,"
        "UpdateTime";
    for (long have = long(std::min<std::size_t>(models.size(), rows)), copy = 2; have < rows; have *= 2, ++copy) {
        const long take = std::min(have, rows - have);
        db.ExecAnSql("insert into Stock(" + columns + ",PProductDate,StoreLocation) select top " +
                     std::to_string(take) + " " + columns + ",'" + std::to_string(2000 + copy) + "+','A" +
                     std::to_string(copy) + "' from Stock");
    }
}

// Audited, open sales and purchase orders of 20 lines each, half the lines
// on each side, on the models of the stock's first lot.
void FillOpenOrders(TRmoHelper& db, const std::vector<std::string>& models, int lines) {
    const char* brands[] = {"TI", "ST", "ADI", "NXP", "ON", "MICROCHIP", "INFINEON"};
    const int perOrder = 20;
    std::vector<std::string> batch;
    for (int order = 0; order < lines / perOrder; ++order) {
        const bool sell = order % 2 == 0;
        const std::string head = sell ? "DingSellOrder" : "DingBuyOrder";
        char guid[40];
        std::snprintf(guid, sizeof guid, "{%08X-%s-0000-0000-000000000000}", static_cast<unsigned>(order),
                      sell ? "5E11" : "B0E1");
        batch.push_back("insert into " + head +
                        "(DingGUID,OrderCode,DingDate,CompanyCode,Audited,Finished,IsCanceled,CreateTime) values('" +
                        std::string(guid) + "','D" + std::to_string(order) + "',getdate(),'GY1',1,0,0,getdate())");
        for (int l = 0; l < perOrder; ++l) {
            const std::size_t part = static_cast<std::size_t>(order * perOrder + l) % models.size();
            batch.push_back("insert into " + head + "Detail(DetailGUID,PModel,PProductor,PPackage,PProductDate,"
                            "PQuantity,PPrice," + (sell ? "SendQuantity" : "RecvQuantity") +
                            ",DingGUID) values(newid()," + rd::SqlQuoted(models[part]) + ",'" + brands[part % 7] +
                            "','SOP8','2024+'," + std::to_string(10 + l) + ",1.5,2,'" + guid + "')");
        }
        if (batch.size() >= 2000) {
            db.BathExecSqls(batch);
            batch.clear();
        }
    }
    if (!batch.empty()) db.BathExecSqls(batch);
}

struct Search {
    const char* name;
    QRadioButton* TStockQryForm::*mode;
    QString keys;
};

struct Stages {
    int rows = 0;
    double total = 0, statement = 0, service = 0, wire = 0, decode = 0, paint = 0;
};

void PaintGrid(TStockQryForm& form) {
    form.GridStock->repaint();
    form.GridStock->View()->viewport()->repaint();
}

Stages Measure(TStockQryForm& form, TICCORVA& service, TRmoHelper& helper, const Search& s, int runs) {
    Stages st;
    (form.*s.mode)->setChecked(true);
    form.KeyMemo->setPlainText(s.keys);
    st.total = MedianMs(runs, [&] {
        QTest::keyClick(form.KeyMemo, Qt::Key_Return);
        PaintGrid(form);
    });
    st.rows = form.Stock()->RecordCount();
    QString sql;
    st.statement = MedianMs(runs, [&] { sql = stock::StockQuerySql(form.Search()); });
    const std::string text = sql.toStdString();
    std::string packet;
    service.DataModel()->Use([&](tsql::Session& session) {
        st.service = MedianMs(runs, [&] { svc::QueryPacket(session, text, packet); });
    });
    const double received = MedianMs(runs, [&] { helper.Client().OpenAndataSet(text, nullptr); });
    st.wire = std::max(0.0, received - st.service);
    TClientDataSet& ds = *form.Stock();
    st.decode = MedianMs(runs, [&] {
        ds.Close();
        ds.LoadFromPacketBytes(packet);
    });
    st.paint = MedianMs(runs, [&] { PaintGrid(form); });
    return st;
}

// From the action to the sales order window painted with its lines.
double OpenSalesOrder(TStockQryForm& form, int rows, int runs) {
    QList<int> selected;
    for (int r = 0; r < std::min(rows, form.Stock()->RecordCount()); ++r) selected << r;
    Clock::time_point start;
    std::vector<double> times;
    shell::SetModalHandler([&](QWidget* window) {
        window->show();
        window->repaint();
        times.push_back(bench::MsSince(start));
        return int(QDialog::Rejected);
    });
    for (int i = 0; i < runs; ++i) {
        form.GridStock->SelectRows(selected);
        start = Clock::now();
        form.Action(QStringLiteral("actAddsellorder"))->trigger();
    }
    shell::SetModalHandler(nullptr);
    return times.empty() ? -1 : Median(times);
}

}  // namespace

int main(int argc, char** argv) {
    const long rows = argc > 1 ? std::atol(argv[1]) : 1000000;
    const char* partsFile = argc > 2 ? argv[2] : CORVA_PARTS_FILE;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::LoopbackService service("bench_feel_");
    if (!service.Start()) return 1;
    bench::AdminSession session(service.Port());
    if (!session.LogIn()) return 1;
    TRmoHelper& helper = session.Helper();
    shell::SetMessageHandler([](const shell::MessageRequest& r) {
        std::fprintf(stderr, "message: %s\n", r.text.toStdString().c_str());
        return true;
    });

    const std::vector<std::string> models = bench::LoadModels(partsFile);
    auto start = Clock::now();
    FillStock(helper, models, rows);
    FillOpenOrders(helper, models, 100000);
    std::printf("stock rows: %ld, open order lines: 100000, made in %.1f s\n\n", rows, bench::MsSince(start) / 1000);

    TStockQryForm form;
    form.resize(1400, 900);
    form.show();
    QApplication::processEvents();
    const std::string probe = models[models.size() / 3];
    const QString prefix = QString::fromStdString(probe.substr(0, std::min<std::size_t>(probe.size(), 6)));
    const QString middle = QString::fromStdString(probe.size() > 4 ? probe.substr(1, probe.size() - 2) : probe);
    const Search searches[] = {
        {"prefix", &TStockQryForm::Keyradio, prefix},
        {"any-match", &TStockQryForm::anyradio, middle},
        {"broad prefix", &TStockQryForm::Keyradio, QString::fromStdString(probe.substr(0, 2))},
        {"broad any-match", &TStockQryForm::anyradio, QStringLiteral("74")},
    };
    // One search first, so that the measured ones find everything warm.
    Measure(form, service.Service(), helper, searches[0], 1);
    std::printf(
        "Key press to painted grid, ms (median of 5): total, then its stages (see the head of bench_feel.cpp)\n\n");
    std::printf("| search | keys | rows | total | statement | service | wire | decode | paint | rest |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|---|\n");
    for (const Search& s : searches) {
        const Stages st = Measure(form, service.Service(), helper, s, 5);
        const double rest = st.total - st.statement - st.service - st.wire - st.decode - st.paint;
        std::printf("| %s | %s | %d | %.1f | %.2f | %.1f | %.1f | %.1f | %.1f | %.1f |\n", s.name,
                    s.keys.toStdString().c_str(), st.rows, st.total, st.statement, st.service, st.wire, st.decode,
                    st.paint, rest);
    }
    (form.*searches[2].mode)->setChecked(true);
    form.KeyMemo->setPlainText(searches[2].keys);
    QTest::keyClick(form.KeyMemo, Qt::Key_Return);
    std::printf("\n生成销售单 with 20 rows, action to painted window: %.1f ms (median of 5)\n",
                OpenSalesOrder(form, 20, 5));
    shell::SetMessageHandler(nullptr);
    ClientRmoHelper = nullptr;
    ClientDBMrg = nullptr;
    return 0;
}
