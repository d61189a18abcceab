// A hard kill of the service in the middle of a stream of batches: after the
// restart each batch is there whole or not at all.
#include "remotedata/dataset/data_packet.h"
#include "platform/service/process.h"
#include "remotedata/protocol/protocol.h"
#include "platform/service/service_control.h"
#include "testing/service_fixture.h"
#include "testing/test_client.h"

#include <signal.h>

#include <fstream>

namespace fs = std::filesystem;

namespace {

TEST(CrashTest, EveryBatchIsWholeOrAbsentAfterAKillDuringTheStream) {
    const fs::path folder = svctest::FreshFolder("crash");
    svctest::ServiceProcessGuard guard(folder);
    fs::copy_file(CORVA_SERVICE_PROGRAM, folder / "CorvaService");
    const svctest::HeldPort held;
    const unsigned short port = held.Port();
    std::ofstream(folder / "sys.ini") << "[System]\r\nServerPort=" << port << "\r\n";
    platform::ServiceControl service(
        platform::ServiceRegistration::InFolder("ICCORVA", folder.string(), "CorvaService"));
    ASSERT_TRUE(service.Start());

    constexpr int kLines = 5;
    int confirmed = 0;  // batches whose reply 1 arrived
    {
        svctest::TestClient c(port);
        ASSERT_EQ(c.Login("admin", "admin"), 1001);
        ASSERT_EQ(c.Exec("create table Stream (Batch int not null, Line int not null)"), 1);
        // Some batches are confirmed; the next one is on its way or running
        // when the service is killed.
        constexpr int kConfirmedBeforeKill = 50;
        try {
            for (int batch = 1;; ++batch) {
                std::vector<std::string> lines;
                for (int line = 1; line <= kLines; ++line)
                    lines.push_back("insert into Stream(Batch,Line) values(" + std::to_string(batch) + "," +
                                    std::to_string(line) + ")");
                if (batch > kConfirmedBeforeKill) {
                    c.Send(rd::BatchExecFrame(lines));
                    ::kill(service.Pid(), SIGKILL);
                    c.ReadInt32();  // the connection falls with the service
                    break;
                }
                ASSERT_EQ(c.Batch(lines), 1);
                confirmed = batch;
            }
        } catch (const std::exception&) {
        }
    }
    ASSERT_GT(confirmed, 0);
    ASSERT_TRUE(svctest::Eventually([&] { return service.State() == platform::ServiceState::Stopped; }));

    ASSERT_TRUE(service.Start());
    {
        svctest::TestClient c(port);
        ASSERT_EQ(c.Login("admin", "admin"), 1001);
        std::string error;
        auto rows = c.Query("select Batch, count(*) as n from Stream group by Batch", &error);
        ASSERT_TRUE(rows) << error;
        auto decoded = rd::DecodeDataPacket(*rows);
        int maxBatch = 0;
        // No batch with some of its lines only.
        for (const auto& r : decoded.rows) {
            EXPECT_EQ(r[1].ToInt64(), kLines) << "batch " << r[0].ToInt64();
            maxBatch = std::max<int>(maxBatch, static_cast<int>(r[0].ToInt64()));
        }
        // Every confirmed batch survived; at most the one in flight is extra.
        EXPECT_GE(maxBatch, confirmed);
        EXPECT_LE(maxBatch, confirmed + 1);
        EXPECT_GE(static_cast<int>(decoded.rows.size()), confirmed);
    }
}

}  // namespace
