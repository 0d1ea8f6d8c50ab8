/*
 * Builds the HTML page that shows a movie, finds an unused file name for it and writes it to disk.
 * The functions share no state; the caller passes the path and the bytes from one to the next.
 */
#include "gui/gadgets/flash/flash_page.h"

#include <cstdio>

#include "platform/files/path_presence.h"
#include "platform/files/streams.h"

namespace orv::gui {

std::string EscapeHtmlAttribute(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        // One pass over the input, so the '&' of an added reference is not escaped again: "a&b"
        // becomes "a&amp;b".
        switch (ch) {
            case '&':
                out += "&amp;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            default:
                out += ch;
        }
    }
    return out;
}

std::string FlashPageBytes(const std::string& moviePath) {
    const std::string m = EscapeHtmlAttribute(moviePath);
    std::string page;
    page += "<body topmargin  = \"0\" bottommargin  = \"0\" rightmargin = \"0\" leftmargin = \"0\" scroll=no>\r\n";
    page += "<object width=\"100%\" height = \"100%\">\r\n";
    page += "<param name=\"movie\" value=\"" + m + "\">\r\n";
    page += "<embed src=\"" + m + "\" width=\"100%\" height = \"100%\">\r\n";
    page += "</embed></object>\r\n";
    // Counted in the string's size, so WriteFlashPage writes it too.
    page.push_back('\0');
    return page;
}

std::string FlashPageName(int n) { return std::to_string(n) + ".html"; }

std::string FreeFlashPagePath(const std::string& folder) {
    for (int n = 0;; ++n) {
        const std::string path = folder + "/" + FlashPageName(n);
        // With 0.html and 1.html present the result is 2.html; the file itself is not created
        // here.
        if (!platform::files::PathIsPresent(path)) return path;
    }
}

bool WriteFlashPage(const std::string& path, const std::string& bytes) {
    std::FILE* file = platform::files::OpenStream(path.c_str(), "wb");
    if (file == nullptr) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // The close comes first in the condition, so it also runs after a short write.
    return platform::files::CloseStream(file) == 0 && written;
}

}  // namespace orv::gui
