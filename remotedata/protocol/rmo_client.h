#pragma once
// TRmoClient: the client side of the remote-data protocol. It logs in, sends
// each request and reads its reply, turns error replies into exceptions,
// keeps the link alive and logs in again by itself when the link is lost.
// Requests are synchronous: the calling thread waits for the reply.
//
// One lock guards the connection: a request, the keep-alive and the re-login
// thread each hold it for their whole exchange, so their bytes never mix.
#include "remotedata/dataset/client_data_set.h"
#include "remotedata/crypto/des.h"
#include "remotedata/protocol/file_trans.h"
#include "remotedata/protocol/socket_client.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace rd {

// A request that failed: the service's error text (empty when the link fell
// or no reply came), "Connect Error" or "连接服务器失败".
class RemoteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr const char* kConnectError = "Connect Error";
inline constexpr const char* kConnectFailed = "连接服务器失败";
inline constexpr const char* kPostNeedsSelect = "无法自动提交，请先执行select";
inline constexpr const char* kPostSqlError = "SQL语句错误！";
inline constexpr int kKeepAliveIntervalMs = 3000;

// What went to the service: the command and its texts (UTF-8).
struct SentRequest {
    int32_t command = 0;
    std::vector<std::string> texts;
};

// The reply to an update-description request.
struct UpdateInfo {
    int32_t status = 0;
    int32_t version = 0;
    int32_t forced = 0;
    std::string folder;
    std::string hint;
    std::string files;  // paths, each followed by "|"
};

}  // namespace rd

class TRmoClient : public TSocketClient {
public:
    // `loginKey`: the DES key text of the login; `keepAliveMs` the timer
    // period (0 leaves the timer to whoever calls OnReconnectTimer).
    explicit TRmoClient(std::string loginKey = rd::kDefaultLoginKey, int keepAliveMs = rd::kKeepAliveIntervalMs);
    ~TRmoClient() override;

    void OnCreate() override;
    void OnDestory() override;

    // The key that passwords are stored under: an account's new password
    // must be written in the form the login sends.
    const std::string& LoginKey() const { return loginKey_; }

    // Connects and logs in; false for a refused login (the link is closed).
    // Raises rd::RemoteError "Connect Error" / "连接服务器失败".
    bool ConnToSvr(const std::string& ISvrIP, int ISvrPort, const std::string& Iacc, const std::string& iPsd);
    // ConnToSvr for a dotted IPv4 address only; IPort -1 keeps FPort.
    bool ReConn(const std::string& ISvrIP, int IPort, const std::string& Iacc, const std::string& iPsd);
    // Closes the link and stops keep-alive and re-login until the next login.
    void DisConn();

    // Texts are UTF-8; they travel in the ANSI code page.
    int ExeSQl(const std::string& ISql);
    bool OpenAndataSet(const std::string& ISql, TClientDataSet* IADoquery);
    int BathExecSqls(const std::vector<std::string>& IsqlList);
    int32_t GetNewId(const std::string& field, const std::string& table);
    // True only when the service stored the file.
    bool UploadFile(const std::filesystem::path& Filepath, const FileTrans& Param);
    // Saves the file as DownloadFolder / Filename; true only when it is there.
    bool DownloadFile(const std::string& Filename);
    bool ExecProc(const std::string& iSQL, bool IsBackData, TClientDataSet* cds);
    void SendCustomCommand(int32_t Cmd, const std::string& Icmd);
    rd::UpdateInfo GetUpdateInfo();
    // Command 9997: an update file of the service machine saved as `target`.
    bool DownloadUpdateFile(const std::string& remotePath, const std::filesystem::path& target);

    // Arms the posting of the dataset's edits and deletes.
    void ReadySqls(TClientDataSet* IAdoquery);
    void AutoPost(TClientDataSet& DataSet);
    void AutoDelete(TClientDataSet& DataSet);

    // Keep-alive and re-login tick.
    void OnReconnectTimer();

    // Where DownloadFile stores; the program's "Files" folder by default.
    std::filesystem::path DownloadFolder;
    // Shows the posting's two messages; the client puts up a message box.
    std::function<void(const std::string&)> OnPostMessage;
    // Sees every statement, query, batch and id request before it is sent.
    std::function<void(const rd::SentRequest&)> OnSend;
    // Pushed texts are read past, not shown; the event is never fired.
    std::function<void(const std::string&)> FOnRecvData;

    std::atomic<bool> FIsDisConn{false};
    // Logged in; the transport's own connected flag is IsConnected().
    std::atomic<bool> FisConning{false};
    bool IsSpeedGetID = false;
    bool IsInserIDfield = false;
    // 1 while a re-login thread runs.
    std::atomic<int> TimerTag{0};
    bool TimerEnabled() const { return timerEnabled_; }
    // The SELECT last opened into a dataset.
    std::string SelectOf(const TClientDataSet* dataset) const;

private:
    bool LinkUp() const { return Socketptr > 0 && IsConnected(); }
    bool LoginLocked(const std::string& host, int port, const std::string& acc, const std::string& psd);
    // Logs in again when no socket is open; false when that login failed.
    bool EnsureLoggedIn();
    // Drops bytes nobody asked for (a pushed text) so the next reply is read
    // from its first byte.
    void DropUnreadBytes();
    void SendOrFail(const std::string& bytes);
    void Record(int32_t command, std::vector<std::string> texts);
    // The first int32 of a reply (-1, 0 or 1), read past any pushed text
    // that came before it.
    int32_t ReadReplyHead();
    // Status, then on -1 the error text raised.
    int32_t ReadStatus();
    [[noreturn]] void RaiseErrorText(const std::string& format = "%s");
    void LoadPacket(TClientDataSet* dataset);
    std::string TableOfSelect(const TClientDataSet& dataset);
    void SendBlob(const std::string& table, const std::string& blobField, const std::string& keyField, int64_t key,
                  const std::string& bytes);
    void StartTimer();
    void TimerLoop(std::stop_token stop);
    void RunReconnect();

    std::string loginKey_;
    int keepAliveMs_;
    std::recursive_mutex connLock_;
    std::string gLmemStream;
    std::string FSqlPart1;
    std::string FSqlPart2;

    std::atomic<bool> timerEnabled_{false};
    std::mutex timerLock_;
    std::condition_variable_any timerWake_;
    std::jthread Ftimer;
    std::mutex reconnectLock_;
    std::jthread reconnectThread_;
};
