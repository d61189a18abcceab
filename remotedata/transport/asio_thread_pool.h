#pragma once
// The core's worker threads. Only the first is started: one worker serves
// every accepted connection, so a connection's units are handled in order
// and the owner's handlers never run concurrently.
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

class TAsioSvr;
class TAsioClient;
class TAsioThreadPool;

class TWorkThread {
public:
    explicit TWorkThread(TAsioThreadPool* parent) : Parent(parent) {}
    ~TWorkThread();
    void Start();
    void Terminate();

    TAsioThreadPool* Parent;
    TAsioClient* Userdata = nullptr;

private:
    void Execute();
    std::thread thread_;
    std::atomic<bool> terminated_{false};
};

class TAsioThreadPool {
public:
    TAsioThreadPool(TAsioSvr* core, int count);
    ~TAsioThreadPool();
    void StartFirst();
    // Ends every worker and waits for it.
    void Terminate();

    std::mutex FLock;
    std::vector<std::pair<std::string, std::unique_ptr<TWorkThread>>> FThreadLst;
    TAsioSvr* GAsioTCP;
};
