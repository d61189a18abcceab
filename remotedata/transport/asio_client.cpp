#include "remotedata/transport/asio_client.h"

#include "remotedata/transport/asio_svr.h"
#include "remotedata/transport/wire.h"

#include <svr_intf.h>

#include <algorithm>
#include <cstring>
#include <cstdio>

namespace rd {
namespace {
std::atomic<ReplyWait> g_replyWait{ReplyWait::Signal};
// How often a wait for the library's close report looks whether the loop
// that owes it has ended (an ending core wakes nobody).
constexpr auto kReleaseRecheck = std::chrono::milliseconds(100);
}  // namespace

void SetReplyWait(ReplyWait mode) {
    g_replyWait = mode;
}
ReplyWait CurrentReplyWait() {
    return g_replyWait;
}

}  // namespace rd

TAsioClient::TAsioClient()
    : buffer_(std::make_unique<TAsioDataBuffer>(this)),
      Socket(buffer_.get()),
      RcvDataBuffer(buffer_.get()),
      clock_(rd::SteadyTickClock()) {}

TAsioClient::~TAsioClient() {
    // Its replies that never went leave the core's count with it.
    CountUnsentLocked(-unsentBytes_);
    if (clientkind == rd::kAcceptedKind) return;
    TAsioSvr::TrackOutgoing(this, false);
    CloseConn();
    WaitForLibraryRelease();
}

void TAsioClient::WaitForLibraryRelease() {
    // The library keeps a raw pointer to this object until it has reported
    // the close, so there is no giving up: freeing (or reconnecting) before
    // that report lets it land on freed memory or on the next link. The
    // close was asked for, so the report comes while the loop runs; a loop
    // that has ended reports nothing any more.
    while (!buffer_->WaitUntil([this] { return LibraryLetGo(); }, rd::kReleaseRecheck)) {
    }
}

bool TAsioClient::LibraryLetGo() const {
    return libraryHolds_ == 0 || coreSerial_ != TAsioSvr::CoreSerial();
}

void TAsioClient::LinkEnded() {
    FisConning = false;
    Socketptr = 0;
    Socket->LandingEnded();
    std::lock_guard lock(Socket->FDataLock);
    libraryHolds_ = 0;
    Socket->NotifyReadersLocked();
}

bool TAsioClient::InitAsioClient() {
    // Always the current core: an earlier one may have been shut down.
    int32_t handle = 0;
    TAsioSvr::UseCore([&](TAsioSvr& core) {
        Parent = &core;
        clock_ = core.SharedClock();
        coreSerial_ = TAsioSvr::CoreSerial();
        Asio_Client_init(&handle);
    });
    Socketptr = handle;
    return handle != 0;
}

bool TAsioClient::ConnToSvr(const std::string& Iip, uint16_t Iport) {
    if (Socketptr != 0 && coreSerial_ != TAsioSvr::CoreSerial()) {
        // The core that made the handle is gone, and with it the socket and
        // anything it would still have reported: start over on the current
        // core.
        Socketptr = 0;
        FisConning = false;
        libraryHolds_ = 0;
    }
    if (libraryHolds_ > 0) {
        // Still connected as far as the library knows (even when a failed
        // send already marked the link down): a new link replaces it only
        // after the library has let go, so no late callback of the old
        // socket lands on the new one.
        CloseConn();
        WaitForLibraryRelease();
    }
    if (Socketptr == 0 && !InitAsioClient()) return false;
    clientkind = rd::kOutgoingKind;
    TAsioSvr::TrackOutgoing(this, true);
    Socket->ResetReceive();
    const int32_t handle = Socketptr;
    ++libraryHolds_;
    bool connected = Asio_Client_conntosvr(handle, Iip.c_str(), Iport, this) > 0;
    std::lock_guard lock(Socket->FDataLock);
    if (!connected) {
        // The library never took this object as the socket's owner (also
        // when the core ended meanwhile and its end already let go).
        libraryHolds_ = 0;
        FisConning = false;
        return false;
    }
    ConnTime = LiveTime = NowMs();
    // The link may have ended before this thread got here (the peer closed
    // it at once, or the core ended): that end was reported already, and a
    // link marked up now would wait for bytes that never come.
    FisConning = libraryHolds_ > 0 && Socketptr == handle;
    return FisConning;
}

bool TAsioClient::CloseConn() {
    FisConning = false;
    int32_t handle = Socketptr.exchange(0);
    bool closed = handle > 0 && Asio_Client_DisConn(handle) == 1;
    Socket->NotifyReaders();
    return closed;
}

void TAsioClient::SendData(TPoolItem* Idata) {
    {
        std::lock_guard lock(Socket->FSendLock);
        Socket->Writedata->append(Idata->FMem);
    }
    MemPool.BackBuff(Idata);
    SendData();
}

void TAsioClient::QueueSend(std::string_view bytes) {
    std::lock_guard lock(Socket->FSendLock);
    if (SendRef == 0 && !Socket->IshaveSenddata() && !bytes.empty() && bytes.size() <= INT32_MAX) {
        // Nothing waits before these bytes: they go from the caller's memory,
        // and only what the descriptor did not take is copied.
        int32_t handle = Socketptr;
        int32_t sent = handle > 0 ? Asio_trysenddata(handle, bytes.data(), static_cast<int32_t>(bytes.size())) : -1;
        if (sent > 0) {
            SendCount += sent;
            LiveTime = NowMs();
            bytes.remove_prefix(static_cast<std::size_t>(sent));
        }
        if (bytes.empty()) {
            NotifySentLocked();
            return;
        }
    }
    Socket->Writedata->append(bytes);
    CountUnsentLocked(static_cast<std::int64_t>(bytes.size()));
    if (StartSendLocked()) NotifySentLocked();
}

void TAsioClient::SendData() {
    std::lock_guard lock(Socket->FSendLock);
    if (StartSendLocked()) NotifySentLocked();
}

void TAsioClient::CountUnsentLocked(std::int64_t delta) {
    if (delta == 0) return;
    unsentBytes_ += delta;
    if (unsentOfAll_) *unsentOfAll_ += delta;
}

void TAsioClient::HoldReads() {
    readsHeld_ = true;
    if (int32_t handle = Socketptr; handle > 0) Asio_holdreads(handle, 1);
}

void TAsioClient::ResumeReads() {
    if (!readsHeld_.exchange(false)) return;
    if (int32_t handle = Socketptr; handle > 0) Asio_holdreads(handle, 0);
}

void TAsioClient::NotifySentLocked() {
    // Bytes that went at once get the owner's send notice here, as a
    // finished send on the loop would give it.
    if (Parent && Parent->FonClientSendData) {
        try {
            Parent->FonClientSendData(this);
        } catch (...) {
            // The bytes are out; an owner's failure does not undo that.
        }
    }
}

namespace {
// One large reply should not pin its memory for the connection's life.
void LetGoOfLargeMemory(std::string& stream) {
    stream.clear();
    if (stream.capacity() > rd::kKeptSendCapacity) std::string().swap(stream);
}
}  // namespace

bool TAsioClient::StartSendLocked() {
    if (SendRef >= 1 || !Socket->IshaveSenddata()) return false;
    int32_t handle = Socketptr;
    std::string& filling = *Socket->Writedata;
    auto size = static_cast<int32_t>(filling.size());
    // Most replies fit the descriptor's buffer: they go from this thread at
    // once, and the loop is neither woken nor told.
    int32_t sent = handle > 0 ? Asio_trysenddata(handle, filling.data(), size) : -1;
    if (sent == size) {
        SendCount += size;
        LiveTime = NowMs();
        CountUnsentLocked(-static_cast<std::int64_t>(size));
        LetGoOfLargeMemory(filling);
        return true;
    }
    const std::size_t skipped = sent > 0 ? static_cast<std::size_t>(sent) : 0;
    SendCount += static_cast<int32_t>(skipped);
    CountUnsentLocked(-static_cast<std::int64_t>(skipped));
    Socket->ChangeSendDataBuffer();
    sendOffset_ = skipped;
    if (handle <= 0) sendOffset_ = Socket->SendData->size();
    try {
        SendSliceLocked();
    } catch (const rd::TransportError&) {
        char message[128];
        std::snprintf(message, sizeof message, "UntAsioSvr,Asio_senddata错误：socket:%d,Size:%d", handle, size);
        throw rd::TransportError(message);
    }
    return false;
}

void TAsioClient::SendSliceLocked() {
    std::string* stream = Socket->SendData;
    const int32_t handle = Socketptr;
    sliceLength_ = std::min(stream->size() - std::min(sendOffset_, stream->size()), rd::kSendSlice);
    if (handle <= 0 || sliceLength_ == 0 ||
        Asio_senddata(stream, handle, stream->data() + sendOffset_, static_cast<int32_t>(sliceLength_)) == 0)
        throw rd::TransportError("the connection's send could not start");
    SendRef = 1;
}

void TAsioClient::SliceSentLocked() {
    SendCount += static_cast<int32_t>(sliceLength_);
    CountUnsentLocked(-static_cast<std::int64_t>(sliceLength_));
    sendOffset_ += sliceLength_;
    sliceLength_ = 0;
    --SendRef;
    std::string& stream = *Socket->SendData;
    if (sendOffset_ < stream.size()) {
        SendSliceLocked();
        return;
    }
    LetGoOfLargeMemory(stream);
    StartSendLocked();
}

int TAsioClient::Writeinteger(int32_t Iint, bool ITrans) {
    std::string bytes;
    if (ITrans) {
        rd::PutInt32BE(bytes, Iint);
    } else {
        bytes.assign(reinterpret_cast<const char*>(&Iint), 4);
    }
    return Write(bytes) == 4 ? 4 : -1;
}

int TAsioClient::Write(const void* Ibuffer, int32_t Ilen) {
    int32_t handle = Socketptr;
    int32_t sent = handle > 0 ? Asio_Client_senddata(handle, static_cast<const char*>(Ibuffer), Ilen) : 0;
    if (sent == 0) {
        FisConning = false;
        return -1;
    }
    return sent;
}

int TAsioClient::Write(std::string_view Istr) {
    return Write(Istr.data(), static_cast<int32_t>(Istr.size()));
}

int TAsioClient::ReceiveLength() {
    if (!FisConning) return -1;
    return static_cast<int>(Socket->GetCanUseSize());
}

int32_t TAsioClient::Readinteger(bool Itrans) {
    switch (Socket->WaitForUnread(4, rd::kReplyTimeoutMs)) {
        case TAsioDataBuffer::WaitResult::Ready:
            break;
        case TAsioDataBuffer::WaitResult::TimedOut:
            CloseConn();
            return -1;
        case TAsioDataBuffer::WaitResult::LinkDown:
            return -1;
    }
    char bytes[4];
    Socket->TakeAvailable(bytes, 4);
    if (Itrans) return rd::GetInt32BE(bytes);
    int32_t value;
    std::memcpy(&value, bytes, 4);
    return value;
}

std::size_t TAsioClient::ReadSome(char* out, std::size_t maxLen) {
    std::size_t enough = std::min(maxLen, rd::kReaderWakeBytes);
    if (maxLen == 0 || Socket->WaitForUnread(enough, -1) != TAsioDataBuffer::WaitResult::Ready) return 0;
    return Socket->TakeAvailable(out, maxLen);
}

int32_t TAsioClient::ReadBuffer(void* Ibuffer, int32_t Ilen) {
    if (Ilen <= 0) return 0;
    auto out = static_cast<char*>(Ibuffer);
    std::size_t done = 0;
    while (done < static_cast<std::size_t>(Ilen)) {
        std::size_t n = ReadSome(out + done, static_cast<std::size_t>(Ilen) - done);
        if (n == 0) return -1;
        done += n;
    }
    return Ilen;
}

std::string TAsioClient::ReadStr(int32_t Ilen) {
    std::string text;
    if (!ReadAppend(text, Ilen)) return {};
    return text;
}

bool TAsioClient::ReadAppend(std::string& out, int32_t Ilen) {
    if (Ilen <= 0) return true;
    // Grows with what arrives, so a length that a peer made up costs
    // nothing until the bytes are really there; each step takes all that
    // has come, so a large block is never shifted piece by piece.
    const std::size_t wanted = out.size() + static_cast<std::size_t>(Ilen);
    while (out.size() < wanted) {
        std::size_t enough = std::min(wanted - out.size(), rd::kReaderWakeBytes);
        if (Socket->WaitForUnread(enough, -1) != TAsioDataBuffer::WaitResult::Ready) return false;
        Socket->TakeAppend(out, wanted - out.size());
    }
    return true;
}
