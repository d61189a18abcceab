/*
 * Measures how fast one generated stock table goes through the data packet codec and a client
 * dataset. The parts list supplies the models for a packet built in memory, and the encoded bytes
 * of that packet feed both the decode and the dataset load. The cell walk and the sorts then work
 * on the dataset left by the last load, so the stages must stay in this order. Each stage reports
 * its median time, and the row counts are compared at the end.
 */
#include "bench/remotedata/datapacket_section.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "remotedata/dataset/client_data_set.h"
#include "remotedata/dataset/data_packet.h"

namespace {

constexpr int kRows = 100000;
// An odd count gives the median a true middle: of five sorted times it is the one at index 2.
constexpr int kRuns = 5;

struct Part {
    std::string model, brand, package;
};

std::string PartsFile() {
    // The environment variable wins over the path compiled in, so another list can be used without
    // a rebuild.
    if (const char* env = std::getenv("CORVA_PARTS_TSV")) return env;
    return CORVA_PARTS_FILE;
}

// Models, brands and packages of real parts; synthetic ones when the list is
// not at hand, so the section still runs.
std::vector<Part> LoadParts(std::string& source) {
    std::vector<Part> parts;
    std::ifstream in(PartsFile());
    std::string line;
    // If the file did not open, this read and the loop's first one both fail, and parts stays
    // empty.
    std::getline(in, line);  // header: model, brand, package, category
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        Part p;
        std::getline(fields, p.model, '\t');
        std::getline(fields, p.brand, '\t');
        std::getline(fields, p.package, '\t');
        if (!p.model.empty()) parts.push_back(std::move(p));
    }
    source = parts.empty() ? "synthetic models" : PartsFile();
    for (int i = 0; parts.empty() && i < 1000; ++i)
        parts.push_back({"LM" + std::to_string(300 + i) + "DR", "TI", "SOP-8"});
    return parts;
}

using rd::MakeFieldDef;

rd::DataPacket StockPacket(const std::vector<Part>& parts) {
    static const char* kRemarks[] = {"", "原装正品", "现货库存，当天发货", "拆机件", "需要预订"};
    // The fixed seed lets repeated runs of one build with the same parts list time identical rows.
    // Adding or removing a draw changes the values that follow it.
    std::mt19937 rng(20240305);
    rd::DataPacket p;
    // The values pushed into each row below must follow this order, and the sort stage addresses
    // columns by their position here.
    p.fields = {
        MakeFieldDef("StockID", rd::FieldType::AutoInc),     MakeFieldDef("StockGuid", rd::FieldType::Guid, 38),
        MakeFieldDef("PModel", rd::FieldType::String, 50),   MakeFieldDef("PProductor", rd::FieldType::String, 50),
        MakeFieldDef("PPackage", rd::FieldType::String, 60), MakeFieldDef("PProductDate", rd::FieldType::String, 50),
        MakeFieldDef("PQuantity", rd::FieldType::Integer),   MakeFieldDef("PPrice", rd::FieldType::Currency),
        MakeFieldDef("PMemo", rd::FieldType::String, 200),   MakeFieldDef("CreateTime", rd::FieldType::DateTime)};
    p.rows.reserve(kRows);
    const rd::DateTime start = rd::DateTime::FromParts(2020, 1, 1);
    for (int i = 0; i < kRows; ++i) {
        const Part& part = parts[rng() % parts.size()];
        char guid[40];
        // Braces, hyphens and 32 hex digits make 38 characters, the size declared for StockGuid;
        // with the terminator they fit in the 40 bytes.
        std::snprintf(guid, sizeof guid, "{%08X-%04X-%04X-%04X-%04X%08X}", static_cast<unsigned>(rng()),
                      static_cast<unsigned>(rng() & 0xFFFF), static_cast<unsigned>(rng() & 0xFFFF),
                      static_cast<unsigned>(rng() & 0xFFFF), static_cast<unsigned>(rng() & 0xFFFF),
                      static_cast<unsigned>(rng()));
        const int year = 10 + static_cast<int>(rng() % 15);
        rd::DataRow row;
        row.reserve(p.fields.size());
        row.emplace_back(static_cast<std::int32_t>(i + 1));
        row.push_back(rd::Variant::Guid(guid));
        row.emplace_back(part.model);
        // A missing brand or package goes in as a default Variant, not as an empty string.
        row.push_back(part.brand.empty() ? rd::Variant() : rd::Variant(part.brand));
        row.push_back(part.package.empty() ? rd::Variant() : rd::Variant(part.package));
        row.emplace_back(std::to_string(year) + "+");
        row.emplace_back(static_cast<std::int32_t>(rng() % 100000));
        row.emplace_back(rd::Decimal{static_cast<std::int64_t>(rng() % 10000000), 4});
        row.emplace_back(std::string(kRemarks[rng() % 5]));
        // Whole days plus a second of the day, in milliseconds: day 1799 with second 86399 gives
        // 2024-12-04 23:59:59.
        row.emplace_back(rd::DateTime{start.ms + static_cast<std::int64_t>(rng() % 1800) * 86400000LL +
                                      static_cast<std::int64_t>(rng() % 86400) * 1000});
        p.rows.push_back(std::move(row));
    }
    return p;
}

// The work runs kRuns times, so it must be repeatable; what it assigns to captured variables is
// left from the last run.
template <typename F>
double MedianSeconds(F&& work) {
    std::vector<double> times;
    for (int i = 0; i < kRuns; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        work();
        times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// The row rate assumes the stage handled kRows rows: 0.05 s prints as 50.0 ms and 2000000 rows/s.
// MB here means 1e6 bytes.
void Line(std::ostream& out, const char* what, double seconds, std::size_t bytes) {
    char buf[160];
    std::snprintf(buf, sizeof buf, "  %-28s %9.1f ms %12.0f rows/s %9.1f MB/s\n", what, seconds * 1000, kRows / seconds,
                  static_cast<double>(bytes) / seconds / 1e6);
    out << buf;
}

}  // namespace

void RunDataPacketBench(std::ostream& out) {
    std::string source;
    const std::vector<Part> parts = LoadParts(source);
    const rd::DataPacket packet = StockPacket(parts);

    std::string bytes;
    const double encode = MedianSeconds([&] { bytes = rd::EncodeDataPacket(packet); });
    std::size_t decodedRows = 0;
    // The timing includes destroying the decoded packet, a temporary that ends with this
    // statement.
    const double decode = MedianSeconds([&] { decodedRows = rd::DecodeDataPacket(bytes).rows.size(); });
    TClientDataSet ds;
    const double load = MedianSeconds([&] { ds.LoadFromPacketBytes(bytes); });
    std::size_t textBytes = 0;
    const double walk = MedianSeconds([&] {
        // Without this reset the total would add up over the runs and inflate the MB/s figure.
        textBytes = 0;
        for (int r = 0; r < ds.RecordCount(); ++r)
            for (int c = 0; c < ds.FieldCount(); ++c) textBytes += ds.CellText(r, c).size();
    });

    // A grid title click on the model column, then back to the key order.
    const double sort = MedianSeconds([&] {
                            // Column 2 is PModel and column 0 is StockID. Going back to key order
                            // gives each run the same starting order, and halving the time reports
                            // the average of the two sorts.
                            ds.Sort({{2, false}});
                            ds.Sort({{0, false}});
                        }) /
                        2;

    char head[200];
    std::snprintf(head, sizeof head, "Data packet: %d stock rows, 10 columns, %.1f MB (models from %s), median of %d\n",
                  kRows, static_cast<double>(bytes.size()) / 1e6, source.c_str(), kRuns);
    out << head;
    Line(out, "encode", encode, bytes.size());
    Line(out, "decode", decode, bytes.size());
    Line(out, "TClientDataSet load", load, bytes.size());
    // This rate counts the bytes of display text produced, while the other lines count packet
    // bytes.
    Line(out, "display text of every cell", walk, textBytes);
    Line(out, "sort by model", sort, bytes.size());
    if (decodedRows != kRows || ds.RecordCount() != kRows)
        out << "  (row counts differ: the figures above are not valid)\n";
}
