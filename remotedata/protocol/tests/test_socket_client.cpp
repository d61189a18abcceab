/*
 * Drives TSocketClient over a real loopback connection whose other end is a bare peer writing raw
 * bytes. Integers travel as four bytes, high byte first, and blocks carry such an integer as their
 * length. The fixture starts the transport core, connects the client and accepts on the peer, in
 * that order. Its hand-moved clock lets the read timeout expire without real waiting. One table of
 * compressed blocks feeds both the in-memory and the file reader, so the two are held to the same
 * outcomes.
 */
#include "remotedata/protocol/socket_client.h"

#include "remotedata/transport/asio_svr.h"
#include "testing/loopback.h"
#include "remotedata/transport/wire.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <future>

namespace {

using rdtest::WaitUntil;

// The client's side against a plain TCP peer, so the peer writes exactly
// the bytes a case needs, cut where the case needs.
class OutgoingLink : public ::testing::Test {
protected:
    void SetUp() override {
        // The core runs before the client exists, since the client is not handed one and needs it
        // to connect. TearDown releases them in the reverse order.
        core = std::make_unique<TAsioSvr>(1, clock);
        core->StartSvr(0, "tcp");
        client = std::make_unique<TSocketClient>();
        ASSERT_TRUE(client->Connto("127.0.0.1", peer.Port()));
        peer.Accept();
    }
    void TearDown() override {
        client.reset();
        core.reset();
    }
    // Keeps moving the clock until the read gives up; whenever the reader
    // took its start tick, one step later it is more than 30000 ms old.
    template <class T>
    T DriveClockUntilReady(std::future<T>& result) {
        while (result.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready) clock->Advance(30001);
        return result.get();
    }

    std::shared_ptr<rd::ManualTickClock> clock = std::make_shared<rd::ManualTickClock>();
    std::unique_ptr<TAsioSvr> core;
    rdtest::PlainPeer peer;
    std::unique_ptr<TSocketClient> client;
};

TEST_F(OutgoingLink, IntegerInSeveralSegmentsIsReadAsOne) {
    peer.Write(std::string("\x00\x00", 2));
    // Waiting for the first half ensures it arrives alone; otherwise both writes could merge into
    // one segment. The lengths passed to std::string keep the zero bytes.
    ASSERT_TRUE(WaitUntil([&] { return client->ReceiveLength() == 2; }));
    peer.Write(std::string("\x03\xE9", 2));
    // 00 00 03 E9 is 3 * 256 + 233 = 1001.
    EXPECT_EQ(client->Readinteger(), 1001);
    EXPECT_EQ(client->ReceiveLength(), 0);
}

TEST_F(OutgoingLink, WaitWithTwoBytesTimesOutAndClosesTheLink) {
    peer.Write(std::string("\x00\x00", 2));
    ASSERT_TRUE(WaitUntil([&] { return client->ReceiveLength() == 2; }));
    // The read blocks until its timeout, so it runs on a second thread while this one moves the
    // clock.
    auto result = std::async(std::launch::async, [&] { return client->Readinteger(); });
    EXPECT_EQ(DriveClockUntilReady(result), -1);
    EXPECT_FALSE(client->IsConnected());
    EXPECT_EQ(client->Socketptr, 0);
    EXPECT_EQ(client->Socket->GetCanUseSize(), 2u);  // not taken as an integer
}

TEST_F(OutgoingLink, LargeBlockFollowedByAnIntegerArrivesWhole) {
    std::string block(8 << 20, '\0');
    // The pattern repeats after 251 bytes, a length that fits no power-of-two buffer, so a lost or
    // repeated chunk changes the content.
    for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>((i * 131) % 251);
    // Eight megabytes may not fit the socket buffers; writing on the same thread could wait
    // forever for a read that has not begun.
    std::thread writer([&] { peer.Write(block + std::string("\0\0\0\x07", 4)); });
    EXPECT_EQ(client->ReadStr(static_cast<int32_t>(block.size())), block);
    EXPECT_EQ(client->Readinteger(), 7);
    writer.join();
}

TEST_F(OutgoingLink, ReadsEndWhenThePeerCloses) {
    peer.Write("abc");
    ASSERT_TRUE(WaitUntil([&] { return client->ReceiveLength() == 3; }));
    peer.Close();
    char out[8];
    // Three bytes have arrived, and the three reads ask for 8, 4 and 4, so none can be met. They
    // must end with their failure value instead of waiting.
    EXPECT_EQ(client->ReadBuffer(out, 8), -1);
    EXPECT_EQ(client->ReadStr(4), "");
    EXPECT_EQ(client->Readinteger(), -1);
    EXPECT_EQ(client->ReceiveLength(), -1);
    EXPECT_EQ(client->Write(std::string_view("x")), -1);
}

TEST_F(OutgoingLink, FrameHeadAndBlocksGoOutAsTheirBytes) {
    client->SendAsioHead(16);
    client->SendHead(1);
    client->WriteStream("select 1");
    std::string stream = "abc";
    int32_t n = client->SendZIpStream(stream);
    // The length 16 goes out twice, then command 1, then the text length 8 and the text: 4 + 4 + 4
    // + 4 + 8 = 24 bytes. The 16 covers what follows it: command, text length and text.
    std::string expected("\0\0\0\x10\0\0\0\x10\0\0\0\x01\0\0\0\x08select 1", 24);
    EXPECT_EQ(peer.Read(expected.size()), expected);
    // The result of SendZIpStream is the compressed size, the same number that precedes the data.
    EXPECT_EQ(rd::GetInt32BE(peer.Read(4).data()), n);
    EXPECT_EQ(rd::DecompressBytes(peer.Read(static_cast<std::size_t>(n))), "abc");
}

struct BlockCase {
    const char* name;
    std::string peerBytes;
    bool closeAfter;
    bool raises;
    std::string content;
};

std::string ZippedBlock(std::string_view stream) {
    return rd::ByteWriter().Block(stream).Take();
}

std::string DamagedStream() {
    std::string stream = rd::CompressBytes("hello, hello, hello");
    // Changes one byte but not the length, so the block arrives whole and the damage can be
    // noticed only while decompressing.
    stream[stream.size() - 6] ^= 0x55;
    return stream;
}

// With the limit of 1000 set by the tests, the announced 00 00 10 00 = 4096 is too large. The cut
// block announces 0x64 = 100 bytes, sends 10 and closes. An empty block is valid and means empty
// content.
std::vector<BlockCase> BlockCases() {
    return {
        {"empty", ZippedBlock(""), false, false, ""},
        {"content", ZippedBlock(rd::CompressBytes("hello")), false, false, "hello"},
        {"damaged", ZippedBlock(DamagedStream()), false, true, ""},
        {"above_limit", std::string("\0\0\x10\0", 4), false, true, ""},
        {"cut_short", std::string("\0\0\0\x64", 4) + "0123456789", true, true, ""},
    };
}

class ZippedBlockRead : public OutgoingLink, public ::testing::WithParamInterface<BlockCase> {};

TEST_P(ZippedBlockRead, LoadsTheContentOrRaisesAndLeavesTheTarget) {
    const BlockCase& c = GetParam();
    client->SetMaxZippedBlock(1000);
    peer.Write(c.peerBytes);
    if (c.closeAfter) peer.Close();
    // The old text shows the difference: a failed read leaves it, while an empty block replaces it
    // with nothing.
    std::string stream = "previous";
    if (c.raises) {
        EXPECT_THROW(client->GetZipStream(stream), rd::CompressedStreamError);
        EXPECT_EQ(stream, "previous");
    } else {
        client->GetZipStream(stream);
        EXPECT_EQ(stream, c.content);
    }
}

INSTANTIATE_TEST_SUITE_P(Blocks, ZippedBlockRead, ::testing::ValuesIn(BlockCases()),
                         [](const auto& info) { return std::string(info.param.name); });

class ZippedFileRead : public OutgoingLink, public ::testing::WithParamInterface<BlockCase> {
protected:
    // Process id and case name keep parallel runs and neighbouring cases out of each other's
    // folder.
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("rd_zipfile_" + std::to_string(::getpid()) + "_" + GetParam().name);
    void SetUp() override {
        OutgoingLink::SetUp();
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        OutgoingLink::TearDown();
        std::filesystem::remove_all(dir);
    }
};

TEST_P(ZippedFileRead, SavesOnlyAWholeGoodBlock) {
    const BlockCase& c = GetParam();
    client->SetMaxZippedBlock(1000);
    peer.Write(c.peerBytes);
    if (c.closeAfter) peer.Close();
    auto target = dir / "file.bin";
    if (c.raises) {
        EXPECT_THROW(client->GetZipFile(target), rd::CompressedStreamError);
        // A failed block must not leave a partial file that could pass for a complete one.
        EXPECT_FALSE(std::filesystem::exists(target));
        return;
    }
    EXPECT_EQ(client->GetZipFile(target), static_cast<int64_t>(c.content.size()));
    // An empty block returns 0 and creates no file, so callers cannot count on the target existing
    // after a successful call.
    if (c.content.empty()) {
        EXPECT_FALSE(std::filesystem::exists(target));
        return;
    }
    std::ifstream in(target, std::ios::binary);
    std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(saved, c.content);
}

INSTANTIATE_TEST_SUITE_P(Blocks, ZippedFileRead, ::testing::ValuesIn(BlockCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OutgoingLink, FileThatCannotBeWrittenLeavesNothingBehind) {
    peer.Write(ZippedBlock(rd::CompressBytes("content")));
    // The parent folder does not exist, so opening the target fails after a perfectly good block
    // was sent.
    auto target = std::filesystem::temp_directory_path() / "rd_no_such_folder_here" / "file.bin";
    client->GetZipFile(target);
    EXPECT_FALSE(std::filesystem::exists(target));
    // The block was consumed: the link is ready for the next reply.
    peer.Write(std::string("\0\0\0\x07", 4));
    EXPECT_EQ(client->Readinteger(), 7);
}

TEST_F(OutgoingLink, ConnectsAgainAfterThePeerClosed) {
    peer.Close();
    // Without this wait the client might still count as connected, and the test would cover
    // replacing a live link, which is the next test.
    ASSERT_TRUE(WaitUntil([&] { return !client->IsConnected(); }));
    rdtest::PlainPeer second;
    ASSERT_TRUE(client->Connto("127.0.0.1", second.Port()));
    second.Accept();
    second.Write(std::string("\0\0\0\x2A", 4));
    EXPECT_EQ(client->Readinteger(), 42);
}

TEST_F(OutgoingLink, ConnectWhileConnectedReplacesTheLink) {
    rdtest::PlainPeer second;
    ASSERT_TRUE(client->Connto("127.0.0.1", second.Port()));
    second.Accept();
    // The first peer sees its connection end, so the old link is closed and not merely forgotten.
    EXPECT_TRUE(peer.SeesEnd());
    EXPECT_TRUE(client->IsConnected());
}

TEST(OutgoingConnect, RefusedConnectLeavesTheLinkDownAndRetryable) {
    TAsioSvr core(1);
    core.StartSvr(0, "tcp");
    // A free port has no listener, so the connect is refused; the same client object must then
    // succeed elsewhere.
    uint16_t port = rdtest::FreePort();
    TSocketClient client;
    EXPECT_FALSE(client.Connto("127.0.0.1", port));
    EXPECT_FALSE(client.IsConnected());
    rdtest::PlainPeer peer;
    EXPECT_TRUE(client.Connto("127.0.0.1", peer.Port()));
    peer.Accept();
    EXPECT_TRUE(client.IsConnected());
}

}  // namespace
