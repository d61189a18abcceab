#pragma once
// Gives freed memory back to the system once the service has been idle for
// a while: the memory of a large request (its statement, its packet, the
// buffers kept warm for the next one, a closed connection's buffers) goes
// back instead of staying with an idle service for good.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace svc {

class IdleTrimmer {
public:
    // Looks every `idleFor`. While requests run (`busy`) or one ended less
    // than `idleFor` ago, nothing is done. Otherwise, when a request has
    // ended since the last look, `letGo` (the owner's kept buffers) runs;
    // and when the allocator holds a few MB more freed memory than at the
    // last return, it is given back. All on a thread of its own.
    IdleTrimmer(std::chrono::milliseconds idleFor, std::function<bool()> busy, std::function<void()> letGo);
    ~IdleTrimmer();
    IdleTrimmer(const IdleTrimmer&) = delete;
    IdleTrimmer& operator=(const IdleTrimmer&) = delete;

    // Cheap enough for every request: two stores.
    void RequestEnded();

private:
    void Run();
    void Look();
    static std::int64_t NowMs();

    const std::chrono::milliseconds idleFor_;
    std::function<bool()> busy_;
    std::function<void()> letGo_;
    std::atomic<bool> worked_{false};
    std::atomic<std::int64_t> lastEndMs_{0};
    // The allocator's free bytes after the last return (or less, when it
    // reused some since): growth beyond it is what is worth returning.
    std::size_t heldAfterReturn_ = 0;
    std::mutex mutex_;
    std::condition_variable stop_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace svc
