// What a user feels in the stock query window: a real data service of this
// process on loopback with `rows` stock rows (1,000,000 by default) and
// 100,000 open order lines, the real window offscreen driven by the Enter
// key in its key box, timed until the grid and its footer are painted; then
// the same search taken apart into its stages:
//   statement  composing the T-SQL from the window's controls
//   service    the statement run in the service's process into a packet
//   wire       request to decompressed reply at the client, less the service
//   decode     the packet into a dataset that no grid shows
//   model      the same packet into the window's dataset, less the decode:
//              the grid's model reset, its hidden columns and its footers
//   record     the keywords and the log row the window writes after a search
//   rights     the column rights applied to the grids
//   paint      the grid and its footer painted right after a search: the
//              first paint of new rows costs several times a repeated one
//   rest       the total less the stages above
// then the service's time for the first search after an order line is
// written; then the same searches while four clerks write orders on other
// connections of the service (writing_office.h), each search repeated with a
// user's pause between, as median, 95th percentile and worst of the runs;
// and last the sales order window opened from 生成销售单 with 20 rows, from
// the action to the window painted, taken apart the same way:
//   create     the window made (header, grids, combos, templates, layouts)
//   lines      the 20 stock rows put into its lines
//   show       shown: rights, captions, hidden columns, layout
//   paint      its first paint
//   rest       the total less the stages above
// with the requests it sends on the way; the order code follows on the
// window's own timer after it shows and is timed apart ("code").
//   bench_feel [rows] [parts.tsv]
// The machine's load (/proc/loadavg) is printed at the start and the end.
#include "CorvaClient/foundation/baseform/login_state.h"
#include "CorvaClient/foundation/grid/list_grid.h"
#include "CorvaClient/foundation/modules/module_registry.h"
#include "CorvaClient/foundation/modules/shell_dialogs.h"
#include "CorvaClient/foundation/models/oper_type.h"
#include "CorvaClient/foundation/records/operation_log.h"
#include "CorvaClient/foundation/records/shared_lists.h"
#include "CorvaClient/trade/stock/stock_qry_form.h"
#include "CorvaClient/trade/stock/stock_qry_sql.h"
#include "bench/client_session.h"
#include "bench/loopback_service.h"
#include "bench/median_timing.h"
#include "bench/feel/writing_office.h"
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
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

using bench::Clock;
using bench::LeastMs;
using bench::Median;
using bench::Percentile;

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
    // A copy goes in pieces of 100,000 rows: a single copy of a quarter
    // million rows failed on the loaded machine, and its write-ahead log
    // would grow as large.
    const long piece = 100000;
    for (long have = long(std::min<std::size_t>(models.size(), rows)), copy = 2; have < rows; have *= 2, ++copy) {
        const long take = std::min(have, rows - have);
        for (long from = 0; from < take; from += piece)
            db.ExecAnSql("insert into Stock(" + columns + ",PProductDate,StoreLocation) select " + columns + ",'" +
                         std::to_string(2000 + copy) + "+','A" + std::to_string(copy) +
                         "' from Stock where StockID>" + std::to_string(from) +
                         " and StockID<=" + std::to_string(std::min(from + piece, take)));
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

struct SearchStages {
    int rows = 0;
    double total = 0, statement = 0, service = 0, wire = 0, decode = 0, model = 0, record = 0, rights = 0, paint = 0;
    double Rest() const { return total - statement - service - wire - decode - model - record - rights - paint; }
};

double Least(const std::vector<double>& ms) {
    return *std::min_element(ms.begin(), ms.end());
}

// The grid with its rows, header and footer, each painted once.
void PaintGrid(TStockQryForm& form) {
    form.GridStock->repaint();
}

// What the window writes back after a search: its keywords and a log row.
std::vector<std::string> RecordStatements(const stock::StockSearch& search, const QString& keys) {
    QStringList keywords;
    stock::StockWhere(search, &keywords);
    std::vector<std::string> batch;
    for (const QString& k : keywords) batch.push_back(records::QueryHistorySql(k).toStdString());
    batch.push_back(records::OperationLogSql(QStringLiteral("库存查询"), QString(), keys + QStringLiteral("\r\n"), 0)
                        .toStdString());
    return batch;
}

SearchStages MeasureSearch(TStockQryForm& form, TICCORVA& service, TRmoHelper& helper, const Search& s, int runs) {
    SearchStages st;
    (form.*s.mode)->setChecked(true);
    form.KeyMemo->setPlainText(s.keys);
    st.total = LeastMs(runs, [&] {
        QTest::keyClick(form.KeyMemo, Qt::Key_Return);
        PaintGrid(form);
    });
    st.rows = form.Stock()->RecordCount();
    QString sql;
    const stock::StockSearch search = form.Search();
    st.statement = LeastMs(runs, [&] { sql = stock::StockQuerySql(search); });
    const std::string text = sql.toStdString();
    std::string packet;
    service.DataModel()->Use([&](tsql::Session& session) {
        st.service = LeastMs(runs, [&] { svc::QueryPacket(session, text, packet); });
    });
    const double received = LeastMs(runs, [&] { helper.Client().OpenAndataSet(text, nullptr); });
    st.wire = std::max(0.0, received - st.service);
    TClientDataSet unseen;
    st.decode = LeastMs(runs, [&] {
        unseen.Close();
        unseen.LoadFromPacketBytes(packet);
    });
    TClientDataSet& shown = *form.Stock();
    const double loaded = LeastMs(runs, [&] {
        shown.Close();
        shown.LoadFromPacketBytes(packet);
    });
    st.model = std::max(0.0, loaded - st.decode);
    const std::vector<std::string> record = RecordStatements(search, s.keys);
    st.record = LeastMs(runs, [&] { helper.BathExecSqls(record); });
    st.rights = LeastMs(runs, [&] { form.GridStock->ApplyColumnRights(); });
    std::vector<double> paints;
    for (int i = 0; i < runs; ++i) {
        form.actStockQryExecute();
        const auto t = Clock::now();
        PaintGrid(form);
        paints.push_back(bench::MsSince(t));
    }
    st.paint = Least(paints);
    return st;
}

struct Spread {
    int rows = 0;
    double median = 0, p95 = 0, worst = 0;
};

// Enter to painted grid, `runs` times, with a user's pause of 50 to 250 ms
// before each, so that the searches fall anywhere between the clerks' writes.
Spread MeasureWhileWriting(TStockQryForm& form, const Search& s, int runs) {
    (form.*s.mode)->setChecked(true);
    form.KeyMemo->setPlainText(s.keys);
    std::mt19937 random(7);
    std::uniform_int_distribution<int> pause(50, 250);
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(pause(random)));
        QApplication::processEvents();
        const auto t = Clock::now();
        QTest::keyClick(form.KeyMemo, Qt::Key_Return);
        PaintGrid(form);
        ms.push_back(bench::MsSince(t));
    }
    Spread out;
    out.rows = form.Stock()->RecordCount();
    out.median = Median(ms);
    out.p95 = Percentile(ms, 0.95);
    out.worst = *std::max_element(ms.begin(), ms.end());
    return out;
}

std::string Load() {
    std::ifstream in("/proc/loadavg");
    std::string a, b, c;
    in >> a >> b >> c;
    return a + " " + b + " " + c;
}

struct OpenStages {
    double total = 0, first = 0, create = 0, lines = 0, show = 0, paint = 0, code = 0;
    int requests = 0;
    QStringList statements;
    double Rest() const { return total - create - lines - show - paint; }
};

// A stock row as the stock query hands it to a document window.
QVariantMap StockLine(const TClientDataSet& ds, int row) {
    QVariantMap line;
    for (int f = 0; f < ds.FieldCount(); ++f)
        line.insert(QString::fromStdString(ds.Fields(f).FieldName()),
                    QString::fromStdString(ds.CellValue(row, f).ToString()));
    return line;
}

// The window opened by hand the way the stock query opens it, each step timed.
void MeasureOpenSteps(TStockQryForm& form, int rows, OpenStages& st, int runs) {
    std::vector<double> create, lines, show, paint, code;
    for (int i = 0; i < runs; ++i) {
        auto t = Clock::now();
        std::unique_ptr<QWidget> window(modules::ModuleRegistry::Create(QStringLiteral("TOrder_AddSellForm")));
        create.push_back(bench::MsSince(t));
        t = Clock::now();
        modules::ApplySetup(window.get(), {{"opertype", int(OTAdd)}, {"ClearAllData", {}}});
        for (int r = 0; r < rows; ++r)
            QMetaObject::invokeMethod(window.get(), "AddStockLine", Q_ARG(QVariantMap, StockLine(*form.Stock(), r)));
        lines.push_back(bench::MsSince(t));
        t = Clock::now();
        window->show();
        show.push_back(bench::MsSince(t));
        t = Clock::now();
        window->repaint();
        paint.push_back(bench::MsSince(t));
        t = Clock::now();
        QMetaObject::invokeMethod(window.get(), "PrepareNew");
        code.push_back(bench::MsSince(t));
        window->close();
    }
    st.create = Least(create);
    st.lines = Least(lines);
    st.show = Least(show);
    st.paint = Least(paint);
    st.code = Least(code);
}

// The first search after a write groups the open order lines of the
// written side anew (the service keeps them between searches until an order
// table is written).
double ServiceAfterWrite(TStockQryForm& form, TICCORVA& service, TRmoHelper& helper, const Search& s) {
    (form.*s.mode)->setChecked(true);
    form.KeyMemo->setPlainText(s.keys);
    const std::string text = stock::StockQuerySql(form.Search()).toStdString();
    std::vector<double> times;
    for (int i = 1; i <= 5; ++i) {
        helper.ExecAnSql("update DingSellOrderDetail set PQuantity=PQuantity+1 where DetailID=" + std::to_string(i));
        service.DataModel()->Use([&](tsql::Session& session) {
            std::string packet;
            const auto start = Clock::now();
            svc::QueryPacket(session, text, packet);
            times.push_back(bench::MsSince(start));
        });
    }
    return Median(times);
}

// From the action to the sales order window painted with its lines: the
// first opening of the login apart, then the least of `runs` more.
OpenStages OpenSalesOrder(TStockQryForm& form, TRmoHelper& helper, int rows, int runs) {
    OpenStages st;
    QList<int> selected;
    for (int r = 0; r < std::min(rows, form.Stock()->RecordCount()); ++r) selected << r;
    Clock::time_point start;
    std::vector<double> times;
    bool counting = true;
    helper.SetOnSend([&](const rd::SentRequest& request) {
        if (!counting) return;
        ++st.requests;
        for (const std::string& text : request.texts) st.statements << QString::fromStdString(text).left(90);
    });
    modules::SetModalHandler([&](QWidget* window) {
        window->show();
        window->repaint();
        times.push_back(bench::MsSince(start));
        counting = false;
        return int(QDialog::Rejected);
    });
    for (int i = 0; i <= runs; ++i) {
        form.GridStock->SelectRows(selected);
        start = Clock::now();
        form.Action(QStringLiteral("actAddsellorder"))->trigger();
        QApplication::processEvents();
    }
    modules::SetModalHandler(nullptr);
    helper.SetOnSend(nullptr);
    if (times.empty()) return st;
    st.first = times.front();
    times.erase(times.begin());
    st.total = times.empty() ? st.first : Least(times);
    MeasureOpenSteps(form, rows, st, runs);
    return st;
}

// The searches again while the office writes: the narrow ones 60 times, the
// broad ones 15 times.
void WhileWriting(TStockQryForm& form, unsigned short port, const std::vector<std::string>& models,
                  const Search (&searches)[4]) {
    const char* brands[] = {"TI", "ST", "ADI", "NXP", "ON", "MICROCHIP", "INFINEON"};
    std::vector<bench::WritingOffice::Part> parts;
    for (std::size_t i = 0; i < models.size(); ++i) parts.push_back({models[i], brands[i % 7]});
    bench::WritingOffice office(port, parts);
    if (!office.Start()) {
        std::printf("\nthe writing office could not log in\n");
        return;
    }
    std::printf("\nWhile 4 clerks each save, change or audit an order line every 200 ms, Enter to painted grid, ms "
                "(load %s)\n\n", Load().c_str());
    std::printf("| search | keys | rows | runs | median | 95th percentile | worst |\n|---|---|---|---|---|---|---|\n");
    const long writesBefore = office.Writes();
    for (std::size_t i = 0; i < 4; ++i) {
        const int runs = i < 2 ? 60 : 15;
        const Spread st = MeasureWhileWriting(form, searches[i], runs);
        std::printf("| %s | %s | %d | %d | %.1f | %.1f | %.1f |\n", searches[i].name,
                    searches[i].keys.toStdString().c_str(), st.rows, runs, st.median, st.p95, st.worst);
    }
    office.Stop();
    std::printf("\nwrites meanwhile: %ld (%ld failed), load %s\n", office.Writes() - writesBefore, office.Failures(),
                Load().c_str());
}

}  // namespace

// The offscreen platform says on every shown window that it cannot pass
// size hints on; that hides the figures.
void QuietOffscreenHints(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.contains(QLatin1String("propagateSizeHints"))) return;
    std::fprintf(stderr, "%s\n", qFormatLogMessage(type, context, message).toLocal8Bit().constData());
}

int main(int argc, char** argv) {
    qInstallMessageHandler(QuietOffscreenHints);
    const long rows = argc > 1 ? std::atol(argv[1]) : 1000000;
    const char* partsFile = argc > 2 ? argv[2] : CORVA_PARTS_FILE;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::printf("machine: %u cores, load %s at start\n", std::thread::hardware_concurrency(), Load().c_str());
    bench::LoopbackService service("bench_feel_");
    if (!service.Start()) return 1;
    bench::AdminSession session(service.Port());
    if (!session.LogIn()) return 1;
    TRmoHelper& helper = session.Helper();
    modules::SetMessageHandler([](const modules::MessageRequest& r) {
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
    MeasureSearch(form, service.Service(), helper, searches[0], 1);
    std::printf(
        "Key press to painted grid, ms (least of 7): total = the sum of its stages (see the head of "
        "bench_feel.cpp)\n\n");
    std::printf("| search | keys | rows | total | statement | service | wire | decode | model | record | rights | paint | "
                "rest |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|---|---|---|---|\n");
    for (const Search& s : searches) {
        const SearchStages st = MeasureSearch(form, service.Service(), helper, s, 7);
        std::printf("| %s | %s | %d | %.1f | %.2f | %.1f | %.1f | %.1f | %.1f | %.1f | %.2f | %.1f | %.1f |\n", s.name,
                    s.keys.toStdString().c_str(), st.rows, st.total, st.statement, st.service, st.wire, st.decode,
                    st.model, st.record, st.rights, st.paint, st.Rest());
    }
    std::printf("\nprefix search in the service right after an order line is written: %.1f ms (median of 5)\n",
                ServiceAfterWrite(form, service.Service(), helper, searches[0]));
    (form.*searches[2].mode)->setChecked(true);
    form.KeyMemo->setPlainText(searches[2].keys);
    QTest::keyClick(form.KeyMemo, Qt::Key_Return);
    WhileWriting(form, service.Port(), models, searches);
    const OpenStages open = OpenSalesOrder(form, helper, 20, 7);
    std::printf("\n生成销售单 with 20 rows, action to painted window, ms (first opening of the login, then the least "
                "of 7): total = the sum of its stages\n\n");
    std::printf("| first | total | create | lines | show | paint | rest | code (after, on its timer) |\n");
    std::printf("|---|---|---|---|---|---|---|---|\n");
    std::printf("| %.1f | %.1f | %.1f | %.1f | %.1f | %.1f | %.1f | %.1f |\n", open.first, open.total, open.create,
                open.lines, open.show, open.paint, open.Rest(), open.code);
    std::printf("\nrequests of the first opening: %d\n", open.requests);
    for (const QString& statement : open.statements) std::printf("  %s\n", statement.toStdString().c_str());
    std::printf("\nload at end: %s\n", Load().c_str());
    modules::SetMessageHandler(nullptr);
    ClientRmoHelper = nullptr;
    ClientDBMrg = nullptr;
    return 0;
}
