/*
 * Converts between FileTrans and its fixed 48-byte record. Encode refuses a name that is not
 * hexadecimal, while Decode takes any plain name but checks lengths and characters, since a file
 * is stored under these fields. Both raise rd::WireError instead of returning a partial result.
 */
#include "remotedata/protocol/file_trans.h"

#include "remotedata/transport/wire.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

// An empty name passes, as there is no character to refuse.
bool IsHexName(std::string_view name) {
    return std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isxdigit(c) != 0; });
}

// The service names the stored file after these fields, so nothing in them
// may climb out of its folder or end the name early. Clients put the MD5 of
// the content in the name, but any plain name is a name.
bool IsPlainNamePart(std::string_view name) {
    return std::none_of(name.begin(), name.end(),
                        [](char c) { return c == '/' || c == '\\' || c == ':' || c == '\0'; });
}

// Empty and ".pdf" pass; "pdf", ".", "..a" and ".a/b" are refused.
bool IsSafeExtension(std::string_view ext) {
    if (ext.empty()) return true;
    if (ext.front() != '.' || ext == "." || ext.find("..") != std::string_view::npos) return false;
    return IsPlainNamePart(ext);
}

}  // namespace

std::array<char, FileTrans::kSize> FileTrans::Encode() const {
    if (Filename.size() > kMaxNameLength || !IsHexName(Filename))
        throw rd::WireError("file record: the name must be at most 32 hexadecimal digits, got \"" + Filename + "\"");
    // ".jpeg" fits whole, while ".xlsxm" becomes ".xlsx".
    std::string ext = Fileext.substr(0, kMaxExtLength);
    // Zero-filled, so the unused tail of each field and the spare byte 47 have fixed values. The
    // name's length is at 8 with its text from 9, the extension's at 41 with its text from 42.
    std::array<char, kSize> record{};
    for (int i = 0; i < 8; ++i) record[i] = static_cast<char>(Filesize >> (8 * i));
    record[8] = static_cast<char>(Filename.size());
    std::memcpy(record.data() + 9, Filename.data(), Filename.size());
    record[41] = static_cast<char>(ext.size());
    std::memcpy(record.data() + 42, ext.data(), ext.size());
    return record;
}

FileTrans FileTrans::Decode(std::string_view record) {
    if (record.size() != kSize)
        throw rd::WireError("file record: " + std::to_string(record.size()) + " bytes instead of 48");
    FileTrans trans;
    trans.Filesize = rd::GetUInt64LE(record.data());
    // Read as unsigned, so a byte of 200 counts as 200 and not as -56 where char is signed.
    auto nameLength = static_cast<unsigned char>(record[8]);
    auto extLength = static_cast<unsigned char>(record[41]);
    if (nameLength > kMaxNameLength)
        throw rd::WireError("file record: name length " + std::to_string(nameLength) + " above 32");
    if (extLength > kMaxExtLength)
        throw rd::WireError("file record: extension length " + std::to_string(extLength) + " above 5");
    trans.Filename.assign(record.substr(9, nameLength));
    trans.Fileext.assign(record.substr(42, extLength));
    if (!IsPlainNamePart(trans.Filename))
        throw rd::WireError("file record: the name \"" + trans.Filename + "\" is not a plain file name");
    if (!IsSafeExtension(trans.Fileext))
        throw rd::WireError("file record: the extension \"" + trans.Fileext + "\" is not a plain extension");
    return trans;
}
