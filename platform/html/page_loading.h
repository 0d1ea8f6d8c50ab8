#pragma once
// Reading a page for an address and making its litehtml document.
#include <litehtml.h>

#include <string>

#include "platform/html/page_container.h"

namespace orv::platform::html {

// Local page files larger than this are refused.
inline constexpr std::size_t kMaxPageBytes = std::size_t{16} << 20;

struct PageSource {
    std::string text;  // the page, or the error page
    bool error = false;
};

// What the view shows for an address: the text of a local file ("file:"), the blank page
// ("about:blank"), else the error page with the reason: a file that cannot be read, a network
// address (nothing is fetched), a script address (scripts are not run), any other scheme.
PageSource ReadPage(const std::string& address);

// The process's one litehtml context, holding the base style sheet.
litehtml::context& PageContext();

// The document of a page's text (UTF-8), painted and resolved through the container (whose page
// address is set first). Null when litehtml makes none.
litehtml::document::ptr MakeDocument(const std::string& text, PageContainer& container);

}  // namespace orv::platform::html
