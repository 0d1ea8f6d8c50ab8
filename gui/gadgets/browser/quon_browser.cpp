/*
 * Puts an HTML view into a gadget window and prepares the addresses it is sent to. Sized creation
 * only builds a record and then takes the same route as creation from a record. Messages other
 * than background erasing pass through the shared gadget handling, which receives the view's own
 * procedure as a callable.
 */
#include "gui/gadgets/browser/quon_browser.h"

#include <algorithm>

#include "base/path_helpers.h"
#include "platform/html/html_addresses.h"
#include "platform/win/classes/window_styles.h"
#include "platform/win/painting/painting.h"

namespace orv::gui {

namespace win = platform::win;

bool CQuonBrowser::CreateControl(CQuonWnd& host, const win::RECT& client, win::UINT id, std::uint16_t styleWord) {
    (void)styleWord;
    return Create("", win::WS_CHILD | win::WS_CLIPSIBLINGS, client, &host, id);
}

win::LRESULT CQuonBrowser::WindowProc(win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
    // A nonzero answer tells Windows that the background is already dealt with.
    if (message == win::WM_ERASEBKGND) return 1;
    return GadgetWindowProc(*this, message, [&] { return CHtmlView::WindowProc(message, wParam, lParam); });
}

CQuonBrowser* GetBrowserGadget(std::uintptr_t window) { return HostedGadget<CQuonBrowser>(window); }

CQuonWnd* CreateBrowserGadget(const WindowCreationRecord* record) { return CreateGadget<CQuonBrowser>(record); }

CQuonWnd* CreateBrowserGadgetSized(std::int32_t width, std::int32_t height, std::uintptr_t parent, std::int32_t style) {
    const WindowCreationRecord record = SizedGadgetRecord(width, height, parent, style);
    return CreateBrowserGadget(&record);
}

std::string BrowserAddressOf(const char* location) {
    std::string text(TextOrEmpty(location));
    if (!platform::html::AddressScheme(text).empty()) {
        // Only the separators change: a\b after the scheme becomes a/b.
        std::replace(text.begin(), text.end(), '\\', '/');
        return text;
    }
    // A file address carries no current directory, so a relative path has to be completed before
    // the conversion.
    MakeAbsolutePath(text);
    return platform::html::PathToFileAddress(text);
}

}  // namespace orv::gui
