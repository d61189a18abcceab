/*
 * Runs one client link to the remote-data service and posts dataset edits through it. A request
 * takes connLock_, drops leftover bytes, writes one frame and, except for custom commands, reads
 * the reply before letting go, so that replies cannot mix. A timer thread sends keep-alives and,
 * once the link is lost, starts a re-login on a thread of its own; FisConning, FIsDisConn and
 * TimerTag tell it which is due. Datasets opened here get hooks that turn a post or delete into
 * SQL sent over the same link.
 */
#include "remotedata/protocol/rmo_client.h"

#include "remotedata/files/file_utils.h"
#include "remotedata/protocol/protocol.h"
#include "remotedata/text/text_codec.h"
#include "remotedata/text/text_utils.h"
#include "remotedata/text/sql_value.h"
#include "remotedata/text/value_text.h"
#include "remotedata/transport/wire.h"
#include "platform/text/ascii.h"

#include <svr_intf.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>

namespace {

// Upper bound on DisConn's wait for the library to report a close.
constexpr auto kCloseReportWait = std::chrono::seconds(5);

// Only the first "%s" is replaced, and the text goes in as it is, so percent signs in a service
// message mean nothing here. A format without "%s" comes back unchanged.
std::string ReplacePercentS(const std::string& format, const std::string& text) {
    std::string out = format;
    auto at = out.find("%s");
    if (at != std::string::npos) out.replace(at, 2, text);
    return out;
}

// A name below the download folder: relative, and no part of it climbs out.
bool StaysBelow(const std::filesystem::path& relative) {
    // is_absolute alone is not enough: on Windows "C:x" and "/x" are not absolute, yet joining
    // them to the download folder would discard part or all of it.
    if (relative.empty() || relative.is_absolute() || relative.has_root_name() || relative.has_root_directory())
        return false;
    for (const auto& part : relative)
        if (part == "..") return false;
    return true;
}

std::filesystem::path RelativeFromWireName(std::string name) {
    // Backslashes become separators first, since elsewhere than on Windows they are ordinary
    // characters and would hide a "..". Normalizing then folds inner steps: "a\..\..\x" becomes
    // "../x", which StaysBelow refuses.
    std::replace(name.begin(), name.end(), '\\', '/');
    return std::filesystem::path(name).lexically_normal();
}

}  // namespace

// With keepAliveMs of zero or less no timer thread is started, so there is neither a keep-alive
// nor a re-login in the background.
TRmoClient::TRmoClient(std::string loginKey, int keepAliveMs)
    : loginKey_(std::move(loginKey)), keepAliveMs_(keepAliveMs) {
    OnCreate();
}

TRmoClient::~TRmoClient() {
    OnDestory();
}

void TRmoClient::OnCreate() {
    IsSpeedGetID = true;
    FisConning = false;
    FIsDisConn = false;
    // 1 while a re-login thread is at work, 0 otherwise.
    TimerTag = 0;
    DownloadFolder = std::filesystem::path(GetAppDirectory()) / "Files";
}

// The order matters: the timer thread is joined first so that it cannot start another re-login,
// and FIsDisConn is set so that a re-login still waiting for connLock_ gives up. Only then is the
// re-login thread joined, before the members it uses are gone.
void TRmoClient::OnDestory() {
    timerEnabled_ = false;
    Ftimer.request_stop();
    timerWake_.notify_all();
    if (Ftimer.joinable()) Ftimer.join();
    FIsDisConn = true;
    CloseConn();
    std::lock_guard lock(reconnectLock_);
    // Joining under reconnectLock_ cannot deadlock, because the re-login thread takes connLock_
    // and not this lock.
    if (reconnectThread_.joinable()) reconnectThread_.join();
    DisConn();
}

// ---- login --------------------------------------------------------------

bool TRmoClient::ConnToSvr(const std::string& ISvrIP, int ISvrPort, const std::string& Iacc, const std::string& iPsd) {
    // Held through the whole login, so no request gets between the login message and its answer.
    std::lock_guard lock(connLock_);
    return LoginLocked(ISvrIP, ISvrPort, Iacc, iPsd);
}

// The caller holds connLock_. Returns true when the service accepts and false when it refuses the
// account; a link that cannot be made or gives no proper answer raises RemoteError.
bool TRmoClient::LoginLocked(const std::string& host, int port, const std::string& acc, const std::string& psd) {
    // A live link is replaced by a new one whatever it leads to (the
    // transport closes it first): a login on it would be a second login
    // message the service does not expect, and a change of user must be
    // checked by the service like any other login.
    FisConning = false;
    // Stored before the attempt, so that EnsureLoggedIn and the re-login thread repeat the latest
    // login asked for, even one that failed.
    FHost = host;
    FPort = static_cast<uint16_t>(port);
    Facc = acc;
    Fpsd = psd;
    FIsDisConn = false;
    if (port <= 0 || port > 65535) throw rd::RemoteError(rd::kConnectFailed);
    bool connected = false;
    try {
        connected = Connto(host, static_cast<uint16_t>(port));
    } catch (const std::exception&) {
        // An exception while connecting is reported as kConnectError, a plain false from Connto as
        // kConnectFailed.
        throw rd::RemoteError(rd::kConnectError);
    }
    if (!connected) throw rd::RemoteError(rd::kConnectFailed);
    // An empty password goes out as an empty text, not as the encryption of nothing.
    std::string passwordHex = psd.empty() ? std::string() : DesEncryptToHex(psd, loginKey_);
    Write(rd::LoginMessage(rd::AnsiFromUtf8(acc), passwordHex));
    const int32_t answer = Readinteger();
    if (answer == rd::kLoginAccepted) {
        FisConning = true;
        FIsDisConn = false;
        StartTimer();
        return true;
    }
    // DisConn sets FIsDisConn. After a refusal it stays set, which keeps the timer from offering
    // the refused account again and again.
    DisConn();
    FisConning = false;
    if (answer != rd::kLoginRefused) {
        // No answer (a service that is stopping closes new links unanswered):
        // the link failed, the account was not refused, so the re-login
        // goes on trying.
        FIsDisConn = false;
        throw rd::RemoteError(rd::kConnectFailed);
    }
    return false;
}

// Accepts only a dotted IPv4 address, not a host name; a port of -1 means the port of the last
// login.
bool TRmoClient::ReConn(const std::string& ISvrIP, int IPort, const std::string& Iacc, const std::string& iPsd) {
    if (!IsDottedIPv4(ISvrIP)) return false;
    return ConnToSvr(ISvrIP, IPort == -1 ? FPort : IPort, Iacc, iPsd);
}

void TRmoClient::DisConn() {
    // Set before the link goes down, so that a timer tick takes the loss as intended and does not
    // log in again.
    FIsDisConn = true;
    try {
        // The library reports the close of a live socket back to us; until
        // it has, a new connect on this object could be clobbered by that
        // late report, so the link is closed through the library and the
        // report awaited.
        int32_t handle = Socketptr;
        if (handle > 0 && IsConnected()) {
            Asio_Client_DisConn(handle);
            Socket->WaitUntil([this] { return Socketptr == 0; }, kCloseReportWait);
        }
        // Also reached when there was no live link, so a handle left by a failed connect is dealt
        // with too.
        CloseConn();
    } catch (...) {
    }
}

// The caller holds connLock_, which is why this goes to LoginLocked and not ConnToSvr. False means
// that the account was refused; a failed link raises.
bool TRmoClient::EnsureLoggedIn() {
    // A connect that failed leaves a socket handle without a link, so the
    // link itself is what counts.
    if (LinkUp()) return true;
    return LoginLocked(FHost, FPort, Facc, Fpsd);
}

// ---- requests -----------------------------------------------------------

void TRmoClient::DropUnreadBytes() {
    // Bytes left from a push or from a reply that was not read to its end would otherwise be taken
    // for the head of the next reply.
    int unread = ReceiveLength();
    if (unread > 0) ReadStr(unread);
}

void TRmoClient::SendOrFail(const std::string& bytes) {
    DropUnreadBytes();
    // A failed write leaves the link down; the status read then answers -1.
    Write(bytes);
}

void TRmoClient::Record(int32_t command, std::vector<std::string> texts) {
    // Called before the write, so the handler also sees requests that then fail to go out. It gets
    // the texts as the caller gave them, before the ANSI conversion, and runs while connLock_ is
    // held.
    if (OnSend) OnSend(rd::SentRequest{command, std::move(texts)});
}

int32_t TRmoClient::ReadReplyHead() {
    for (;;) {
        // A push the service wrote just before our request reached it; once
        // it has the request, it holds pushes back until the reply is out.
        int32_t head = Readinteger();
        // A head of 5 is a push: its 5 bytes are skipped and the next integer is tried, until a
        // status such as 1 comes. A count above the frame limit is not believed; it is returned,
        // and the caller finds it is no status it knows.
        if (head < rd::kShortestPushText || head > rd::kDefaultMaxFrameBody) return head;
        ReadStr(head);
    }
}

int32_t TRmoClient::ReadStatus() {
    int32_t status = ReadReplyHead();
    // RaiseErrorText always throws, so callers never get -1 from here.
    if (status == -1) RaiseErrorText();
    return status;
}

void TRmoClient::RaiseErrorText(const std::string& format) {
    // A count of zero or less gives an error with empty text.
    int32_t n = Readinteger();
    std::string text = n > 0 ? rd::Utf8FromAnsi(ReadStr(n)) : std::string();
    throw rd::RemoteError(ReplacePercentS(format, text));
}

int TRmoClient::ExeSQl(const std::string& ISql) {
    std::lock_guard lock(connLock_);
    // The result -1 thus stands for a refused login; an error reported by the service raises
    // instead.
    if (!EnsureLoggedIn()) return -1;
    Record(rd::kCmdExecSql, {ISql});
    SendOrFail(rd::TextFrame(rd::kCmdExecSql, rd::AnsiFromUtf8(ISql)));
    return ReadStatus();
}

int TRmoClient::BathExecSqls(const std::vector<std::string>& IsqlList) {
    std::lock_guard lock(connLock_);
    if (!EnsureLoggedIn()) return -1;
    Record(rd::kCmdBatchExec, IsqlList);
    std::vector<std::string> ansi;
    ansi.reserve(IsqlList.size());
    // Entries are converted one by one but travel in a single frame and get a single status.
    for (const auto& line : IsqlList) ansi.push_back(rd::AnsiFromUtf8(line));
    SendOrFail(rd::BatchExecFrame(ansi));
    return ReadStatus();
}

void TRmoClient::LoadPacket(TClientDataSet* dataset) {
    // The packet is read even without a dataset to load, because its bytes must leave the link
    // before the next request. gLmemStream is shared by the requests and guarded by connLock_.
    GetZipStream(gLmemStream);
    if (!gLmemStream.empty() && dataset) dataset->LoadFromPacketBytes(gLmemStream);
}

bool TRmoClient::OpenAndataSet(const std::string& ISql, TClientDataSet* IADoquery) {
    std::lock_guard lock(connLock_);
    if (!EnsureLoggedIn()) return false;
    Record(rd::kCmdOpenDataSet, {ISql});
    SendOrFail(rd::TextFrame(rd::kCmdOpenDataSet, rd::AnsiFromUtf8(ISql)));
    int32_t status = ReadStatus();
    if (IADoquery) {
        // The dataset keeps its own SELECT, so nothing here outlives it.
        IADoquery->SetCommandText(ISql);
        // The hooks are set whatever the status, so a dataset that got no rows can still post.
        ReadySqls(IADoquery);
    }
    // Only status 1 is followed by a packet; waiting for one after another status would block or
    // misread the link.
    if (status == 1) LoadPacket(IADoquery);
    return true;
}

int32_t TRmoClient::GetNewId(const std::string& field, const std::string& table) {
    std::lock_guard lock(connLock_);
    Record(rd::kCmdNextId, {field + "|" + table});
    SendOrFail(rd::TextFrame(rd::kCmdNextId, rd::NextIdText(rd::AnsiFromUtf8(field), rd::AnsiFromUtf8(table))));
    // An error raises here, so the integer read next is the new id and not the length of an error
    // text.
    ReadStatus();
    return Readinteger();
}

bool TRmoClient::UploadFile(const std::filesystem::path& Filepath, const FileTrans& Param) {
    std::ifstream in(Filepath, std::ios::binary);
    if (!in) throw rd::RemoteError("无法打开文件 " + Filepath.string());
    // The file is read whole before connLock_ is taken, so a slow disk does not hold up other
    // requests.
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    FileTrans record = Param;
    // The size read replaces the one in Param. A file too large for one frame raises in
    // UploadFrameHead before anything is sent.
    record.Filesize = content.size();
    std::lock_guard lock(connLock_);
    SendOrFail(rd::UploadFrame(record, content));
    return ReadReplyHead() == 1;
}

bool TRmoClient::DownloadFile(const std::string& Filename) {
    std::filesystem::path relative = RelativeFromWireName(Filename);
    // Checked before the request goes out. The service gets the name as given; the normalized form
    // serves only for the local path.
    if (!StaysBelow(relative)) return false;
    std::lock_guard lock(connLock_);
    SendOrFail(rd::TextFrame(rd::kCmdDownloadFile, rd::AnsiFromUtf8(Filename)));
    if (ReadReplyHead() != 1) return false;
    std::filesystem::path target = DownloadFolder / relative;
    std::error_code ec;
    // The error is not looked at here: if the folder is missing, the file is too, and the check at
    // the end returns false.
    std::filesystem::create_directories(target.parent_path(), ec);
    int64_t size = GetZipFile(target);
    // The file on disk must be as long as the size GetZipFile returned. ec is tested last because
    // file_size reports its failure there and returns -1, which could equal a size of -1.
    return std::filesystem::exists(target, ec) &&
           static_cast<int64_t>(std::filesystem::file_size(target, ec)) == size && !ec;
}

bool TRmoClient::ExecProc(const std::string& iSQL, bool IsBackData, TClientDataSet* cds) {
    std::lock_guard lock(connLock_);
    SendOrFail(rd::TextFrame(IsBackData ? rd::kCmdExecProcRows : rd::kCmdExecProc, rd::AnsiFromUtf8(iSQL)));
    // Reads the head itself instead of through ReadStatus, to give the error text a wording of its
    // own for each kind of call.
    if (ReadReplyHead() == -1) RaiseErrorText(IsBackData ? "执行语句<%s>时发生错误。" : "错误: %s");
    if (!IsBackData) return true;
    // Taken off the link before cds is checked, so that a missing dataset raises without leaving
    // the packet in front of the next reply.
    GetZipStream(gLmemStream);
    if (!cds) throw rd::RemoteError("返回的数据集没有指定载体。");
    if (!gLmemStream.empty()) cds->LoadFromPacketBytes(gLmemStream);
    return true;
}

void TRmoClient::SendCustomCommand(int32_t Cmd, const std::string& Icmd) {
    std::lock_guard lock(connLock_);
    // No reply is awaited; what has arrived by the next request is thrown away by DropUnreadBytes.
    SendOrFail(rd::TextFrame(Cmd, rd::AnsiFromUtf8(Icmd)));
}

rd::UpdateInfo TRmoClient::GetUpdateInfo() {
    std::lock_guard lock(connLock_);
    SendOrFail(rd::BareFrame(rd::kCmdUpdateInfo));
    rd::UpdateInfo info;
    info.status = ReadReplyHead();
    // With a status of zero or less nothing more is read, and the other fields keep their initial
    // values.
    if (info.status <= 0) return info;
    auto readText = [this] {
        int32_t n = Readinteger();
        return n > 0 ? rd::Utf8FromAnsi(ReadStr(n)) : std::string();
    };
    // The reads follow the order of the reply, two integers and then three counted texts; changing
    // their order would take a count for a value.
    info.version = Readinteger();
    info.forced = Readinteger();
    info.folder = readText();
    info.hint = readText();
    info.files = readText();
    return info;
}

bool TRmoClient::DownloadUpdateFile(const std::string& remotePath, const std::filesystem::path& target) {
    std::lock_guard lock(connLock_);
    SendOrFail(rd::TextFrame(rd::kCmdUpdateFile, rd::AnsiFromUtf8(remotePath)));
    if (ReadReplyHead() != 1) return false;
    std::error_code ec;
    // A bare file name has no parent, and there is no folder to create for it.
    if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
    int64_t size = GetZipFile(target);
    return std::filesystem::exists(target, ec) &&
           static_cast<int64_t>(std::filesystem::file_size(target, ec)) == size && !ec;
}

std::string TRmoClient::SelectOf(const TClientDataSet* dataset) const {
    return dataset ? dataset->CommandText() : std::string();
}

// ---- keep-alive and re-login ---------------------------------------------

void TRmoClient::StartTimer() {
    timerEnabled_ = true;
    // Each accepted login comes here; a thread already running is kept.
    if (keepAliveMs_ <= 0 || Ftimer.joinable()) return;
    Ftimer = std::jthread([this](std::stop_token stop) { TimerLoop(stop); });
}

void TRmoClient::TimerLoop(std::stop_token stop) {
    std::unique_lock lock(timerLock_);
    while (!stop.stop_requested()) {
        // The predicate is always false, so the wait ends by timeout or by a stop request, not by
        // a mere notification.
        timerWake_.wait_for(lock, stop, std::chrono::milliseconds(keepAliveMs_), [] { return false; });
        if (stop.stop_requested()) break;
        // Released during the tick, which may wait on the network.
        lock.unlock();
        OnReconnectTimer();
        lock.lock();
    }
}

void TRmoClient::OnReconnectTimer() {
    if (!timerEnabled_ || TimerTag == 1) return;
    // Three cases: a healthy link gets a keep-alive, a link closed on purpose is left alone, as
    // LinkUp is then false and FIsDisConn keeps the flag as it is, and a lost link goes on to
    // RunReconnect.
    if ((LinkUp() && FisConning) || FIsDisConn) {
        // A request holding the connection keeps the link alive by itself.
        std::unique_lock lock(connLock_, std::try_to_lock);
        if (!lock.owns_lock()) return;
        try {
            // A frame without fields has 12 bytes: L twice and the command. Any other count means
            // the write failed; FisConning then turns false and the next tick starts the re-login.
            bool sent = LinkUp() && Write(rd::BareFrame(rd::kCmdKeepAlive)) == 12;
            if (!sent && !FIsDisConn) FisConning = false;
        } catch (...) {
            if (!FIsDisConn) FisConning = false;
        }
        return;
    }
    RunReconnect();
}

void TRmoClient::RunReconnect() {
    std::lock_guard lock(reconnectLock_);
    // The exchange tests and sets in one step, so two callers cannot both start a re-login.
    if (TimerTag.exchange(1) == 1) return;
    // The earlier thread clears TimerTag as its last act, so this join is short.
    if (reconnectThread_.joinable()) reconnectThread_.join();
    reconnectThread_ = std::jthread([this] {
        try {
            std::lock_guard conn(connLock_);
            // Asked again under connLock_, because the link may have been closed on purpose while
            // this thread waited for the lock.
            if (!FIsDisConn && LoginLocked(FHost, FPort, Facc, Fpsd)) FisConning = true;
        } catch (...) {
            // The next tick tries again.
        }
        // Outside the try block, so a failed attempt clears it as well; otherwise no later tick
        // would do anything.
        TimerTag = 0;
    });
}

// ---- posting of dataset changes ------------------------------------------

void TRmoClient::ReadySqls(TClientDataSet* IAdoquery) {
    // Both hooks capture this client, which must therefore outlive any post or delete on the
    // dataset.
    IAdoquery->BeforePost = [this](TClientDataSet& ds) { AutoPost(ds); };
    IAdoquery->BeforeDelete = [this](TClientDataSet& ds) { AutoDelete(ds); };
}

// Takes the word after "from" as the table: "SELECT id, qty FROM Orders WHERE qty>1" gives
// "orders", in lower case like the rest. The text is split at blanks only, so "from" must stand
// between blanks, not next to a line break.
std::string TRmoClient::TableOfSelect(const TClientDataSet& dataset) {
    auto refuse = [this](const char* message) {
        if (OnPostMessage) OnPostMessage(message);
        // Always throws, so the code after a refusal may rely on its iterators being valid.
        throw rd::EAbort();
    };
    std::string sql = platform::AsciiLower(SelectOf(&dataset));
    if (sql.empty() || sql.find("select") == std::string::npos) refuse(rd::kPostNeedsSelect);
    std::vector<std::string> tokens;
    std::size_t start = 0;
    while (true) {
        std::size_t space = sql.find(' ', start);
        tokens.push_back(sql.substr(start, space == std::string::npos ? std::string::npos : space - start));
        if (space == std::string::npos) break;
        start = space + 1;
    }
    auto from = std::find(tokens.begin(), tokens.end(), "from");
    // At least two words must come before "from": the "select" and a column.
    if (from == tokens.end() || from - tokens.begin() < 2) refuse(rd::kPostSqlError);
    // Several blanks in a row leave empty tokens, which are passed over.
    auto table = std::find_if(from + 1, tokens.end(), [](const std::string& t) { return !t.empty(); });
    if (table == tokens.end()) refuse(rd::kPostSqlError);
    return *table;
}

namespace {

enum class Statement { Update, Insert };

bool IsEmptyDateOrGuid(const TField& field) {
    return field.IsNull() || field.AsString().empty();
}

// The value of a field as it stands in the statement.
std::string ValueText(const TField& field, Statement statement) {
    using rd::FieldType;
    // A null number or flag has no text; written bare it would break the
    // statement, so it goes as null.
    switch (field.DataType()) {
        case FieldType::Smallint:
        case FieldType::Integer:
        case FieldType::Byte:
        case FieldType::Word:
            return field.IsNull() ? "null" : std::to_string(field.AsLargeInt());
        case FieldType::Float:
            return field.IsNull() ? "null" : rd::SqlNumber(field.AsFloat());
        case FieldType::Currency:
        case FieldType::BCD:
            return field.IsNull() ? "null" : field.AsDecimal().ToString();
        case FieldType::Boolean:
            // True is written as -1, not 1.
            return field.IsNull() ? "null" : (field.AsBoolean() ? "-1" : "0");
        case FieldType::Date:
        case FieldType::DateTime:
        case FieldType::Guid:
            // Only an update needs null to clear the column; an insert leaves out null and blank
            // fields before it gets here.
            if (statement == Statement::Update && IsEmptyDateOrGuid(field)) return "null";
            return rd::SqlQuoted(field.AsString());
        default:
            return rd::SqlQuoted(field.AsString());
    }
}

}  // namespace

void TRmoClient::SendBlob(const std::string& table, const std::string& blobField, const std::string& keyField,
                          int64_t key, const std::string& bytes) {
    // For key 7 this is "update orders set photo=:Pbob where id=7", with the bytes travelling
    // beside the statement in the same frame.
    std::string sql = "update " + table + " set " + blobField + "=:Pbob where " + keyField + "=" + std::to_string(key);
    // Taken anew after the row's own statement, so another thread's request may come between the
    // two, and an error here leaves that statement carried out.
    std::lock_guard lock(connLock_);
    SendOrFail(rd::BlobUpdateFrame(rd::AnsiFromUtf8(sql), bytes));
    ReadStatus();
}

void TRmoClient::AutoPost(TClientDataSet& DataSet) {
    std::string table = TableOfSelect(DataSet);
    if (DataSet.FieldCount() == 0) return;
    // Field 0 is taken as the key throughout: it picks the row in an update or delete and is not
    // itself changed by an update.
    TField& key = DataSet.Fields(0);
    std::string blobName;
    std::string blobBytes;
    bool hasBlob = false;
    const int last = DataSet.FieldCount() - 1;

    if (DataSet.State() == TDataSetState::Edit) {
        std::string sql = "Update " + table + " Set ";
        for (int i = 1; i <= last; ++i) {
            const TField& field = DataSet.Fields(i);
            if (field.IsBlob()) {
                hasBlob = true;
                blobName = field.FieldName();
                blobBytes = field.IsNull() ? std::string() : field.AsBytes();
                // A blob adds nothing to the statement, so as the last field it leaves the comma
                // of the one before: "Set qty=5," must lose it ahead of " where id=7".
                if (i == last && !sql.empty() && sql.back() == ',') sql.pop_back();
                continue;
            }
            sql += field.FieldName() + "=" + ValueText(field, Statement::Update);
            if (i != last) sql += ",";
        }
        sql += " where " + key.FieldName() + "=" + key.AsString();
        ExeSQl(sql);
        if (hasBlob) SendBlob(table, blobName, key.FieldName(), key.AsLargeInt(), blobBytes);
        return;
    }

    if (DataSet.State() != TDataSetState::Insert) return;
    // A read-only key is left out of the column list, so the loop below starts at field 1. This
    // must be noted before the next line makes the key writable.
    IsInserIDfield = !key.ReadOnly();
    key.SetReadOnly(false);
    // The id is fetched before the statement is built, since both the value list and the later
    // SendBlob use it.
    if (rd::IsIntegerType(key.DataType()) || key.AutoIncrement()) key.SetAsInteger(GetNewId(key.FieldName(), table));
    FSqlPart1 = "insert into " + table + "(";
    FSqlPart2.clear();
    // Fields may be skipped anywhere, so commas are put before each column but the first, not
    // after it.
    bool first = true;
    for (int i = IsInserIDfield ? 0 : 1; i <= last; ++i) {
        const TField& field = DataSet.Fields(i);
        // Left out of the statement altogether, so the table itself decides their value.
        if (field.IsNull() || field.AutoIncrement()) continue;
        if (field.IsBlob()) {
            hasBlob = true;
            blobName = field.FieldName();
            blobBytes = field.AsBytes();
            CompressStreamInPlace(blobBytes);
            continue;
        }
        if (rd::IsBlank(field.AsString())) continue;
        if (!first) {
            FSqlPart1 += ",";
            FSqlPart2 += ",";
        }
        first = false;
        FSqlPart1 += field.FieldName();
        FSqlPart2 += ValueText(field, Statement::Insert);
    }
    // With id 7 and qty 5 this sends "insert into orders(id,qty) values (7,5)". A blob follows on
    // its own, once the row exists for its update to find.
    ExeSQl(FSqlPart1 + ") values (" + FSqlPart2 + ")");
    if (hasBlob) SendBlob(table, blobName, key.FieldName(), key.AsLargeInt(), blobBytes);
}

void TRmoClient::AutoDelete(TClientDataSet& DataSet) {
    std::string table = TableOfSelect(DataSet);
    if (DataSet.FieldCount() == 0) return;
    const TField& key = DataSet.Fields(0);
    // The key is written as an integer without quotes, so this suits tables whose first field is a
    // whole number.
    ExeSQl("delete from " + table + " where " + key.FieldName() + "=" + std::to_string(key.AsLargeInt()));
}
