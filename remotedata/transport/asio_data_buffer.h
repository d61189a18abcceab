#pragma once
// The byte buffers of one connection: received bytes pile up in one block
// with a read cursor (the socket library reads straight into its room), and
// replies of an accepted connection collect in one of two send streams while
// the other is on the wire.
#include "remotedata/transport/receive_block.h"

#include <array>
#include <chrono>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

class TAsioClient;

namespace rd {
// A reader of a long block is woken once this much has come (or the
// block's rest, when less), not for every segment that arrives.
inline constexpr std::size_t kReaderWakeBytes = 256 * 1024;
// Compaction moves the unread bytes to the front only past this write
// position, so small exchanges never copy.
inline constexpr std::size_t kCompactAbove = 512000;
// The least room offered to a read of the socket library.
inline constexpr std::size_t kLeastReadRoom = 64 * 1024;
// The most room a read is given ahead of the bytes it is for.
inline constexpr std::size_t kLargestReadRoom = 1024 * 1024;
inline constexpr std::size_t kGbuffSize = 2052;
}  // namespace rd

class TAsioDataBuffer {
public:
    explicit TAsioDataBuffer(TAsioClient* parent);

    // Framing state of the service's frame reader: 1 waits for a head, 3 for
    // a body. Setting 1 also rewinds ReadPos.
    int32_t Fstate() const { return Fstate_; }
    void SetFstate(int32_t state);

    // Received bytes: those the library read into the room it was given
    // (LandingRoom) are taken where they lie, others are copied in. Answers
    // the unread count afterwards.
    std::size_t Indata(const char* Idata, std::size_t ilen);
    // Where the library's next read of this connection lands, and its size
    // in *room; the block neither moves nor shrinks until Indata reports
    // that read or LandingEnded. Asked on the loop between two reads.
    char* LandingRoom(int32_t* room);
    // The connection's read is over without bytes (closed).
    void LandingEnded();
    std::size_t GetCanUseSize();
    void ReLoadData();
    // Hands one unit to the owner's handler; false when it consumed nothing
    // and wants the same again, so the caller stops instead of spinning.
    bool DoCase();
    void Disconnect();
    void ChangeSendDataBuffer();
    bool IshaveSenddata() const { return !Writedata->empty(); }

    // Reads of an accepted connection: the bytes are buffered already, so
    // they never wait; asking for more than is there raises rd::WireError.
    int32_t ReadInteger(bool IrcvGob, bool ITrans = true);
    std::string ReadStr(int32_t Ilen, bool IrcvGob);
    int32_t ReadBuff(void* Ibuffer, int32_t Ilen, bool IrcvGob);
    // Queued writes of an accepted connection.
    void Writeinteger(int32_t Iin, bool Ihtn = true);
    void Write(const void* IBuffer, int32_t Ilen);
    void Write(std::string_view IStr);

    enum class WaitResult { Ready, LinkDown, TimedOut };
    // Waits of an outgoing connection: until `count` bytes are unread, the
    // link is down or timeoutMs passes on the owner's clock (timeoutMs < 0:
    // no limit).
    WaitResult WaitForUnread(std::size_t count, int64_t timeoutMs);
    // Copies and consumes up to maxLen unread bytes; 0 when none are there.
    std::size_t TakeAvailable(char* out, std::size_t maxLen);
    // The same, appending to `out`.
    std::size_t TakeAppend(std::string& out, std::size_t maxLen);
    // Wakes readers waiting on this buffer (bytes came or the link fell).
    void NotifyReaders();
    // The same with FDataLock already held by the caller.
    void NotifyReadersLocked() { dataArrived_.notify_all(); }
    // Empties the receive side (a new outgoing connection starts clean).
    void ResetReceive();
    // Waits in real time until pred() holds (checked under FDataLock and
    // again whenever readers are woken) or the limit passes.
    template <class Pred>
    bool WaitUntil(Pred pred, std::chrono::milliseconds limit) {
        std::unique_lock lock(FDataLock);
        return dataArrived_.wait_for(lock, limit, pred);
    }

    int32_t CurrPost = 0;
    int32_t ReadPos = 0;
    std::mutex FDataLock;
    std::mutex FSendLock;
    TAsioClient* Parent;
    std::array<char, rd::kGbuffSize> Gbuff{};
    // Received bytes; its size is the end of the received data.
    ReceiveBlock Memory;
    std::atomic<int32_t> WantData{8};
    std::string Data1;
    std::string data2;
    std::string* Writedata = &Data1;
    std::string* SendData = &data2;

private:
    std::size_t UnreadLocked() const { return Memory.size() - static_cast<std::size_t>(CurrPost); }
    void ConsumeLocked(void* out, std::size_t n, bool keepCopy);
    void CompactLocked();
    // Room for the next read: what the unit being waited for still needs,
    // at least kLeastReadRoom.
    std::size_t ReadRoomWantedLocked() const;
    void Queue(std::string_view bytes);
    void WaitSlice(std::unique_lock<std::mutex>& lock);

    // Every byte ever appended: a waiter can look for arrivals without the
    // lock.
    std::atomic<std::size_t> appended_{0};
    int32_t Fstate_ = 1;
    std::condition_variable dataArrived_;
    // Unread bytes the waiting reader needs (0: nobody waits); arrivals
    // short of it do not wake the reader.
    std::size_t waitingFor_ = 0;
    // The room handed to the library's read in flight (null: none); the
    // block must not move while it is out.
    const char* landing_ = nullptr;
    std::size_t landingRoom_ = 0;
    // The least room of the next read: a large transfer, whose reads fill
    // their room, is read in fewer, larger pieces.
    std::size_t nextReadRoom_ = rd::kLeastReadRoom;
};
