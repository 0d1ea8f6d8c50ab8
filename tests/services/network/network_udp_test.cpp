// UDP streams: the send queue and its flushes, the datagram cycle, senders, and a stream opened to
// a peer hearing that peer alone.

#include <vector>

#include "tests/services/network/network_test_support.h"

namespace orv::test {

using namespace orv::host;
using namespace orv::services;
namespace {

using UdpStreams = NetworkCommands;

TEST_F(UdpStreams, ThreeIntsGoOutAsOneTwelveByteDatagramAtTheNextPoll) {
    Fd peer = BoundLoopback(false);
    const std::uintptr_t s = cmd.OpenUDPStream("127.0.0.1", PortOf(peer.get()), 0);
    ASSERT_NE(s, 0u);
    cmd.WriteStreamInt(s, 1);
    cmd.WriteStreamInt(s, -1);
    cmd.WriteStreamInt(s, 0x01020304);
    EXPECT_EQ(ReceiveDatagram(peer.get(), nullptr, 0), "<none>");  // still queued
    EXPECT_EQ(cmd.StreamBytesAvail(s), 0);
    std::uint16_t from = 0;
    const char expected[12] = {1, 0, 0, 0, -1, -1, -1, -1, 4, 3, 2, 1};
    EXPECT_EQ(ReceiveDatagram(peer.get(), &from), std::string(expected, 12));
    EXPECT_EQ(from, cmd.GetStreamPort(s));
    EXPECT_EQ(ReceiveDatagram(peer.get(), nullptr, 0), "<none>");
}

TEST_F(UdpStreams, FlushSendsOneDatagramOfAtMostTheMessageSizeAndDropsTheRest) {
    Fd peer = BoundLoopback(false);
    Fd other = BoundLoopback(false);
    const std::uintptr_t s = cmd.OpenUDPStream2(static_cast<std::int32_t>(kLoopbackIp), PortOf(peer.get()), 0);
    ASSERT_NE(s, 0u);
    std::vector<char> big(70000);
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7);
    cmd.WriteStreamFromPtr(s, big.data(), static_cast<std::int32_t>(big.size()));
    cmd.FlushStream2(s, 0, 0);
    EXPECT_EQ(ReceiveDatagram(peer.get()), std::string(big.data(), platform::sockets::kMaxDatagramPayload));
    EXPECT_EQ(Record(s).sendQueue->size, 0u);

    // An explicit target takes the datagram elsewhere; the queue is emptied either way.
    cmd.WriteStreamLine(s, "there");
    cmd.FlushStream(s, "127.0.0.1", PortOf(other.get()));
    EXPECT_EQ(ReceiveDatagram(other.get()), "there\n");
    cmd.FlushStream(s, "127.0.0.1", PortOf(other.get()));
    EXPECT_EQ(ReceiveDatagram(other.get(), nullptr, 0), "<none>");
    EXPECT_EQ(ReceiveDatagram(peer.get(), nullptr, 0), "<none>");
}

TEST_F(UdpStreams, OneDatagramAtATimeWithItsSender) {
    const std::uintptr_t s = cmd.MakeUDPStream(0);
    ASSERT_NE(s, 0u);
    const std::uint16_t port = static_cast<std::uint16_t>(cmd.GetStreamPort(s));
    Fd first = BoundLoopback(false);
    Fd second = BoundLoopback(false);
    SendDatagramTo(first.get(), port, "AB");
    ASSERT_TRUE(WaitForBytes(s, 2));
    SendDatagramTo(second.get(), port, std::string("\x05\x00\x00\x00zz", 6));
    EXPECT_EQ(cmd.GetUDPMsgPort(s), PortOf(first.get()));
    EXPECT_EQ(cmd.GetUDPMsgRealIp(s), static_cast<std::int32_t>(kLoopbackIp));
    EXPECT_EQ(TextOf([&](char** t) { cmd.GetUDPMsgDottedIP(t, s); }), "127.0.0.1");

    // Two bytes and no terminator: an open UDP stream gives no text and no short value yet.
    EXPECT_EQ(ReadString(s), "<none>");
    EXPECT_EQ(cmd.ReadStreamInt(s), 0);
    EXPECT_EQ(cmd.ReadStreamByte(s), 'A');
    // The second datagram waits behind the first until it is cleared.
    ASSERT_TRUE(WaitReadable(Record(s).socket));
    EXPECT_EQ(cmd.StreamBytesAvail(s), 1);
    cmd.ClearUDPMsg(s);
    EXPECT_EQ(cmd.StreamBytesAvail(s), 6);
    EXPECT_EQ(cmd.GetUDPMsgPort(s), PortOf(second.get()));
    EXPECT_EQ(cmd.ReadStreamInt(s), 5);
    cmd.ClearUDPMsg(s);
    EXPECT_EQ(cmd.StreamBytesAvail(s), 0);
    EXPECT_EQ(cmd.IsStreamValid(s), 1);
}

TEST_F(UdpStreams, OpenedStreamIgnoresDatagramsFromStrangers) {
    Fd peer = BoundLoopback(false);
    Fd stranger = BoundLoopback(false);
    const std::uintptr_t s = cmd.OpenUDPStream("127.0.0.1", PortOf(peer.get()), 0);
    ASSERT_NE(s, 0u);
    const std::uint16_t port = static_cast<std::uint16_t>(cmd.GetStreamPort(s));
    SendDatagramTo(stranger.get(), port, "");  // would close the stream if it came from the peer
    SendDatagramTo(stranger.get(), port, "stranger");
    SendDatagramTo(peer.get(), port, "peer");
    SendDatagramTo(stranger.get(), port, "stranger again");
    SendDatagramTo(peer.get(), port, "peer again");
    for (const char* expected : {"peer", "peer again"}) {
        ASSERT_TRUE(WaitForBytes(s, 1));
        EXPECT_EQ(ReadString(s), "<none>");  // no terminator in the datagram
        std::string got(static_cast<std::size_t>(cmd.StreamBytesAvail(s)), '\0');
        cmd.ReadStreamToPtr(s, got.data(), static_cast<std::int32_t>(got.size()));
        EXPECT_EQ(got, expected);
        EXPECT_EQ(cmd.GetUDPMsgPort(s), PortOf(peer.get()));
        cmd.ClearUDPMsg(s);
    }
    EXPECT_EQ(cmd.StreamBytesAvail(s), 0);
}

// Without a default peer (address or port 0) an opened stream takes datagrams from any sender, as
// MakeUDPStream's streams do.
TEST_F(UdpStreams, OpenedStreamWithoutADefaultPeerHearsAnySender) {
    const std::uintptr_t s = cmd.OpenUDPStream("127.0.0.1", 0, 0);
    ASSERT_NE(s, 0u);
    Fd sender = BoundLoopback(false);
    SendDatagramTo(sender.get(), static_cast<std::uint16_t>(cmd.GetStreamPort(s)), std::string("hi\0", 3));
    ASSERT_TRUE(WaitForBytes(s, 3));
    EXPECT_EQ(ReadString(s), "hi");
    EXPECT_EQ(cmd.GetUDPMsgPort(s), PortOf(sender.get()));
}

// A datagram sent to a peer that is not listening yet comes back as a refusal on a stream opened to
// that peer; the stream stays open and hears the peer once it is there.
TEST_F(UdpStreams, OpenedStreamSurvivesAPeerThatIsNotListeningYet) {
    std::uint16_t port = 0;
    {
        Fd probe = BoundLoopback(false);
        port = PortOf(probe.get());
    }
    const std::uintptr_t s = cmd.OpenUDPStream("127.0.0.1", port, 0);
    ASSERT_NE(s, 0u);
    // The refusal of one datagram is heard by the next send, and by the next receive.
    for (int i = 0; i < 2; ++i) {
        cmd.WriteStreamInt(s, i);
        cmd.FlushStream2(s, 0, 0);
    }
    cmd.WriteStreamInt(s, 2);
    cmd.UpdateStream(s);
    cmd.UpdateStream(s);
    EXPECT_EQ(cmd.StreamBytesAvail(s), 0);
    EXPECT_EQ(cmd.IsStreamValid(s), 1);
    EXPECT_NE(Record(s).socket, platform::sockets::kNoSocket);

    Fd peer(::socket(AF_INET, SOCK_DGRAM, 0));
    const sockaddr_in at = LoopbackAddress(port);
    if (::bind(peer.get(), reinterpret_cast<const sockaddr*>(&at), sizeof at) != 0)
        GTEST_SKIP() << "the port was taken in the meantime";
    SendDatagramTo(peer.get(), static_cast<std::uint16_t>(cmd.GetStreamPort(s)), "late");
    ASSERT_TRUE(WaitForBytes(s, 4));
    EXPECT_EQ(cmd.GetUDPMsgPort(s), port);
}

// An empty datagram from a stream's own peer ends the stream, as the end of a TCP connection does.
// A stream that hears any sender takes it as a message of no bytes and stays open.
TEST_F(UdpStreams, AnEmptyDatagramClosesOnlyAStreamOpenedToItsSender) {
    Fd sender = BoundLoopback(false);
    const std::uint16_t senderPort = PortOf(sender.get());
    struct Case {
        const char* name;
        std::uintptr_t stream;
        bool closes;
    } cases[] = {
        {"made for any sender", cmd.MakeUDPStream(0), false},
        {"opened without a default peer", cmd.OpenUDPStream("127.0.0.1", 0, 0), false},
        {"opened to the sender", cmd.OpenUDPStream("127.0.0.1", senderPort, 0), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::uintptr_t s = c.stream;
        ASSERT_NE(s, 0u);
        const auto port = static_cast<std::uint16_t>(cmd.GetStreamPort(s));
        SendDatagramTo(sender.get(), port, "");
        SendDatagramTo(sender.get(), port, std::string("next\0", 5));
        if (c.closes) {
            ASSERT_TRUE(WaitForClose(s));
            EXPECT_EQ(cmd.IsStreamValid(s), 0);
            EXPECT_EQ(cmd.StreamBytesAvail(s), 0);  // nothing after the close is taken
            continue;
        }
        // The empty message is taken with its sender, and the next datagram waits behind it.
        ASSERT_TRUE(WaitUntil([&] {
            cmd.UpdateStream(s);
            return cmd.GetUDPMsgPort(s) == senderPort || Record(s).socket == platform::sockets::kNoSocket;
        }));
        ASSERT_EQ(cmd.IsStreamValid(s), 1);
        EXPECT_EQ(cmd.GetUDPMsgRealIp(s), static_cast<std::int32_t>(kLoopbackIp));
        ASSERT_TRUE(WaitReadable(Record(s).socket));
        EXPECT_EQ(cmd.StreamBytesAvail(s), 0);
        cmd.ClearUDPMsg(s);
        EXPECT_EQ(cmd.StreamBytesAvail(s), 5);
        EXPECT_EQ(ReadString(s), "next");
        EXPECT_EQ(cmd.IsStreamValid(s), 1);
    }
}

}  // namespace
}  // namespace orv::test
