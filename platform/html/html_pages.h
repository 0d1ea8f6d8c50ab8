#pragma once
// The view's own texts: the style every page starts from, the blank page and the error page.
#include <string>
#include <string_view>

namespace orv::platform::html {

// The style sheet under every page's own: block and inline elements, headings, lists, tables,
// links, margins of the body and of paragraphs; hidden elements (head, script, style, ...).
const char* BaseStyleSheet();

// The built-in empty page of "about:blank".
const char* BlankPage();

// The title of the error page.
inline constexpr std::string_view kErrorTitle = "The page cannot be shown";

// The page shown for an address the view does not show, with the address and the reason (both
// escaped for HTML).
std::string ErrorPage(std::string_view address, std::string_view reason);

}  // namespace orv::platform::html
