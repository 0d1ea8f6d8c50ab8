// The receive side: polling a stream's socket into its receive bank, and consuming unread bytes.
#include <algorithm>

#include "services/network/stream_io.h"

namespace orv::services {
namespace {

// One buffer serves every receive.
std::uint8_t g_scratch[kStreamPieceSize];

// Appends the bytes at the end of the unread bytes; false when the bank cannot grow.
bool AppendUnread(StreamObject& stream, const std::uint8_t* bytes, std::uint32_t count) {
    Bank* bank = UnreadBank(stream);
    const std::uint32_t at = bank->size;
    ResizeBank(bank, static_cast<std::int32_t>(at + count));
    if (bank->size != at + count) return false;
    WriteBankBytes(bank, bytes, static_cast<std::int32_t>(at), static_cast<std::int32_t>(count));
    return true;
}

// TCP: takes what is waiting, piece by piece, until nothing more waits or the update's bound is
// reached. Bytes beyond the unread bound are not taken: a stream at the bound with more waiting
// is failed.
void ReceiveTcp(StreamObject& stream) {
    const NetworkLimits& limits = CurrentNetworkLimits();
    std::uint32_t budget = limits.maxBytesPerUpdate;
    while (budget > 0 && platform::sockets::IsReadable(stream.socket)) {
        const std::uint32_t unread = UnreadBank(stream)->size;
        if (unread >= limits.maxUnreadBytes) {
            FailStream(stream);
            return;
        }
        const std::uint32_t room = std::min({kStreamPieceSize, budget, limits.maxUnreadBytes - unread});
        const platform::sockets::IoResult got = platform::sockets::Receive(stream.socket, g_scratch, room);
        if (got.status == platform::sockets::IoStatus::WouldBlock) return;
        if (got.status != platform::sockets::IoStatus::Done || got.bytes == 0) {
            CloseStreamSocket(stream);
            return;
        }
        const auto count = static_cast<std::uint32_t>(got.bytes);
        if (!AppendUnread(stream, g_scratch, count)) {
            FailStream(stream);
            return;
        }
        budget -= count;
    }
}

// Whether the datagram came from the stream's default peer (a stream opened without one has none).
bool FromOwnPeer(const StreamObject& stream, const platform::sockets::SocketAddress& sender) {
    return stream.remoteIp != 0 && stream.remotePort != 0 && sender.ip == stream.remoteIp &&
           sender.port == static_cast<std::uint16_t>(stream.remotePort);
}

// UDP: takes one datagram and records its sender; the stream then waits for ClearUDPMsg. An empty
// datagram from the stream's own peer closes the stream, as the end of a TCP connection does. A
// stream without a default peer hears anyone, so there an empty datagram is an empty message:
// were it a close, any stranger could shut the stream with one.
void ReceiveUdp(StreamObject& stream) {
    if (!platform::sockets::IsReadable(stream.socket)) return;
    platform::sockets::SocketAddress sender;
    const platform::sockets::IoResult got =
        platform::sockets::ReceiveFrom(stream.socket, g_scratch, kStreamPieceSize, sender);
    if (got.status == platform::sockets::IoStatus::WouldBlock) return;
    if (got.status != platform::sockets::IoStatus::Done) {
        CloseStreamSocket(stream);
        return;
    }
    stream.senderIp = sender.ip;
    stream.senderPort = sender.port;
    if (got.bytes == 0 && FromOwnPeer(stream, sender)) {
        CloseStreamSocket(stream);
        return;
    }
    if (got.bytes > 0 && !AppendUnread(stream, g_scratch, static_cast<std::uint32_t>(got.bytes))) {
        FailStream(stream);
        return;
    }
    stream.flags &= ~kStreamUdpReady;
}

}  // namespace

void UpdateStreamObject(StreamObject& stream) {
    if (!IsStreamOpen(stream)) return;
    if (stream.remoteIp != 0 && stream.remotePort != 0) FlushUdpSendQueue(stream, stream.remoteIp, stream.remotePort);
    if (!IsStreamOpen(stream)) return;
    if (stream.flags & kStreamTcp)
        ReceiveTcp(stream);
    else if (stream.flags & kStreamUdpReady)
        ReceiveUdp(stream);
}

void UpdateAllStreamObjects() {
    for (auto* node = Streams().first; node != nullptr; node = node->next) UpdateStreamObject(*node->owner);
}

std::uint32_t CountStreamBytes(StreamObject& stream) {
    UpdateStreamObject(stream);
    return UnreadBank(stream)->size;
}

// The remainder goes to the start of the other bank, which becomes the current one, so unread
// bytes are never moved in place.
bool ConsumeStreamBytes(StreamObject& stream, void* destination, std::uint32_t n) {
    Bank* current = UnreadBank(stream);
    if (destination == nullptr || n == 0 || n > current->size) return false;
    const std::uint32_t remaining = current->size - n;
    Bank* other = stream.receiveBanks[1 - stream.currentBank];
    ResizeBank(other, static_cast<std::int32_t>(remaining));
    if (other->size != remaining) {
        FailStream(stream);
        return false;
    }
    ReadBankBytes(current, destination, 0, static_cast<std::int32_t>(n));
    CopyBankRange(current, static_cast<std::int32_t>(n), other, 0, static_cast<std::int32_t>(remaining));
    stream.currentBank = 1 - stream.currentBank;
    return true;
}

}  // namespace orv::services
