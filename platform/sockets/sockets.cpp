/*
 * Wraps POSIX IPv4 calls so that callers deal in host-order addresses and IoResult values. The
 * send and receive calls pass MSG_DONTWAIT, so the descriptor itself can stay in blocking mode.
 * Where a call has to wait, it fixes a steady-clock deadline once at the start and polls through
 * WaitFor, so retries and partial sends use up one shared allowance. The code keeps no state
 * between calls beyond what the system holds for each descriptor, and errno is read straight after
 * the call that set it.
 */
#include "platform/sockets/sockets.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>

namespace orv::platform::sockets {
namespace {

using Clock = std::chrono::steady_clock;

sockaddr_in ToSockaddr(SocketAddress address) {
    sockaddr_in out{};
    out.sin_family = AF_INET;
    out.sin_port = htons(address.port);
    out.sin_addr.s_addr = htonl(address.ip);
    return out;
}

SocketAddress FromSockaddr(const sockaddr_in& in) { return {ntohl(in.sin_addr.s_addr), ntohs(in.sin_port)}; }

// Milliseconds left until the deadline, never negative.
int MillisecondsLeft(Clock::time_point deadline) {
    // The cast drops a part of a millisecond, so with 0.7 ms left the result is 0 and poll only
    // looks without waiting. The upper clamp keeps a far deadline within poll's int argument, and
    // the lower one matters because poll takes a negative timeout as waiting forever.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return static_cast<int>(std::clamp<long long>(left, 0, INT_MAX));
}

// A negative timeout counts as 0. The deadline is then already reached, yet callers still make
// their first attempt before they look at it.
Clock::time_point DeadlineAfter(int milliseconds) {
    return Clock::now() + std::chrono::milliseconds(std::max(milliseconds, 0));
}

// Waits until the socket shows one of `events` or the deadline passes; an interruption waits
// again for the time left. The revents, 0 when the time ran out, -1 on an error.
int WaitFor(int socket, short events, Clock::time_point deadline) {
    for (;;) {
        pollfd entry{socket, events, 0};
        const int ready = ::poll(&entry, 1, MillisecondsLeft(deadline));
        // The revents can hold POLLERR or POLLHUP without the event asked for, since poll reports
        // those unasked. A positive result therefore means that the next call on the socket will
        // tell more, not that it will succeed.
        if (ready > 0) return entry.revents;
        if (ready == 0) return 0;
        if (errno != EINTR) return -1;
    }
}

// Must run directly after the system call, before anything else can change errno. A count of 0 is
// Done, not an error.
IoResult FromCount(ssize_t count) {
    if (count >= 0) return {IoStatus::Done, static_cast<std::size_t>(count), 0};
    if (errno == EAGAIN || errno == EWOULDBLOCK) return {IoStatus::WouldBlock, 0, errno};
    return {IoStatus::Failed, 0, errno};
}

// Changes O_NONBLOCK alone and writes the other status flags back as they were read.
bool SetNonBlocking(int socket, bool on) {
    const int flags = ::fcntl(socket, F_GETFL);
    if (flags < 0) return false;
    return ::fcntl(socket, F_SETFL, on ? flags | O_NONBLOCK : flags & ~O_NONBLOCK) == 0;
}

}  // namespace

int OpenSocket(bool stream) {
    const int fd = ::socket(AF_INET, (stream ? SOCK_STREAM : SOCK_DGRAM) | SOCK_CLOEXEC, 0);
    return fd < 0 ? kNoSocket : fd;
}

void CloseSocket(int socket) {
    // On Linux the descriptor is released even when close reports EINTR, so it is never retried.
    if (socket != kNoSocket) ::close(socket);
}

bool BindSocket(int socket, SocketAddress address) {
    const sockaddr_in at = ToSockaddr(address);
    return ::bind(socket, reinterpret_cast<const sockaddr*>(&at), sizeof at) == 0;
}

int OpenListeningSocket(std::uint16_t port, int backlog) {
    const int fd = OpenSocket(true);
    if (fd == kNoSocket) return kNoSocket;
    const int on = 1;
    // SO_REUSEADDR has to be set before the bind to have an effect on it. The listener is made
    // non-blocking here because AcceptConnection relies on that to return at once when nothing
    // waits.
    if (::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0 || !BindSocket(fd, {0, port}) ||
        ::listen(fd, backlog) != 0 || !SetNonBlocking(fd, true)) {
        CloseSocket(fd);
        return kNoSocket;
    }
    return fd;
}

bool ConnectSocket(int socket, SocketAddress peer, int timeoutMilliseconds) {
    const sockaddr_in to = ToSockaddr(peer);
    int type = 0;
    socklen_t typeLength = sizeof type;
    if (::getsockopt(socket, SOL_SOCKET, SO_TYPE, &type, &typeLength) != 0) return false;
    // For a datagram socket connect only stores the peer, so it needs no deadline and is simply
    // repeated after an interruption.
    if (type != SOCK_STREAM) {
        while (::connect(socket, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0)
            if (errno != EINTR) return false;
        return true;
    }

    // A stream connect runs in non-blocking mode so that its wait has a bound. A connect that a
    // signal interrupts goes on by itself, so it is waited for like one in progress.
    const Clock::time_point deadline = DeadlineAfter(timeoutMilliseconds);
    if (!SetNonBlocking(socket, true)) return false;
    bool connected = ::connect(socket, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0;
    if (!connected && (errno == EINPROGRESS || errno == EINTR)) {
        // A refused connection also ends the wait, so readiness alone proves nothing. SO_ERROR
        // holds the outcome of the attempt: 0 when connected, else a code such as ECONNREFUSED.
        if (WaitFor(socket, POLLOUT, deadline) > 0) {
            int error = 0;
            socklen_t length = sizeof error;
            connected = ::getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
        }
    }
    // Blocking mode is restored on failure as well, and a socket that cannot be switched back
    // counts as not connected.
    return SetNonBlocking(socket, false) && connected;
}

bool LocalAddress(int socket, SocketAddress& out) {
    sockaddr_in at{};
    socklen_t length = sizeof at;
    // The out parameter is written only on success; a socket of another address family gives
    // false.
    if (::getsockname(socket, reinterpret_cast<sockaddr*>(&at), &length) != 0 || at.sin_family != AF_INET) return false;
    out = FromSockaddr(at);
    return true;
}

std::int32_t MaxMessageSize(int socket) {
    int type = 0;
    socklen_t length = sizeof type;
    if (::getsockopt(socket, SOL_SOCKET, SO_TYPE, &type, &length) != 0) return 0;
    return type == SOCK_DGRAM ? kMaxDatagramPayload : 0;
}

bool IsReadable(int socket) {
    for (;;) {
        pollfd entry{socket, POLLIN, 0};
        const int ready = ::poll(&entry, 1, 0);
        // With a timeout of 0 poll returns 0 when nothing is there. Any reported event counts,
        // including an error or a hang-up, so that the caller goes on to receive and learns of it.
        if (ready >= 0) return ready > 0;
        if (errno != EINTR) return false;
    }
}

// MSG_DONTWAIT applies to this one call, so an empty queue gives WouldBlock even on a blocking
// socket.
IoResult Receive(int socket, void* buffer, std::size_t size) {
    for (;;) {
        const ssize_t count = ::recv(socket, buffer, size, MSG_DONTWAIT);
        if (count >= 0 || errno != EINTR) return FromCount(count);
    }
}

IoResult ReceiveFrom(int socket, void* buffer, std::size_t size, SocketAddress& sender) {
    for (;;) {
        // Address and length are set up afresh for each attempt, because recvfrom overwrites the
        // length with the size it filled in.
        sockaddr_in from{};
        socklen_t length = sizeof from;
        const ssize_t count =
            ::recvfrom(socket, buffer, size, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from), &length);
        if (count >= 0) sender = FromSockaddr(from);
        // ECONNREFUSED is the notice left by an earlier datagram. Reading it clears it, so the
        // next attempt reaches whatever is really queued or ends in WouldBlock.
        if (count >= 0 || (errno != EINTR && errno != ECONNREFUSED)) return FromCount(count);
    }
}

IoResult SendAll(int socket, const void* data, std::size_t size, int timeoutMilliseconds) {
    // Taken once for the whole call: with 1000 ms allowed and 700 ms spent on one full buffer, the
    // next wait has at most 300 ms.
    const Clock::time_point deadline = DeadlineAfter(timeoutMilliseconds);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    std::size_t sent = 0;
    // Each send takes what fits in the system's buffer without waiting; only a full buffer waits.
    while (sent < size) {
        const ssize_t count = ::send(socket, bytes + sent, size - sent, MSG_DONTWAIT | MSG_NOSIGNAL);
        if (count >= 0) {
            // A send may take only part of the data. If 60,000 of 100,000 bytes go out, the next
            // pass starts at offset 60,000 with 40,000 left.
            sent += static_cast<std::size_t>(count);
            continue;
        }
        if (errno == EINTR) continue;
        // Failures and timeouts still report the bytes handed over so far, since the stream
        // already carries them and a caller that started again from the beginning would send them
        // twice.
        if (errno != EAGAIN && errno != EWOULDBLOCK) return {IoStatus::Failed, sent, errno};
        const int ready = WaitFor(socket, POLLOUT, deadline);
        if (ready == 0) return {IoStatus::TimedOut, sent, ETIMEDOUT};
        if (ready < 0) return {IoStatus::Failed, sent, errno};
    }
    return {IoStatus::Done, sent, 0};
}

IoResult SendDatagram(int socket, const void* data, std::size_t size, SocketAddress target, int timeoutMilliseconds) {
    const Clock::time_point deadline = DeadlineAfter(timeoutMilliseconds);
    const sockaddr_in to = ToSockaddr(target);
    for (;;) {
        const ssize_t count = ::sendto(socket, data, size, MSG_DONTWAIT | MSG_NOSIGNAL,
                                       reinterpret_cast<const sockaddr*>(&to), sizeof to);
        if (count >= 0) return {IoStatus::Done, static_cast<std::size_t>(count), 0};
        // The pending refusal belongs to an earlier datagram and was reported in place of sending
        // this one, so the same datagram is tried again.
        if (errno == EINTR || errno == ECONNREFUSED) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) return {IoStatus::Failed, 0, errno};
        const int ready = WaitFor(socket, POLLOUT, deadline);
        if (ready == 0) return {IoStatus::TimedOut, 0, ETIMEDOUT};
        if (ready < 0) return {IoStatus::Failed, 0, errno};
    }
}

int AcceptConnection(int listener, SocketAddress& peer) {
    for (;;) {
        sockaddr_in from{};
        socklen_t length = sizeof from;
        // Whether this waits depends on the listener's own mode, which OpenListeningSocket made
        // non-blocking. On Linux the accepted socket does not inherit that mode, and only
        // close-on-exec is asked for here.
        const int fd = ::accept4(listener, reinterpret_cast<sockaddr*>(&from), &length, SOCK_CLOEXEC);
        if (fd >= 0) {
            peer = FromSockaddr(from);
            return fd;
        }
        // A connection that was reset before it was taken is skipped like an interruption.
        if (errno != EINTR && errno != ECONNABORTED) return kNoSocket;
    }
}

bool LocalHostName(std::string& out) {
    char name[256] = {};
    // One byte is held back so that the zeroed array still ends in a zero when the name fills the
    // rest.
    if (::gethostname(name, sizeof name - 1) != 0) return false;
    out = name;
    return true;
}

bool ResolveHostName(const char* name, std::vector<std::uint32_t>& out) {
    // Cleared first, so a failed lookup leaves an empty list rather than the caller's old entries.
    out.clear();
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;  // one entry per address rather than one per socket type
    addrinfo* found = nullptr;
    int status;
    // The resolver reports through its return value; errno means something only when that value is
    // EAI_SYSTEM.
    do status = ::getaddrinfo(name, nullptr, &hints, &found);
    while (status == EAI_SYSTEM && errno == EINTR);
    if (status != 0) return false;
    for (const addrinfo* at = found; at != nullptr; at = at->ai_next) {
        if (at->ai_family != AF_INET || at->ai_addr == nullptr) continue;
        const std::uint32_t ip = ntohl(reinterpret_cast<const sockaddr_in*>(at->ai_addr)->sin_addr.s_addr);
        // The linear search keeps the resolver's order while dropping repeats.
        if (std::find(out.begin(), out.end(), ip) == out.end()) out.push_back(ip);
    }
    ::freeaddrinfo(found);
    return !out.empty();
}

}  // namespace orv::platform::sockets
