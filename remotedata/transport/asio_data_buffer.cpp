#include "remotedata/transport/asio_data_buffer.h"

#include "remotedata/transport/asio_client.h"
#include "remotedata/transport/asio_svr.h"
#include "remotedata/transport/spin_wait.h"
#include "remotedata/transport/wire.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <thread>

TAsioDataBuffer::TAsioDataBuffer(TAsioClient* parent) : Parent(parent) {}

void TAsioDataBuffer::SetFstate(int32_t state) {
    Fstate_ = state;
    if (state == 1) ReadPos = 0;
}

std::size_t TAsioDataBuffer::Indata(const char* Idata, std::size_t ilen) {
    std::size_t unread;
    bool wake;
    {
        std::lock_guard lock(FDataLock);
        if (landing_ && Idata == landing_) {
            // Read in place; only a block emptied meanwhile (ResetReceive)
            // has its end elsewhere.
            char* end = Memory.data() + Memory.size();
            if (end != Idata) std::memmove(end, Idata, ilen);
            Memory.commit(ilen);
            landing_ = nullptr;
            if (ilen == landingRoom_) nextReadRoom_ = std::min(nextReadRoom_ * 4, rd::kLargestReadRoom);
        } else {
            if (landing_)
                throw std::logic_error("received bytes from elsewhere while the library reads into this buffer");
            Memory.append(Idata, ilen);
        }
        appended_.fetch_add(ilen, std::memory_order_release);
        unread = UnreadLocked();
        wake = waitingFor_ != 0 && unread >= waitingFor_;
    }
    if (wake) dataArrived_.notify_all();
    return unread;
}

std::size_t TAsioDataBuffer::ReadRoomWantedLocked() const {
    const std::size_t unread = UnreadLocked();
    std::size_t wanted = nextReadRoom_;
    // Room for the rest of the unit (or of what a reader waits for) lets it
    // land in one piece; a length a peer made up buys no more than the
    // largest read, the rest grows with what really comes.
    const auto unit = static_cast<std::size_t>(std::max<int32_t>(WantData, 0));
    if (unit > unread) wanted = std::max(wanted, std::min(unit - unread, rd::kLargestReadRoom));
    if (waitingFor_ > unread) wanted = std::max(wanted, std::min(waitingFor_ - unread, rd::kLargestReadRoom));
    return wanted;
}

char* TAsioDataBuffer::LandingRoom(int32_t* room) {
    std::lock_guard lock(FDataLock);
    // Asked between reads only: a room still out was never read into.
    landing_ = nullptr;
    const std::size_t unread = UnreadLocked();
    const std::size_t wanted = ReadRoomWantedLocked();
    if (unread == 0) {
        Memory.clear();
        CurrPost = 0;
    }
    if (Memory.room() < wanted) {
        if (CurrPost > 0 && static_cast<std::size_t>(CurrPost) >= unread && Memory.capacity() - unread >= wanted) {
            // Each byte moves at most about once, however the block is read.
            std::memmove(Memory.data(), Memory.data() + CurrPost, unread);
            Memory.truncate(unread);
        } else {
            Memory.reallocate(static_cast<std::size_t>(CurrPost), std::max(Memory.capacity() * 2, unread + wanted));
        }
        CurrPost = 0;
    } else if (Memory.capacity() > 8 * rd::kCompactAbove && unread < rd::kCompactAbove) {
        // One large transfer should not pin its memory for the connection's life.
        Memory.reallocate(static_cast<std::size_t>(CurrPost), unread + wanted);
        CurrPost = 0;
    }
    landing_ = Memory.data() + Memory.size();
    landingRoom_ = std::min<std::size_t>(Memory.room(), INT32_MAX);
    *room = static_cast<int32_t>(landingRoom_);
    return Memory.data() + Memory.size();
}

void TAsioDataBuffer::LandingEnded() {
    std::lock_guard lock(FDataLock);
    landing_ = nullptr;
}

std::size_t TAsioDataBuffer::GetCanUseSize() {
    std::lock_guard lock(FDataLock);
    return UnreadLocked();
}

void TAsioDataBuffer::ReLoadData() {
    std::lock_guard lock(FDataLock);
    CompactLocked();
}

void TAsioDataBuffer::CompactLocked() {
    // The library's read in flight writes behind the data, so nothing moves
    // meanwhile; the next LandingRoom compacts instead.
    if (landing_) return;
    std::size_t unread = UnreadLocked();
    if (unread == 0 && CurrPost > 0) {
        // Nothing to move: the block starts over in the memory it has.
        Memory.clear();
        CurrPost = 0;
    }
    // Moving only once the bytes read outnumber the unread ones moves each
    // byte at most about once, however a large block is read.
    if (Memory.size() <= rd::kCompactAbove || static_cast<std::size_t>(CurrPost) < unread) return;
    std::memmove(Memory.data(), Memory.data() + CurrPost, unread);
    Memory.truncate(unread);
    CurrPost = 0;
    // One large upload should not pin its memory for the connection's life.
    if (Memory.capacity() > 8 * rd::kCompactAbove && unread < rd::kCompactAbove)
        Memory.reallocate(0, unread + rd::kLeastReadRoom);
}

bool TAsioDataBuffer::DoCase() {
    TAsioSvr* core = Parent->Parent;
    int32_t want = WantData;
    std::size_t before = GetCanUseSize();
    if (core && core->FOnCaseData) {
        try {
            core->FOnCaseData(Parent, want);
        } catch (...) {
            // A failing unit must not stop the worker that serves everyone.
        }
    }
    ReLoadData();
    return GetCanUseSize() != before || WantData != want;
}

void TAsioDataBuffer::Disconnect() {
    if (Parent->Parent)
        Parent->Parent->DisConn(Parent);
    else
        Parent->CloseConn();
}

void TAsioDataBuffer::ChangeSendDataBuffer() {
    std::swap(Writedata, SendData);
    Writedata->clear();
}

void TAsioDataBuffer::ConsumeLocked(void* out, std::size_t n, bool keepCopy) {
    const char* from = Memory.data() + CurrPost;
    if (n > 0) std::memcpy(out, from, n);
    CurrPost += static_cast<int32_t>(n);
    if (keepCopy) {
        std::size_t room = rd::kGbuffSize - static_cast<std::size_t>(ReadPos);
        std::size_t kept = std::min(n, room);
        std::memcpy(Gbuff.data() + ReadPos, from, kept);
        ReadPos += static_cast<int32_t>(kept);
    }
}

int32_t TAsioDataBuffer::ReadInteger(bool IrcvGob, bool ITrans) {
    char bytes[4];
    ReadBuff(bytes, 4, IrcvGob);
    if (ITrans) return rd::GetInt32BE(bytes);
    int32_t value;
    std::memcpy(&value, bytes, 4);
    return value;
}

std::string TAsioDataBuffer::ReadStr(int32_t Ilen, bool IrcvGob) {
    if (Ilen <= 0) {
        if (Ilen < 0) throw rd::WireError("negative text length " + std::to_string(Ilen));
        return {};
    }
    std::lock_guard lock(FDataLock);
    if (static_cast<std::size_t>(Ilen) > UnreadLocked())
        throw rd::WireError("a text of " + std::to_string(Ilen) + " bytes but only " + std::to_string(UnreadLocked()) +
                            " are buffered");
    std::string text(static_cast<std::size_t>(Ilen), '\0');
    ConsumeLocked(text.data(), text.size(), IrcvGob);
    return text;
}

int32_t TAsioDataBuffer::ReadBuff(void* Ibuffer, int32_t Ilen, bool IrcvGob) {
    if (Ilen < 0) throw rd::WireError("negative read length " + std::to_string(Ilen));
    std::lock_guard lock(FDataLock);
    if (static_cast<std::size_t>(Ilen) > UnreadLocked())
        throw rd::WireError(std::to_string(Ilen) + " bytes wanted but only " + std::to_string(UnreadLocked()) +
                            " are buffered");
    ConsumeLocked(Ibuffer, static_cast<std::size_t>(Ilen), IrcvGob);
    return Ilen;
}

void TAsioDataBuffer::Queue(std::string_view bytes) {
    // Straight into the filling stream: a reply is copied once on its way.
    Parent->QueueSend(bytes);
}

void TAsioDataBuffer::Writeinteger(int32_t Iin, bool Ihtn) {
    std::string bytes;
    if (Ihtn) {
        rd::PutInt32BE(bytes, Iin);
    } else {
        bytes.resize(4);
        std::memcpy(bytes.data(), &Iin, 4);
    }
    Queue(bytes);
}

void TAsioDataBuffer::Write(const void* IBuffer, int32_t Ilen) {
    if (Ilen <= 0) return;
    Queue(std::string_view(static_cast<const char*>(IBuffer), static_cast<std::size_t>(Ilen)));
}

void TAsioDataBuffer::Write(std::string_view IStr) {
    if (!IStr.empty()) Queue(IStr);
}

void TAsioDataBuffer::WaitSlice(std::unique_lock<std::mutex>& lock) {
    if (rd::CurrentReplyWait() == rd::ReplyWait::Poll) {
        lock.unlock();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        lock.lock();
        return;
    }
    // The slice only bounds how late a time-out on an injected clock is seen;
    // arriving bytes wake the reader at once.
    dataArrived_.wait_for(lock, std::chrono::milliseconds(10));
}

TAsioDataBuffer::WaitResult TAsioDataBuffer::WaitForUnread(std::size_t count, int64_t timeoutMs) {
    const rd::TickClock& clock = *Parent->Clock();
    uint32_t start = clock.NowMs();
    std::unique_lock lock(FDataLock);
    if (UnreadLocked() < count && rd::CurrentReplyWait() == rd::ReplyWait::Signal) {
        const std::size_t need = count - UnreadLocked();
        const std::size_t base = appended_.load(std::memory_order_acquire);
        lock.unlock();
        rd::SpinFor([&] { return appended_.load(std::memory_order_acquire) - base >= need || !Parent->FisConning; });
        lock.lock();
    }
    WaitResult result = WaitResult::Ready;
    waitingFor_ = count;
    while (UnreadLocked() < count) {
        if (!Parent->FisConning) {
            result = WaitResult::LinkDown;
            break;
        }
        if (timeoutMs >= 0 && rd::TicksBetween(start, clock.NowMs()) > timeoutMs) {
            result = WaitResult::TimedOut;
            break;
        }
        WaitSlice(lock);
    }
    waitingFor_ = 0;
    return result;
}

std::size_t TAsioDataBuffer::TakeAvailable(char* out, std::size_t maxLen) {
    std::lock_guard lock(FDataLock);
    std::size_t n = std::min(maxLen, UnreadLocked());
    ConsumeLocked(out, n, false);
    CompactLocked();
    return n;
}

std::size_t TAsioDataBuffer::TakeAppend(std::string& out, std::size_t maxLen) {
    std::lock_guard lock(FDataLock);
    std::size_t n = std::min(maxLen, UnreadLocked());
    out.append(Memory.data() + CurrPost, n);
    CurrPost += static_cast<int32_t>(n);
    CompactLocked();
    return n;
}

void TAsioDataBuffer::NotifyReaders() {
    { std::lock_guard lock(FDataLock); }
    dataArrived_.notify_all();
}

void TAsioDataBuffer::ResetReceive() {
    std::lock_guard lock(FDataLock);
    // Keeps the memory: a read may still land in it (Indata moves it down).
    Memory.clear();
    CurrPost = 0;
    ReadPos = 0;
}
