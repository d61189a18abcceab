#include "remotedata/transport/asio_svr.h"
#include "testing/loopback.h"
#include "remotedata/protocol/socket_client.h"

#include <gtest/gtest.h>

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

}  // namespace
