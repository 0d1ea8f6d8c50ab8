#pragma once
// Addresses of the HTML view. A page is a local file named by a "file:" address
// ("file:///folder/page.html", percent escapes allowed, "#fragment" after it) or the built-in
// blank page "about:blank". Every other scheme (http, https, ftp, javascript, ...) is refused: the
// view reads nothing but local files.
#include <string>
#include <string_view>

namespace orv::platform::html {

inline constexpr std::string_view kBlankAddress = "about:blank";

// The scheme of an address, lower-cased, without ':' ("file", "http"); empty when the text does not
// start with one (a scheme is a letter, then letters, digits, '+', '-' or '.', at least two
// characters in all, then ':').
std::string AddressScheme(std::string_view address);

// The address without its "#fragment", and the fragment alone (empty when none).
std::string_view WithoutFragment(std::string_view address);
std::string_view FragmentOf(std::string_view address);

// The local path a "file:" address names: "file://" and an empty or "localhost" host dropped,
// percent escapes decoded. False when the address is no file address or names another host.
bool FileAddressToPath(std::string_view address, std::string* path);
// The "file://" address of an absolute path; bytes outside the unreserved set and '/' are escaped.
std::string PathToFileAddress(std::string_view path);

// A link's target resolved against the address of the page it stands on: an address with a scheme
// stays as it is; "#x" is the base with that fragment; "/x" is the same file host's root; anything
// else is relative to the base's folder, with "." and ".." segments resolved.
std::string ResolveAddress(std::string_view base, std::string_view reference);

}  // namespace orv::platform::html
