#pragma once
// Names that identify this machine: its host name and the hardware address of
// one network adapter, chosen so that the same adapter wins at every start.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

using HardwareAddress = std::array<std::uint8_t, 6>;

// The short host name (up to the first dot); empty when it cannot be read.
std::string HostName();

struct NetworkAdapter {
    std::string name;
    HardwareAddress address{};
    bool hasDevice = false;         // backed by hardware, not a bridge or tunnel
    bool permanentAddress = false;  // burnt-in, not random or set by software
    bool loopback = false;
};

// The adapters listed under a sysfs class/net folder (the real one by default).
// Entries that cannot be read or have no six-byte address are left out.
std::vector<NetworkAdapter> ListNetworkAdapters(const std::string& classNetDir = "/sys/class/net");

// The adapter whose address identifies the machine: hardware adapters before
// virtual ones, burnt-in addresses before software ones, then by name, so the
// choice does not depend on the order the kernel lists them in. Loopback and
// all-zero addresses never count.
std::optional<NetworkAdapter> ChooseIdentifyingAdapter(const std::vector<NetworkAdapter>& adapters);

std::optional<HardwareAddress> IdentifyingAdapterAddress();

}  // namespace platform
