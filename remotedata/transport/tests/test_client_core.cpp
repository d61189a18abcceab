#include "remotedata/transport/asio_svr.h"
#include "testing/loopback.h"
#include "remotedata/protocol/socket_client.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// A client process makes its core on its first connect; that core stays
// for the rest of the process, hence a test program of its own.
TEST(OutgoingConnect, FirstConnectMakesTheProcessCore) {
    ASSERT_EQ(TAsioSvr::Core(), nullptr);
    rdtest::PlainPeer peer;
    TSocketClient client;
    EXPECT_TRUE(client.Connto("127.0.0.1", peer.Port()));
    peer.Accept();
    EXPECT_NE(TAsioSvr::Core(), nullptr);
    peer.Write(std::string("\0\0\x03\xE9", 4));
    EXPECT_EQ(client.Readinteger(), 1001);
}

// The display going away under the client ends it through exit(): the
// statics go while a connection is still open and the process's core is
// still running. The core's stop must not touch what was torn down before.
TEST(OutgoingConnect, AProcessThatExitsWithAnOpenConnectionEndsCleanly) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            rdtest::PlainPeer peer;
            auto* client = new TSocketClient;  // still open when the process ends
            if (!client->Connto("127.0.0.1", peer.Port())) std::exit(2);
            peer.Accept();
            std::exit(7);
        },
        ::testing::ExitedWithCode(7), "");
}

}  // namespace
