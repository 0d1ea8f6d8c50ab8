// A page loaded through the HTML view: the input is the page's HTML, then a zero byte, then the
// style sheet the page may link as "style.css" (a picture "pic.png" lies beside them). The view
// reads, lays out and paints the page, scrolls it and takes clicks at a few points (a link's
// target, local or not, only shows a page or the error page). The view must always end on an
// address and a title, with its page painted.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "platform/html/html_addresses.h"
#include "platform/html/html_view.h"
#include "platform/win/classes/window_styles.h"
#include "platform/win/controls/scroll_bar.h"
#include "platform/win/input/input_injection.h"
#include "platform/win/input/input_messages.h"
#include "platform/win/messages/message_queue.h"
#include "platform/win/painting/invalidation.h"
#include "platform/win/painting/painting.h"
#include "platform/win/windows/window.h"

namespace {

namespace win = orv::platform::win;
namespace html = orv::platform::html;

// A 2 x 2 PNG, opaque red and half-transparent blue.
constexpr unsigned char kPicture[] = {
    0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00,
    0x02, 0x00, 0x00, 0x00, 0x02, 0x08, 0x06, 0x00, 0x00, 0x00, 0x72, 0xB6, 0x0D, 0x24, 0x00, 0x00, 0x00, 0x13, 0x49,
    0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0xF8, 0xCF, 0xC0, 0x00, 0x42, 0x0D, 0x0C, 0x20, 0x02, 0xC4, 0x02, 0x00, 0x3C,
    0x5D, 0x06, 0xFB, 0xBF, 0x22, 0x85, 0x47, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};

// The view's class and the picture, once; a view of its own for each input, so that nothing of
// one input (history, pictures, fonts of the page) is held for the next.
win::HWND MakeView() {
    static const bool ready = [] {
        orv::fuzz::WriteWholeFile(orv::fuzz::ScratchPath("pic.png"),
                                  std::string_view(reinterpret_cast<const char*>(kPicture), sizeof(kPicture)));
        return html::RegisterHtmlViewClass();
    }();
    if (!ready) std::abort();
    win::HWND hwnd = win::CreateWindowEx(0, html::kHtmlViewClass, "", win::WS_VISIBLE, 0, 0, 320, 240, nullptr, nullptr,
                                         nullptr, nullptr);
    if (hwnd == nullptr) std::abort();
    return hwnd;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find('\0');
    orv::fuzz::WriteWholeFile(orv::fuzz::ScratchPath("page.html"), input.substr(0, split));
    orv::fuzz::WriteWholeFile(orv::fuzz::ScratchPath("style.css"),
                              split == std::string_view::npos ? std::string_view() : input.substr(split + 1));

    const win::HWND hwnd = MakeView();
    html::HtmlView* view = html::FindHtmlView(hwnd);
    ORV_FUZZ_CHECK(view != nullptr, "the view lives");
    const std::string address = html::PathToFileAddress(orv::fuzz::ScratchPath("page.html"));
    view->Navigate(address);
    win::PumpPendingMessages();
    ORV_FUZZ_CHECK(view->LocationURL() == address, "the navigation completed on its address");
    ORV_FUZZ_CHECK(!view->LocationName().empty(), "every page has a title");
    win::UpdateWindow(hwnd);
    win::SendMessage(hwnd, win::WM_VSCROLL, win::SB_PAGEDOWN, 0);
    win::SendMessage(hwnd, win::WM_VSCROLL, win::SB_BOTTOM, 0);
    ORV_FUZZ_CHECK(view->ScrollY() >= 0, "the scroll stays on the page");
    for (const win::LPARAM point : {win::LPARAM{(20 << 16) | 20}, win::LPARAM{(100 << 16) | 160}}) {
        win::SendMessage(hwnd, win::WM_MOUSEMOVE, 0, point);
        win::SendMessage(hwnd, win::WM_LBUTTONDOWN, 1, point);
        win::SendMessage(hwnd, win::WM_LBUTTONUP, 0, point);
    }
    win::PumpPendingMessages();
    ORV_FUZZ_CHECK(!view->LocationURL().empty() && !view->LocationName().empty(), "a click ends on a page");
    win::UpdateWindow(hwnd);
    view->GoHome();
    win::PumpPendingMessages();
    win::DestroyWindow(hwnd);
    ORV_FUZZ_CHECK(html::FindHtmlView(hwnd) == nullptr, "the view goes with its window");
    return 0;
}
