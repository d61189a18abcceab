// From Tbaseform::QuerySql to a filled dataset for stock lists of 1,000,
// 40,001 and 200,000 rows, beside the round trip of the same command 2 alone
// (request, reply and decompression, no dataset), against a real data
// service in this process.
//   bench_clientdata [parts.tsv]
#include "CorvaClient/foundation/baseform/baseform.h"
#include "remotedata/dataset/client_data_set.h"
#include "CorvaClient/foundation/models/dataset_model.h"
#include "remotedata/dataset/db_mrg.h"
#include "bench/loopback_service.h"
#include "bench/median_timing.h"
#include "remotedata/protocol/rmo_helper.h"

#include <QApplication>
#include <QUuid>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

using Clock = std::chrono::steady_clock;

namespace {

// The first thousand lines go in through the stock save of the base window;
// the table then grows by copies of itself.
void FillStock(Tbaseform& form, const std::vector<std::string>& models, int rows) {
    QList<TModelsimpleIC> lines;
    for (int i = 0; i < 1000; ++i) {
        TModelsimpleIC line;
        line.ICGUID = QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
        line.PModel = QString::fromStdString(models[static_cast<std::size_t>(i) % models.size()]);
        line.PProductor = QStringLiteral("TI");
        line.PPackage = QStringLiteral("SOP8");
        line.PProductDate = QStringLiteral("2024+");
        line.StoreLocation = QStringLiteral("A-%1").arg(i % 300);
        line.PCostPrice = i % 97 + 0.25;
        line.PPrice = i % 89 + 0.5;
        line.PQuantity = i % 1000;
        line.PMemo = QStringLiteral("备注");
        lines << line;
    }
    form.SaveStocks(lines, false, nullptr);
    const QString columns = QStringLiteral(
        "StockGUID,Pmodel,PProductor,PPackage,PProductDate,StoreLocation,"
        "PCostPrice,PPrice,PQuantity,PMemo,UpdateTime");
    for (int have = 1000; have < rows; have *= 2) {
        form.ExecAnSql(QStringLiteral("insert into Stock(%1) select top %2 newid(),Pmodel,PProductor,PPackage,"
                                      "PProductDate,StoreLocation,PCostPrice,PPrice,PQuantity,PMemo,getdate() "
                                      "from Stock order by StockID")
                           .arg(columns)
                           .arg(std::min(have, rows - have)));
    }
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const char* parts = argc > 1 ? argv[1] : CORVA_PARTS_FILE;
    bench::LoopbackService service("corva-bench-client-");
    if (!service.Start()) return 1;
    const int largest = 200000;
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
        auto t0 = Clock::now();
        FillStock(form, bench::LoadModels(parts), largest);
        std::fprintf(stderr, "stock of %d rows made in %.1f s\n", largest,
                     std::chrono::duration<double>(Clock::now() - t0).count());
        // One query first, so the first measured one finds everything warm.
        form.QueryOneField(QStringLiteral("select count(*) from Stock"));
        std::printf(
            "| stock rows | command 2 round trip | QuerySql to a filled dataset | QuerySql to a ready item "
            "model | rows loaded |\n");
        std::printf("|---|---|---|---|---|\n");
        for (int rows : {1000, 40001, largest}) {
            const std::string sql = "select top " + std::to_string(rows) + " * from Stock order by StockID";
            const int runs = rows > 100000 ? 2 : 3;
            double raw = bench::LeastMs(runs, [&] { helper.Client().OpenAndataSet(sql, nullptr); });
            TClientDataSet* ds = form.GetAnQuery(QStringLiteral("tmpqry"));
            double filled = bench::LeastMs(runs, [&] {
                ds->Close();
                form.QuerySql(QString::fromStdString(sql), ds);
            });
            // Ready: the model shows the dataset with the grids' number
            // formats and has drawn the texts of a first screen of rows.
            DataSetModel model;
            double ready = bench::LeastMs(runs, [&] {
                model.setDataSet(nullptr);
                ds->Close();
                form.QuerySql(QString::fromStdString(sql), ds);
                model.setDataSet(ds);
                model.applyDefaultNumberFormats();
                for (int r = 0; r < std::min(40, model.rowCount()); ++r)
                    for (int c = 0; c < model.columnCount(); ++c) model.data(model.index(r, c));
            });
            std::printf("| %d | %.0f ms | %.0f ms | %.0f ms | %d |\n", rows, raw, filled, ready, ds->RecordCount());
            model.setDataSet(nullptr);
            ds->Close();
        }
        ClientRmoHelper = nullptr;
        ClientDBMrg = nullptr;
    }
    return 0;
}
