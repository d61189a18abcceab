/*
 * Runs posted tasks one at a time on a single thread, in order of their due time. Post and
 * RunAllNow change the state under mutex_ and wake Run, which looks at everything afresh after
 * each wake-up.
 */
#include "service/delayed_tasks.h"

namespace svc {

DelayedTasks::DelayedTasks() : thread_([this] { Run(); }) {}

DelayedTasks::~DelayedTasks() {
    RunAllNow();
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void DelayedTasks::Post(Clock::time_point at, std::function<void()> task) {
    {
        std::lock_guard lock(mutex_);
        // In a hurry the epoch serves as the time, which sorts the task before those still waiting
        // for a later one.
        tasks_.emplace(hurry_ ? Clock::time_point{} : at, std::move(task));
    }
    wake_.notify_all();
}

void DelayedTasks::RunAllNow() {
    std::unique_lock lock(mutex_);
    hurry_ = true;
    wake_.notify_all();
    // A task must not call this: running_ stays 1 until that task returns, so the wait would never
    // end.
    done_.wait(lock, [&] { return tasks_.empty() && running_ == 0; });
}

void DelayedTasks::Run() {
    std::unique_lock lock(mutex_);
    while (true) {
        if (tasks_.empty()) {
            done_.notify_all();
            if (stopping_) return;
            wake_.wait(lock);
            continue;
        }
        auto first = tasks_.begin();
        if (!hurry_ && first->first > Clock::now()) {
            wake_.wait_until(lock, first->first);
            continue;
        }
        auto task = std::move(first->second);
        tasks_.erase(first);
        ++running_;
        // Unlocked while the task runs, so that it can itself call Post.
        lock.unlock();
        try {
            task();
        } catch (...) {
            // One task's failure takes no other with it.
        }
        lock.lock();
        --running_;
    }
}

}  // namespace svc
