// TCP streams: values on the wire, values and texts that arrive in pieces, line rules, the peer
// closing, servers and accepting.

#include <netinet/tcp.h>

#include <bit>
#include <cstring>
#include <vector>

#include "tests/services/network/network_test_support.h"

namespace orv::test {

using namespace orv::host;
using namespace orv::services;
namespace {

using TcpStreams = NetworkCommands;

// Joins an engine stream to a plain socket over loopback and checks both directions: what the
// write commands put on the wire, and what the read commands make of bytes the socket sends. Reads
// do not wait for missing bytes, so the tests first wait for a known number to arrive. On an open
// stream an incomplete value or text stays unread, and once the peer has closed the remainder is
// handed out as it is. Streams and servers are integer handles, with 0 for a failed open or
// accept. Bytes builds texts from numbers, so zero bytes can stand inside them.
std::string Bytes(std::initializer_list<int> values) {
    std::string text;
    for (int v : values) text.push_back(static_cast<char>(v));
    return text;
}

TEST_F(TcpStreams, WritesPutExactlyTheBytesOfTheValuesOnTheWire) {
    TcpPair pair = ConnectedPair();
    ASSERT_NE(pair.stream, 0u);
    ASSERT_GE(pair.peer.get(), 0);
    const char memory[3] = {'m', 0, 'n'};
    // Values go out lowest byte first: this one as 1, 2, 3, 4, and 1.5f, which is 0x3FC00000, as
    // 00 00 C0 3F. WriteStreamByte keeps the low 8 bits, so 0x1FF is sent as FF.
    cmd.WriteStreamInt(pair.stream, 0x04030201);
    cmd.WriteStreamFloat(pair.stream, 1.5f);
    cmd.WriteStreamByte(pair.stream, 0x1FF);
    // A string is closed by a zero byte and a line by a line feed alone.
    cmd.WriteStreamString(pair.stream, "hi");
    cmd.WriteStreamLine(pair.stream, "yo");
    cmd.WriteStreamFromPtr(pair.stream, const_cast<char*>(memory), 3);
    // A negative count writes nothing, while the null text in the next call still writes its
    // closing zero. That is why the expected bytes end in a single 0 after the 'n'.
    cmd.WriteStreamFromPtr(pair.stream, const_cast<char*>(memory), -1);
    cmd.WriteStreamString(pair.stream, nullptr);
    const std::string expected =
        Bytes({1, 2, 3, 4, 0x00, 0x00, 0xC0, 0x3F, 0xFF, 'h', 'i', 0, 'y', 'o', '\n', 'm', 0, 'n', 0});
    EXPECT_EQ(ReceiveExactly(pair.peer.get(), expected.size()), expected);
}

TEST_F(TcpStreams, ReadsTakeTheValuesThePeerSent) {
    TcpPair pair = ConnectedPair();
    ASSERT_GE(pair.peer.get(), 0);
    // The first four bytes are 0xFFFFFFFE, which is -2, and the next four are 0xC1200000, which is
    // -10.0f. With one byte, "ok" and its zero, and three raw bytes the total is 15.
    SendBytes(pair.peer.get(),
              Bytes({0xFE, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x20, 0xC1, 0xAB, 'o', 'k', 0, 'r', 'a', 'w'}));
    ASSERT_TRUE(WaitForBytes(pair.stream, 15));
    EXPECT_EQ(cmd.ReadStreamInt(pair.stream), -2);
    EXPECT_EQ(cmd.ReadStreamFloat(pair.stream), -10.0f);
    EXPECT_EQ(cmd.ReadStreamByte(pair.stream), 0xAB);
    EXPECT_EQ(ReadString(pair.stream), "ok");
    // The buffer starts zeroed and the read fills three of the eight bytes asked for, so the
    // fourth still ends the text for the comparison.
    char raw[8] = {};
    cmd.ReadStreamToPtr(pair.stream, raw, 8);  // only the three unread bytes
    EXPECT_STREQ(raw, "raw");
    EXPECT_EQ(cmd.StreamBytesAvail(pair.stream), 0);
    // Nothing unread: 0 and no text, at once.
    EXPECT_EQ(cmd.ReadStreamInt(pair.stream), 0);
    EXPECT_EQ(cmd.ReadStreamByte(pair.stream), 0);
    EXPECT_EQ(ReadString(pair.stream), "<none>");
    EXPECT_EQ(cmd.IsStreamValid(pair.stream), 1);
}

// A value, text or line whose last bytes are still on their way is left whole in the stream, and
// read whole once they arrive.
TEST_F(TcpStreams, ValueSplitAcrossTwoSegmentsIsReadWholeOnceComplete) {
    TcpPair pair = ConnectedPair();
    ASSERT_GE(pair.peer.get(), 0);
    // Without this option the system may hold back a small segment until the one before it is
    // acknowledged, which would delay the second half of a split value.
    const int one = 1;
    ::setsockopt(pair.peer.get(), IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);

    SendBytes(pair.peer.get(), Bytes({0x01, 0x02}));
    ASSERT_TRUE(WaitForBytes(pair.stream, 2));
    EXPECT_EQ(cmd.ReadStreamInt(pair.stream), 0);
    EXPECT_EQ(cmd.ReadStreamFloat(pair.stream), 0.0f);
    // Still 2 after two failed reads: an incomplete value gives 0 and consumes nothing, so the 0
    // alone does not tell a missing value from a sent zero.
    EXPECT_EQ(cmd.StreamBytesAvail(pair.stream), 2);
    SendBytes(pair.peer.get(), Bytes({0x03, 0x04}));
    ASSERT_TRUE(WaitForBytes(pair.stream, 4));
    EXPECT_EQ(cmd.ReadStreamInt(pair.stream), 0x04030201);

    SendBytes(pair.peer.get(), "hel");
    ASSERT_TRUE(WaitForBytes(pair.stream, 3));
    EXPECT_EQ(ReadString(pair.stream), "<none>");
    EXPECT_EQ(ReadLine(pair.stream), "<none>");
    EXPECT_EQ(cmd.StreamBytesAvail(pair.stream), 3);
    // The length is given because the literal holds a zero byte that would otherwise cut it short.
    // With "hel" already waiting, 9 bytes are unread. ReadString takes "hello" and its zero, and
    // the three of "wor" stay behind as an unfinished line.
    SendBytes(pair.peer.get(), std::string("lo\0wor", 6));
    ASSERT_TRUE(WaitForBytes(pair.stream, 9));
    EXPECT_EQ(ReadString(pair.stream), "hello");
    EXPECT_EQ(ReadLine(pair.stream), "<none>");
    SendBytes(pair.peer.get(), "ld\n");
    ASSERT_TRUE(WaitForBytes(pair.stream, 6));
    EXPECT_EQ(ReadLine(pair.stream), "world");
    EXPECT_EQ(cmd.StreamBytesAvail(pair.stream), 0);
}

TEST_F(TcpStreams, LineRules) {
    struct Case {
        std::string bytes;
        std::vector<std::string> lines;  // read one after another
        std::int32_t left;
    };
    const std::vector<Case> cases = {
        {"ab\r\n", {"ab\r"}, 0},                          // a carriage return before the line feed stays
        {"ab\n\r", {"ab"}, 0},                            // one directly after it is consumed
        {"ab\n\r\rc\n", {"ab", "\rc"}, 0},                // only one
        {std::string("ab\0\rcd\n", 7), {"ab", "cd"}, 0},  // a zero byte ends a line too
        {"\n\nx\n", {"", "", "x"}, 0},
        {"ab\ncd", {"ab", "<none>"}, 2},  // an open stream waits for the line's end
    };
    for (const Case& c : cases) {
        TcpPair pair = ConnectedPair();
        ASSERT_GE(pair.peer.get(), 0);
        SendBytes(pair.peer.get(), c.bytes);
        // The whole text has to arrive before the first read, so that a carriage return following
        // a line feed is already there when the line is taken.
        ASSERT_TRUE(WaitForBytes(pair.stream, static_cast<std::int32_t>(c.bytes.size())));
        for (const std::string& line : c.lines)
            EXPECT_EQ(ReadLine(pair.stream), line) << testing::PrintToString(c.bytes);
        EXPECT_EQ(cmd.StreamBytesAvail(pair.stream), c.left) << testing::PrintToString(c.bytes);
        // Each case runs on a connection of its own, so bytes left unread, such as the "cd" of the
        // last one, cannot reach the next.
        cmd.KillStream(pair.stream);
    }
}

TEST_F(TcpStreams, PeerCloseKeepsTheStreamValidUntilItsLastByteIsRead) {
    TcpPair pair = ConnectedPair();
    ASSERT_GE(pair.peer.get(), 0);
    SendBytes(pair.peer.get(), "xy");
    pair.peer.Close();
    ASSERT_TRUE(WaitForClose(pair.stream));
    // An orderly close by the peer is not a failure, and the bytes received before it stay
    // readable.
    EXPECT_FALSE(Record(pair.stream).failed);
    EXPECT_EQ(cmd.IsStreamValid(pair.stream), 1);
    EXPECT_EQ(cmd.ReadStreamByte(pair.stream), 'x');
    EXPECT_EQ(cmd.IsStreamValid(pair.stream), 1);
    cmd.WriteStreamInt(pair.stream, 7);  // ignored once closed
    EXPECT_EQ(cmd.ReadStreamByte(pair.stream), 'y');
    // Reading the last byte is what ends the validity. A loop that runs while the stream is valid
    // therefore gets all the data before it stops.
    EXPECT_EQ(cmd.IsStreamValid(pair.stream), 0);
    EXPECT_EQ(cmd.StreamBytesAvail(pair.stream), 0);
}

// Once the peer has closed, what is left is consumed as a short value or an unterminated text.
TEST_F(TcpStreams, ClosedStreamGivesWhatIsLeft) {
    struct Case {
        std::string bytes;
        int read;  // 0 int, 1 string, 2 line
        std::int32_t value;
        std::string text;
    };
    // Three bytes are read as an integer whose missing top byte is 0: 1 + 2 * 256 + 3 * 65536 =
    // 197121. The carriage return of "ab\r" is kept, as no line feed came before it.
    for (const Case& c :
         {Case{Bytes({1, 2, 3}), 0, 197121, ""}, Case{"abc", 1, 0, "abc"}, Case{"ab\r", 2, 0, "ab\r"}}) {
        TcpPair pair = ConnectedPair();
        ASSERT_GE(pair.peer.get(), 0);
        SendBytes(pair.peer.get(), c.bytes);
        pair.peer.Close();
        ASSERT_TRUE(WaitForClose(pair.stream));
        if (c.read == 0) {
            EXPECT_EQ(cmd.ReadStreamInt(pair.stream), c.value);
        }
        if (c.read == 1) {
            EXPECT_EQ(ReadString(pair.stream), c.text);
        }
        if (c.read == 2) {
            EXPECT_EQ(ReadLine(pair.stream), c.text);
        }
        EXPECT_EQ(cmd.StreamBytesAvail(pair.stream), 0);
        EXPECT_EQ(cmd.IsStreamValid(pair.stream), 0);
        cmd.KillStream(pair.stream);
    }
}

TEST_F(TcpStreams, OpenReportsTheBoundAddressAndFailsWhenRefused) {
    Fd listener = BoundLoopback(true);
    const std::uint16_t port = PortOf(listener.get());
    // The braced list opens all three streams before the body runs once, so their connections wait
    // in the listener's queue, and each pass accepts one of them.
    for (std::uintptr_t s : {cmd.OpenTCPStream("127.0.0.1", port, 0), cmd.OpenTCPStream("localhost", port, 0),
                             cmd.OpenTCPStream2(static_cast<std::int32_t>(kLoopbackIp), port, 0)}) {
        ASSERT_NE(s, 0u);
        Fd peer = AcceptWaiting(listener.get());
        EXPECT_EQ(cmd.GetStreamRealIP(s), static_cast<std::int32_t>(kLoopbackIp));
        EXPECT_EQ(TextOf([&](char** t) { cmd.GetStreamDottedIP(t, s); }), "127.0.0.1");
        sockaddr_in far{};
        socklen_t length = sizeof far;
        ::getpeername(peer.get(), reinterpret_cast<sockaddr*>(&far), &length);
        // GetStreamPort gives the stream's own local port, which is the port the accepted side
        // sees as its peer's. The socket structure holds it in network byte order, hence ntohs.
        EXPECT_EQ(cmd.GetStreamPort(s), ntohs(far.sin_port));
        cmd.KillStream(s);
    }
    // With the listener gone nothing holds the port, so the connect is refused. The failed open
    // must give 0 and leave no record in the stream list.
    listener.Close();
    EXPECT_EQ(cmd.OpenTCPStream("127.0.0.1", port, 0), 0u);
    EXPECT_EQ(Streams().first, nullptr);
}

TEST_F(TcpStreams, AcceptGivesZeroWithNoClientWaitingThenTakesTheClient) {
    // Port 0 lets the system pick a free port, which is then read back from the socket in the
    // object behind the handle.
    const std::uintptr_t server = cmd.MakeTCPServer(0);
    ASSERT_NE(server, 0u);
    EXPECT_EQ(cmd.AcceptTCPStream(server), 0u);
    EXPECT_EQ(Streams().first, nullptr);

    const std::uint16_t port = PortOf(reinterpret_cast<TcpServerObject*>(server)->socket);
    Fd client = ConnectLoopback(port);
    ASSERT_GE(client.get(), 0);
    std::uintptr_t accepted = 0;
    // Accepting does not wait, and a client that has connected may not be in the server's queue
    // yet, so the call is repeated until it gives a handle.
    ASSERT_TRUE(WaitUntil([&] { return (accepted = cmd.AcceptTCPStream(server)) != 0; }));
    EXPECT_EQ(cmd.GetStreamRealIP(accepted), static_cast<std::int32_t>(kLoopbackIp));
    EXPECT_EQ(cmd.GetStreamPort(accepted), PortOf(client.get()));
    EXPECT_EQ(cmd.AcceptTCPStream(server), 0u);

    // The accepted stream outlives its server.
    cmd.KillTCPServer(server);
    SendBytes(client.get(), "ping");
    ASSERT_TRUE(WaitForBytes(accepted, 4));
    cmd.WriteStreamString(accepted, "pong");
    // The fifth byte is the zero that WriteStreamString sends after the text.
    EXPECT_EQ(ReceiveExactly(client.get(), 5), std::string("pong", 5));
    EXPECT_EQ(cmd.IsStreamValid(accepted), 1);
}

TEST_F(TcpStreams, ServerPortCanBeTakenAgainAfterItsServerIsKilled) {
    const std::uintptr_t first = cmd.MakeTCPServer(0);
    ASSERT_NE(first, 0u);
    const std::uint16_t port = PortOf(reinterpret_cast<TcpServerObject*>(first)->socket);
    EXPECT_EQ(cmd.MakeTCPServer(port), 0u);  // taken
    Fd client = ConnectLoopback(port);
    std::uintptr_t accepted = 0;
    ASSERT_TRUE(WaitUntil([&] { return (accepted = cmd.AcceptTCPStream(first)) != 0; }));
    // The side that closes first keeps the connection in TIME_WAIT for a while. A plain bind to
    // the same port can be refused during that time, so the last expectation holds only if the
    // server socket allows the address to be reused.
    cmd.KillStream(accepted);  // this side closes first, so its end lingers
    cmd.KillTCPServer(first);
    EXPECT_NE(cmd.MakeTCPServer(port), 0u);
}

TEST_F(TcpStreams, StrictChecksEndTheProgramNamingTheStreamHandleAndTheCommand) {
    // In this style the child process runs the test binary afresh up to the checked statement
    // instead of going on from a bare fork, which matters when other threads may exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string box = "caption=\"Debug Error\" icon=error buttons=OK text=\"Error: Invalid ";
    // The program ends with exit code 0 even for this error, so the text on standard error is what
    // shows that the check fired and which command it named.
    EXPECT_EXIT(BoundTable(kBindValidating).Cells().ReadStreamInt(0), ::testing::ExitedWithCode(0),
                box + "stream handle in function ReadStreamInt\"");
    // The server is made and killed inside the checked statement, so it exists in the child
    // process alone. Its handle is not 0 but stale, and the check has to catch that as well.
    EXPECT_EXIT(
        {
            BoundTable strict(kBindValidating);
            const std::uintptr_t server = strict.Cells().MakeTCPServer(0);
            strict.Cells().KillTCPServer(server);
            strict.Cells().AcceptTCPStream(server);
        },
        ::testing::ExitedWithCode(0), box + "server handle in function AcceptTCPStream\"");
}

}  // namespace
}  // namespace orv::test
