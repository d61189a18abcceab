#pragma once
// Large byte buffers kept for reuse by whichever thread needs one next: a
// large result is written into memory that the one before it has faulted
// in already, instead of into fresh pages of the thread that happens to run
// it.
#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

namespace svc {

class BufferPool {
public:
    // Keeps at most `keep` buffers, each of at least `smallest` bytes of
    // capacity and at most `largest` (a one-off giant is let go).
    BufferPool(std::size_t keep, std::size_t smallest, std::size_t largest);

    // The buffer given back last (its memory is the warmest), emptied; a new
    // one when none is kept.
    std::string Take();
    // A warm buffer for about `bytes` when that many are worth one; else an
    // empty string, without touching the pool (a point query's reply).
    std::string TakeFor(std::size_t bytes) { return bytes < smallest_ ? std::string() : Take(); }
    // Keeps `buffer` for a later Take when it is worth keeping and there is
    // room; cheap for a small buffer.
    void Give(std::string&& buffer);
    // Lets go of every kept buffer (an idle service keeps no warm memory).
    void Clear();

    // A buffer taken for the length of a scope.
    class Lease {
    public:
        explicit Lease(BufferPool& pool) : pool_(pool), bytes_(pool.Take()) {}
        ~Lease() { pool_.Give(std::move(bytes_)); }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        std::string& Bytes() { return bytes_; }

    private:
        BufferPool& pool_;
        std::string bytes_;
    };

private:
    const std::size_t keep_;
    const std::size_t smallest_;
    const std::size_t largest_;
    std::mutex mutex_;
    std::vector<std::string> kept_;
};

}  // namespace svc
