/*
 * Names the machine by host name and adapter address, turning failures into empty text so callers
 * need no exception handling.
 */
#include "remotedata/text/machine_text.h"

#include "remotedata/text/hex_text.h"
#include "platform/system/machine_identity.h"

std::string GetComputerNameText() {
    try {
        return platform::HostName();
    } catch (...) {
        return {};
    }
}

std::string GetMacAddressText() {
    try {
        const auto address = platform::IdentifyingAdapterAddress();
        // No adapter found looks the same as an error.
        if (!address) return {};
        return rd::HexFromBytes(std::string_view(reinterpret_cast<const char*>(address->data()), address->size()));
    } catch (...) {
        return {};
    }
}
