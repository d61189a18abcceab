#pragma once
// The 48-byte record in front of an uploaded file: 64-bit size (little
// endian), the MD5 of the content as 32 hexadecimal digits, the extension
// with its dot (at most 5 characters), one spare byte.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

struct FileTrans {
    static constexpr std::size_t kSize = 48;
    static constexpr std::size_t kMaxNameLength = 32;
    static constexpr std::size_t kMaxExtLength = 5;

    uint64_t Filesize = 0;
    std::string Filename;  // MD5 of the bytes, upper-case hexadecimal
    std::string Fileext;   // ".pdf"; longer extensions are cut to 5

    // Raises rd::WireError for a name that is not at most 32 hexadecimal
    // digits; the extension is cut to 5 characters.
    std::array<char, kSize> Encode() const;
    // Raises rd::WireError for a record whose lengths are out of range or
    // whose name or extension could leave the file store's folder.
    static FileTrans Decode(std::string_view record);
};
