#include "file_store.h"

#include "ini_file.h"
#include "text_codec.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <vector>

namespace fs = std::filesystem;

namespace svc {
namespace {

std::string Trim(std::string s) {
    auto b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

std::uint64_t LittleEndian64(const std::string& b) {
    std::uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[i]);
    return v;
}

// A counted field of the upload record: length byte, then up to `max` bytes.
std::string RecordField(const std::string& record, std::size_t at, std::size_t max) {
    std::size_t n = std::min<std::size_t>(static_cast<unsigned char>(record[at]), max);
    return rd::Utf8FromAnsi(record.substr(at + 1, n));
}

bool PlainFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find_first_of("\\/:") == std::string::npos &&
           name.find('\0') == std::string::npos;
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
        if (e.is_directory()) folders.push_back(e);
        else files.push_back(e);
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

Reply FileStore::Upload(RequestBody& body) {
    const std::string record = body.Bytes(48);
    const std::uint64_t size = LittleEndian64(record);
    const std::string name = Trim(RecordField(record, 8, 32) + RecordField(record, 41, 5));
    Reply refused;
    refused.Int32(0);
    // A refused upload's bytes are part of its frame, which the reader skips
    // whole, so the next request is read from its own head.
    std::error_code ec;
    fs::create_directories(SharedFolder(), ec);
    if (!fs::is_directory(SharedFolder())) return refused;
    if (!PlainFileName(name)) return refused;
    if (size > static_cast<std::uint64_t>(kUploadLimit) || size > body.Remaining()) return refused;
    const std::string content = body.Bytes(static_cast<std::size_t>(size));
    // Written beside and renamed over, so a failed write leaves the old file.
    const fs::path target = SharedFolder() / name;
    const fs::path part = SharedFolder() / (name + ".part");
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out.write(content.data(), static_cast<std::streamsize>(content.size()));
        if (!out.flush()) {
            fs::remove(part, ec);
            throw std::runtime_error("cannot write the shared file " + name);
        }
    }
    fs::rename(part, target);
    Reply stored;
    stored.Int32(1);
    return stored;
}

Reply FileStore::SendFile(const fs::path& path) {
    Reply r;
    if (path.empty() || !fs::is_regular_file(path)) return r.Int32(0), r;
    std::string content = ReadWhole(path);
    r.Int32(1).ZipBlock(content);
    return r;
}

Reply FileStore::Download(const std::string& name) { return SendFile(Inside(SharedFolder(), name)); }

fs::path FileStore::UpdateFolder() const {
    std::string sub = "update";
    if (fs::exists(folder_ / "update.ini")) sub = IniFile(folder_ / "update.ini").Read("info", "filepath", "update");
    std::replace(sub.begin(), sub.end(), '\\', '/');
    return folder_ / fs::path(sub).relative_path();
}

Reply FileStore::DownloadUpdateFile(const std::string& path) {
    std::string p = path;
    return SendFile(Inside(UpdateFolder(), p));
}

Reply FileStore::UpdateDescription() {
    Reply r;
    const fs::path ini = folder_ / "update.ini";
    if (!fs::exists(ini)) return r.Int32(0), r;
    IniFile info(ini);
    std::string list;
    const fs::path updates = UpdateFolder();
    std::error_code ec;
    if (fs::is_directory(updates, ec)) ListFiles(updates, list);
    std::string programFolder = folder_.string();
    if (programFolder.empty() || programFolder.back() != '/') programFolder += '/';
    r.Int32(1)
        .Int32(info.ReadInt("info", "ver", 0))
        .Int32(info.ReadInt("info", "isfrce", 1))
        .Text(programFolder)
        .Text(info.Read("info", "hint", "无"))
        .Text(list);
    return r;
}

}  // namespace svc
