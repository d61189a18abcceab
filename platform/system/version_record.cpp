#include "platform/system/version_record.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <system_error>
#include <vector>

namespace platform {
namespace {

// Put together at run time so that this reader's own binary holds no copy of
// the marker that could be mistaken for a record.
std::string Marker() {
    std::string marker = "Corva";
    marker += "Version";
    marker += "\x1A\x1B\x1C\x1D";
    return marker;
}

std::uint32_t LittleEndianWord(const char* p) {
    auto b = [p](int i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(p[i])); };
    return b(0) | (b(1) << 8) | (b(2) << 16) | (b(3) << 24);
}

// The record whose marker starts at data[pos], when the signature follows it.
std::optional<VersionRecordWords> RecordAt(std::string_view data, std::size_t pos, std::size_t markerLength) {
    const std::size_t start = pos + markerLength;
    if (data.size() - start < sizeof(VersionRecordWords)) return std::nullopt;
    VersionRecordWords words{};
    for (std::size_t i = 0; i < words.size(); ++i) words[i] = LittleEndianWord(data.data() + start + i * 4);
    if (words[0] != kVersionRecordSignature) return std::nullopt;
    return words;
}

}  // namespace

std::optional<VersionRecordWords> ReadVersionRecord(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::system_error(errno ? errno : EACCES, std::generic_category(), "cannot read " + path);
    const std::string marker = Marker();
    const std::size_t keep = marker.size() + sizeof(VersionRecordWords) - 1;
    std::string window;
    std::vector<char> chunk(1 << 16);
    for (;;) {
        in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        const std::size_t got = static_cast<std::size_t>(in.gcount());
        if (got == 0 && !in.eof()) throw std::system_error(EIO, std::generic_category(), "cannot read " + path);
        window.append(chunk.data(), got);
        const bool last = got < chunk.size();
        // Records are only looked for where the whole of one could fit, except
        // at the end of the file.
        std::size_t searchEnd = last ? window.size() : window.size() - std::min(window.size(), keep);
        for (std::size_t pos = window.find(marker); pos != std::string::npos && pos < searchEnd;
             pos = window.find(marker, pos + 1)) {
            if (auto record = RecordAt(window, pos, marker.size())) return record;
        }
        if (last) return std::nullopt;
        window.erase(0, searchEnd);
    }
}

}  // namespace platform
