/*
 * A background thread wakes every idleFor_ and, if the service is quiet, has the owner drop its
 * buffers and then returns freed memory to the system. RequestEnded feeds it through two atomics,
 * so requests never wait for mutex_, which guards only the stopping.
 */
#include "service/idle_trimmer.h"

#include "platform/system/memory_release.h"

namespace svc {
namespace {
// Freed memory below this is left to the allocator: returning it costs
// more than it is worth.
constexpr std::size_t kWorthReturning = std::size_t{8} << 20;
}  // namespace

IdleTrimmer::IdleTrimmer(std::chrono::milliseconds idleFor, std::function<bool()> busy, std::function<void()> letGo)
    : idleFor_(idleFor), busy_(std::move(busy)), letGo_(std::move(letGo)), thread_([this] { Run(); }) {}

IdleTrimmer::~IdleTrimmer() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    stop_.notify_all();
    thread_.join();
}

std::int64_t IdleTrimmer::NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void IdleTrimmer::RequestEnded() {
    lastEndMs_.store(NowMs(), std::memory_order_relaxed);
    worked_.store(true, std::memory_order_release);
}

void IdleTrimmer::Run() {
    std::unique_lock lock(mutex_);
    while (!stop_.wait_for(lock, idleFor_, [this] { return stopping_; })) {
        // Look runs unlocked, so the destructor can set stopping_ meanwhile; the predicate sees it
        // before the next wait.
        lock.unlock();
        Look();
        lock.lock();
    }
}

void IdleTrimmer::Look() {
    if (busy_() || NowMs() - lastEndMs_.load(std::memory_order_relaxed) < idleFor_.count()) return;
    // The exchange clears the flag, so letGo_ runs once after a spell of work, not at every look.
    if (worked_.exchange(false)) letGo_();
    const std::size_t held = platform::FreedMemoryHeld();
    // Lowers the mark when the allocator has reused memory: from 20 MiB down to 5, the next return
    // comes at 13 MiB instead of 28.
    if (held < heldAfterReturn_) heldAfterReturn_ = held;
    if (held < heldAfterReturn_ + kWorthReturning) return;
    platform::ReturnFreedMemory();
    heldAfterReturn_ = platform::FreedMemoryHeld();
}

}  // namespace svc
