#pragma once
// IPv4 addresses as programs see them: one 32-bit integer with the first octet of the dotted form
// in the top byte (192.168.1.2 is 0xC0A80102), and their dotted texts.
#include <cstdint>
#include <string>
#include <string_view>

namespace orv::services {

// "a.b.c.d": the four octets, top byte first, in decimal without leading zeros.
std::string FormatDottedIp(std::uint32_t ip);

// The address of a dotted text. The text splits at "." into at most four parts; each part is read
// as a leading decimal number (an optional "-" and the digits that follow, 0 when there are none)
// of which only the low 8 bits count; the fourth part is read from its first three characters only;
// missing parts are 0. So "1.2" is 1.2.0.0, "1.2.3.4567" is 1.2.3.200 and "300.0.0.1" is 44.0.0.1.
std::uint32_t ParseDottedIp(std::string_view text);

// The address a host text names. A text of digits and "." only is a dotted address (the empty text
// is address 0); any other text is a host name, whose first IPv4 address is taken. False when a name
// does not resolve.
bool ResolveHostText(const char* text, std::uint32_t& ip);

// The IPv4 addresses of the local host's name, in the resolver's order; empty when the name cannot
// be read or does not resolve.
std::uint32_t CountLocalHostAddresses();
// Entry `index` (1 is the first) of that list; 0 for an index outside 1 to the count.
std::uint32_t LocalHostAddress(std::int32_t index);

}  // namespace orv::services
