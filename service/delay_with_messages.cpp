/*
 * Waits on the calling thread in 10 ms steps, running the caller's pending work between them; a
 * slow processPending can carry the wait past its end, since time is checked only between rounds.
 */
#include "service/delay_with_messages.h"

#include <chrono>
#include <thread>

namespace svc {

void DelayWithMessages(unsigned milliseconds, const std::function<void()>& processPending,
                       const std::function<bool()>& terminating) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end) {
        if (terminating && terminating()) return;
        if (processPending) processPending();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

}  // namespace svc
