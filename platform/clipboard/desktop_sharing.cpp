/*
 * Joins the private store with the desktop's clipboard by remembering the desktop text last seen.
 * Putting text stores it and then offers it; taking text prefers the desktop's when it differs
 * from the remembered one. g_mutex guards the port and that memory and is held while the port's
 * functions run, so those must not call back into this code.
 */
#include "platform/clipboard/desktop_sharing.h"

#include <mutex>
#include <optional>

#include "platform/clipboard/clipboard_store.h"

namespace orv::platform::clipboard {
namespace {

std::mutex g_mutex;
DesktopClipboard g_desktop;
// The desktop's text when the program last looked at it or offered its own; none before the first.
std::optional<std::string> g_lastSeen;

}  // namespace

void ShareWithDesktop(const DesktopClipboard& desktop) {
    std::lock_guard lock(g_mutex);
    g_desktop = desktop;
    g_lastSeen.reset();
}

bool PutClipboardText(const char* text, std::size_t length) {
    if (!StoreClipboardText(text, length)) return false;
    std::lock_guard lock(g_mutex);
    const std::string offered(text != nullptr ? text : "", text != nullptr ? length : 0);
    // Remembering the accepted offer keeps the program's own text from looking like a new desktop
    // copy on the next take.
    if (g_desktop.offer(offered)) g_lastSeen = offered;
    return true;
}

bool TakeClipboardText(std::string& text) {
    {
        std::lock_guard lock(g_mutex);
        std::string desktop;
        // An empty g_lastSeen differs from any string, so the first look after ShareWithDesktop
        // counts as a change.
        if (g_desktop.read(&desktop) && desktop != g_lastSeen) {
            g_lastSeen = desktop;
            // An emptied desktop is remembered but not taken, and the private store answers
            // instead.
            if (!desktop.empty()) {
                StoreClipboardText(desktop.data(), desktop.size());
                text = std::move(desktop);
                return true;
            }
        }
    }
    return LoadClipboardText(text);
}

}  // namespace orv::platform::clipboard
