#pragma once
// One TCP connection of the transport. An accepted connection (clientkind 9)
// belongs to the core's lists and is served by its worker; an outgoing one
// (clientkind 0) is the client's link, written synchronously and read by
// waiting on its receive buffer.
#include "remotedata/transport/asio_data_buffer.h"
#include "remotedata/transport/mem_pools.h"
#include "remotedata/transport/tick_clock.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

class TAsioSvr;

namespace rd {

class TransportError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// How an outgoing connection waits for reply bytes: woken by the loop thread
// when bytes arrive, or looking every millisecond. Both keep the same
// time-outs; the signal is the default.
enum class ReplyWait { Signal, Poll };
void SetReplyWait(ReplyWait mode);
ReplyWait CurrentReplyWait();

inline constexpr int32_t kAcceptedKind = 9;
inline constexpr int32_t kOutgoingKind = 0;
inline constexpr int64_t kReplyTimeoutMs = 30000;
// An accepted connection's stream goes to the library in slices of this
// size: each finished slice is a sign of life of a peer that reads slowly,
// and frees its share of the backlog.
inline constexpr std::size_t kSendSlice = 1024 * 1024;
// A send stream whose memory is kept for the next reply, at most.
inline constexpr std::size_t kKeptSendCapacity = 1024 * 1024;

}  // namespace rd

class TAsioClient : public std::enable_shared_from_this<TAsioClient> {
public:
    TAsioClient();
    virtual ~TAsioClient();
    TAsioClient(const TAsioClient&) = delete;
    TAsioClient& operator=(const TAsioClient&) = delete;

    bool InitAsioClient();
    bool ConnToSvr(const std::string& Iip, uint16_t Iport);
    bool CloseConn();
    // Accepted connection: queues a filled send item and starts sending.
    void SendData(TPoolItem* Idata);
    // Accepted connection: queues bytes and starts sending.
    void QueueSend(std::string_view bytes);
    // Starts the next send when none is in flight and bytes wait.
    void SendData();
    // Reply bytes queued or on their way that the peer has not taken yet.
    std::int64_t UnsentBytes() const { return unsentBytes_; }
    // The owner stopped reading this peer's requests while its replies
    // pile up (accepted connections); ResumeReads takes that back.
    void HoldReads();
    void ResumeReads();
    bool ReadsHeld() const { return readsHeld_; }

    // ---- outgoing connection: synchronous writes, waiting reads ----
    int Writeinteger(int32_t Iint, bool ITrans = true);
    int Write(const void* Ibuffer, int32_t Ilen);
    int Write(std::string_view Istr);
    // Unread bytes; -1 when the link is down.
    int ReceiveLength();
    // Waits at most 30000 ms for 4 bytes; -1 (and the link closed on a
    // time-out) when they do not come.
    int32_t Readinteger(bool Itrans = true);
    // Waits for Ilen bytes however long, ending early when the link falls.
    int32_t ReadBuffer(void* Ibuffer, int32_t Ilen);
    std::string ReadStr(int32_t Ilen);
    // Appends Ilen bytes to `out` as ReadStr reads them; false when the link
    // went down first (what came stays appended).
    bool ReadAppend(std::string& out, int32_t Ilen);
    // Waits until maxLen bytes (at most kReaderWakeBytes) are there and
    // takes up to maxLen; 0 when the link fell first.
    std::size_t ReadSome(char* out, std::size_t maxLen);

    uint32_t NowMs() const { return clock_->NowMs(); }
    const std::shared_ptr<rd::TickClock>& Clock() const { return clock_; }
    void SetClock(std::shared_ptr<rd::TickClock> clock) { clock_ = std::move(clock); }

    std::atomic<int32_t> clientkind{rd::kOutgoingKind};
    std::atomic<bool> FisConning{false};
    TAsioSvr* Parent = nullptr;
    std::string Guid;
    std::atomic<int32_t> Socketptr{0};
    std::string PeerIP;
    uint16_t PeerPort = 0;
    int32_t State = 0;
    std::atomic<uint32_t> ConnTime{0};
    std::atomic<uint32_t> LiveTime{0};
    std::atomic<uint32_t> ReConnTime{0};
    std::atomic<int32_t> RcvCount{0};
    std::atomic<int32_t> SendCount{0};
    std::atomic<bool> iscasing{false};
    std::atomic<bool> isInCaseList{false};
    // Changed under the buffer's FSendLock.
    std::atomic<int32_t> SendRef{0};
    std::atomic<uint32_t> DeadTime{0};
    TMemPools MemPool;
    std::atomic<uint32_t> lastcasetime{0};
    std::atomic<int32_t> ConnState{0};
    void* userdata = nullptr;
    std::string Username;

private:
    std::unique_ptr<TAsioDataBuffer> buffer_;

public:
    // Both name the connection's one buffer.
    TAsioDataBuffer* const Socket;
    TAsioDataBuffer* const RcvDataBuffer;

private:
    friend class TAsioSvr;
    // True when the waiting bytes all went at once: nothing is in flight
    // and no send-done will follow for them.
    bool StartSendLocked();
    // Hands the library the next slice of the stream on its way.
    void SendSliceLocked();
    // The library finished the slice in flight: the next one goes, or the
    // next stream. False when the connection's sends have ended.
    void SliceSentLocked();
    void NotifySentLocked();
    void CountUnsentLocked(std::int64_t delta);
    // Where the next slice of SendData starts, and the slice in flight.
    std::size_t sendOffset_ = 0;
    std::size_t sliceLength_ = 0;
    std::atomic<std::int64_t> unsentBytes_{0};
    // The core's count of the unsent bytes of all its connections (shared,
    // so that a connection may outlive its core).
    std::shared_ptr<std::atomic<std::int64_t>> unsentOfAll_;
    std::atomic<bool> readsHeld_{false};
    // Nothing of the library can report on this object any more: it let go,
    // or the core that made its socket is gone.
    bool LibraryLetGo() const;
    // The core that made the socket ended: the link is down and nothing of
    // the library will report on this object again.
    void LinkEnded();
    // The library holds this object as a connected socket's owner until it
    // reports the close; the object must outlive that report.
    std::atomic<int32_t> libraryHolds_{0};
    // The core whose library made Socketptr.
    std::atomic<uint64_t> coreSerial_{0};
    void WaitForLibraryRelease();
    std::shared_ptr<rd::TickClock> clock_;
};
