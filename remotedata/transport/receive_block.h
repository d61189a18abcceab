#pragma once
// The received bytes of one connection in one block of memory. The room
// behind the bytes is left uninitialised: the socket library reads straight
// into it, so growing never writes memory that a read then overwrites.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>

class ReceiveBlock {
public:
    char* data() { return bytes_.get(); }
    const char* data() const { return bytes_.get(); }
    std::size_t size() const { return size_; }
    std::size_t capacity() const { return capacity_; }
    std::size_t room() const { return capacity_ - size_; }
    void clear() { size_ = 0; }

    // Bytes written into the room become part of the data.
    void commit(std::size_t n) { size_ += n; }
    // Keeps the first n bytes (n <= size()).
    void truncate(std::size_t n) { size_ = std::min(n, size_); }
    void append(const char* from, std::size_t n) {
        if (room() < n) reallocate(0, std::max(capacity_ * 2, size_ + n));
        std::memcpy(bytes_.get() + size_, from, n);
        size_ += n;
    }
    // Moves the bytes from `keepFrom` on to a fresh block of `capacity`
    // bytes (at least their count); the bytes before `keepFrom` are gone.
    void reallocate(std::size_t keepFrom, std::size_t capacity) {
        const std::size_t kept = size_ - std::min(keepFrom, size_);
        capacity = std::max(capacity, kept);
        std::unique_ptr<char[]> fresh(new char[capacity]);
        if (kept > 0) std::memcpy(fresh.get(), bytes_.get() + keepFrom, kept);
        bytes_ = std::move(fresh);
        capacity_ = capacity;
        size_ = kept;
    }

private:
    std::unique_ptr<char[]> bytes_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};
