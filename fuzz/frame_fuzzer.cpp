// Reads any bytes as the data service reads a connection: a login message
// (its length checked), then frames of head L, L, command and body, each
// body taken apart by the reader of its command. A malformed message is
// refused with an exception (rd::WireError, a damaged zipped block), which
// the service answers as a failed request; nothing is read outside the
// bytes that came.
//
// With FUZZ_WRITE_SEEDS=<folder> in the environment, the target first writes
// one well-formed message of every request kind there, as seeds.
#include "remotedata/protocol/protocol.h"
#include "remotedata/transport/wire.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The int32 in front of the login text, then the text.
std::string LoginBytes(std::string_view text) {
    std::string out(4, '\0');
    auto n = static_cast<std::uint32_t>(text.size());
    for (int i = 0; i < 4; ++i) out[static_cast<size_t>(i)] = static_cast<char>(n >> (24 - 8 * i));
    return out + std::string(text);
}

void WriteSeeds(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    FileTrans file;
    file.Filesize = 5;
    file.Filename = "0123456789ABCDEF0123456789ABCDEF";
    file.Fileext = ".pdf";
    const std::string login = LoginBytes(rd::LoginMessage("admin", "0123456789ABCDEF"));
    const std::vector<std::string> frames = {
        rd::TextFrame(rd::kCmdExecSql, "update Stock set PQuantity=1 where StockID=1"),
        rd::TextFrame(rd::kCmdOpenDataSet, "select * from Stock"),
        rd::BareFrame(rd::kCmdKeepAlive),
        rd::BlobUpdateFrame("update Tbl_Files set Content=:blob where ID=1", std::string("\x00\x01\xff", 3)),
        rd::TextFrame(rd::kCmdNextId, rd::NextIdText("StockID", "Stock")),
        rd::BatchExecFrame({"insert into Stock(Pmodel) values('A')", "delete from Stock where Pmodel='B'"}),
        rd::UploadFrame(file, "hello"),
        rd::TextFrame(rd::kCmdRelayText, "admin,hello"),
        rd::TextFrame(rd::kCmdUpdateFile, "CorvaClient"),
    };
    int n = 0;
    for (const auto& frame : frames)
        std::ofstream(folder / ("seed" + std::to_string(n++)), std::ios::binary) << login << frame;
}

// The body of one frame after its command, through its command's reader.
void ReadBody(std::int32_t command, std::string_view fields) {
    switch (command) {
        case rd::kCmdBlobUpdate:
            rd::ParseBlobUpdateBody(fields);
            break;
        case rd::kCmdBatchExec:
            rd::ParseBatchExecBody(fields, std::uint64_t{1} << 20);
            break;
        case rd::kCmdUploadFile:
            rd::ParseUploadBody(fields);
            break;
        case rd::kCmdNextId:
            rd::ParseNextIdText(rd::ParseTextBody(fields));
            break;
        default:
            rd::ParseTextBody(fields);
            break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (const char* folder = std::getenv("FUZZ_WRITE_SEEDS")) WriteSeeds(folder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view in(reinterpret_cast<const char*>(data), size);
    try {
        if (in.size() < 4) return 0;
        std::int32_t loginLength = rd::CheckLoginLength(rd::GetInt32BE(in.data()));
        in.remove_prefix(4);
        if (in.size() < static_cast<size_t>(loginLength)) return 0;
        in.remove_prefix(static_cast<size_t>(loginLength));
        while (in.size() >= rd::kFrameHeadSize) {
            std::int32_t length = rd::CheckFrameLength(rd::GetInt32BE(in.data() + 4));
            in.remove_prefix(rd::kFrameHeadSize);
            if (in.size() < static_cast<size_t>(length)) return 0;
            std::string_view body = in.substr(0, static_cast<size_t>(length));
            in.remove_prefix(static_cast<size_t>(length));
            try {
                ReadBody(rd::GetInt32BE(body.data()), body.substr(4));
            } catch (const std::exception&) {
                // refused, as the service answers a request it cannot read
            }
        }
    } catch (const rd::WireError&) {
    }
    return 0;
}
