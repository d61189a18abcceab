#include "service/rmodb_svr.h"

#include "service/data_model.h"
#include "remotedata/text/hex_text.h"
#include "remotedata/transport/wire.h"
#include "service/result_packet.h"
#include "service/service_log.h"
#include "remotedata/protocol/protocol.h"
#include "service/sql_text.h"
#include "remotedata/text/text_codec.h"
#include "remotedata/text/sql_value.h"
#include "platform/text/ascii.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace {

const char* const kNotHandled = "命令没有正常处理";
const char* const kFullWidthComma = "，";
// What a relayed text message (command 1103) is pushed under.
const char* const kRelayedTextPush = "2103";

std::string ReceiverOf(const std::string& text) {
    auto cut = text.find(kFullWidthComma);
    return cut == std::string::npos ? std::string() : text.substr(0, cut);
}

// Command 6 carries its blob for the parameter ":Pbob"; the engine takes it
// as a binary literal in its place.
std::string WithBlobLiteral(const std::string& sql, const std::string& blob) {
    const std::string literal = "0x" + rd::HexFromBytes(blob);
    std::string out;
    char quote = 0;
    bool replaced = false;
    for (std::size_t i = 0; i < sql.size(); ++i) {
        char ch = sql[i];
        if (quote) {
            if (ch == quote) quote = 0;
            out += ch;
            continue;
        }
        if (ch == '\'' || ch == '"') {
            quote = ch;
            out += ch;
            continue;
        }
        if (ch == ':' && platform::AsciiLower(sql.substr(i + 1, 4)) == "pbob" &&
            (i + 5 >= sql.size() || !(std::isalnum(static_cast<unsigned char>(sql[i + 5])) || sql[i + 5] == '_'))) {
            out += literal;
            i += 4;
            replaced = true;
            continue;
        }
        out += ch;
    }
    if (!replaced) throw std::runtime_error("The statement has no parameter :Pbob for its binary value.");
    return out;
}

}  // namespace

TRmodbSvr::TRmodbSvr(TDataModel& dataModel, svc::ServiceLog& log, std::filesystem::path programFolder,
                     unsigned requestLoops)
    : data_(dataModel), log_(log), files_(std::move(programFolder)) {
    pools_ = std::make_unique<TDbPoolsMM>([this] { return data_.Database(); });
    // One loop per core: each serves its share of the connections.
    if (requestLoops == 0) requestLoops = std::max(2u, std::thread::hardware_concurrency());
    SetRequestLoops(requestLoops);
    accountWork_ = std::make_unique<svc::TaskPool>(1);
    // A second without requests after work: the buffers kept warm for the
    // next large result go, and the pages the allocator keeps go back.
    trimmer_ = std::make_unique<svc::IdleTrimmer>(
        std::chrono::seconds(1), [this] { return inflight_.load() > 0; }, [this] { largeBuffers_.Clear(); });
}

TRmodbSvr::~TRmodbSvr() {
    Shutdown();
    accountWork_.reset();
    accountSession_.reset();
    gate_.reset();
}

void TRmodbSvr::WaitForRequestsInFlight() {
    for (int n = inflight_.load(); n != 0; n = inflight_.load()) inflight_.wait(n);
}

void TRmodbSvr::WaitForWorkOfClosedConnections() {
    accountWork_->Drain();
}

void TRmodbSvr::OnThreadError(const std::shared_ptr<svc::Connection>&, const std::exception& e) {
    log_.Error(e.what());
}

void TRmodbSvr::OnLoginThrottled(const std::string& line) {
    log_.Dated(line);
}

svc::Reply TRmodbSvr::Failure(const std::string& message) {
    log_.Error(message);
    return svc::Reply::Failure(message);
}

// ---- login and log-off ----------------------------------------------------

bool TRmodbSvr::OnCheckLogin(const std::shared_ptr<svc::Connection>& conn, const std::string& ansiText) {
    rd::LoginRequest login;
    try {
        login = rd::ParseLoginText(ansiText);
    } catch (const rd::WireError&) {
        return false;
    }
    const std::string account = rd::Utf8FromAnsi(login.account);
    {
        std::lock_guard lock(gateMutex_);
        if (!gate_) {
            auto db = data_.Database();
            if (!db) return false;
            gate_ = db->OpenSession();
        }
        // A read only: it goes on while another client's batch holds the
        // write lock. The record of the login is written behind the reply.
        if (!data_.CheckLogin(*gate_, account, rd::Utf8FromAnsi(login.passwordHex))) return false;
    }
    const std::string peer = conn->PeerIP();
    PostAccountWork([this, account, peer](tsql::Session& s) { data_.RecordLogin(s, account, peer); });
    // Named after the record is queued: a log-off of this connection can
    // only be queued behind it.
    conn->SetUsername(account);
    return true;
}

void TRmodbSvr::OnDisConn(const std::shared_ptr<svc::Connection>& conn) {
    TCenterServer::OnDisConn(conn);
    const std::string user = conn->TakeUsername();
    if (!user.empty()) PostAccountWork([this, user](tsql::Session& s) { data_.UserLogOff(s, user); });
}

void TRmodbSvr::PostAccountWork(std::function<void(tsql::Session&)> work) {
    accountWork_->Post([this, work = std::move(work)] {
        try {
            if (!accountSession_) {
                auto db = data_.Database();
                if (!db) return;
                accountSession_ = db->OpenSession();
            }
            work(*accountSession_);
        } catch (const std::exception& e) {
            log_.Error(e.what());
        }
    });
}

// ---- dispatcher -------------------------------------------------------------

const TRmodbSvr::CommandHandler* TRmodbSvr::HandlerOf(std::int32_t command) {
    using F = FailureReply;
    // The keep-alive is not here: it, and any command not listed, gets no
    // reply. The file commands answer a bare status, so their failure is
    // the status 0; the relay commands have no reply at all.
    static const CommandHandler kHandlers[] = {
        {rd::kCmdCloseConnection, &TRmodbSvr::CloseConnection, F::None},
        {rd::kCmdExecSql, &TRmodbSvr::ExecSql, F::ErrorText},
        {rd::kCmdOpenDataSet, &TRmodbSvr::OpenDataSet, F::ErrorText},
        {rd::kCmdBlobUpdate, &TRmodbSvr::BlobUpdate, F::ErrorText},
        {rd::kCmdNextId, &TRmodbSvr::NextId, F::ErrorText},
        {rd::kCmdBatchExec, &TRmodbSvr::BatchExec, F::ErrorText},
        {rd::kCmdExecProc, &TRmodbSvr::ExecProc, F::ErrorText},
        {rd::kCmdExecProcRows, &TRmodbSvr::OpenDataSet, F::ErrorText},
        {rd::kCmdNotHandled, &TRmodbSvr::NotHandled, F::ErrorText},
        {rd::kCmdRelayText, &TRmodbSvr::RelayText, F::None},
        {rd::kCmdRelayFileOffer, &TRmodbSvr::RelayFileOffer, F::None},
        {rd::kCmdRelayFileOfferReply, &TRmodbSvr::RelayFileOffer, F::None},
        {rd::kCmdBroadcast, &TRmodbSvr::Broadcast, F::None},
        {rd::kCmdUploadFile, &TRmodbSvr::UploadFile, F::StatusZero},
        {rd::kCmdDownloadFile, &TRmodbSvr::DownloadFile, F::StatusZero},
        {rd::kCmdUpdateFile, &TRmodbSvr::UpdateFile, F::StatusZero},
        {rd::kCmdUpdateInfo, &TRmodbSvr::UpdateInfo, F::StatusZero},
    };
    for (const auto& handler : kHandlers)
        if (handler.command == command) return &handler;
    return nullptr;
}

std::string TRmodbSvr::Request::Text() const {
    return rd::Utf8FromAnsi(rd::ParseTextBody(fields));
}

void TRmodbSvr::OnDataCase(const std::shared_ptr<svc::Connection>& conn, std::string body) {
    // Nothing the client sends after its close is run.
    if (rd::GetInt32BE(body.data()) == rd::kCmdCloseConnection) conn->EndRequests();
    // Run here, on the loop thread that read it: the connection's next
    // frame is read only after this one is answered, and the other loop
    // threads serve the other connections meanwhile.
    ++inflight_;
    struct Done {
        std::atomic<int>& inflight;
        ~Done() {
            if (--inflight == 0) inflight.notify_all();
        }
    } done{inflight_};
    struct Ended {
        svc::IdleTrimmer& trimmer;
        ~Ended() { trimmer.RequestEnded(); }
    } ended{*trimmer_};
    RunRequest(*conn, body);
}

void TRmodbSvr::RunRequest(svc::Connection& conn, const std::string& body) {
    svc::Reply reply;
    if (const CommandHandler* handler = HandlerOf(rd::GetInt32BE(body.data()))) {
        try {
            reply = (this->*handler->run)(Request{conn, handler->command, std::string_view(body).substr(4)});
        } catch (const std::exception& e) {
            reply = FailureOf(*handler, e);
        }
    }
    std::string bytes = reply.Take();
    conn.FinishRequest(bytes);
    largeBuffers_.Give(std::move(bytes));
}

svc::Reply TRmodbSvr::FailureOf(const CommandHandler& handler, const std::exception& e) {
    switch (handler.onFailure) {
        case FailureReply::ErrorText:
            return Failure(e.what());
        case FailureReply::StatusZero:
            log_.Error(e.what());
            return svc::Reply::Status(0);
        case FailureReply::None:
            break;
    }
    log_.Error(e.what());
    return {};
}

void TRmodbSvr::OnPoolEntry(const std::function<void(tsql::Session&)>& work) {
    Tdbpool& entry = pools_->GetAnPools();
    struct Release {
        TDbPoolsMM& pools;
        Tdbpool& entry;
        ~Release() { pools.Release(entry); }
    } release{*pools_, entry};
    tsql::Session& s = *entry.FConner;
    auto rollBackLeftOpen = [&s] {
        if (!s.InTransaction()) return false;
        try {
            s.Rollback();
        } catch (...) {
        }
        return true;
    };
    try {
        work(s);
    } catch (...) {
        rollBackLeftOpen();
        throw;
    }
    if (rollBackLeftOpen()) throw std::runtime_error("The transaction left open by the statement was rolled back.");
}

// ---- commands -------------------------------------------------------------

svc::Reply TRmodbSvr::CloseConnection(const Request& r) {
    r.conn.Close();
    return {};
}

svc::Reply TRmodbSvr::ExecSql(const Request& r) {
    const std::string sql = r.Text();
    OnPoolEntry([&](tsql::Session& s) { s.Execute(sql); });
    return svc::Reply::Status(1);
}

svc::Reply TRmodbSvr::OpenDataSet(const Request& r) {
    const std::string sql = r.Text();
    svc::BufferPool::Lease packet(largeBuffers_);
    OnPoolEntry([&](tsql::Session& s) { svc::QueryPacket(s, sql, packet.Bytes()); });
    // Handed back to the pool once the reply is on its way (RunRequest).
    svc::Reply ok(largeBuffers_.TakeFor(packet.Bytes().size()));
    ok.Int32(1).ZipBlock(packet.Bytes());
    return ok;
}

svc::Reply TRmodbSvr::ExecProc(const Request& r) {
    const std::string sql = r.Text();
    OnPoolEntry([&](tsql::Session& s) {
        if (s.InTransaction()) throw std::runtime_error("The connection is inside a transaction.");
        s.RunInTransaction([&](tsql::Session& t) { t.Execute(sql); });
    });
    return svc::Reply::Status(1);
}

svc::Reply TRmodbSvr::BlobUpdate(const Request& r) {
    auto request = rd::ParseBlobUpdateBody(r.fields);
    const std::string sql = WithBlobLiteral(rd::Utf8FromAnsi(request.sql), request.blob);
    OnPoolEntry([&](tsql::Session& s) { s.Execute(sql); });
    return svc::Reply::Status(1);
}

svc::Reply TRmodbSvr::NextId(const Request& r) {
    const std::string text = r.Text();
    const rd::NextIdRequest names = rd::ParseNextIdText(text);
    const std::string field = std::string(platform::TrimBlank(names.field));
    const std::string table = std::string(platform::TrimBlank(names.table));
    if (!svc::IsPlainIdentifier(field) || !svc::IsPlainIdentifier(table))
        throw std::runtime_error("The next id needs a plain field and table name: " + text);
    const std::string key = platform::AsciiLower(table);
    std::lock_guard<std::mutex> lock(Flock);
    auto cached = Fidlst.find(key);
    const std::string useField = cached == Fidlst.end() ? field : cached->second.Field;
    std::int64_t max = 0;
    OnPoolEntry([&](tsql::Session& s) {
        auto rs = s.Query("select max(" + useField + ") as maxid from " + key);
        if (!rs.rows.empty() && !rs.rows[0].empty() && !rs.rows[0][0].IsNull())
            max = static_cast<std::int64_t>(rs.rows[0][0].ToDouble());
    });
    // Rows inserted by other means since the last call are seen here, so an
    // id that a row already has is never handed out.
    std::int64_t last = cached == Fidlst.end() ? 0 : cached->second.Id;
    std::int64_t id = std::max(max, last) + 1;
    if (id > INT32_MAX) throw std::runtime_error("The next id of " + table + " does not fit in an integer.");
    Tider& t = Fidlst[key];
    t.Tablename = key;
    t.Field = useField;
    t.Id = static_cast<int>(id);
    svc::Reply ok;
    ok.Int32(1).Int32(t.Id);
    return ok;
}

namespace {
// The next statement of a batch: blank lines are no statements and cost
// nothing but their reading.
std::optional<std::string_view> NextStatement(rd::BatchLines& lines) {
    for (auto line = lines.Next(); line; line = lines.Next())
        if (!platform::TrimBlank(*line).empty()) return line;
    return std::nullopt;
}
}  // namespace

svc::Reply TRmodbSvr::BatchExec(const Request& r) {
    // A batch that unpacks to more than this is no batch of the clients but
    // a way to make the service take all its memory.
    constexpr std::uint64_t kMaxBatchText = std::uint64_t{64} << 20;
    // Run line by line as the text inflates: the text is never held whole,
    // so a batch costs the memory of its longest statement.
    rd::BatchLines lines(r.fields, kMaxBatchText);
    auto statement = NextStatement(lines);
    if (!statement) return svc::Reply::Status(1);
    OnPoolEntry([&](tsql::Session& s) {
        s.RunInTransaction([&](tsql::Session& t) {
            for (; statement; statement = NextStatement(lines)) t.Execute(rd::Utf8FromAnsi(*statement));
        });
    });
    return svc::Reply::Status(1);
}

svc::Reply TRmodbSvr::NotHandled(const Request& r) {
    r.Text();  // read and dropped
    return svc::Reply::Failure(kNotHandled);
}

svc::Reply TRmodbSvr::RelayText(const Request& r) {
    TransMsg(r.Text());
    return {};
}

svc::Reply TRmodbSvr::RelayFileOffer(const Request& r) {
    const std::string offer = r.Text();
    SendMsg(ReceiverOf(offer), std::to_string(r.command) + kFullWidthComma + offer);
    return {};
}

svc::Reply TRmodbSvr::Broadcast(const Request& r) {
    BroadCast(r.Text());
    return {};
}

svc::Reply TRmodbSvr::UploadFile(const Request& r) {
    return files_.Upload(r.fields);
}
svc::Reply TRmodbSvr::DownloadFile(const Request& r) {
    return files_.Download(r.Text());
}
svc::Reply TRmodbSvr::UpdateFile(const Request& r) {
    return files_.DownloadUpdateFile(r.Text());
}
svc::Reply TRmodbSvr::UpdateInfo(const Request&) {
    return files_.UpdateDescription();
}

// ---- relay ----------------------------------------------------------------

std::shared_ptr<svc::Connection> TRmodbSvr::FindAsioClient(const std::string& username) const {
    if (!Socket()) return nullptr;
    for (auto& c : Socket()->Connections())
        if (!c->Dead() && c->Client().ConnState == 1 && c->Username() == username) return c;
    return nullptr;
}

bool TRmodbSvr::SendMsg(const std::string& username, const std::string& value) {
    if (platform::TrimBlank(username).empty() || value.empty()) return false;
    auto c = FindAsioClient(username);
    if (!c) return false;
    svc::Reply push;
    push.Text(value);
    c->Push(push.Take());
    return true;
}

void TRmodbSvr::TransMsg(const std::string& value) {
    const std::string receiver = ReceiverOf(value);
    const bool pushed = SendMsg(receiver, std::string(kRelayedTextPush) + kFullWidthComma + value);
    OnPoolEntry([&](tsql::Session& s) {
        if (!pushed)
            s.Execute("insert into LeaveMsg(Receiver,Message) values(" + rd::SqlQuoted(receiver) + "," +
                      rd::SqlQuoted(value) + ")");
        s.Execute("insert into HistoryMessage(Receiver,Message,CreateTime,Msgtype) values(" + rd::SqlQuoted(receiver) +
                  "," + rd::SqlQuoted(value) + ",getdate(),0)");
    });
}

void TRmodbSvr::BroadCast(const std::string& value) {
    svc::Reply push;
    push.Text(value);
    // A shorter push would read as a reply's status to a client that meets
    // it before its reply; such a text is kept in the history only.
    if (Socket() && push.Bytes().size() >= 4 + std::size_t{rd::kShortestPushText}) {
        // Only connections whose login has been answered: a push must not
        // land before the login reply that the client is waiting for.
        for (auto& c : Socket()->Connections())
            if (!c->Dead() && c->Client().ConnState == 1) c->Push(push.Bytes());
    }
    OnPoolEntry([&](tsql::Session& s) {
        const std::string rest = "," + rd::SqlQuoted(value) + ",getdate(),1)";
        try {
            s.Execute("insert into HistoryMessage(Receiver,Message,CreateTime,Msgtype) values(null" + rest);
        } catch (const tsql::Error&) {
            // A table made before receivers could be null keeps the row
            // with an empty receiver instead of losing it.
            s.Execute("insert into HistoryMessage(Receiver,Message,CreateTime,Msgtype) values(''" + rest);
        }
    });
}
