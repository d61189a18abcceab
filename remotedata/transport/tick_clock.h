#pragma once
// Millisecond ticks for the transport's time-outs. The idle limit and the
// freeing of dead connections run on these ticks; tests swap in a clock they
// move by hand so those rules can be checked without waiting.
#include <atomic>
#include <cstdint>
#include <memory>

namespace rd {

class TickClock {
public:
    virtual ~TickClock() = default;
    // 32-bit milliseconds; compare two ticks by unsigned difference.
    virtual uint32_t NowMs() const = 0;
};

std::shared_ptr<TickClock> SteadyTickClock();

class ManualTickClock : public TickClock {
public:
    // Starts far from 0 because a tick of 0 means "never" in several fields.
    explicit ManualTickClock(uint32_t start = 1'000'000) : now_(start) {}
    uint32_t NowMs() const override { return now_.load(); }
    void Advance(uint32_t ms) { now_ += ms; }

private:
    std::atomic<uint32_t> now_;
};

// Milliseconds from `earlier` to `later`, taken as a signed 32-bit
// difference so that a tick stamped just after `later` was read counts as
// "no time", not as 49 days.
inline int64_t TicksBetween(uint32_t earlier, uint32_t later) {
    return static_cast<int32_t>(later - earlier);
}

}  // namespace rd
