#pragma once
// Tasks that run at a time of their own on one thread, so that waiting
// (a slowed login) holds no thread that serves connections.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

namespace svc {

class DelayedTasks {
public:
    using Clock = std::chrono::steady_clock;

    DelayedTasks();
    ~DelayedTasks();  // runs what is still waiting, at once
    DelayedTasks(const DelayedTasks&) = delete;
    DelayedTasks& operator=(const DelayedTasks&) = delete;

    // Runs `task` at `at` (at once when that has passed); tasks of the same
    // time in the order posted.
    void Post(Clock::time_point at, std::function<void()> task);
    // Runs every waiting task now and returns when they have run; tasks
    // posted later run at once as well.
    void RunAllNow();

private:
    void Run();

    std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::multimap<Clock::time_point, std::function<void()>> tasks_;
    int running_ = 0;
    bool hurry_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace svc
