/*
 * Compares the program's version with the one in an XML feed and, when the feed's is higher,
 * downloads the listed files that differ, checks them and hands them to a separate updater
 * program. CheckUpdate wraps Run and turns its exceptions into a log line and Refused; Schedule
 * calls it from a thread that the destructor cancels or waits for. Run keeps a strict order: stage
 * the downloads, write up.cf, start the updater, then ask for the stop. The listed files
 * themselves are not overwritten here.
 */
#include "service/srv_client.h"

#include "service/file_store.h"
#include "remotedata/files/file_utils.h"
#include "service/http_fetch.h"
#include "remotedata/crypto/md5.h"
#include "platform/system/program_path.h"
#include "platform/system/version_record.h"
#include "platform/service/process.h"
#include "service/service_log.h"
#include "remotedata/text/text_codec.h"

#include "platform/text/ascii.h"

#include <pugixml.hpp>

#include <algorithm>
#include <fstream>
#include <vector>

namespace fs = std::filesystem;

namespace {

// One file entry of the feed. local and staged are the same relative path under two roots; size
// stays empty when the feed gives none, and then it is not compared.
struct FeedFile {
    std::string path;  // as the feed gives it
    std::string md5;
    std::optional<std::int64_t> size;
    fs::path local;   // the file it replaces
    fs::path staged;  // the downloaded copy
};

// The whole text must be a number: "12a" uses 2 of its 3 characters and gives 0, as do empty and
// out-of-range texts.
int NumberOrZero(const std::string& text) {
    try {
        std::size_t used = 0;
        int n = std::stoi(text, &used);
        return used == text.size() ? n : 0;
    } catch (...) {
        return 0;
    }
}

// A feed path names a file of the program folder: relative, no "..".
fs::path ConfinedPath(const fs::path& folder, std::string path) {
    // Backslashes are turned first, so that normalizing sees every step of the path: "a\..\..\b"
    // becomes "../b" and is refused.
    std::replace(path.begin(), path.end(), '\\', '/');
    fs::path rel = fs::path(path).lexically_normal();
    if (path.empty() || rel.is_absolute() || rel.has_root_name() || rel.empty() || *rel.begin() == ".." ||
        rel.filename().empty())
        throw std::runtime_error("the update feed names a file outside the program folder: " + path);
    fs::path full = svc::FileStore::Inside(folder, rel);
    if (full.empty()) throw std::runtime_error("the update feed names a file outside the program folder: " + path);
    return rel;
}

void Save(const fs::path& p, const std::string& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Flushing before the test brings out write errors still held in the buffer; the exception
    // then ends the update as Refused.
    if (!out.flush()) throw std::runtime_error("cannot write " + p.string());
}

}  // namespace

TSrvClient::TSrvClient(fs::path folder, std::string feedServer, svc::ServiceLog& log, std::function<void()> stopMe)
    : folder_(std::move(folder)), feedServer_(std::move(feedServer)), log_(log), stopMe_(std::move(stopMe)) {}

TSrvClient::~TSrvClient() {
    {
        // The flag changes under the mutex, so the waiting thread cannot miss it between testing
        // it and going to sleep. A check already running is not interrupted: the join below waits
        // for it, since it uses this object's members.
        std::lock_guard<std::mutex> lock(mutex_);
        cancelled_ = true;
    }
    cancel_.notify_all();
    if (thread_.joinable()) thread_.join();
}

// Call this at most once per object: assigning to a thread that is still joinable terminates the
// program.
void TSrvClient::Schedule(std::chrono::milliseconds delay) {
    thread_ = std::thread([this, delay] {
        std::unique_lock<std::mutex> lock(mutex_);
        // True means cancelled; false means the delay has passed and the check is due.
        if (cancel_.wait_for(lock, delay, [this] { return cancelled_; })) return;
        lock.unlock();
        CheckUpdate();
    });
}

int TSrvClient::ProgramVersion() {
    try {
        auto words = platform::ReadVersionRecord(platform::ProgramFilePath());
        if (!words) return 0;
        const std::uint32_t ms = (*words)[2], ls = (*words)[3];
        // The parts are joined as digits, not added: 1.2.3 gives 123. The fourth part, the low
        // half of ls, does not count.
        return NumberOrZero(std::to_string(ms >> 16) + std::to_string(ms & 0xffff) + std::to_string(ls >> 16));
    } catch (...) {
        return 0;
    }
}

TSrvClient::Outcome TSrvClient::CheckUpdate() {
    try {
        return Run();
    } catch (const std::exception& e) {
        log_.Mylog(e.what());
        return Outcome::Refused;
    }
}

TSrvClient::Outcome TSrvClient::Run() {
    std::string base = feedServer_;
    if (!base.empty() && base.back() != '/') base += '/';
    const auto feed = svc::HttpGet(base + "tools/corvaservice.xml", allowPlainHttp_);
    pugi::xml_document doc;
    if (!doc.load_buffer(feed.body.data(), feed.body.size(), pugi::parse_default, pugi::encoding_utf8))
        throw std::runtime_error("the update feed is not an XML document");
    pugi::xml_node root = doc.document_element();
    const int feedVersion = NumberOrZero(root.child("Version").text().as_string());
    const int own = ownVersion_ ? *ownVersion_ : ProgramVersion();
    // A feed without a readable Version counts as 0, which is never above what ProgramVersion
    // returns, so it ends here.
    if (own >= feedVersion) return Outcome::UpToDate;

    const std::string remote = root.child("RemoteLocation").text().as_string();
    // Beside the program "Tamblic" a folder cannot carry the same name.
    const fs::path updaterFolder = folder_ / kDownloadFolder;
    std::vector<FeedFile> files;
    for (pugi::xml_node n : root.child("Files").children()) {
        if (n.type() != pugi::node_element) continue;
        FeedFile f;
        f.path = n.child("Path").text().as_string();
        // Upper case, because the sums are compared as text further down.
        f.md5 = platform::AsciiUpper(n.child("MD5").text().as_string());
        // A Size element without text gives -1, which no download's size equals, so that file is
        // refused.
        if (n.child("Size")) f.size = n.child("Size").text().as_llong(-1);
        // Throws for a bad path before the staging folder is cleared or a file fetched, so one
        // such entry refuses the whole update.
        const fs::path rel = ConfinedPath(folder_, f.path);
        f.local = folder_ / rel;
        f.staged = updaterFolder / rel;
        files.push_back(f);
    }
    // Downloads go in the reverse order of the feed, as the list records.
    std::reverse(files.begin(), files.end());

    std::error_code ec;
    // Clears what an earlier run left, so that old downloads do not mix with the new ones.
    fs::remove_all(updaterFolder, ec);
    fs::create_directories(updaterFolder);
    std::vector<FeedFile> downloaded;
    for (const auto& f : files) {
        if (fs::exists(f.local) && FileMD5Hex(f.local.string()) == f.md5) continue;
        const auto got = svc::HttpGet(remote + f.path, allowPlainHttp_);
        const auto size = static_cast<std::int64_t>(got.body.size());
        // Nothing is replaced by a file that is not exactly what the feed lists.
        std::string fault;
        // A negative announced length is not compared. The first test that fails names the fault
        // in the log.
        if (got.announcedLength >= 0 && got.announcedLength != size)
            fault = "arrived incomplete";
        else if (f.size && *f.size != size)
            fault = "has the wrong size";
        else if (MD5DigestToHex(MD5OfBytes(got.body)) != f.md5)
            fault = "has the wrong MD5";
        if (!fault.empty()) {
            // One bad file discards the files already staged too, so the updater is never started
            // on part of an update.
            fs::remove_all(updaterFolder, ec);
            log_.Mylog("update refused: the download of " + f.path + " " + fault);
            return Outcome::Refused;
        }
        Save(f.staged, got.body);
        downloaded.push_back(f);
    }
    if (downloaded.empty()) {
        log_.Mylog("the update feed lists version " + std::to_string(feedVersion) +
                   ", but every file is current; nothing to replace");
        return Outcome::NothingDownloaded;
    }

    std::string list;
    for (const auto& f : downloaded) list += rd::AnsiFromUtf8(f.staged.string()) + "\r\n";
    {
        // Written only once all downloads have passed, with one staged path per line.
        std::ofstream out(folder_ / "up.cf", std::ios::binary | std::ios::trunc);
        out << list;
        if (!out.flush()) throw std::runtime_error("cannot write up.cf");
    }
    // The copy runs, so that the updater can replace its own program file.
    const fs::path updater = folder_ / updaterName_;
    const fs::path copy = folder_ / (updaterName_ + "1");
    if (fs::exists(updater)) fs::copy_file(updater, copy, fs::copy_options::overwrite_existing);
    if (!platform::StartDetached(copy.string(), updaterArgs_, folder_.string()))
        throw std::runtime_error("cannot start the service updater " + copy.string());
    // The stop comes last: if the updater does not start, the exception above leaves the service
    // running.
    if (stopMe_) stopMe_();
    return Outcome::UpdaterStarted;
}
