#pragma once
// A real data service on a loopback port with a fresh data folder, run in
// the test's own process.
#include "service/corva_service.h"
#include "service/data_model.h"
#include "platform/tsql/engine.h"
#include "testing/books_check.h"
#include "testing/test_client.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace svctest {

// Waits until `done` holds (true) or a generous limit passes (false): for
// what the service does after it has answered, such as the log-off.
bool Eventually(const std::function<bool()>& done);

// Writes a file, making its folders first.
void PutFile(const std::filesystem::path& path, const std::string& content);

// A fresh folder per test, removed afterwards.
std::filesystem::path FreshFolder(const std::string& tag);

class ServiceTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the service; ASSERTs that the start succeeded.
    void StartService();
    void StopService();
    unsigned short Port() const { return service_->Port(); }

    // One value of the first row of a query on the service's own database.
    tsql::Value Scalar(const std::string& sql);
    std::int64_t Count(const std::string& sql) { return Scalar(sql).integer; }
    void Exec(const std::string& sql);
    // The rows of queries on the service's own database, for the books check.
    RowsOfQuery DatabaseRows();

    // Moves the service's idle clock on.
    void AdvanceClock(std::chrono::milliseconds by) { clockOffset_ += by.count(); }

    std::filesystem::path folder_;
    // The service's port, held for the whole test, so that a restart finds
    // it free and no parallel test is handed it while the service is down.
    HeldPort heldPort_;
    svc::HostOptions options_;
    std::unique_ptr<TICCORVA> service_;
    std::atomic<std::int64_t> clockOffset_{0};
};

// Ends a service that a test started as a program of its own, also when
// the test fails half way: first the graceful stop, then whatever still
// runs from its folder.
class ServiceProcessGuard {
public:
    ServiceProcessGuard(std::filesystem::path folder, std::string program = "CorvaService")
        : folder_(std::move(folder)), program_(std::move(program)) {}
    ~ServiceProcessGuard();

private:
    std::filesystem::path folder_;
    std::string program_;
};

// A started service with one client logged in as the administrator.
class LoggedInServiceTest : public ServiceTest {
protected:
    void SetUp() override;
    void TearDown() override;
    TestClient& C() { return *client_; }
    std::unique_ptr<TestClient> client_;
};

}  // namespace svctest
