#pragma once
// The outgoing connection of the remote-data client: frame heads, blocks
// and compressed transfers on top of the transport's synchronous writes and
// waiting reads. The protocol client derives from it.
#include "remotedata/transport/asio_client.h"
#include "remotedata/protocol/compressed_stream.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

class TSocketClient : public TAsioClient {
public:
    TSocketClient() = default;
    // Closes the link. C++ runs a base's constructor before and its
    // destructor after the descendant's, so the descendant calls OnCreate at
    // the end of its constructor and OnDestory at the start of its
    // destructor.
    ~TSocketClient() override;

    virtual void OnCreate() {}
    virtual void OnDestory() {}

    void SendAsioHead(int32_t Ilen);
    void SendHead(int32_t ICmd);
    int WriteBuff(const void* obj, int32_t Ilen);
    // Raw block: int32 size, then the bytes.
    int WriteStream(std::string_view Istream);
    // Zipped block; unless IisEnc the stream is compressed in place first.
    // Answers N, the block's byte count.
    int32_t SendZIpStream(std::string& IStream, bool IisEnc = false);
    // Reads a zipped block into IStream, decompressed. Raises
    // rd::CompressedStreamError (and leaves IStream as it was) for a block
    // above the limit, one cut short by a lost link, or damaged data.
    void GetZipStream(std::string& IStream);
    // Reads a zipped block and saves its content as the file (replacing
    // it); N <= 0 writes nothing. A file that cannot be written is deleted.
    // Answers the content's byte count.
    int64_t GetZipFile(const std::filesystem::path& IFileName);
    bool Connto(const std::string& IIP, uint16_t Iport);
    bool IsConnected() const { return FisConning; }

    // Largest zipped block accepted from the peer.
    void SetMaxZippedBlock(int64_t bytes) { maxBlock_ = bytes; }

    std::string FHost;
    std::string Facc;
    std::string Fpsd;
    uint16_t FPort = 0;

private:
    // Reads a zipped block into `block` (empty for N <= 0).
    void ReadZippedBlock(std::string& block);
    // The bytes of the last zipped block; its memory serves the next one.
    std::string zippedBlock_;
    int64_t maxBlock_ = static_cast<int64_t>(rd::kDefaultMaxOriginalLength);
};
