/*
 * Provides the real tick source, one shared instance made on first use.
 */
#include "remotedata/transport/tick_clock.h"

#include <chrono>

namespace rd {
namespace {

class SteadyClock : public TickClock {
public:
    uint32_t NowMs() const override {
        auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
        // Keeps the low 32 bits, so ticks wrap about every 49.7 days.
        return static_cast<uint32_t>(ms.count());
    }
};

}  // namespace

std::shared_ptr<TickClock> SteadyTickClock() {
    static auto clock = std::make_shared<SteadyClock>();
    return clock;
}

}  // namespace rd
