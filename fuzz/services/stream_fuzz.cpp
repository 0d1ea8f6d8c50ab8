// Typed values read from the bytes a stream receives: a TCP stream opened with OpenTCPStream to a
// plain loopback listener, or (built with ORV_FUZZ_UDP) a UDP stream made with MakeUDPStream, with
// a plain loopback socket as the peer. The peer sends what the input says, in pieces (TCP) or
// datagrams (UDP) of any size, so values, texts and lines arrive split anywhere; between the
// pieces the stream commands read.
//
// Input: operations, each an operation byte and what it takes:
//   0 send: a length byte and that many bytes;  1 ReadStreamByte;  2 ReadStreamInt;
//   3 ReadStreamFloat;  4 ReadStreamString;  5 ReadStreamLine;  6 ReadStreamToPtr: a count byte;
//   7 StreamBytesAvail;  8 IsStreamValid;  9 TCP: the peer closes its side, UDP: ClearUDPMsg;
//   10 UpdateStream (UDP: and GetUDPMsgPort).
//
// Every result is checked against a model of the stream: its unread bytes, whether its socket is
// open, and what has been sent but not taken yet. Before a command runs, everything the peer sent
// has reached the stream's socket (the target waits for it, within a bound; an input whose bytes
// do not arrive in time is given up without a verdict).

#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <optional>
#include <string>

#include "fuzz/fuzz_support.h"
#include "services/banks/bank.h"
#include "services/network/stream_object.h"
#include "tests/support/system/loopback.h"

namespace orv::fuzz {

using namespace orv::host;
using namespace orv::services;
namespace {

#ifdef ORV_FUZZ_UDP
constexpr bool kTcp = false;
#else
constexpr bool kTcp = true;
#endif

// The most datagrams the model lets wait at the stream's socket, well within its receive buffer.
constexpr std::size_t kMaxWaitingDatagrams = 32;

// What the stream should hold and give.
class StreamModel {
 public:
    // TCP: bytes sent that the stream has not taken yet; the peer's close.
    std::string waiting;
    bool peerClosed = false;
    // UDP: datagrams sent and not taken yet; whether the stream takes the next one.
    std::deque<std::string> datagrams;
    bool ready = true;
    bool tookDatagram = false;

    std::string unread;
    bool open = true;

    // What every read command does first: take what has arrived.
    void Update() {
        if (!open) return;
        if (kTcp) {
            unread += waiting;
            waiting.clear();
            if (peerClosed) open = false;
        } else if (ready && !datagrams.empty()) {
            std::string datagram = std::move(datagrams.front());
            datagrams.pop_front();
            // The stream hears anyone (no default peer), so an empty datagram is an empty message.
            unread += datagram;
            ready = false;
            tookDatagram = true;
        }
    }
    std::string Consume(std::size_t count) {
        std::string taken = unread.substr(0, count);
        unread.erase(0, taken.size());
        return taken;
    }
    std::int32_t Byte() {
        Update();
        return unread.empty() ? 0 : static_cast<std::uint8_t>(Consume(1)[0]);
    }
    std::uint32_t FourBytes() {
        Update();
        if (unread.empty() || (unread.size() < 4 && open)) return 0;
        const std::string bytes = Consume(4);
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < bytes.size(); ++i)
            value |= std::uint32_t{static_cast<std::uint8_t>(bytes[i])} << (8 * i);
        return value;
    }
    // A text or line; nothing while an open stream lacks the terminator.
    std::optional<std::string> Text(bool line) {
        Update();
        if (unread.empty()) return std::nullopt;
        const std::size_t end = unread.find_first_of(line ? std::string_view("\0\n", 2) : std::string_view("\0", 1));
        if (end == std::string::npos) {
            if (open) return std::nullopt;
            return Consume(unread.size());
        }
        std::size_t consumed = end + 1;
        if (line && consumed < unread.size() && unread[consumed] == '\r') ++consumed;
        return Consume(consumed).substr(0, end);
    }
};

// The peer's side and the waits that keep the model exact.
class Peer {
 public:
    Peer() {
        if (kTcp) {
            listener_ = test::BoundLoopback(true);
        } else {
            udp_ = test::Fd(::socket(AF_INET, SOCK_DGRAM, 0));
            const sockaddr_in at = test::LoopbackAddress(0);
            ::bind(udp_.get(), reinterpret_cast<const sockaddr*>(&at), sizeof at);
        }
    }

    // A new stream with its peer connected; 0 when it cannot be made.
    std::uintptr_t Open() {
        const client::CommandCells& cmd = Commands();
        if (!kTcp) return cmd.MakeUDPStream(0);
        const std::uintptr_t stream = cmd.OpenTCPStream("127.0.0.1", test::PortOf(listener_.get()), 0);
        if (stream != 0) tcp_ = test::AcceptWaiting(listener_.get());
        if (stream != 0 && tcp_.get() < 0) {
            cmd.KillStream(stream);
            return 0;
        }
        // Small pieces go out at once rather than wait for the stream's acknowledgement.
        const int on = 1;
        ::setsockopt(tcp_.get(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        return stream;
    }

    // Sends the bytes and waits until they are at the stream's socket; false when they do not get
    // there in time.
    bool Send(std::uintptr_t stream, const StreamModel& model, const std::string& bytes) {
        const int socket = SocketOf(stream);
        if (kTcp) {
            test::SendBytes(tcp_.get(), bytes);
            if (socket == platform::sockets::kNoSocket) return true;
            return test::WaitUntil([&] {
                int queued = 0;
                return ::ioctl(socket, FIONREAD, &queued) == 0 &&
                       static_cast<std::size_t>(queued) >= model.waiting.size();
            });
        }
        const std::uint32_t before = ReceiveMemory(socket);
        test::SendDatagramTo(udp_.get(), static_cast<std::uint16_t>(Commands().GetStreamPort(stream)), bytes);
        if (socket == platform::sockets::kNoSocket) return true;
        return test::WaitUntil([&] { return ReceiveMemory(socket) > before; });
    }

    // TCP: closes the peer's side and waits until the stream's socket has seen it.
    bool Close(std::uintptr_t stream) {
        ::shutdown(tcp_.get(), SHUT_WR);
        const int socket = SocketOf(stream);
        if (socket == platform::sockets::kNoSocket) return true;
        return test::WaitUntil([&] {
            pollfd entry{socket, POLLRDHUP, 0};
            return ::poll(&entry, 1, 0) > 0 && (entry.revents & POLLRDHUP) != 0;
        });
    }

    // Ends the connection without leaving the stream's side waiting in the system: the peer
    // resets it, then the stream is killed.
    void End(std::uintptr_t stream) {
        if (kTcp && tcp_.get() >= 0) {
            const linger abort{1, 0};
            ::setsockopt(tcp_.get(), SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
            tcp_.Close();
        }
        Commands().KillStream(stream);
    }

    std::uint16_t UdpPort() const { return test::PortOf(udp_.get()); }

 private:
    static int SocketOf(std::uintptr_t stream) { return reinterpret_cast<StreamObject*>(stream)->socket; }

    // The bytes the socket's waiting datagrams hold in the system; it grows with every arrival.
    static std::uint32_t ReceiveMemory(int socket) {
        std::uint32_t memory[SK_MEMINFO_VARS] = {};
        socklen_t length = sizeof memory;
        if (socket == platform::sockets::kNoSocket ||
            ::getsockopt(socket, SOL_SOCKET, SO_MEMINFO, memory, &length) != 0)
            return 0;
        return memory[SK_MEMINFO_RMEM_ALLOC];
    }

    test::Fd listener_;
    test::Fd tcp_;
    test::Fd udp_;
};

bool SameFloat(float got, std::uint32_t bits) {
    const float expected = std::bit_cast<float>(bits);
    return std::isnan(expected) ? std::isnan(got) : std::bit_cast<std::uint32_t>(got) == bits;
}

void Run(InputReader& in) {
    static Peer peer;
    const client::CommandCells& cmd = Commands();
    const std::uintptr_t stream = peer.Open();
    if (stream == 0) return;
    StreamModel model;

    while (!in.Empty()) {
        const std::uint8_t op = in.Byte();
        switch (op % 11) {
            case 0: {
                const std::string bytes(in.Bytes(in.Byte()));
                if (kTcp ? model.peerClosed : model.datagrams.size() >= kMaxWaitingDatagrams) break;
                if (kTcp && model.open) model.waiting += bytes;
                if (!kTcp && model.open) model.datagrams.push_back(bytes);
                if (!peer.Send(stream, model, bytes)) {
                    peer.End(stream);
                    return;
                }
                break;
            }
            case 1:
                ORV_FUZZ_CHECK(cmd.ReadStreamByte(stream) == model.Byte(), "ReadStreamByte");
                break;
            case 2:
                ORV_FUZZ_CHECK(cmd.ReadStreamInt(stream) == static_cast<std::int32_t>(model.FourBytes()),
                               "ReadStreamInt");
                break;
            case 3:
                ORV_FUZZ_CHECK(SameFloat(cmd.ReadStreamFloat(stream), model.FourBytes()), "ReadStreamFloat");
                break;
            case 4:
            case 5: {
                const bool line = op % 11 == 5;
                bool none = false;
                const std::string text = TextOf(
                    [&](char** out) { line ? cmd.ReadStreamLine(out, stream) : cmd.ReadStreamString(out, stream); },
                    &none);
                const std::optional<std::string> expected = model.Text(line);
                ORV_FUZZ_CHECK(none == !expected.has_value(),
                               line ? "ReadStreamLine gives a text or not" : "ReadStreamString gives a text or not");
                ORV_FUZZ_CHECK(!expected || text == *expected, line ? "ReadStreamLine" : "ReadStreamString");
                break;
            }
            case 6: {  // what is not read stays as it was
                const std::uint8_t count = in.Byte();
                std::string memory(count, '\x5A');
                cmd.ReadStreamToPtr(stream, memory.data(), count);
                model.Update();
                std::string expected = model.Consume(count);
                expected.resize(count, '\x5A');
                ORV_FUZZ_CHECK(memory == expected, "ReadStreamToPtr");
                break;
            }
            case 7:
                model.Update();
                ORV_FUZZ_CHECK(cmd.StreamBytesAvail(stream) == static_cast<std::int32_t>(model.unread.size()),
                               "StreamBytesAvail");
                break;
            case 8:
                model.Update();
                ORV_FUZZ_CHECK(cmd.IsStreamValid(stream) == (model.open || !model.unread.empty() ? 1 : 0),
                               "IsStreamValid");
                break;
            case 9:
                if (kTcp) {
                    if (model.peerClosed) break;
                    model.peerClosed = true;
                    if (!peer.Close(stream)) {
                        peer.End(stream);
                        return;
                    }
                } else {
                    cmd.ClearUDPMsg(stream);
                    model.unread.clear();
                    model.ready = true;
                    model.Update();
                }
                break;
            case 10:
                cmd.UpdateStream(stream);
                model.Update();
                if (!kTcp && model.tookDatagram)
                    ORV_FUZZ_CHECK(cmd.GetUDPMsgPort(stream) == peer.UdpPort(), "GetUDPMsgPort");
                break;
        }
    }
    model.Update();
    ORV_FUZZ_CHECK(cmd.StreamBytesAvail(stream) == static_cast<std::int32_t>(model.unread.size()),
                   "the bytes left at the end");
    peer.End(stream);
    ORV_FUZZ_CHECK(Streams().first == nullptr, "a stream outlived KillStream");
    ORV_FUZZ_CHECK(Banks().first == nullptr, "a stream's bank outlived it");
}

}  // namespace
}  // namespace orv::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    orv::fuzz::InputReader in(data, size);
    orv::fuzz::Run(in);
    return 0;
}
