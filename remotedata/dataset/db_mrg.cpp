/*
 * Keeps client datasets in a growing list and hands out plain pointers to them, by name or on a
 * timed lease. The lease text of an entry is its whole state, and the countdown moves it towards
 * empty, which makes the entry available again. Entries are not removed while the pool lives, and
 * each dataset has its own heap block, so a pointer stays valid when the list grows. The mutex
 * guards the list and the leases, not the use of a dataset after it is handed out.
 */
#include "remotedata/dataset/db_mrg.h"

#include <chrono>

namespace {

std::string LeaseTextFor(int seconds) {
    return seconds == 0 ? std::string() : std::to_string(seconds);
}

}  // namespace

TDBMrg::TDBMrg(int ICreateBuffCount, Countdown countdown) {
    // Nothing is free yet, so each call adds a new entry. The thread starts only after this fill.
    for (int i = 0; i < ICreateBuffCount; ++i) LeaseAnonymous(1);
    if (countdown == Countdown::Thread)
        FThread_Check = std::jthread([this](std::stop_token stop) { RunCountdown(stop); });
}

TDBMrg::~TDBMrg() {
    // The thread uses the mutex and the list, so it has to end before the members are destroyed.
    FThread_Check.request_stop();
    if (FThread_Check.joinable()) FThread_Check.join();
}

// The caller must hold lock_; locking again here would be undefined, as std::mutex is not
// recursive. The tag is the entry's index in the pool.
TClientDataSet* TDBMrg::AddEntry(std::string name, std::string lease) {
    if (static_cast<int>(FPool.size()) >= FTotCount) throw rd::DataSetError(kLimitMessage);
    auto dataset = std::make_unique<TClientDataSet>();
    dataset->SetName(std::move(name));
    dataset->SetTag(static_cast<std::intptr_t>(FPool.size()));
    FPool.push_back(Entry{std::move(lease), std::move(dataset)});
    return FPool.back().dataset.get();
}

TClientDataSet* TDBMrg::GetAnQuery(const std::string& Iname) {
    if (Iname.empty()) return nullptr;
    const std::string name = "MyPool" + Iname;
    std::lock_guard guard(lock_);
    for (const Entry& e : FPool)
        if (e.dataset->Name() == name) return e.dataset.get();
    return AddEntry(name, "-1");
}

TClientDataSet* TDBMrg::LeaseAnonymous(int leaseSeconds) {
    const std::string lease = LeaseTextFor(leaseSeconds);
    std::lock_guard guard(lock_);
    for (Entry& e : FPool) {
        if (e.lease.empty()) {
            // Only the lease changes here: the dataset keeps its name and whatever it held before.
            e.lease = lease;
            return e.dataset.get();
        }
    }
    // Checked before the running number goes up, so a refused request does not use up a number.
    if (static_cast<int>(FPool.size()) >= FTotCount) throw rd::DataSetError(kLimitMessage);
    ++FName;
    return AddEntry("MyPool" + std::to_string(FName), lease);
}

// A lease of 2 goes "2", "1", "0" and is free on the third pass. Text that is not a number is
// freed at once.
void TDBMrg::CountDown() {
    std::lock_guard guard(lock_);
    for (auto it = FPool.rbegin(); it != FPool.rend(); ++it) {
        std::string& lease = it->lease;
        if (lease.empty() || lease == "-1") continue;
        const auto seconds = rd::ParseInt64(lease);
        if (!seconds || *seconds == 0)
            lease.clear();
        else
            lease = std::to_string(*seconds - 1);
    }
}

int TDBMrg::Count() const {
    std::lock_guard guard(lock_);
    return static_cast<int>(FPool.size());
}

std::string TDBMrg::LeaseText(int index) const {
    std::lock_guard guard(lock_);
    return FPool.at(static_cast<std::size_t>(index)).lease;
}

TClientDataSet* TDBMrg::Dataset(int index) const {
    std::lock_guard guard(lock_);
    return FPool.at(static_cast<std::size_t>(index)).dataset.get();
}

void TDBMrg::RunCountdown(std::stop_token stop) {
    using Clock = std::chrono::steady_clock;
    Clock::time_point CheckTime = Clock::now();
    while (!stop.stop_requested()) {
        // The short sleep lets the destructor's stop request be noticed within about 10 ms instead
        // of a full second.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const Clock::time_point now = Clock::now();
        if (now - CheckTime > std::chrono::milliseconds(999)) {
            // Counts from now, not from the time the pass was due: a late pass is not made up for,
            // so leases may run longer but not shorter.
            CheckTime = now;
            CountDown();
        }
    }
}
