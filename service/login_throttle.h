#pragma once
// Repeated failed logins are slowed down, so that passwords cannot be
// guessed at the speed of the network. The bookkeeping only: which attempt
// waits how long before its password is looked at.
//
// An address that keeps failing waits longer and longer (its attempts one
// after the other, so that opening many connections at once gains
// nothing); an account that keeps failing slows the addresses that failed
// on it. An address that never failed on an account logs in to it at once,
// so that whoever guesses cannot lock the account's owner out; a success
// wipes the failures it vouches for.
#include <chrono>
#include <cstddef>
#include <map>
#include <mutex>
#include <string>

namespace svc {

// How much failed logins cost.
struct LoginPolicy {
    using Ms = std::chrono::milliseconds;
    // Failures that cost nothing: a user may mistype a few times.
    int freeFailures = 5;
    // The wait after the free failures, doubled by each further one.
    Ms firstDelay{250};
    Ms maxDelay{4000};
    // Failures older than this are forgotten.
    Ms forgetAfter{std::chrono::minutes(15)};
    // Logins of a clean address that may be on their way at once (an
    // office's clients at nine o'clock): beyond them, and from an address
    // that has failed, attempts on their way count as failures.
    int concurrentFree = 16;
    // Attempts of one address that may wait for their turn; later ones
    // are refused unchecked (their client would give up anyway).
    int maxWaitingPerAddress = 4;
    // Addresses and accounts remembered at most; the stalest go first.
    std::size_t maxTracked = 4096;
};

class LoginThrottle {
public:
    using Clock = std::chrono::steady_clock;
    using Ms = std::chrono::milliseconds;
    using Policy = LoginPolicy;

    // One attempt's place: when to check it, or that it is refused unchecked.
    struct Ticket {
        std::string account, address;
        Ms delay{0};
        Clock::time_point checkAt;
        bool refusedUnchecked = false;
        int failures = 0;  // the failures that made the delay
        // Attempts of the address refused unchecked since its last slowed
        // one: told with this one, so that a flood is one log line a turn.
        int refusedBefore = 0;
    };

    // Safe to use from several threads.
    LoginThrottle() = default;
    explicit LoginThrottle(Policy policy) : policy_(policy) {}

    // The wait of n failures in a row.
    static Ms DelayAfter(int failures, const Policy& policy);

    // Takes the attempt in; every ticket must be finished.
    Ticket Admit(const std::string& account, const std::string& address, Clock::time_point now);
    // The attempt was decided (checked: accepted or refused) or abandoned
    // (its client left before its turn).
    enum class Outcome { Accepted, Refused, Abandoned };
    void Finish(const Ticket& ticket, Outcome outcome, Clock::time_point now);

    std::size_t TrackedAddresses() const;
    std::size_t TrackedAccounts() const;

private:
    struct AddressState {
        int failures = 0;
        int inFlight = 0;  // admitted, not finished: counted as failures
        int waiting = 0;
        int refusedUnchecked = 0;  // since the last slowed attempt
        Clock::time_point lastTurn;  // check time of its last slowed attempt
        Clock::time_point lastSeen;
        std::map<std::string, int> failuresOn;  // by account
    };
    struct AccountState {
        int failures = 0;
        Clock::time_point lastSeen;
    };
    static std::string AccountKey(const std::string& account);
    void Forget(Clock::time_point now);
    template <class Map>
    void DropStalest(Map& map);

    Policy policy_;
    mutable std::mutex mutex_;
    std::map<std::string, AddressState> addresses_;
    std::map<std::string, AccountState> accounts_;
    Clock::time_point lastSweep_;
};

}  // namespace svc
