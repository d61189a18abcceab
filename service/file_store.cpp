#include "service/file_store.h"

#include "remotedata/files/cfger.h"
#include "remotedata/protocol/protocol.h"
#include "remotedata/text/text_codec.h"
#include "platform/text/ascii.h"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <sstream>
#include <vector>

namespace fs = std::filesystem;

namespace svc {
namespace {

bool PlainFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find_first_of("\\/:") == std::string::npos &&
           name.find('\0') == std::string::npos;
}

// A name the system would cut at its NUL byte names another file than the
// client asked for.
bool UsableNameText(const std::string& name) {
    return !name.empty() && name.find('\0') == std::string::npos;
}

std::string ReadWhole(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + p.string());
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void ListFiles(const fs::path& folder, std::string& out) {
    std::vector<fs::directory_entry> files, folders;
    for (const auto& e : fs::directory_iterator(folder)) {
        if (e.is_directory())
            folders.push_back(e);
        else
            files.push_back(e);
    }
    for (const auto& f : files) {
        std::string name = f.path().filename().string();
        if (name.size() >= 4 && name.compare(name.size() - 4, 4, ".lnk") == 0) continue;
        out += f.path().string() + "|";
    }
    for (const auto& d : folders) ListFiles(d.path(), out);
}

}  // namespace

fs::path FileStore::Inside(const fs::path& folder, const fs::path& candidate) {
    std::error_code ec;
    fs::path base = fs::weakly_canonical(folder, ec);
    if (ec) return {};
    fs::path full = fs::weakly_canonical(candidate.is_absolute() ? candidate : folder / candidate, ec);
    if (ec) return {};
    auto [b, f] = std::mismatch(base.begin(), base.end(), full.begin(), full.end());
    if (b != base.end() || f == full.end()) return {};
    return full;
}

Reply FileStore::Upload(std::string_view fields) {
    const Reply refused = Reply::Status(0);
    // The upload's bytes are part of its frame, which the connection skips
    // whole, so a refused upload leaves the next request readable.
    rd::UploadRequest request;
    try {
        request = rd::ParseUploadBody(fields);
    } catch (const rd::WireError&) {
        return refused;
    }
    // An extension alone is no name ("Files/.txt").
    if (platform::TrimBlank(request.record.Filename).empty()) return refused;
    const std::string name =
        std::string(platform::TrimBlank(rd::Utf8FromAnsi(request.record.Filename + request.record.Fileext)));
    if (!PlainFileName(name)) return refused;
    if (request.record.Filesize > static_cast<std::uint64_t>(kUploadLimit)) return refused;
    std::error_code ec;
    fs::create_directories(SharedFolder(), ec);
    if (!fs::is_directory(SharedFolder())) return refused;
    const std::string_view content = request.content;
    // Written beside and renamed over, so a failed write leaves the old file;
    // each upload writes a file of its own, so that two uploads of one name at
    // once each store a whole file and the last one stays.
    static std::atomic<std::uint64_t> uploads{0};
    const fs::path target = SharedFolder() / name;
    const fs::path part = SharedFolder() / (name + "." + std::to_string(++uploads) + ".part");
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out.write(content.data(), static_cast<std::streamsize>(content.size()));
        if (!out.flush()) {
            fs::remove(part, ec);
            throw std::runtime_error("cannot write the shared file " + name);
        }
    }
    fs::rename(part, target, ec);
    if (ec) {
        fs::remove(part, ec);
        throw std::runtime_error("cannot store the shared file " + name);
    }
    return Reply::Status(1);
}

Reply FileStore::SendFile(const fs::path& path) {
    if (path.empty() || !fs::is_regular_file(path)) return Reply::Status(0);
    Reply r;
    std::string content = ReadWhole(path);
    r.Int32(1).ZipBlock(content);
    return r;
}

Reply FileStore::Download(const std::string& name) {
    if (!UsableNameText(name)) return Reply::Status(0);
    return SendFile(Inside(SharedFolder(), name));
}

fs::path FileStore::UpdateFolder() const {
    const fs::path standard = folder_ / kDefaultUpdateFolder;
    if (!fs::exists(folder_ / "update.ini")) return standard;
    TCFGer ini((folder_ / "update.ini").string());
    ini.SetSecton("info");
    std::string sub = ini.ReadString("filepath", kDefaultUpdateFolder);
    std::replace(sub.begin(), sub.end(), '\\', '/');
    const fs::path chosen = (folder_ / fs::path(sub).relative_path()).lexically_normal();
    // The update commands hand out whatever lies in the folder: a value that
    // names the service folder itself, leaves it, or names its database
    // folder would put sys.ini, the database, the backups and the logs
    // within a client's reach.
    const fs::path rel = chosen.lexically_relative(folder_.lexically_normal());
    if (rel.empty() || rel == "." || *rel.begin() == ".." || *rel.begin() == "corvadata") return standard;
    return chosen;
}

Reply FileStore::DownloadUpdateFile(const std::string& path) {
    if (!UsableNameText(path)) return Reply::Status(0);
    return SendFile(Inside(UpdateFolder(), path));
}

Reply FileStore::UpdateDescription() {
    const fs::path ini = folder_ / "update.ini";
    if (!fs::exists(ini)) return Reply::Status(0);
    Reply r;
    TCFGer info(ini.string());
    info.SetSecton("info");
    std::string list;
    const fs::path updates = UpdateFolder();
    std::error_code ec;
    if (fs::is_directory(updates, ec)) ListFiles(updates, list);
    std::string programFolder = folder_.string();
    if (programFolder.empty() || programFolder.back() != '/') programFolder += '/';
    r.Int32(1)
        .Int32(info.Readint("ver", 0))
        .Int32(info.Readint("isfrce", 1))
        .Text(programFolder)
        .Text(info.ReadString("hint", "无"))
        .Text(list);
    return r;
}

}  // namespace svc
