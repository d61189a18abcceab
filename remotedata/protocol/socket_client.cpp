/*
 * Frames what the client sends and reads back what the peer answers, over the transport's blocking
 * writes and reads. Blocks carry an int32 size ahead of their bytes; zipped ones hold a compressed
 * stream. Both zipped readers go through ReadZippedBlock, which checks the size before it reads
 * the content.
 */
#include "remotedata/protocol/socket_client.h"

#include "remotedata/transport/wire.h"

#include <fstream>

TSocketClient::~TSocketClient() {
    CloseConn();
}

void TSocketClient::SendAsioHead(int32_t Ilen) {
    Writeinteger(Ilen);
    Writeinteger(Ilen);
}

void TSocketClient::SendHead(int32_t ICmd) {
    Writeinteger(ICmd);
}

int TSocketClient::WriteBuff(const void* obj, int32_t Ilen) {
    return Write(obj, Ilen);
}

int TSocketClient::WriteStream(std::string_view Istream) {
    return Write(rd::ByteWriter().Block(Istream).Data());
}

int32_t TSocketClient::SendZIpStream(std::string& IStream, bool IisEnc) {
    // Compression replaces the caller's text, so the count returned below is that of the bytes
    // sent.
    if (!IisEnc) CompressStreamInPlace(IStream);
    Write(rd::ByteWriter().Block(IStream).Data());
    return static_cast<int32_t>(IStream.size());
}

void TSocketClient::ReadZippedBlock(std::string& block) {
    block.clear();
    int32_t n = Readinteger();
    if (n <= 0) return;
    // The peer chose this size, so it is checked before the read makes room for that many bytes.
    if (n > maxBlock_) {
        // The rest of the block cannot be skipped sensibly: the link ends.
        CloseConn();
        throw rd::CompressedStreamError("a compressed block of " + std::to_string(n) + " bytes is above the " +
                                        std::to_string(maxBlock_) + " accepted");
    }
    if (!ReadAppend(block, n))
        throw rd::CompressedStreamError("the link went down after " + std::to_string(block.size()) + " of " +
                                        std::to_string(n) + " bytes of a compressed block");
}

void TSocketClient::GetZipStream(std::string& IStream) {
    // The block lands in the member buffer, so IStream changes only once decoding has succeeded.
    ReadZippedBlock(zippedBlock_);
    rd::DecompressInto(zippedBlock_, IStream);
}

int64_t TSocketClient::GetZipFile(const std::filesystem::path& IFileName) {
    std::string content;
    ReadZippedBlock(content);
    if (content.empty()) return 0;
    // Decoding comes before the file is opened: damaged data raises here and an existing file
    // keeps its content.
    DecompressStreamInPlace(content);
    std::ofstream out(IFileName, std::ios::binary | std::ios::trunc);
    if (out) out.write(content.data(), static_cast<std::streamsize>(content.size()));
    if (!out || !out.flush()) {
        // Closed first, because Windows refuses to delete a file that is still open.
        out.close();
        std::error_code ignored;
        std::filesystem::remove(IFileName, ignored);
    }
    return static_cast<int64_t>(content.size());
}

bool TSocketClient::Connto(const std::string& IIP, uint16_t Iport) {
    FHost = IIP;
    FPort = Iport;
    return ConnToSvr(IIP, Iport);
}
