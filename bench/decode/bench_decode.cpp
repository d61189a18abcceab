// The client's side of a large stock list: the packet bytes of the stock
// query's 25 columns decoded into a dataset, then shown by a grid model with
// the grids' number formats and a first screen of cell texts. The packet is
// made in this process the way the data service writes it, so the figure is
// the client's alone.
//   bench_decode [rows] [parts.tsv]
#include "CorvaClient/foundation/models/dataset_model.h"
#include "bench/loopback_service.h"
#include "bench/median_timing.h"
#include "remotedata/dataset/client_data_set.h"
#include "remotedata/dataset/data_packet.h"

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

using bench::Clock;
using rd::FieldType;

namespace {

// The order here is a contract with StockPacket, which writes its values by position: a column
// added, removed or moved must be changed in both places.
std::vector<rd::FieldDef> StockQueryFields() {
    auto text = [](const char* name, int size) { return rd::MakeFieldDef(name, FieldType::String, size); };
    // Eighteen digits, four of them after the point, which is why StockPacket builds its decimals
    // with scale 4.
    auto bcd = [](const char* name) { return rd::MakeFieldDef(name, FieldType::BCD, 0, 18, 4); };
    return {rd::MakeFieldDef("Stockid", FieldType::AutoInc),
            text("PModel", 50),
            bcd("PQuantity"),
            text("Punit", 50),
            bcd("Weight"),
            text("PProductor", 50),
            text("PPackage", 50),
            text("PProductDate", 50),
            text("Packaging", 50),
            bcd("PCostPrice"),
            bcd("PPrice"),
            rd::MakeFieldDef("TotalMoney", FieldType::Float),
            text("StoreLocation", 50),
            text("Marking", 50),
            text("PMemo", 200),
            text("CompanyCode", 50),
            text("phone", 50),
            rd::MakeFieldDef("WarnQuantity", FieldType::Integer),
            text("ReplaceModel", 50),
            text("Description", 500),
            text("Description2", 500),
            text("Description3", 500),
            rd::MakeFieldDef("UpdateTime", FieldType::DateTime),
            bcd("DingBuyQuantity"),
            bcd("DingSellQuantity")};
}

// Rows as a stock table holds them: most texts short, the descriptions and
// open quantities mostly empty.
std::string StockPacket(const std::vector<std::string>& models, int rows) {
    const std::vector<rd::FieldDef> fields = StockQueryFields();
    // The fixed seed gives the same packet on each run with the same parts and row count, so
    // figures of different builds can be compared.
    std::mt19937 rng(20261217);
    std::string out;
    // The writer appends to `out` and is told the row count up front, so the loop below has to
    // deliver exactly `rows` rows.
    rd::DataPacketWriter w(out, fields, static_cast<std::size_t>(rows));
    const std::int64_t day0 = rd::DateTime::FromParts(2024, 1, 1).ms;
    for (int i = 0; i < rows; ++i) {
        const std::string& model = models[rng() % models.size()];
        const std::int64_t quantity = static_cast<std::int64_t>(rng() % 5000);
        // Money counts in ten-thousandths: a cost of 12,500 means 1.25, the price becomes 16,250
        // or 1.625, and with a quantity of 200 the total is 250.0.
        const std::int64_t cost = static_cast<std::int64_t>(rng() % 1000000);
        // One value per field, in field order. Variant() is a null and Variant("") an empty text,
        // and the packet holds both kinds. The braces evaluate from left to right, so the random
        // draws also come in a fixed order.
        const std::vector<rd::Variant> values = {
            rd::Variant(i + 1),
            rd::Variant(model),
            rd::Variant(rd::Decimal{quantity * 10000, 4}),
            rd::Variant("PCS"),
            rd::Variant(rd::Decimal{0, 4}),
            rd::Variant("TI"),
            rd::Variant("SOP8"),
            rd::Variant(std::to_string(18 + i % 8) + "+"),
            i % 3 ? rd::Variant() : rd::Variant("REEL"),
            rd::Variant(rd::Decimal{cost, 4}),
            rd::Variant(rd::Decimal{cost * 13 / 10, 4}),
            rd::Variant(static_cast<double>(cost) / 10000.0 * static_cast<double>(quantity)),
            rd::Variant("A-" + std::to_string(i % 300)),
            rd::Variant(),
            i % 4 ? rd::Variant("") : rd::Variant("原装现货，当天发货"),
            rd::Variant("GY" + std::to_string(1000 + i % 500)),
            rd::Variant("0755-8" + std::to_string(1000000 + i % 500)),
            rd::Variant(static_cast<std::int32_t>(i % 50)),
            i % 10 ? rd::Variant() : rd::Variant(models[rng() % models.size()]),
            rd::Variant(),
            rd::Variant(),
            rd::Variant(),
            rd::Variant(rd::DateTime{day0 + static_cast<std::int64_t>(rng() % 700) * 86400000LL}),
            i % 10 ? rd::Variant() : rd::Variant(rd::Decimal{1000000, 4}),
            i % 20 ? rd::Variant() : rd::Variant(rd::Decimal{500000, 4})};
        w.BeginRow();
        for (std::size_t c = 0; c < values.size(); ++c) w.Value(c, values[c]);
    }
    // The packet may be used only after Finish, so `out` is returned after it.
    w.Finish();
    return out;
}

using bench::MedianMs;

// Asks the model for each cell of at most 40 rows and drops the answers: only the work of making
// them matters. The model's own row count is the limit for shorter lists.
void ShowFirstScreen(DataSetModel& model) {
    for (int r = 0; r < std::min(40, model.rowCount()); ++r)
        for (int c = 0; c < model.columnCount(); ++c) model.data(model.index(r, c));
}

}  // namespace

int main(int argc, char** argv) {
    // Has to precede QApplication, which picks the platform plugin as it is built.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 200000;
    // The packet is built once, before any clock runs, and each measurement decodes the same
    // bytes.
    const std::string packet = StockPacket(bench::LoadModels(argc > 2 ? argv[2] : CORVA_PARTS_FILE), rows);
    const int runs = 7;
    TClientDataSet ds;
    DataSetModel model;
    // The model is attached before the first measurement and stays attached, so what it does when
    // the dataset closes or refills is part of all three figures.
    model.setDataSet(&ds);
    // As a query window refills its grid: the old rows go, the new ones
    // are decoded, the model shows them.
    const double decode = MedianMs(runs, [&] {
        // In the very first run there is nothing to free yet; the median of seven keeps that run
        // from shaping the result.
        ds.Close();
        ds.LoadFromPacketBytes(packet);
    });
    // Closing is timed by hand because each run needs a full dataset first, and that load must
    // stay outside the clock.
    std::vector<double> closes;
    for (int i = 0; i < runs; ++i) {
        ds.LoadFromPacketBytes(packet);
        auto t0 = Clock::now();
        ds.Close();
        closes.push_back(bench::MsSince(t0));
    }
    // The loop above leaves the dataset closed. This load gives the first run below old rows to
    // free like the later ones.
    ds.LoadFromPacketBytes(packet);
    const double ready = MedianMs(runs, [&] {
        ds.Close();
        ds.LoadFromPacketBytes(packet);
        // The formats are applied after each load and before the cells are read, so the texts are
        // made with them.
        model.applyDefaultNumberFormats();
        ShowFirstScreen(model);
    });
    std::printf("Stock list of %d rows, 25 columns, packet %.1f MB; ms, median of %d\n\n", rows,
                static_cast<double>(packet.size()) / 1e6, runs);
    std::printf("| rows | close (free the old rows) | close + decode | close + decode + ready model |\n");
    std::printf("|---|---|---|---|\n");
    std::printf("| %d | %.0f | %.0f | %.0f |\n", rows, bench::Median(closes), decode, ready);
    // A check that the packet decoded completely. A mismatch is reported on stderr, apart from the
    // table, and the exit code stays 0.
    if (ds.RecordCount() != rows) std::fprintf(stderr, "expected %d rows, the dataset holds %d\n", rows, ds.RecordCount());
    return 0;
}
