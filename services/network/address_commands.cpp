// The host-address commands and the conversions between address integers and dotted texts.
#include "base/text_result.h"
#include "gen/commands/network.h"
#include "services/network/ip_address.h"

namespace orv::cmd {

using namespace orv::services;

std::int32_t CountHostIPs() { return static_cast<std::int32_t>(CountLocalHostAddresses()); }

std::int32_t HostIP(std::int32_t index) { return static_cast<std::int32_t>(LocalHostAddress(index)); }

void DottedIP(char** result, std::int32_t ip) {
    const std::string text = FormatDottedIp(static_cast<std::uint32_t>(ip));
    text::GiveText(result, text.data(), text.size());
}

std::int32_t RealIP(const char* text) { return static_cast<std::int32_t>(ParseDottedIp(text::TextOrEmpty(text))); }

}  // namespace orv::cmd
