// From Tbaseform::QuerySql to a filled dataset for stock lists of 1,000,
// 40,001 and 200,000 rows, beside the round trip of the same command 2 alone
// (request, reply and decompression, no dataset), against a real data
// service in this process.
//   bench_clientdata [parts.tsv]
#include "baseform.h"
#include "client_data_set.h"
#include "corva_service.h"
#include "data_model.h"
#include "db_mrg.h"
#include "rmo_helper.h"

#include <QApplication>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

std::vector<std::string> LoadModels(const char* path) {
    std::vector<std::string> models;
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line))
        models.push_back(line.substr(0, line.find('\t')));
    if (models.empty())
        models.push_back("LM358");
    return models;
}

void FillStock(TICCORVA& service, const std::vector<std::string>& models, int rows) {
    service.DataModel()->Use([&](tsql::Session& s) {
        s.RunInTransaction([&](tsql::Session& t) {
            for (int i = 0; i < rows; ++i) {
                std::string model = models[static_cast<std::size_t>(i) % models.size()];
                std::string quoted = "'";
                for (char c : model)
                    quoted += c == '\'' ? std::string("''") : std::string(1, c);
                quoted += "'";
                t.Execute("insert into Stock(StockGUID,Pmodel,PProductor,PPackage,PProductDate,StoreLocation,"
                          "PCostPrice,PPrice,PQuantity,PMemo,UpdateTime) values(newid()," + quoted +
                          ",'TI','SOP8','2024+','A-" + std::to_string(i % 300) + "'," + std::to_string(i % 97) +
                          ".25," + std::to_string(i % 89) + ".5," + std::to_string(i % 1000) + ",'备注',getdate())");
            }
        });
    });
}

template <class Action>
double BestMs(int runs, Action action) {
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        auto t0 = Clock::now();
        action();
        best = std::min(best, std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const char* parts = argc > 1 ? argv[1] : CORVA_PARTS_FILE;
    const fs::path folder = fs::temp_directory_path() / ("corva-bench-client-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    svc::HostOptions options;
    options.folder = folder;
    options.port = 0;
    options.updateCheckDelay.reset();
    TICCORVA service(options);
    if (!service.ServiceStart()) {
        std::fprintf(stderr, "the service did not start\n");
        return 1;
    }
    const int largest = 200000;
    auto t0 = Clock::now();
    FillStock(service, LoadModels(parts), largest);
    std::fprintf(stderr, "stock of %d rows made in %.1f s\n", largest,
                 std::chrono::duration<double>(Clock::now() - t0).count());

    {
        TRmoHelper helper(service.Port(), rd::kDefaultLoginKey, 0);
        TDBMrg pool(5, TDBMrg::Countdown::Manual);
        ClientRmoHelper = &helper;
        ClientDBMrg = &pool;
        if (!helper.ReConnSvr("127.0.0.1", service.Port(), "admin", "admin")) {
            std::fprintf(stderr, "login refused\n");
            return 1;
        }
        Tbaseform form;
        std::printf("| stock rows | command 2 round trip | QuerySql to a filled dataset | rows loaded |\n");
        std::printf("|---|---|---|---|\n");
        for (int rows : {1000, 40001, largest}) {
            const std::string sql = "select top " + std::to_string(rows) + " * from Stock order by StockID";
            const int runs = rows > 100000 ? 2 : 3;
            double raw = BestMs(runs, [&] { helper.Client().OpenAndataSet(sql, nullptr); });
            TClientDataSet* ds = form.GetAnQuery(QStringLiteral("tmpqry"));
            double filled = BestMs(runs, [&] {
                ds->Close();
                form.QuerySql(QString::fromStdString(sql), ds);
            });
            std::printf("| %d | %.0f ms | %.0f ms | %d |\n", rows, raw, filled, ds->RecordCount());
            ds->Close();
        }
        ClientRmoHelper = nullptr;
        ClientDBMrg = nullptr;
    }
    service.ServiceStop();
    fs::remove_all(folder);
    return 0;
}
