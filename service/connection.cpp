#include "service/connection.h"

#include "remotedata/transport/asio_data_buffer.h"

namespace svc {

void Connection::Write(const std::string& bytes) {
    std::lock_guard lock(gateMutex_);
    WriteLocked(bytes);
}

void Connection::WriteLocked(const std::string& bytes) {
    if (bytes.empty() || closing_ || Dead()) return;
    TAsioDataBuffer& buffer = *client_->Socket;
    if (client_->UnsentBytes() + static_cast<std::int64_t>(bytes.size()) > kMaxQueuedReplyBytes) {
        client_->CloseConn();
        return;
    }
    try {
        // One write is one piece under the connection's send lock.
        buffer.Write(bytes);
    } catch (const rd::TransportError&) {
        // The connection went while the reply was made; its end is reported
        // through the disconnect notification.
    }
}

void Connection::Close() {
    // The flag first: a send that finishes from now on sees it and closes.
    closing_ = true;
    std::lock_guard lock(client_->Socket->FSendLock);
    CloseIfSentLocked();
}

void Connection::SendFinishedLocked() {
    if (closing_) CloseIfSentLocked();
}

void Connection::CloseIfSentLocked() {
    if (client_->SendRef == 0 && !client_->Socket->IshaveSenddata()) client_->CloseConn();
}

void Connection::BeginRequest() {
    std::lock_guard lock(gateMutex_);
    ++openRequests_;
}

void Connection::FinishRequest(const std::string& reply) {
    std::lock_guard lock(gateMutex_);
    WriteLocked(reply);
    if (openRequests_ > 0) --openRequests_;
    if (PushesWaitLocked()) return;
    for (const auto& push : heldPushes_) WriteLocked(push);
    heldPushes_.clear();
    heldPushBytes_ = 0;
}

bool Connection::PushesWaitLocked() const {
    // Bytes of the client's next request are buffered: it sent that request
    // before this reply, so a push now would land between the two for it.
    // A client whose requests are not read while it leaves its replies
    // unread gets its pushes once it reads again (at its next request).
    return openRequests_ > 0 || client_->Socket->GetCanUseSize() > 0 || client_->ReadsHeld();
}

void Connection::Push(const std::string& bytes) {
    std::lock_guard lock(gateMutex_);
    if (!PushesWaitLocked()) {
        WriteLocked(bytes);
        return;
    }
    heldPushBytes_ += bytes.size();
    if (heldPushBytes_ > kMaxHeldPushBytes) {
        client_->CloseConn();
        return;
    }
    heldPushes_.push_back(bytes);
}

void Connection::SetUsername(const std::string& name) {
    std::lock_guard lock(nameMutex_);
    client_->Username = name;
}

std::string Connection::Username() const {
    std::lock_guard lock(nameMutex_);
    return client_->Username;
}

std::string Connection::TakeUsername() {
    std::lock_guard lock(nameMutex_);
    std::string name;
    name.swap(client_->Username);
    return name;
}

}  // namespace svc
