/*
 * Creates, lists and destroys the stream and server records, and holds the limits that the connect
 * and receive code reads. A record joins its list as soon as it is allocated and leaves it just
 * before it is freed, so the lists hold every live record, even one whose socket is not open yet.
 * The opening code fills in the sockets afterwards, and the destroy functions undo a record at any
 * stage.
 */
#include "services/network/stream_object.h"

#include <new>

namespace orv::services {
namespace {

IntrusiveList<StreamObject> g_streams;
IntrusiveList<TcpServerObject> g_servers;
NetworkLimits g_limits;

}  // namespace

NetworkLimits& CurrentNetworkLimits() { return g_limits; }

const IntrusiveList<StreamObject>& Streams() { return g_streams; }
const IntrusiveList<TcpServerObject>& Servers() { return g_servers; }

StreamObject* MakeStreamObject() {
    auto* stream = new (std::nothrow) StreamObject;
    if (stream == nullptr) return nullptr;
    AppendListNode(g_streams, stream->node, stream);
    // The stream is already linked here, so a bank that cannot be made is handled by the ordinary
    // DestroyStreamObject, which then also sees null banks.
    stream->receiveBanks[0] = NewBank(0);
    stream->receiveBanks[1] = NewBank(0);
    stream->sendQueue = NewBank(0);
    if (stream->receiveBanks[0] == nullptr || stream->receiveBanks[1] == nullptr || stream->sendQueue == nullptr) {
        DestroyStreamObject(stream);
        return nullptr;
    }
    return stream;
}

void DestroyStreamObject(StreamObject* stream) {
    if (stream == nullptr) return;
    DeleteBank(stream->receiveBanks[0]);
    DeleteBank(stream->receiveBanks[1]);
    DeleteBank(stream->sendQueue);
    CloseStreamSocket(*stream);
    UnlinkListNode(g_streams, &stream->node, false);
    delete stream;
}

TcpServerObject* MakeServerObject() {
    auto* server = new (std::nothrow) TcpServerObject;
    if (server != nullptr) AppendListNode(g_servers, server->node, server);
    return server;
}

void DestroyServerObject(TcpServerObject* server) {
    if (server == nullptr) return;
    platform::sockets::CloseSocket(server->socket);
    UnlinkListNode(g_servers, &server->node, false);
    delete server;
}

void CloseStreamSocket(StreamObject& stream) {
    platform::sockets::CloseSocket(stream.socket);
    // Without this reset IsStreamOpen would stay true, and a second close could hit a descriptor
    // the system has since reused.
    stream.socket = platform::sockets::kNoSocket;
}

void FailStream(StreamObject& stream) {
    CloseStreamSocket(stream);
    // This flag makes IsStreamValid answer 0 even while unread bytes remain, unlike a plain close.
    stream.failed = true;
}

// POSIX sockets need no start-up (the Winsock start-up this step stands for has no counterpart),
// and no signal needs ignoring: every send passes MSG_NOSIGNAL.

void ShutdownNetwork() {
    while (g_streams.first) DestroyStreamObject(g_streams.first->owner);
    while (g_servers.first) DestroyServerObject(g_servers.first->owner);
}

}  // namespace orv::services
