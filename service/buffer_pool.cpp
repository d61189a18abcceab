/*
 * Keeps a mutex-guarded stack of strings: Give pushes a buffer of suitable capacity while there is
 * room, and Take pops the newest.
 */
#include "service/buffer_pool.h"

namespace svc {

BufferPool::BufferPool(std::size_t keep, std::size_t smallest, std::size_t largest)
    : keep_(keep), smallest_(smallest), largest_(largest) {}

std::string BufferPool::Take() {
    std::string buffer;
    {
        std::lock_guard lock(mutex_);
        if (kept_.empty()) return buffer;
        buffer = std::move(kept_.back());
        kept_.pop_back();
    }
    buffer.clear();
    return buffer;
}

void BufferPool::Give(std::string&& buffer) {
    const std::size_t capacity = buffer.capacity();
    if (capacity < smallest_ || capacity > largest_) return;
    std::lock_guard lock(mutex_);
    if (kept_.size() < keep_) kept_.push_back(std::move(buffer));
}

void BufferPool::Clear() {
    // Declared before the lock and so destroyed after it: the memory is freed with the mutex
    // already released.
    std::vector<std::string> gone;
    std::lock_guard lock(mutex_);
    gone.swap(kept_);
}

}  // namespace svc
