#pragma once
// Opening streams, and moving bytes through them: receiving into the receive bank, consuming what
// the program reads, sending, and the UDP send queue.
#include <cstdint>

#include "services/network/stream_object.h"

namespace orv::services {

// A stream to the host named by the text (see ResolveHostText) and remote port, bound to the local
// port (0: the system chooses). TCP waits for the connection within the connect bound. A UDP stream
// with a default peer (address and port both non-zero) is connected to it and takes datagrams from
// that peer only. Null on any failure, with nothing left behind.
StreamObject* OpenStreamObject(const char* host, std::int32_t remotePort, std::int32_t localPort, bool tcp);
// A UDP stream bound to the local port that takes datagrams from any sender; null on failure.
StreamObject* MakeUdpStreamObject(std::int32_t localPort);

// A listening server on the port, or null.
TcpServerObject* OpenServerObject(std::int32_t port);
// A stream for the next waiting connection, or null at once when none waits.
StreamObject* AcceptStreamObject(TcpServerObject& server);

// Polls the stream: flushes the UDP send queue of a stream with a default peer, then takes what
// has arrived: all waiting TCP bytes up to the per-update bound, or one datagram when the UDP
// stream is ready for it. A receive error closes the socket, and so does the end of a TCP
// connection or an empty datagram from the UDP stream's default peer; on a UDP stream without a
// default peer an empty datagram is a message of no bytes.
void UpdateStreamObject(StreamObject& stream);
// UpdateStreamObject on every stream in list order (the main-loop step).
void UpdateAllStreamObjects();
// UpdateStreamObject, then the number of unread bytes.
std::uint32_t CountStreamBytes(StreamObject& stream);
// Moves the first n unread bytes to the destination. False, moving nothing, for a null destination,
// n of 0, or n beyond the unread bytes (or when the remainder has nowhere to go: the stream fails).
bool ConsumeStreamBytes(StreamObject& stream, void* destination, std::uint32_t n);

// Sends bytes: on TCP at once, on UDP into the send queue unless `now`, when one datagram of at most
// the piece size goes to the peer address (its address replaced by `address` and its port by `port`
// where those are non-zero) and the rest is dropped. Nothing happens on a closed stream. A send
// error closes the socket; a TCP write that the system does not take in time fails the stream.
void SendStreamBytes(StreamObject& stream, const void* data, std::uint32_t count, bool now, std::uint32_t address,
                     std::int32_t port);
// Empties the UDP send queue into one datagram to the target (address 0 and port 0: the peer
// address). TCP streams and an empty queue do nothing.
void FlushUdpSendQueue(StreamObject& stream, std::uint32_t address, std::int32_t port);

}  // namespace orv::services
