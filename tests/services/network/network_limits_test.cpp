// What a peer cannot do to the engine: grow its memory without bound, hold the main thread in a
// connect or a send, or lose bytes silently; and signals that interrupt socket calls.

#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <thread>
#include <vector>

#include "tests/services/network/network_test_support.h"

namespace orv::test {

using namespace orv::host;
using namespace orv::services;
namespace {

using NetworkLimitsTest = NetworkCommands;

TEST_F(NetworkLimitsTest, FloodingPeerIsCappedWithoutStallingTheStep) {
    CurrentNetworkLimits().maxBytesPerUpdate = 64 * 1024;
    CurrentNetworkLimits().maxUnreadBytes = 1024 * 1024;
    TcpPair pair = ConnectedPair();
    ASSERT_GE(pair.peer.get(), 0);

    std::atomic<bool> stop{false};
    std::thread flood([&] {
        const std::string block(64 * 1024, 'f');
        while (!stop) {
            pollfd entry{pair.peer.get(), POLLOUT, 0};
            if (::poll(&entry, 1, 10) <= 0) continue;
            if (::send(pair.peer.get(), block.data(), block.size(), MSG_NOSIGNAL | MSG_DONTWAIT) < 0 && errno != EAGAIN)
                break;
        }
    });

    // Every step takes at most its bound while the peer keeps sending; the stream fails once its
    // unread bytes reach the cap with more waiting.
    std::uint32_t unread = 0;
    int steps = 0;
    const bool failed = WaitUntil([&] {
        cmd.UpdateAllStreams();
        ++steps;
        const std::uint32_t now = UnreadBank(Record(pair.stream))->size;
        EXPECT_LE(now - unread, 64u * 1024u);
        unread = now;
        return Record(pair.stream).failed;
    });
    stop = true;
    flood.join();
    ASSERT_TRUE(failed);
    EXPECT_GE(steps, 16);  // the cap took many steps to reach
    EXPECT_EQ(unread, 1024u * 1024u);
    EXPECT_EQ(Record(pair.stream).socket, platform::sockets::kNoSocket);
    EXPECT_EQ(cmd.IsStreamValid(pair.stream), 0);
    // The bytes it took are still there to read.
    std::vector<char> taken(unread);
    cmd.ReadStreamToPtr(pair.stream, taken.data(), static_cast<std::int32_t>(taken.size()));
    EXPECT_EQ(std::string(taken.begin(), taken.end()), std::string(unread, 'f'));
}

// A listener whose queue of unaccepted connections is full drops new ones, so a connect to it
// would wait for as long as the system retries.
TEST_F(NetworkLimitsTest, ConnectGivesUpAfterItsBound) {
    CurrentNetworkLimits().connectTimeoutMs = 200;
    Fd listener = BoundLoopback(true, 0);
    const std::uint16_t port = PortOf(listener.get());
    std::vector<Fd> queued;
    for (int i = 0; i < 4; ++i) {
        Fd fd(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0));
        const sockaddr_in at = LoopbackAddress(port);
        ::connect(fd.get(), reinterpret_cast<const sockaddr*>(&at), sizeof at);
        queued.push_back(std::move(fd));
    }
    EXPECT_EQ(cmd.OpenTCPStream("127.0.0.1", port, 0), 0u);
    EXPECT_EQ(Streams().first, nullptr);
}

TEST_F(NetworkLimitsTest, SendThatThePeerNeverTakesFailsTheStreamAfterItsBound) {
    CurrentNetworkLimits().sendTimeoutMs = 200;
    TcpPair pair = ConnectedPair();
    ASSERT_GE(pair.peer.get(), 0);
    std::vector<char> block(32 << 20, 's');
    cmd.WriteStreamFromPtr(pair.stream, block.data(), static_cast<std::int32_t>(block.size()));
    EXPECT_TRUE(Record(pair.stream).failed);
    EXPECT_EQ(cmd.IsStreamValid(pair.stream), 0);
    cmd.WriteStreamInt(pair.stream, 1);  // ignored
}

void* NoMemory(std::size_t, std::size_t) { return nullptr; }

TEST_F(NetworkLimitsTest, ReceiveBankThatCannotGrowFailsTheStream) {
    TcpPair pair = ConnectedPair();
    ASSERT_GE(pair.peer.get(), 0);
    SendBytes(pair.peer.get(), "abcd");
    ASSERT_TRUE(WaitReadable(Record(pair.stream).socket));
    SetBankAllocator(NoMemory);
    EXPECT_EQ(cmd.StreamBytesAvail(pair.stream), 0);
    SetBankAllocator(nullptr);
    EXPECT_TRUE(Record(pair.stream).failed);
    EXPECT_EQ(Record(pair.stream).socket, platform::sockets::kNoSocket);
    EXPECT_EQ(cmd.IsStreamValid(pair.stream), 0);
}

// Signals arrive without SA_RESTART while the main thread waits in a send for a peer that reads
// in small pieces, and while it polls for the reply: every byte still arrives, in order, and the
// stream stays open.
TEST_F(NetworkLimitsTest, InterruptedCallsAreRetriedNeverTakenAsAClose) {
    struct sigaction action {};
    action.sa_handler = [](int) {};
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    struct sigaction previous {};
    ASSERT_EQ(::sigaction(SIGUSR2, &action, &previous), 0);

    TcpPair pair = ConnectedPair();
    ASSERT_GE(pair.peer.get(), 0);
    std::vector<char> data(8 << 20);
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i % 251);

    std::atomic<bool> done{false};
    const pthread_t mainThread = ::pthread_self();
    std::thread signaller([&] {
        while (!done) {
            ::pthread_kill(mainThread, SIGUSR2);
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
    });
    std::string received;
    std::thread reader([&] {
        // Small reads with pauses keep the writer waiting for room again and again.
        while (received.size() < data.size()) {
            const std::string piece =
                ReceiveExactly(pair.peer.get(), std::min<std::size_t>(64 << 10, data.size() - received.size()));
            if (piece.empty()) break;
            received += piece;
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        SendBytes(pair.peer.get(), std::string("\x2A\0\0\0", 4));
    });
    cmd.WriteStreamFromPtr(pair.stream, data.data(), static_cast<std::int32_t>(data.size()));
    reader.join();
    const bool replied = WaitForBytes(pair.stream, 4);
    done = true;
    signaller.join();
    ::sigaction(SIGUSR2, &previous, nullptr);

    EXPECT_TRUE(received == std::string(data.begin(), data.end()));
    EXPECT_TRUE(replied);
    EXPECT_EQ(cmd.ReadStreamInt(pair.stream), 42);
    EXPECT_EQ(Record(pair.stream).socket != platform::sockets::kNoSocket, true);
    EXPECT_FALSE(Record(pair.stream).failed);
}

}  // namespace
}  // namespace orv::test
