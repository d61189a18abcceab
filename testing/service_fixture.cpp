/*
 * Runs the data service inside the test process and clears up after it. SetUp only fills options_
 * with the folder, port and clock; StartService builds the service from them, so a test can change
 * options_ in between, or stop and start again on the same folder. Scalar, Exec and DatabaseRows
 * go straight to the service's DataModel, past the network, and need a started service.
 */
#include "testing/service_fixture.h"

#include "platform/service/process.h"
#include "platform/service/service_control.h"
#include "testing/test_client.h"

#include <unistd.h>

#include <fstream>
#include <thread>

namespace svctest {

bool Eventually(const std::function<bool()>& done) {
    // Two minutes, as long as the test client waits for a reply: a long
    // statement on a loaded machine may take many seconds to end.
    for (int i = 0; i < 12000; ++i) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // One last look, since the condition may have come true during the final sleep.
    return done();
}

void PutFile(const std::filesystem::path& path, const std::string& content) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

std::filesystem::path FreshFolder(const std::string& tag) {
    static std::atomic<int> serial{0};
    // Parameterised tests carry a "/" in their names.
    std::string name = tag;
    for (char& ch : name)
        if (ch == '/') ch = '_';
    auto dir = std::filesystem::temp_directory_path() /
               ("corvasvc-" + std::to_string(::getpid()) + "-" + std::to_string(serial++) + "-" + name);
    // Process ids come round again, so an earlier run may have left a folder of this very name
    // with old data in it.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

void ServiceTest::SetUp() {
    folder_ = FreshFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
    options_.folder = folder_;
    options_.port = heldPort_.Port();
    options_.updateCheckDelay.reset();
    // The offset is read at each call, so after AdvanceClock by 60000 ms the running service sees
    // a time one minute ahead at its next reading.
    options_.clock = [this] {
        return std::chrono::steady_clock::now() + std::chrono::milliseconds(clockOffset_.load());
    };
}

void ServiceTest::TearDown() {
    // The service must end before its folder goes. The error_code form below keeps a failed
    // removal from throwing.
    StopService();
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
}

void ServiceTest::StartService() {
    service_ = std::make_unique<TICCORVA>(options_);
    ASSERT_TRUE(service_->ServiceStart()) << "the service did not start in " << folder_;
}

void ServiceTest::StopService() {
    // A second call finds a null pointer and does nothing, so a test may stop the service itself
    // before TearDown.
    if (service_) service_->ServiceStop();
    service_.reset();
}

tsql::Value ServiceTest::Scalar(const std::string& sql) {
    tsql::Value v;
    service_->DataModel()->Use([&](tsql::Session& s) {
        auto rs = s.Query(sql);
        // A query without rows leaves the value as it was default-constructed.
        if (!rs.rows.empty() && !rs.rows[0].empty()) v = rs.rows[0][0];
    });
    return v;
}

RowsOfQuery ServiceTest::DatabaseRows() {
    return [this](const std::string& sql) {
        TextRows rows;
        service_->DataModel()->Use([&](tsql::Session& s) {
            for (const auto& row : s.Query(sql).rows) {
                std::vector<std::string> texts;
                // NULL and the empty string both come out as "".
                for (const tsql::Value& v : row) texts.push_back(v.IsNull() ? std::string() : v.ToString());
                rows.push_back(std::move(texts));
            }
        });
        return rows;
    };
}

void ServiceTest::Exec(const std::string& sql) {
    service_->DataModel()->Use([&](tsql::Session& s) { s.Execute(sql); });
}

ServiceProcessGuard::~ServiceProcessGuard() {
    platform::ServiceControl(platform::ServiceRegistration::InFolder("ICCORVA", folder_.string(), program_))
        .ControlWait(false, 100, 100);
    platform::KillProcessByName((folder_ / program_).string());
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
}

void LoggedInServiceTest::SetUp() {
    ServiceTest::SetUp();
    StartService();
    client_ = std::make_unique<TestClient>(Port());
    ASSERT_EQ(client_->Login("admin", "admin"), 1001);
}

void LoggedInServiceTest::TearDown() {
    // The client's connection closes before the service it talks to is stopped.
    client_.reset();
    ServiceTest::TearDown();
}

}  // namespace svctest
