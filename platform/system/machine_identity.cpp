/*
 * Reads the machine's short host name and settles on one network adapter whose address can stand
 * for the machine. IdentifyingAdapterAddress runs the whole path: ListNetworkAdapters builds a
 * record per sysfs folder from the first lines of its small files, then ChooseIdentifyingAdapter
 * ranks those records. Nothing is cached, so a later call reads the files again.
 */
#include "platform/system/machine_identity.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <tuple>

namespace platform {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string, which fails the address parse and matches
// neither constant below.
std::string FirstLine(const fs::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "aa:bb:cc:dd:ee:ff" as sysfs writes it.
std::optional<HardwareAddress> ParseHardwareAddress(const std::string& text) {
    if (text.size() != 17) return std::nullopt;
    HardwareAddress address{};
    // Byte i sits at characters 3i and 3i+1, its colon at 3i+2. In "54:e1:..." byte 1 reads 'e'
    // and '1' at 3 and 4: 14 * 16 + 1 = 225. The last byte has no colon after it.
    for (std::size_t i = 0; i < address.size(); ++i) {
        int high = HexValue(text[i * 3]);
        int low = HexValue(text[i * 3 + 1]);
        if (high < 0 || low < 0 || (i < 5 && text[i * 3 + 2] != ':')) return std::nullopt;
        address[i] = static_cast<std::uint8_t>(high * 16 + low);
    }
    return address;
}

bool IsZero(const HardwareAddress& address) {
    return std::all_of(address.begin(), address.end(), [](std::uint8_t b) { return b == 0; });
}

constexpr const char* kLoopbackType = "772";       // ARPHRD_LOOPBACK
constexpr const char* kPermanentAssignment = "0";  // NET_ADDR_PERM

}  // namespace

std::string HostName() {
    // Zeroed and one byte longer than the call may fill, so even a cut name ends in a null.
    char buffer[HOST_NAME_MAX + 1] = {};
    if (gethostname(buffer, sizeof buffer - 1) != 0) return {};
    std::string name(buffer);
    return name.substr(0, name.find('.'));
}

std::vector<NetworkAdapter> ListNetworkAdapters(const std::string& classNetDir) {
    std::vector<NetworkAdapter> adapters;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(classNetDir, ec)) {
        const fs::path dir = entry.path();
        auto address = ParseHardwareAddress(FirstLine(dir / "address"));
        if (!address) continue;
        NetworkAdapter adapter;
        adapter.name = dir.filename().string();
        adapter.address = *address;
        adapter.hasDevice = fs::exists(dir / "device", ec);
        adapter.permanentAddress = FirstLine(dir / "addr_assign_type") == kPermanentAssignment;
        adapter.loopback = adapter.name == "lo" || FirstLine(dir / "type") == kLoopbackType;
        adapters.push_back(std::move(adapter));
    }
    return adapters;
}

std::optional<NetworkAdapter> ChooseIdentifyingAdapter(const std::vector<NetworkAdapter>& adapters) {
    const NetworkAdapter* best = nullptr;
    // false sorts before true, so the flags are negated to put the preferred adapters first.
    // (false, false, "enp0s31f6") beats (false, false, "wlp2s0") by name, and both beat (false,
    // true, "enx001").
    auto rank = [](const NetworkAdapter& a) { return std::make_tuple(!a.hasDevice, !a.permanentAddress, a.name); };
    for (const auto& adapter : adapters) {
        if (adapter.loopback || IsZero(adapter.address)) continue;
        if (!best || rank(adapter) < rank(*best)) best = &adapter;
    }
    if (!best) return std::nullopt;
    return *best;
}

std::optional<HardwareAddress> IdentifyingAdapterAddress() {
    auto adapter = ChooseIdentifyingAdapter(ListNetworkAdapters());
    if (!adapter) return std::nullopt;
    return adapter->address;
}

}  // namespace platform
