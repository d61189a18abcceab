#include "service/login_throttle.h"

#include "platform/text/ascii.h"

#include <algorithm>
#include <utility>

namespace svc {
namespace {

// Accounts remembered per address for the success that wipes them.
constexpr std::size_t kAccountsPerAddress = 64;
constexpr std::chrono::minutes kSweepEvery{1};

}  // namespace

LoginThrottle::Ms LoginThrottle::DelayAfter(int failures, const Policy& policy) {
    if (failures < policy.freeFailures) return Ms{0};
    Ms delay = policy.firstDelay;
    for (int n = policy.freeFailures; n < failures && delay < policy.maxDelay; ++n) delay *= 2;
    return std::min(delay, policy.maxDelay);
}

// The database compares account names without regard to case and trailing
// blanks; so does the count, or a guesser would only vary the case.
std::string LoginThrottle::AccountKey(const std::string& account) {
    std::string key = platform::AsciiLower(account);
    while (!key.empty() && key.back() == ' ') key.pop_back();
    return key;
}

LoginThrottle::Ticket LoginThrottle::Admit(const std::string& account, const std::string& address,
                                           Clock::time_point now) {
    std::lock_guard lock(mutex_);
    Forget(now);
    Ticket t;
    t.account = AccountKey(account);
    t.address = address;
    t.checkAt = now;
    AddressState& a = addresses_[address];
    a.lastSeen = now;
    // Attempts still on their way count as failures: a burst of parallel
    // connections gets hardly more free guesses than one after the other.
    t.failures = a.failures + (a.failures > 0 ? a.inFlight : std::max(0, a.inFlight - policy_.concurrentFree));
    t.delay = DelayAfter(t.failures, policy_);
    if (!t.account.empty() && a.failuresOn.count(t.account)) {
        auto acc = accounts_.find(t.account);
        if (acc != accounts_.end() && DelayAfter(acc->second.failures, policy_) > t.delay) {
            t.failures = acc->second.failures;
            t.delay = DelayAfter(t.failures, policy_);
        }
    }
    ++a.inFlight;
    if (t.delay == Ms{0}) return t;
    if (a.waiting >= policy_.maxWaitingPerAddress) {
        t.refusedUnchecked = true;
        ++a.refusedUnchecked;
        return t;
    }
    t.refusedBefore = std::exchange(a.refusedUnchecked, 0);
    t.checkAt = std::max(now, a.lastTurn) + t.delay;
    a.lastTurn = t.checkAt;
    ++a.waiting;
    return t;
}

void LoginThrottle::Finish(const Ticket& t, Outcome outcome, Clock::time_point now) {
    std::lock_guard lock(mutex_);
    AddressState& a = addresses_[t.address];
    a.lastSeen = now;
    if (a.inFlight > 0) --a.inFlight;
    if (t.delay > Ms{0} && !t.refusedUnchecked && a.waiting > 0) --a.waiting;
    switch (outcome) {
        case Outcome::Refused:
            ++a.failures;
            if (t.account.empty()) break;
            if (a.failuresOn.size() < kAccountsPerAddress || a.failuresOn.count(t.account)) ++a.failuresOn[t.account];
            {
                AccountState& acc = accounts_[t.account];
                ++acc.failures;
                acc.lastSeen = now;
            }
            break;
        case Outcome::Accepted: {
            // The owner has shown the password: the account is clear, and so
            // is this address of the failures on it (not of those on other
            // accounts: logging in to one's own account wipes no guesses).
            accounts_.erase(t.account);
            auto on = a.failuresOn.find(t.account);
            if (on != a.failuresOn.end()) {
                a.failures = std::max(0, a.failures - on->second);
                a.failuresOn.erase(on);
            }
            break;
        }
        case Outcome::Abandoned:
            break;
    }
}

std::size_t LoginThrottle::TrackedAddresses() const {
    std::lock_guard lock(mutex_);
    return addresses_.size();
}

std::size_t LoginThrottle::TrackedAccounts() const {
    std::lock_guard lock(mutex_);
    return accounts_.size();
}

template <class Map>
void LoginThrottle::DropStalest(Map& map) {
    auto stalest = map.end();
    for (auto it = map.begin(); it != map.end(); ++it) {
        if constexpr (std::is_same_v<typename Map::mapped_type, AddressState>)
            if (it->second.inFlight > 0) continue;
        if (stalest == map.end() || it->second.lastSeen < stalest->second.lastSeen) stalest = it;
    }
    if (stalest != map.end()) map.erase(stalest);
}

void LoginThrottle::Forget(Clock::time_point now) {
    const bool full = addresses_.size() >= policy_.maxTracked || accounts_.size() >= policy_.maxTracked;
    if (!full && now - lastSweep_ < kSweepEvery) return;
    lastSweep_ = now;
    std::erase_if(addresses_, [&](const auto& entry) {
        return entry.second.inFlight == 0 && now - entry.second.lastSeen > policy_.forgetAfter;
    });
    std::erase_if(accounts_, [&](const auto& entry) { return now - entry.second.lastSeen > policy_.forgetAfter; });
    while (addresses_.size() >= policy_.maxTracked) {
        const std::size_t before = addresses_.size();
        DropStalest(addresses_);
        if (addresses_.size() == before) break;
    }
    while (accounts_.size() >= policy_.maxTracked) DropStalest(accounts_);
}

}  // namespace svc
