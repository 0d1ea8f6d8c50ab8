#pragma once
// Plain sockets on 127.0.0.1 for network tests: the far side of the engine's streams, written
// with the system calls directly so that tests see the exact bytes and datagrams on the wire.
// Waits are bounded: a helper that waits gives up after a few seconds, and the test then fails.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>

namespace orv::test {

inline constexpr std::uint32_t kLoopbackIp = 0x7F000001;  // 127.0.0.1
inline constexpr int kWaitMilliseconds = 5000;

// A socket that closes itself.
class Fd {
 public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() { Close(); }
    Fd(Fd&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    Fd& operator=(Fd&& other) noexcept {
        if (this != &other) {
            Close();
            fd_ = other.fd_;
            other.fd_ = -1;
        }
        return *this;
    }
    int get() const { return fd_; }
    void Close() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

 private:
    int fd_;
};

inline sockaddr_in LoopbackAddress(std::uint16_t port) {
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(port);
    at.sin_addr.s_addr = htonl(kLoopbackIp);
    return at;
}

inline std::uint16_t PortOf(int fd) {
    sockaddr_in at{};
    socklen_t length = sizeof at;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&at), &length);
    return ntohs(at.sin_port);
}

// A socket bound to 127.0.0.1 on a port the system chooses; a stream socket also listens.
inline Fd BoundLoopback(bool stream, int backlog = 16) {
    Fd fd(::socket(AF_INET, stream ? SOCK_STREAM : SOCK_DGRAM, 0));
    const sockaddr_in at = LoopbackAddress(0);
    ::bind(fd.get(), reinterpret_cast<const sockaddr*>(&at), sizeof at);
    if (stream) ::listen(fd.get(), backlog);
    return fd;
}

// Waits until the socket is readable (true) or the bound passes (false).
inline bool WaitReadable(int fd, int milliseconds = kWaitMilliseconds) {
    pollfd entry{fd, POLLIN, 0};
    return ::poll(&entry, 1, milliseconds) > 0;
}

// Calls `done` until it holds, for at most the bound; whether it held.
inline bool WaitUntil(const std::function<bool()>& done, int milliseconds = kWaitMilliseconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

inline Fd AcceptWaiting(int listener) {
    if (!WaitReadable(listener)) return Fd();
    return Fd(::accept(listener, nullptr, nullptr));
}

inline Fd ConnectLoopback(std::uint16_t port) {
    Fd fd(::socket(AF_INET, SOCK_STREAM, 0));
    const sockaddr_in at = LoopbackAddress(port);
    if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&at), sizeof at) != 0) fd.Close();
    return fd;
}

inline void SendBytes(int fd, const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return;
        sent += static_cast<std::size_t>(n);
    }
}

inline void SendDatagramTo(int fd, std::uint16_t port, const std::string& bytes) {
    const sockaddr_in to = LoopbackAddress(port);
    ::sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
}

// Exactly `count` bytes of a stream socket, or fewer when the bound passes or the peer closes.
inline std::string ReceiveExactly(int fd, std::size_t count) {
    std::string bytes;
    char buffer[65536];
    while (bytes.size() < count && WaitReadable(fd)) {
        const ssize_t n = ::recv(fd, buffer, std::min(sizeof buffer, count - bytes.size()), 0);
        if (n <= 0) break;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    return bytes;
}

// The next datagram and its sender's port; "<none>" when nothing arrives within the bound.
inline std::string ReceiveDatagram(int fd, std::uint16_t* senderPort = nullptr, int milliseconds = kWaitMilliseconds) {
    if (!WaitReadable(fd, milliseconds)) return "<none>";
    std::string bytes(70000, '\0');
    sockaddr_in from{};
    socklen_t length = sizeof from;
    const ssize_t n = ::recvfrom(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&from), &length);
    if (n < 0) return "<error>";
    if (senderPort) *senderPort = ntohs(from.sin_port);
    bytes.resize(static_cast<std::size_t>(n));
    return bytes;
}

}  // namespace orv::test
