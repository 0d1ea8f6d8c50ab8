/*
 * Converts between file paths and file addresses and resolves a page's links against its own
 * address. ResolveAddress ties the parts together: it turns the base into a path, joins the
 * decoded reference to it, removes dot segments and encodes the result again. Percent codes are
 * decoded on the way to a path and written on the way back. The functions work on the text alone
 * and never look at the disk.
 */
#include "platform/html/html_addresses.h"

#include <cctype>
#include <vector>

namespace orv::platform::html {

namespace {

constexpr std::string_view kFilePrefix = "file://";

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Decodes in one pass, so "%2541" becomes "%41" and not "A". A "%" without two hex digits after it
// is copied as it is.
std::string PercentDecoded(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            const int high = HexValue(text[i + 1]);
            const int low = HexValue(text[i + 2]);
            if (high >= 0 && low >= 0) {
                out.push_back(static_cast<char>(high * 16 + low));
                i += 2;
                continue;
            }
        }
        out.push_back(text[i]);
    }
    return out;
}

// "/a/./b/../c" becomes "/a/c"; never above the root.
std::string ResolvedSegments(std::string_view path) {
    std::vector<std::string_view> parts;
    // Skips the leading slash, which the path must have; ResolveAddress builds it that way.
    std::size_t start = 1;
    // The equal case matters: for "/a/" it adds an empty last part, which keeps the trailing
    // slash.
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view part = path.substr(start, end - start);
        const bool last = end == path.size();
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
            // A path that ends in ".." names a directory, so an empty part keeps its slash:
            // "/a/b/.." becomes "/a/".
            if (last) parts.emplace_back();
        } else if (part == ".") {
            if (last) parts.emplace_back();
        } else {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string out;
    for (std::string_view part : parts) {
        out.push_back('/');
        out.append(part);
    }
    return out.empty() ? std::string("/") : out;
}

}  // namespace

std::string AddressScheme(std::string_view address) {
    const std::size_t colon = address.find(':');
    // Requires two characters before the colon, so a drive letter as in "C:" does not count as a
    // scheme.
    if (colon == std::string_view::npos || colon < 2) return {};
    if (!std::isalpha(static_cast<unsigned char>(address[0]))) return {};
    std::string scheme;
    for (std::size_t i = 0; i < colon; ++i) {
        const auto c = static_cast<unsigned char>(address[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return {};
        scheme.push_back(static_cast<char>(std::tolower(c)));
    }
    return scheme;
}

std::string_view WithoutFragment(std::string_view address) { return address.substr(0, address.find('#')); }

// The result is a view into the caller's text and is valid only as long as that text.
std::string_view FragmentOf(std::string_view address) {
    const std::size_t hash = address.find('#');
    return hash == std::string_view::npos ? std::string_view() : address.substr(hash + 1);
}

bool FileAddressToPath(std::string_view address, std::string* path) {
    if (AddressScheme(address) != "file") return false;
    std::string_view rest = WithoutFragment(address).substr(5);  // after "file:"
    // The query is cut off before decoding, so an encoded "%3F" stays part of the file name.
    const std::size_t query = rest.find('?');
    if (query != std::string_view::npos) rest = rest.substr(0, query);
    if (rest.substr(0, 2) == "//") {
        rest.remove_prefix(2);
        const std::size_t slash = rest.find('/');
        const std::string_view host = rest.substr(0, slash);
        if (!host.empty() && host != "localhost") return false;
        if (slash == std::string_view::npos) return false;
        rest.remove_prefix(slash);
    }
    if (rest.empty() || rest[0] != '/') return false;
    *path = PercentDecoded(rest);
    // A decoded "%00" would end the name early in C file calls, so it is refused. By then the path
    // has already been written, so callers must go by the result.
    return path->find('\0') == std::string::npos;
}

std::string PathToFileAddress(std::string_view path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out(kFilePrefix);
    for (char c : path) {
        const auto u = static_cast<unsigned char>(c);
        // Everything else is encoded byte by byte, including "%", "?" and "#", so that
        // FileAddressToPath returns the same path. A space, 0x20, becomes "%20".
        if (std::isalnum(u) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            out.push_back(c);
        } else {
            out.push_back('%');
            out.push_back(kHex[u >> 4]);
            out.push_back(kHex[u & 15]);
        }
    }
    return out;
}

std::string ResolveAddress(std::string_view base, std::string_view reference) {
    if (!AddressScheme(reference).empty()) return std::string(reference);
    const std::string_view page = WithoutFragment(base);
    if (reference.empty()) return std::string(page);
    if (reference[0] == '#') return std::string(page) + std::string(reference);
    std::string basePath;
    // Only a file base can be joined with; for another base the reference comes back unchanged.
    if (!FileAddressToPath(page, &basePath)) return std::string(reference);
    const std::size_t hash = reference.find('#');
    const std::string_view fragment = hash == std::string_view::npos ? std::string_view() : reference.substr(hash);
    // Decoded first because PathToFileAddress encodes again; otherwise "%20" would become "%2520".
    const std::string relative = PercentDecoded(reference.substr(0, hash));
    std::string joined;
    if (!relative.empty() && relative[0] == '/') {
        joined = relative;
    } else {
        // Keeps the base up to its last slash: "/docs/a.html" with "../img/b.png" joins to
        // "/docs/../img/b.png", which resolves to "/img/b.png".
        joined = basePath.substr(0, basePath.rfind('/') + 1) + relative;
    }
    return PathToFileAddress(ResolvedSegments(joined)) + std::string(fragment);
}

}  // namespace orv::platform::html
