#pragma once
// A short busy look before a thread goes to sleep on a condition: on a
// loopback round trip the awaited event tends to come within microseconds,
// while a sleep and the wake-up after it cost tens of them.
#include <chrono>
#include <thread>

namespace rd {

// How long a waiter looks before it sleeps.
inline constexpr std::chrono::microseconds kSpinBeforeSleep{50};

// True as soon as done() holds; false when `limit` passed first.
template <class Done>
bool SpinFor(Done done, std::chrono::microseconds limit = kSpinBeforeSleep) {
    const auto until = std::chrono::steady_clock::now() + limit;
    for (int round = 0;; ++round) {
        if (done()) return true;
        if ((round & 63) == 63) {
            if (std::chrono::steady_clock::now() >= until) return false;
            // A loaded machine gets the core back for a moment.
            std::this_thread::yield();
        }
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
    }
}

}  // namespace rd
