#pragma once
// Programs built here carry a version record in place of a version resource:
// a marker followed by the thirteen 32-bit words of Windows' fixed file
// information, little-endian (see corva_version_record in the build).
#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace platform {

using VersionRecordWords = std::array<std::uint32_t, 13>;

constexpr std::uint32_t kVersionRecordSignature = 0xFEEF04BDu;

// The record of the program or library file at path; nothing when the file
// does not exist or carries no record. A file that exists but cannot be read
// throws std::system_error.
std::optional<VersionRecordWords> ReadVersionRecord(const std::string& path);

}  // namespace platform
