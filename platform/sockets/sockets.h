#pragma once
// IPv4 sockets over POSIX, with the blocking and polling behaviour the network streams rely on.
// Every call that a signal can interrupt is retried on EINTR (with the time left, where it waits),
// so an interruption never reads as a closed or failed socket. Every socket is close-on-exec, and
// sends never raise SIGPIPE: a send to a closed peer is an error like any other.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace orv::platform::sockets {

inline constexpr int kNoSocket = -1;

// An IPv4 address with the first octet in the top byte, and a port, both in host order.
struct SocketAddress {
    std::uint32_t ip = 0;
    std::uint16_t port = 0;
};

// The largest payload of one IPv4 datagram.
inline constexpr std::int32_t kMaxDatagramPayload = 65507;

// A new blocking socket, stream (TCP) or datagram (UDP); kNoSocket when the system refuses.
int OpenSocket(bool stream);
// Closes the socket (once: a close interrupted by a signal has still closed it).
void CloseSocket(int socket);

// Binds to the address (ip 0: any local address; port 0: the system chooses).
bool BindSocket(int socket, SocketAddress address);
// A listening stream socket bound to any local address and the port, that accepts without ever
// blocking (AcceptConnection). The port may be reused at once after an earlier listener closed,
// while its old connections linger. kNoSocket on failure.
int OpenListeningSocket(std::uint16_t port, int backlog);

// Connects to the peer. A stream socket waits at most timeoutMilliseconds for the connection to be
// made (false when it is refused, fails or the time runs out; the socket should then be closed);
// a datagram socket only records the peer: it then sends there by default and receives datagrams
// from that peer alone.
bool ConnectSocket(int socket, SocketAddress peer, int timeoutMilliseconds);

// The address the socket is bound to.
bool LocalAddress(int socket, SocketAddress& out);

// The most bytes one send may carry: the datagram payload limit for datagram sockets, 0 (no limit)
// for stream sockets.
std::int32_t MaxMessageSize(int socket);

// Whether a receive (or, on a listening socket, an accept) would find something at once; an error
// or end of stream waiting on the socket counts as readable. Never waits.
bool IsReadable(int socket);

// The outcome of one receive or of a send.
enum class IoStatus {
    Done,        // bytes moved (a receive of 0 bytes: the peer closed, or an empty datagram)
    WouldBlock,  // nothing to receive after all
    TimedOut,    // a send could not hand over every byte in time
    Failed,      // an error; `error` holds errno
};
struct IoResult {
    IoStatus status = IoStatus::Failed;
    std::size_t bytes = 0;
    int error = 0;
};

// Takes what is waiting, up to `size` bytes, without waiting. ReceiveFrom also gives the sender.
//
// A datagram socket connected to a peer hears, on its next send or receive, of an earlier datagram
// that found no listener at the peer. Datagrams have no connection to lose, so ReceiveFrom and
// SendDatagram drop that notice and go on with the call.
IoResult Receive(int socket, void* buffer, std::size_t size);
IoResult ReceiveFrom(int socket, void* buffer, std::size_t size, SocketAddress& sender);

// Stream sockets: hands every byte to the system, waiting while its buffer is full, but at most
// timeoutMilliseconds for the whole call; `bytes` tells how many went out.
IoResult SendAll(int socket, const void* data, std::size_t size, int timeoutMilliseconds);
// Datagram sockets: sends one datagram to `target`, waiting at most timeoutMilliseconds for room.
IoResult SendDatagram(int socket, const void* data, std::size_t size, SocketAddress target, int timeoutMilliseconds);

// Takes a waiting connection from a socket made by OpenListeningSocket without waiting; the new
// socket is blocking. kNoSocket when none is waiting or the accept fails.
int AcceptConnection(int listener, SocketAddress& peer);

// The local host's name.
bool LocalHostName(std::string& out);
// The IPv4 addresses of a host name, in the resolver's order, each once. False when the name does
// not resolve to any IPv4 address.
bool ResolveHostName(const char* name, std::vector<std::uint32_t>& out);

}  // namespace orv::platform::sockets
