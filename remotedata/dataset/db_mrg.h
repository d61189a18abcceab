#pragma once
// TDBMrg: the pool of client datasets that windows share by name. A window
// asks for "its" dataset by a short name and always gets the same object, so
// a dataset filled in one place can be read in another and nothing is made
// twice. Anonymous entries are lent for a number of seconds; a background
// thread counts the leases down once a second.
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "remotedata/dataset/client_data_set.h"

class TDBMrg {
public:
    static constexpr int kMaxEntries = 500;
    static constexpr const char* kLimitMessage =
        "AdoQuery已经达到最大限制数量！缓冲池不允许再添加新对象\r请检查是否由于忘记回归ADOQUERY所导致";

    // Who counts the leases down: the pool's own thread once a second, or
    // the owner calling CountDown (a pool that must not change by itself).
    enum class Countdown { Thread, Manual };

    // Makes ICreateBuffCount anonymous entries lent for one second each and
    // starts the countdown.
    explicit TDBMrg(int ICreateBuffCount, Countdown countdown = Countdown::Thread);
    // Stops the countdown and frees every pooled dataset.
    ~TDBMrg();
    TDBMrg(const TDBMrg&) = delete;
    TDBMrg& operator=(const TDBMrg&) = delete;

    // The dataset named "MyPool" + Iname, made on first request and kept for
    // the pool's life; nullptr for an empty name. Throws rd::DataSetError with
    // kLimitMessage when a new name would make entry 501.
    TClientDataSet* GetAnQuery(const std::string& Iname);
    // An anonymous dataset lent for leaseSeconds: the first free entry, or a
    // new one "MyPool" + running number (within the same limit).
    TClientDataSet* LeaseAnonymous(int leaseSeconds);

    // One pass of the countdown (what the thread does every second): "0"
    // becomes free, any other number one less; kept and free entries stay.
    void CountDown();

    int Count() const;
    // "-1" kept, a number of seconds lent, "" free.
    std::string LeaseText(int index) const;
    TClientDataSet* Dataset(int index) const;

private:
    struct Entry {
        std::string lease;
        std::unique_ptr<TClientDataSet> dataset;
    };
    TClientDataSet* AddEntry(std::string name, std::string lease);
    void RunCountdown(std::stop_token stop);

    mutable std::mutex lock_;
    std::vector<Entry> FPool;
    int FName = 0;  // running number of the last anonymous entry
    const int FTotCount = kMaxEntries;
    std::jthread FThread_Check;  // last member: stopped before the pool goes
};
