/*
 * Converts between 32-bit addresses and dotted text, and looks up names through the socket layer.
 * ResolveHostText picks the path by the characters alone, so a name never reaches ParseDottedIp.
 * The two local-host functions share a lookup that keeps nothing between calls, so a count and a
 * later index each resolve the name anew and may see different lists.
 */
#include "services/network/ip_address.h"

#include <vector>

#include "base/path_helpers.h"
#include "platform/sockets/sockets.h"

namespace orv::services {
namespace {

std::vector<std::uint32_t> LocalHostAddresses() {
    std::vector<std::uint32_t> addresses;
    std::string name;
    if (platform::sockets::LocalHostName(name)) platform::sockets::ResolveHostName(name.c_str(), addresses);
    return addresses;
}

}  // namespace

std::string FormatDottedIp(std::uint32_t ip) {
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        if (shift != 24) text += '.';
        text += std::to_string((ip >> shift) & 0xFFu);
    }
    return text;
}

std::uint32_t ParseDottedIp(std::string_view text) {
    std::uint32_t ip = 0;
    for (int part = 0; part < 4; ++part) {
        std::string_view piece;
        if (part < 3) {
            const std::size_t dot = text.find('.');
            piece = text.substr(0, dot);
            text = dot == std::string_view::npos ? std::string_view{} : text.substr(dot + 1);
        } else {
            piece = text.substr(0, 3);
        }
        // The mask keeps one octet per part: 300 is 0x12C and enters as 0x2C, which is 44.
        ip = ip << 8 | (static_cast<std::uint32_t>(ParseLeadingInt(piece)) & 0xFFu);
        if (text.empty() && part < 3) {
            // Moves the parts read so far up to their places: "1.2" has left 0x0102 at part 1, and
            // 16 bits more make it 0x01020000.
            ip <<= 8 * (3 - part);
            break;
        }
    }
    return ip;
}

bool ResolveHostText(const char* text, std::uint32_t& ip) {
    const std::string_view host = text != nullptr ? text : "";
    if (host.find_first_not_of("0123456789.") == std::string_view::npos) {
        ip = ParseDottedIp(host);
        return true;
    }
    std::vector<std::uint32_t> addresses;
    // On failure ip keeps the caller's value, which FlushStream relies on.
    if (!platform::sockets::ResolveHostName(std::string(host).c_str(), addresses)) return false;
    ip = addresses.front();
    return true;
}

std::uint32_t CountLocalHostAddresses() { return static_cast<std::uint32_t>(LocalHostAddresses().size()); }

std::uint32_t LocalHostAddress(std::int32_t index) {
    const std::vector<std::uint32_t> addresses = LocalHostAddresses();
    if (index < 1 || static_cast<std::size_t>(index) > addresses.size()) return 0;
    return addresses[static_cast<std::size_t>(index) - 1];
}

}  // namespace orv::services
