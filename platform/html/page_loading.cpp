/*
 * Turns an address into page text and page text into a litehtml document. ReadPage picks by scheme
 * and falls through to an error page with a reason, so the caller gets something to show either
 * way. MakeDocument parses that text against the shared context.
 */
#include "platform/html/page_loading.h"

#include <mutex>

#include "platform/html/html_addresses.h"
#include "platform/html/html_pages.h"

namespace orv::platform::html {

PageSource ReadPage(const std::string& address) {
    const std::string scheme = AddressScheme(address);
    std::string reason;
    if (scheme == "file") {
        std::string path;
        PageSource page;
        if (!FileAddressToPath(address, &path)) {
            reason = "Only files of this computer are shown.";
        } else if (ReadLocalFile(path, kMaxPageBytes, &page.text, &reason)) {
            // A failed read does not return here; its reason goes on to the error page.
            return page;
        }
    } else if (scheme == "about" && WithoutFragment(address) == kBlankAddress) {
        return {BlankPage(), false};
    } else if (scheme == "http" || scheme == "https" || scheme == "ftp") {
        reason = "Pages from the network are not fetched.";
    } else if (scheme == "javascript" || scheme == "vbscript") {
        reason = "Scripts are not run.";
    } else {
        reason = "Addresses of this kind are not shown.";
    }
    return {ErrorPage(address, reason), true};
}

litehtml::context& PageContext() {
    static litehtml::context context;
    static std::once_flag loaded;
    // Runs once even when threads race, so no caller gets the context before its style sheet is
    // loaded.
    std::call_once(loaded, [] { context.load_master_stylesheet(BaseStyleSheet()); });
    return context;
}

litehtml::document::ptr MakeDocument(const std::string& text, PageContainer& container) {
    // The document keeps pointers to the container and the context, so the container must outlive
    // it.
    return litehtml::document::createFromUTF8(text.c_str(), &container, &PageContext());
}

}  // namespace orv::platform::html
