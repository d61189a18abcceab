#pragma once
// A fixed set of threads that run queued tasks: the pooled commands run here
// so that long queries of several clients proceed side by side.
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

// Runs the tasks posted to it one after the other, in the order posted, on
// the threads of a pool: the requests of one connection are answered in the
// order they arrived while other connections' requests run beside them.
class Strand {
public:
    Strand() : state_(std::make_shared<State>()) {}
    void Post(TaskPool& pool, std::function<void()> task);

private:
    struct State {
        std::mutex mutex;
        std::deque<std::function<void()>> queue;
        bool running = false;
    };
    static void RunNext(const std::shared_ptr<State>& state, TaskPool& pool);
    std::shared_ptr<State> state_;
};

}  // namespace svc
