#include "rmodb_svr.h"

#include "data_model.h"
#include "remotedata/text/hex_text.h"
#include "result_packet.h"
#include "service_log.h"
#include "remotedata/protocol/protocol.h"
#include "sql_text.h"
#include "remotedata/text/text_codec.h"
#include "remotedata/text/sql_value.h"
#include "platform/text/ascii.h"

#include <algorithm>
#include <cctype>

namespace {

const char* const kNotHandled = "命令没有正常处理";
const char* const kFullWidthComma = "，";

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
                     unsigned poolThreads)
    : data_(dataModel), log_(log), files_(std::move(programFolder)) {
    pools_ = std::make_unique<TDbPoolsMM>([this] { return data_.Database(); });
    if (poolThreads == 0) poolThreads = std::max(8u, 2 * std::thread::hardware_concurrency());
    asyncPool_ = std::make_unique<svc::TaskPool>(poolThreads);
}

TRmodbSvr::~TRmodbSvr() {
    Shutdown();
    asyncPool_.reset();
}

void TRmodbSvr::WaitForRequestsInFlight() {
    std::unique_lock<std::mutex> lock(inflightMutex_);
    inflightDone_.wait(lock, [this] { return inflight_ == 0; });
}

void TRmodbSvr::OnThreadError(const std::shared_ptr<svc::Connection>&, const std::exception& e) {
    log_.Error(e.what());
}

svc::Reply TRmodbSvr::Failure(const std::string& message) {
    log_.Error(message);
    return svc::Reply::Failure(message);
}

bool TRmodbSvr::OnCheckLogin(const std::shared_ptr<svc::Connection>& conn, const std::string& text) {
    auto pieces = SplitLoginText(text);
    if (pieces.size() != 2) return false;
    if (!data_.CheckLogin(pieces[0], pieces[1], conn->PeerIP())) return false;
    conn->SetUsername(pieces[0]);
    return true;
}

void TRmodbSvr::OnDisConn(const std::shared_ptr<svc::Connection>& conn) {
    TCenterServer::OnDisConn(conn);
    const std::string user = conn->TakeUsername();
    if (!user.empty()) data_.UserLogOff(user);
}

bool TRmodbSvr::OnDataCase(const std::shared_ptr<svc::Connection>& conn, int command, std::string_view fields,
                           std::string& reply) {
    auto text = [fields] { return rd::Utf8FromAnsi(rd::ParseTextBody(fields)); };
    try {
        switch (command) {
        case 0:
            conn->Close();
            return false;
        case 1:
        case 2:
        case 1010:
        case 1011:
            return StartPooled(conn, command, text(), reply);
        case 6:
            reply = BlobUpdate(fields).Take();
            return false;
        case 7:
            reply = NextId(text()).Take();
            return false;
        case 110:
            reply = BatchExec(fields).Take();
            return false;
        case 1102:
            reply = svc::Reply::Failure(kNotHandled).Take();
            return false;
        case 1103:
            TransMsg(text());
            return false;
        case 1108:
        case 1109: {
            const std::string offer = text();
            SendMsg(ReceiverOf(offer), std::to_string(command) + kFullWidthComma + offer);
            return false;
        }
        case 1199:
            BroadCast(text());
            return false;
        case 1106:
            reply = files_.Upload(fields).Take();
            return false;
        case 1107:
            reply = files_.Download(text()).Take();
            return false;
        case 9997:
            reply = files_.DownloadUpdateFile(text()).Take();
            return false;
        case 9998:
            reply = files_.UpdateDescription().Take();
            return false;
        default:
            return false;  // the keep-alive and unknown commands get no reply
        }
    } catch (const std::exception& e) {
        // Commands that the client waits on get an answer, never silence.
        // The file commands answer with a bare status, so their failure is
        // the status 0; the relay commands have no reply at all.
        static const int kNoReply[] = {0, 1103, 1108, 1109, 1199};
        static const int kStatusOnly[] = {1106, 1107, 9997, 9998};
        if (std::find(std::begin(kStatusOnly), std::end(kStatusOnly), command) != std::end(kStatusOnly)) {
            log_.Error(e.what());
            svc::Reply refused;
            refused.Int32(0);
            reply = refused.Take();
        } else if (std::find(std::begin(kNoReply), std::end(kNoReply), command) == std::end(kNoReply)) {
            reply = Failure(e.what()).Take();
        } else {
            log_.Error(e.what());
        }
        return false;
    }
}

bool TRmodbSvr::StartPooled(const std::shared_ptr<svc::Connection>& conn, int command, const std::string& sql,
                            std::string& reply) {
    Tdbpool* entry = nullptr;
    try {
        entry = &pools_->GetAnPools();
    } catch (const std::exception& e) {
        reply = Failure(e.what()).Take();
        return false;
    }
    entry->IcmdKind = command;
    entry->IParam = sql;
    {
        std::lock_guard<std::mutex> lock(inflightMutex_);
        ++inflight_;
    }
    asyncPool_->Post([this, conn, entry] { RunPooledCommand(conn, *entry); });
    return true;
}

void TRmodbSvr::RunPooledCommand(const std::shared_ptr<svc::Connection>& conn, Tdbpool& entry) {
    svc::Reply reply;
    tsql::Session& s = *entry.FConner;
    try {
        switch (entry.IcmdKind) {
        case 1:
            s.Execute(entry.IParam);
            reply.Int32(1);
            break;
        case 2:
        case 1011:
        {
            // One buffer per pool thread: a large result reuses the memory of
            // the last one instead of faulting in fresh pages.
            thread_local std::string packet;
            svc::EncodeResultPacket(s.Query(entry.IParam), packet);
            reply.Int32(1).ZipBlock(packet);
        }
            break;
        case 1010:
            if (s.InTransaction()) throw std::runtime_error("The connection is inside a transaction.");
            s.RunInTransaction([&](tsql::Session& t) { t.Execute(entry.IParam); });
            reply.Int32(1);
            break;
        }
    } catch (const std::exception& e) {
        reply = Failure(e.what());
    }
    // No client may keep the write lock past its own request.
    if (s.InTransaction()) {
        try {
            s.Rollback();
        } catch (...) {
        }
        reply = Failure("The transaction left open by the statement was rolled back.");
    }
    // Free before the reply leaves: the client's next request may then take
    // this entry again instead of a new one.
    pools_->Release(entry);
    conn->FinishRequest(reply.Take());
    std::lock_guard<std::mutex> lock(inflightMutex_);
    if (--inflight_ == 0) inflightDone_.notify_all();
}

svc::Reply TRmodbSvr::BlobUpdate(std::string_view fields) {
    auto request = rd::ParseBlobUpdateBody(fields);
    const std::string sql = rd::Utf8FromAnsi(request.sql);
    data_.Use([&](tsql::Session& s) { s.Execute(WithBlobLiteral(sql, request.blob)); });
    return svc::Reply::Status(1);
}

svc::Reply TRmodbSvr::NextId(const std::string& text) {
    auto bar = text.find('|');
    std::string field = std::string(platform::TrimBlank(bar == std::string::npos ? text : text.substr(0, bar)));
    std::string table = std::string(platform::TrimBlank(bar == std::string::npos ? std::string() : text.substr(bar + 1)));
    if (!svc::IsPlainIdentifier(field) || !svc::IsPlainIdentifier(table))
        return Failure("The next id needs a plain field and table name: " + text);
    const std::string key = platform::AsciiLower(table);
    std::lock_guard<std::mutex> lock(Flock);
    auto cached = Fidlst.find(key);
    const std::string useField = cached == Fidlst.end() ? field : cached->second.Field;
    std::int64_t max = 0;
    data_.Use([&](tsql::Session& s) {
        auto rs = s.Query("select max(" + useField + ") as maxid from " + key);
        if (!rs.rows.empty() && !rs.rows[0].empty() && !rs.rows[0][0].IsNull())
            max = static_cast<std::int64_t>(rs.rows[0][0].ToDouble());
    });
    // Rows inserted by other means since the last call are seen here, so an
    // id that a row already has is never handed out.
    std::int64_t last = cached == Fidlst.end() ? 0 : cached->second.Id;
    std::int64_t id = std::max(max, last) + 1;
    if (id > INT32_MAX) return Failure("The next id of " + table + " does not fit in an integer.");
    Tider& t = Fidlst[key];
    t.Tablename = key;
    t.Field = useField;
    t.Id = static_cast<int>(id);
    svc::Reply ok;
    ok.Int32(1).Int32(t.Id);
    return ok;
}

svc::Reply TRmodbSvr::BatchExec(std::string_view fields) {
    std::vector<std::string> lines;
    // A batch that unpacks to more than this is no batch of the clients but
    // a way to make the service take all its memory.
    constexpr std::uint64_t kMaxBatchText = std::uint64_t{64} << 20;
    for (auto& line : rd::ParseBatchExecBody(fields, kMaxBatchText))
        if (!platform::TrimBlank(line).empty()) lines.push_back(rd::Utf8FromAnsi(line));
    if (lines.empty()) return svc::Reply::Status(1);
    data_.Use([&](tsql::Session& s) {
        s.RunInTransaction([&](tsql::Session& t) {
            for (const auto& line : lines) t.Execute(line);
        });
    });
    return svc::Reply::Status(1);
}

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
    const bool pushed = SendMsg(receiver, std::string("2103") + kFullWidthComma + value);
    data_.Use([&](tsql::Session& s) {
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
    if (Socket()) {
        // Only connections whose login has been answered: a push must not
        // land before the login reply that the client is waiting for.
        for (auto& c : Socket()->Connections())
            if (!c->Dead() && c->Client().ConnState == 1) c->Push(push.Bytes());
    }
    data_.Use([&](tsql::Session& s) {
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
