// Making streams and servers: outgoing TCP and UDP streams, UDP streams for any sender, listening
// servers and accepted connections.
#include "services/network/ip_address.h"
#include "services/network/stream_io.h"

namespace orv::services {
namespace {

// Reads the socket's bound address into ip and port and its message limit; false on failure.
bool ReadBoundAddress(StreamObject& stream) {
    platform::sockets::SocketAddress local;
    if (!platform::sockets::LocalAddress(stream.socket, local)) return false;
    stream.ip = local.ip;
    stream.port = local.port;
    // The limit is read for TCP as well as UDP.
    stream.maxMessage = platform::sockets::MaxMessageSize(stream.socket);
    return true;
}

// A new socket of the stream's kind bound to any local address and the port.
bool OpenBoundSocket(StreamObject& stream, bool tcp, std::int32_t localPort) {
    // A socket that opens but does not bind stays in the stream; the callers pass the stream to
    // Abandon, which closes it.
    stream.socket = platform::sockets::OpenSocket(tcp);
    return IsStreamOpen(stream) &&
           platform::sockets::BindSocket(stream.socket, {0, static_cast<std::uint16_t>(localPort)});
}

// Undoes a half-opened stream, socket included, and hands back null so that each failing step can
// clean up and return in one statement.
StreamObject* Abandon(StreamObject* stream) {
    DestroyStreamObject(stream);
    return nullptr;
}

}  // namespace

StreamObject* OpenStreamObject(const char* host, std::int32_t remotePort, std::int32_t localPort, bool tcp) {
    StreamObject* stream = MakeStreamObject();
    if (stream == nullptr) return nullptr;
    stream->flags = tcp ? kStreamTcp : kStreamUdpReady;

    std::uint32_t remote = 0;
    // A null or empty host counts as dotted text and succeeds with address 0, which is how a UDP
    // stream without a default peer gets past this step.
    if (!ResolveHostText(host, remote)) return Abandon(stream);
    stream->remoteIp = remote;
    stream->remotePort = remotePort;
    // Only the low 16 bits of the port go into the socket address, while remotePort keeps the full
    // number: 65537 becomes port 1 here.
    stream->peerAddress = {remote, static_cast<std::uint16_t>(remotePort)};

    if (!OpenBoundSocket(*stream, tcp, localPort)) return Abandon(stream);
    const bool hasDefaultPeer = stream->remoteIp != 0 && stream->remotePort != 0;
    // TCP always connects. UDP connects only when both address and port are given, since a
    // connected UDP socket would no longer hear other senders.
    if ((tcp || hasDefaultPeer) &&
        !platform::sockets::ConnectSocket(stream->socket, stream->peerAddress, CurrentNetworkLimits().connectTimeoutMs))
        return Abandon(stream);
    // Read last, because the bind may have had the system choose the port, and connecting settles
    // the local address that was left open.
    if (!ReadBoundAddress(*stream)) return Abandon(stream);
    return stream;
}

StreamObject* MakeUdpStreamObject(std::int32_t localPort) {
    StreamObject* stream = MakeStreamObject();
    if (stream == nullptr) return nullptr;
    if (!OpenBoundSocket(*stream, false, localPort) || !ReadBoundAddress(*stream)) return Abandon(stream);
    // With no peer given, the stream's own bound address becomes the target of a flush without
    // one. remoteIp and remotePort stay 0, so UpdateStreamObject does not flush this stream's
    // queue by itself.
    stream->peerAddress = {stream->ip, static_cast<std::uint16_t>(stream->port)};
    stream->flags = kStreamUdpReady;
    return stream;
}

TcpServerObject* OpenServerObject(std::int32_t port) {
    TcpServerObject* server = MakeServerObject();
    if (server == nullptr) return nullptr;
    server->socket = platform::sockets::OpenListeningSocket(static_cast<std::uint16_t>(port), 100);
    if (server->socket == platform::sockets::kNoSocket) {
        DestroyServerObject(server);
        return nullptr;
    }
    return server;
}

StreamObject* AcceptStreamObject(TcpServerObject& server) {
    // A listening socket is readable when a connection waits, so this test lets a poll with no
    // client return at once instead of waiting in the accept.
    if (server.socket == platform::sockets::kNoSocket || !platform::sockets::IsReadable(server.socket)) return nullptr;
    platform::sockets::SocketAddress client;
    const int socket = platform::sockets::AcceptConnection(server.socket, client);
    if (socket == platform::sockets::kNoSocket) return nullptr;
    StreamObject* stream = MakeStreamObject();
    if (stream == nullptr) {
        // No stream owns the accepted socket yet, so destroying a stream could not close it.
        platform::sockets::CloseSocket(socket);
        return nullptr;
    }
    stream->flags = kStreamTcp;
    stream->socket = socket;
    stream->maxMessage = platform::sockets::MaxMessageSize(socket);
    // ReadBoundAddress is not used here because it would store the local end; the address commands
    // are to report the client.
    stream->ip = client.ip;
    stream->port = client.port;
    return stream;
}

}  // namespace orv::services
