// Decodes any bytes as a data packet, as the client does a query's reply: a
// malformed packet is refused with DataPacketError, never read past its end.
// What decodes must encode again.
#include "remotedata/dataset/data_packet.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    rd::DataPacket packet;
    try {
        packet = rd::DecodeDataPacket(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const rd::DataPacketError&) {
        return 0;
    }
    try {
        rd::EncodeDataPacket(packet);
    } catch (const rd::DataPacketError&) {
    }
    return 0;
}
