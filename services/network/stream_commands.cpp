// The stream and server commands: opening, polling, queries, the UDP datagram cycle and flushing.
// Stream and server handles have been checked by the validating entries; a null one does nothing.
#include "base/handles.h"
#include "base/text_result.h"
#include "gen/commands/network.h"
#include "services/network/ip_address.h"
#include "services/network/stream_io.h"

namespace orv::services {
namespace {

TcpServerObject* Server(std::uintptr_t handle) { return reinterpret_cast<TcpServerObject*>(handle); }

void GiveDotted(char** result, std::uint32_t ip) {
    const std::string text = FormatDottedIp(ip);
    text::GiveText(result, text.data(), text.size());
}

}  // namespace

}  // namespace orv::services

namespace orv::cmd {

using namespace orv::services;

std::uintptr_t MakeUDPStream(std::int32_t localPort) { return ToHandle(MakeUdpStreamObject(localPort)); }

std::uintptr_t OpenTCPStream(const char* host, std::int32_t remotePort, std::int32_t localPort) {
    return ToHandle(OpenStreamObject(host, remotePort, localPort, true));
}

std::uintptr_t OpenUDPStream(const char* host, std::int32_t remotePort, std::int32_t localPort) {
    return ToHandle(OpenStreamObject(host, remotePort, localPort, false));
}

std::uintptr_t OpenTCPStream2(std::int32_t ip, std::int32_t remotePort, std::int32_t localPort) {
    return ToHandle(
        OpenStreamObject(FormatDottedIp(static_cast<std::uint32_t>(ip)).c_str(), remotePort, localPort, true));
}

std::uintptr_t OpenUDPStream2(std::int32_t ip, std::int32_t remotePort, std::int32_t localPort) {
    return ToHandle(
        OpenStreamObject(FormatDottedIp(static_cast<std::uint32_t>(ip)).c_str(), remotePort, localPort, false));
}

void KillStream(std::uintptr_t stream) { DestroyStreamObject(FromHandle<StreamObject>(stream)); }

// Valid while the socket is open or unread bytes remain, unless the engine failed the stream.
std::int32_t IsStreamValid(std::uintptr_t stream) {
    if (FromHandle<StreamObject>(stream) == nullptr) return 0;
    const std::uint32_t unread = CountStreamBytes(*FromHandle<StreamObject>(stream));
    if (FromHandle<StreamObject>(stream)->failed) return 0;
    return unread > 0 || IsStreamOpen(*FromHandle<StreamObject>(stream)) ? 1 : 0;
}

std::int32_t StreamBytesAvail(std::uintptr_t stream) {
    return FromHandle<StreamObject>(stream)
               ? static_cast<std::int32_t>(CountStreamBytes(*FromHandle<StreamObject>(stream)))
               : 0;
}

// A host name that does not resolve flushes to the peer address's own address.
void FlushStream(std::uintptr_t stream, const char* host, std::int32_t port) {
    if (FromHandle<StreamObject>(stream) == nullptr) return;
    std::uint32_t ip = 0;
    ResolveHostText(host, ip);  // leaves 0 when the name does not resolve
    FlushUdpSendQueue(*FromHandle<StreamObject>(stream), ip, port);
}

void FlushStream2(std::uintptr_t stream, std::int32_t ip, std::int32_t port) {
    if (FromHandle<StreamObject>(stream) != nullptr)
        FlushUdpSendQueue(*FromHandle<StreamObject>(stream), static_cast<std::uint32_t>(ip), port);
}

void UpdateAllStreams() { UpdateAllStreamObjects(); }

void UpdateStream(std::uintptr_t stream) {
    if (FromHandle<StreamObject>(stream) != nullptr) UpdateStreamObject(*FromHandle<StreamObject>(stream));
}

std::int32_t GetStreamPort(std::uintptr_t stream) {
    return FromHandle<StreamObject>(stream) ? FromHandle<StreamObject>(stream)->port : 0;
}

std::int32_t GetStreamRealIP(std::uintptr_t stream) {
    return FromHandle<StreamObject>(stream) ? static_cast<std::int32_t>(FromHandle<StreamObject>(stream)->ip) : 0;
}

void GetStreamDottedIP(char** result, std::uintptr_t stream) {
    if (FromHandle<StreamObject>(stream) != nullptr) GiveDotted(result, FromHandle<StreamObject>(stream)->ip);
}

std::int32_t GetUDPMsgPort(std::uintptr_t stream) {
    return FromHandle<StreamObject>(stream) ? FromHandle<StreamObject>(stream)->senderPort : 0;
}

std::int32_t GetUDPMsgRealIp(std::uintptr_t stream) {
    return FromHandle<StreamObject>(stream) ? static_cast<std::int32_t>(FromHandle<StreamObject>(stream)->senderIp) : 0;
}

void GetUDPMsgDottedIP(char** result, std::uintptr_t stream) {
    if (FromHandle<StreamObject>(stream) != nullptr) GiveDotted(result, FromHandle<StreamObject>(stream)->senderIp);
}

// Discards what is left of the last datagram and takes the next one, if any waits.
void ClearUDPMsg(std::uintptr_t stream) {
    StreamObject* s = FromHandle<StreamObject>(stream);
    if (s == nullptr || (s->flags & kStreamTcp)) return;
    ResizeBank(UnreadBank(*s), 0);
    s->flags |= kStreamUdpReady;
    UpdateStreamObject(*s);
}

std::uintptr_t MakeTCPServer(std::int32_t port) { return ToHandle(OpenServerObject(port)); }

std::uintptr_t AcceptTCPStream(std::uintptr_t server) {
    return Server(server) ? ToHandle(AcceptStreamObject(*Server(server))) : 0;
}

// Streams accepted from the server live on.
void KillTCPServer(std::uintptr_t server) { DestroyServerObject(Server(server)); }

}  // namespace orv::cmd
