#pragma once
// A fixed set of threads that run queued tasks in the order posted (with
// one thread: one after the other).
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace svc {

class TaskPool {
public:
    explicit TaskPool(unsigned threads);
    ~TaskPool();  // runs the queued tasks to the end, then joins
    TaskPool(const TaskPool&) = delete;
    TaskPool& operator=(const TaskPool&) = delete;

    void Post(std::function<void()> task);
    // Blocks until the queue is empty and no task runs.
    void Drain();

private:
    void Run();
    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<std::function<void()>> queue_;
    unsigned running_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace svc
