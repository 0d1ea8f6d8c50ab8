// The send side: TCP writes straight to the socket, UDP writes through the send queue.
#include <algorithm>
#include <vector>

#include "services/network/stream_io.h"

namespace orv::services {
namespace {

// The largest datagram this stream sends: its maximum message size, never above the piece size,
// and the piece size when the system reports none.
std::uint32_t DatagramLimit(const StreamObject& stream) {
    if (stream.maxMessage <= 0) return kStreamPieceSize;
    return std::min(static_cast<std::uint32_t>(stream.maxMessage), kStreamPieceSize);
}

}  // namespace

void SendStreamBytes(StreamObject& stream, const void* data, std::uint32_t count, bool now, std::uint32_t address,
                     std::int32_t port) {
    if (data == nullptr || count == 0 || !IsStreamOpen(stream)) return;
    const int timeout = CurrentNetworkLimits().sendTimeoutMs;

    if (stream.flags & kStreamTcp) {
        const platform::sockets::IoResult sent = platform::sockets::SendAll(stream.socket, data, count, timeout);
        if (sent.status == platform::sockets::IoStatus::TimedOut)
            FailStream(stream);
        else if (sent.status != platform::sockets::IoStatus::Done)
            CloseStreamSocket(stream);
        return;
    }

    if (!now) {
        Bank* queue = stream.sendQueue;
        const std::uint32_t at = queue->size;
        ResizeBank(queue, static_cast<std::int32_t>(at + count));
        if (queue->size == at + count)
            WriteBankBytes(queue, data, static_cast<std::int32_t>(at), static_cast<std::int32_t>(count));
        return;
    }

    platform::sockets::SocketAddress target = stream.peerAddress;
    if (address != 0) target.ip = address;
    if (port != 0) target.port = static_cast<std::uint16_t>(port);
    const std::uint32_t piece = std::min(count, DatagramLimit(stream));
    const platform::sockets::IoResult sent =
        platform::sockets::SendDatagram(stream.socket, data, piece, target, timeout);
    if (sent.status != platform::sockets::IoStatus::Done) CloseStreamSocket(stream);
}

void FlushUdpSendQueue(StreamObject& stream, std::uint32_t address, std::int32_t port) {
    Bank* queue = stream.sendQueue;
    if ((stream.flags & kStreamTcp) || queue->size == 0) return;
    // Only the first datagram's worth of the queue is sent; the rest is dropped with it.
    std::vector<std::uint8_t> datagram(std::min(queue->size, DatagramLimit(stream)));
    ReadBankBytes(queue, datagram.data(), 0, static_cast<std::int32_t>(datagram.size()));
    ResizeBank(queue, 0);
    SendStreamBytes(stream, datagram.data(), static_cast<std::uint32_t>(datagram.size()), true, address, port);
}

}  // namespace orv::services
