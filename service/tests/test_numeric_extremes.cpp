// A client that sends statements at the edges of the numeric types (a
// decimal of 21 places to floor(), the smallest bigint divided by -1, 1e308
// cast to a datetime...) gets a value or an error for each, while another
// client is answered all the while, and the service that answered the
// first statement answers the last: no statement ends it.
#include "remotedata/dataset/data_packet.h"
#include "testing/numeric_extremes.h"
#include "testing/service_process.h"

#include <atomic>
#include <string>
#include <thread>

namespace {

using svctest::ServiceProcess;
using svctest::TestClient;

// A process that ended has no resident memory, even before it is reaped.
bool Alive(const ServiceProcess& service) {
    return service.StatusKiB("VmRSS") > 0;
}

TEST(NumericExtremesServiceTest, EveryStatementIsAnsweredAndTheServiceServesAnotherClientThroughout) {
    ServiceProcess service("numericextremes");
    ASSERT_TRUE(service.Started());
    auto prober = service.LoggedInClient();
    auto worker = service.LoggedInClient();
    ASSERT_TRUE(prober && worker);
    for (const auto& sql : numtest::ExtremesTableSql()) {
        std::string error;
        ASSERT_EQ(prober->Exec(sql, &error), 1) << sql << ": " << error;
    }

    const auto statements = numtest::NumericExtremeStatements();
    std::atomic<bool> done{false};
    std::atomic<int> answered{0}, refused{0};
    std::string lost;  // the statement whose answer never came
    std::thread probing([&] {
        for (const auto& sql : statements) {
            try {
                std::string error;
                if (prober->Query(sql, &error))
                    ++answered;
                else if (!error.empty())
                    ++refused;
                else
                    lost = sql;
            } catch (const std::exception& e) {
                lost = sql + ": " + e.what();
            }
            if (!lost.empty()) break;
        }
        done = true;
    });
    // The other client's work goes on meanwhile, each request answered.
    int served = 0;
    std::string workerError;
    while (!done && workerError.empty()) {
        try {
            auto rows = worker->Query("select count(*) from UserAccount", &workerError);
            if (rows && rd::DecodeDataPacket(*rows).rows.at(0).at(0).ToInt64() == 1) ++served;
            else if (workerError.empty()) workerError = "a wrong count";
        } catch (const std::exception& e) {
            workerError = e.what();
        }
    }
    probing.join();

    EXPECT_EQ(lost, "");
    EXPECT_EQ(workerError, "");
    EXPECT_EQ(answered + refused, static_cast<int>(statements.size()));
    EXPECT_GT(served, 0);
    // The same process, still answering both.
    EXPECT_TRUE(Alive(service));
    std::string error;
    auto floorOfTinyDecimal = prober->Query("select floor(0.000000000000000000001)", &error);
    EXPECT_FALSE(floorOfTinyDecimal);
    EXPECT_NE(error.find("A scale above 18"), std::string::npos) << error;
    EXPECT_EQ(worker->Exec("update NumericExtremes set i = 1 where i is null", &error), 1) << error;
    EXPECT_TRUE(Alive(service));
}

}  // namespace
