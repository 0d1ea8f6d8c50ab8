#pragma once
// Network streams and TCP servers: the records the stream commands hand out as handles, the lists
// that hold them, and the bounds that keep a peer from growing memory or holding the main thread.
// Streams are used on the thread that calls the commands or runs the main-loop step; they carry
// no lock.
#include <cstdint>

#include "base/intrusive_list.h"
#include "host/binding/object_header.h"
#include "platform/sockets/sockets.h"
#include "services/banks/bank.h"

namespace orv::services {

// flags: bit 0 a TCP stream; bit 1 a UDP stream ready to take its next datagram.
inline constexpr std::uint32_t kStreamTcp = 1;
inline constexpr std::uint32_t kStreamUdpReady = 2;

// The most bytes one receive takes, and the largest piece one send hands over.
inline constexpr std::uint32_t kStreamPieceSize = 66560;

struct StreamObject {
    StreamObject() = default;

    host::ObjectHeader header{host::HandleType::Stream, this};  // tag 37 and self
    ListNode<StreamObject> node;                                // link in the stream list
    std::uint32_t flags = 0;
    int socket = platform::sockets::kNoSocket;  // kNoSocket when there is none or it was closed
    std::uint32_t ip = 0;                       // the local bound address; for an accepted stream the client's
    std::int32_t port = 0;                      // the matching port
    std::uint32_t remoteIp = 0;                 // the default peer given when opening; 0 when there is none
    std::int32_t remotePort = 0;
    std::int32_t maxMessage = 0;    // the most bytes one datagram carries; 0 for TCP (no limit)
    Bank* receiveBanks[2] = {};     // the current one holds the unread bytes, oldest first
    Bank* sendQueue = nullptr;      // UDP bytes written and not sent yet
    std::uint32_t currentBank = 0;  // 0 or 1
    std::uint32_t senderIp = 0;     // sender of the last datagram taken
    std::int32_t senderPort = 0;
    platform::sockets::SocketAddress peerAddress;  // where a UDP flush without a target sends
    // Set when the engine stopped the stream itself: a receive bank that could not grow, or a peer
    // that sent more than the receive bound. Such a stream is closed and no longer valid, though
    // the bytes it holds can still be read.
    bool failed = false;
};

struct TcpServerObject {
    TcpServerObject() = default;

    host::ObjectHeader header{host::HandleType::Server, this};  // tag 38 and self
    ListNode<TcpServerObject> node;                             // link in the server list
    int socket = platform::sockets::kNoSocket;
};

// How far a peer can reach into the engine. A receive takes at most maxBytesPerUpdate bytes per
// stream per update, and a stream whose unread bytes reach maxUnreadBytes while more are waiting is
// closed as failed. A TCP connect waits at most connectTimeoutMs, and one write at most
// sendTimeoutMs for the system to take its bytes; a write that runs out of time closes the stream.
struct NetworkLimits {
    std::uint32_t maxBytesPerUpdate = 1u << 20;
    std::uint32_t maxUnreadBytes = 16u << 20;
    int connectTimeoutMs = 10000;
    int sendTimeoutMs = 10000;
};
// The limits in force; tests narrow them and restore NetworkLimits{}.
NetworkLimits& CurrentNetworkLimits();

// Every stream and every server in the order of creation.
const IntrusiveList<StreamObject>& Streams();
const IntrusiveList<TcpServerObject>& Servers();

// A new stream with no socket, all fields 0 and its three banks, at the end of the stream list;
// null when the record or a bank cannot be made.
StreamObject* MakeStreamObject();
// Closes the socket when open, frees the banks, unlinks and frees the stream. Null does nothing.
void DestroyStreamObject(StreamObject* stream);

// A new server with no socket at the end of the server list, or null.
TcpServerObject* MakeServerObject();
// Closes the listening socket when open, unlinks and frees the server. Null does nothing.
void DestroyServerObject(TcpServerObject* server);

inline bool IsStreamOpen(const StreamObject& stream) { return stream.socket != platform::sockets::kNoSocket; }
inline Bank* UnreadBank(const StreamObject& stream) { return stream.receiveBanks[stream.currentBank]; }
// Closes the socket; the unread bytes stay readable.
void CloseStreamSocket(StreamObject& stream);
// Closes the socket and marks the stream failed.
void FailStream(StreamObject& stream);

// The shutdown step: destroys every stream, then every server.
void ShutdownNetwork();

}  // namespace orv::services
