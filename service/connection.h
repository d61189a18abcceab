#pragma once
// The service's hold on one accepted transport connection: writes replies
// and pushes whole, keeps a push from landing inside a reply, and closes the
// connection only once what was written has gone out.
#include "remotedata/transport/asio_client.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

namespace svc {

class Connection {
public:
    // Replies waiting for a client that sends requests but reads nothing;
    // past this the connection ends instead of the service's memory. (Its
    // requests are not read while its replies wait, so only one giant
    // reply comes near.)
    static constexpr std::int64_t kMaxQueuedReplyBytes = std::int64_t{256} << 20;
    // Pushes held for a client that does not read; past this it is no
    // reader of its messages any more, and the connection ends.
    static constexpr std::size_t kMaxHeldPushBytes = std::size_t{4} << 20;

    explicit Connection(std::shared_ptr<TAsioClient> client) : client_(std::move(client)) {}

    TAsioClient& Client() const { return *client_; }
    const std::string& PeerIP() const { return client_->PeerIP; }
    bool Dead() const { return client_->DeadTime != 0 || client_->Socketptr <= 0; }

    // Writes bytes as one piece after everything written before.
    void Write(const std::string& bytes);
    // Closes once what was written has gone out; nothing is written after.
    void Close();
    // Close was asked: nothing more of this connection is read.
    bool Closing() const { return closing_; }
    // The client asked for the close: its requests before that one are
    // still answered, nothing it sends later is read.
    void EndRequests() { requestsEnded_ = true; }
    bool RequestsEnded() const { return requestsEnded_; }
    // The transport finished a send (called under the send lock): a pending
    // close may go now.
    void SendFinishedLocked();

    // A request has begun to arrive: pushes wait until its reply was
    // written, and the replies of every request that came before it.
    void BeginRequest();
    // Writes the reply (if any) of the oldest open request; once none is
    // open and no bytes of a next one wait, the pushes that waited.
    void FinishRequest(const std::string& reply = {});
    // A message from the service to this client, never between a request
    // that the service has begun to read and its reply, and held while the
    // client leaves its replies unread.
    void Push(const std::string& bytes);

    // The account of the accepted login; read and written from the worker
    // and from the loop thread's disconnect notification.
    void SetUsername(const std::string& name);
    std::string Username() const;
    // Empties the account name and answers what it was, so that only one of
    // two racing log-offs runs.
    std::string TakeUsername();

private:
    void WriteLocked(const std::string& bytes);
    bool PushesWaitLocked() const;
    void CloseIfSentLocked();

    std::shared_ptr<TAsioClient> client_;
    std::atomic<bool> closing_{false};
    std::atomic<bool> requestsEnded_{false};
    std::mutex gateMutex_;
    int openRequests_ = 0;
    std::deque<std::string> heldPushes_;
    std::size_t heldPushBytes_ = 0;
    mutable std::mutex nameMutex_;
};

}  // namespace svc
