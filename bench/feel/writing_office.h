#pragma once
// Clerks writing orders while someone searches the stock: each clerk has a
// connection of its own to the service and, every `period`, saves a new
// order of one line, changes that line, or audits the order, in turn, the
// way the order entry window and the order list send them. The kinds take
// turns (purchase, sales), so both open quantities of the stock search are
// written. The lines are on the models and attributes of the stock's first
// lot, so that audited ones join stock rows.
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace bench {

class WritingOffice {
public:
    struct Part {
        std::string model, brand;
    };
    WritingOffice(unsigned short port, std::vector<Part> parts, int clerks = 4,
                  std::chrono::milliseconds period = std::chrono::milliseconds(200));
    ~WritingOffice();
    WritingOffice(const WritingOffice&) = delete;
    WritingOffice& operator=(const WritingOffice&) = delete;

    // Every clerk logs in and starts writing; false when a login failed.
    bool Start();
    void Stop();

    long Writes() const { return writes_; }
    long Failures() const { return failures_; }

private:
    void Clerk(int number);

    unsigned short port_;
    std::vector<Part> parts_;
    int clerks_;
    std::chrono::milliseconds period_;
    std::atomic<bool> stop_{false};
    std::atomic<int> loggedIn_{0}, refused_{0};
    std::atomic<long> writes_{0}, failures_{0};
    std::vector<std::thread> threads_;
};

}  // namespace bench
