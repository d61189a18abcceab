#include "remotedata/transport/asio_thread_pool.h"

#include "remotedata/transport/asio_svr.h"

#include <chrono>

namespace {
// Pause between two passes of the worker; a unit that becomes complete
// wakes it earlier.
constexpr auto kPassPause = std::chrono::milliseconds(10);
}  // namespace

TWorkThread::~TWorkThread() {
    Terminate();
}

void TWorkThread::Start() {
    if (!thread_.joinable()) thread_ = std::thread([this] { Execute(); });
}

void TWorkThread::Terminate() {
    terminated_ = true;
    if (!thread_.joinable()) return;
    Parent->GAsioTCP->WakeWorker();
    thread_.join();
}

void TWorkThread::Execute() {
    TAsioSvr* core = Parent->GAsioTCP;
    while (!terminated_) {
        try {
            core->WorkPass();
        } catch (...) {
            // The worker serves every connection; it outlives any one failure.
        }
        core->WaitForWork(kPassPause);
    }
}

TAsioThreadPool::TAsioThreadPool(TAsioSvr* core, int count) : GAsioTCP(core) {
    for (int i = 1; i <= count; ++i) FThreadLst.emplace_back(std::to_string(i), std::make_unique<TWorkThread>(this));
}

TAsioThreadPool::~TAsioThreadPool() {
    Terminate();
}

void TAsioThreadPool::StartFirst() {
    std::lock_guard lock(FLock);
    if (!FThreadLst.empty()) FThreadLst.front().second->Start();
}

void TAsioThreadPool::Terminate() {
    std::lock_guard lock(FLock);
    for (auto& [key, worker] : FThreadLst) worker->Terminate();
}
