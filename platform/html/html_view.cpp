/*
 * Runs the HTML view window, from its messages to its pixels. A navigation call stores one pending
 * request and posts a message; when that message returns, Complete checks its serial and Show
 * reads the page and builds the document. LayOut then renders it at the client width and ends in
 * ScrollTo, which clamps the offset, sets the bar and lets PlaceEmbeds create or move the child
 * windows. Paint and the mouse cases use the same scrollY_ to go between page and client
 * coordinates. The views belong to a map guarded by a mutex, from WM_NCCREATE until WM_NCDESTROY.
 */
#include "platform/html/html_view.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "platform/gdi/blit.h"
#include "platform/gdi/device_context.h"
#include "platform/gdi/drawing_objects.h"
#include "platform/gdi/shapes.h"
#include "platform/html/html_addresses.h"
#include "platform/html/html_pages.h"
#include "platform/html/page_container.h"
#include "platform/html/page_loading.h"
#include "platform/win/classes/window_class.h"
#include "platform/win/classes/window_data.h"
#include "platform/win/classes/window_styles.h"
#include "platform/win/controls/scroll_bar.h"
#include "platform/win/input/input_messages.h"
#include "platform/win/messages/def_window_proc.h"
#include "platform/win/messages/message_queue.h"
#include "platform/win/painting/gdi_objects.h"
#include "platform/win/painting/invalidation.h"
#include "platform/win/painting/painting.h"
#include "platform/win/placement/window_coordinates.h"
#include "platform/win/placement/window_placement.h"
#include "platform/win/windows/window.h"

namespace orv::platform::html {

namespace win = platform::win;

namespace {

// Pixels of one line step. The wheel moves three of these per notch, and a page step leaves one of
// them as overlap.
constexpr int kLineStep = 20;

// A static inside the function is built on first use, so it does not depend on the order in which
// other files' statics are set up. The mutex guards the map, not the views in it.
std::mutex& ViewsMutex() {
    static std::mutex mutex;
    return mutex;
}

// Owns the views. Hold ViewsMutex for any access; a pointer taken out of it stays good until
// WM_NCDESTROY erases the entry.
std::unordered_map<win::HWND, std::unique_ptr<HtmlView>>& Views() {
    static std::unordered_map<win::HWND, std::unique_ptr<HtmlView>> views;
    return views;
}

win::LRESULT ViewProcedure(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
    // The view is made before the lookup below, so WM_NCCREATE itself already reaches the new
    // view's HandleMessage.
    if (message == win::WM_NCCREATE) {
        std::lock_guard<std::mutex> lock(ViewsMutex());
        Views()[hwnd] = std::make_unique<HtmlView>(hwnd);
    }
    HtmlView* view = FindHtmlView(hwnd);
    // Handled here and not in HandleMessage, because the view would otherwise be deleted while one
    // of its own methods is still running.
    if (message == win::WM_NCDESTROY) {
        // The view is moved out under the lock but destroyed after it is released. The mutex is
        // not recursive, so a FindHtmlView call made during the destruction would otherwise block
        // for good.
        std::unique_ptr<HtmlView> gone;
        {
            std::lock_guard<std::mutex> lock(ViewsMutex());
            auto found = Views().find(hwnd);
            if (found != Views().end()) {
                gone = std::move(found->second);
                Views().erase(found);
            }
        }
        gone.reset();
        return win::DefWindowProc(hwnd, message, wParam, lParam);
    }
    // A message that arrives before WM_NCCREATE or after the entry is erased has no view to go to.
    if (view == nullptr) return win::DefWindowProc(hwnd, message, wParam, lParam);
    return view->HandleMessage(message, wParam, lParam);
}

// A size attribute of an embedded object: "n%" of the client extent, "n" or "npx" pixels; the
// laid-out extent when absent or unreadable.
int AttributeExtent(const char* value, int client, int laidOut) {
    if (value == nullptr) return laidOut;
    char* end = nullptr;
    const long number = std::strtol(value, &end, 10);
    // strtol leaves end at value when it finds no digits, as in "auto"; that and negative numbers
    // fall back to the laid-out extent.
    if (end == value || number < 0) return laidOut;
    while (*end == ' ') ++end;
    // "50%" of a client width of 640 gives 50 * 640 / 100 = 320. The cap of 1000 percent keeps the
    // product small.
    if (*end == '%') return static_cast<int>(std::min<long>(number, 1000) * client / 100);
    // Whatever follows the number is ignored, so "200px" and "200" both give 200; the result is at
    // most 32768.
    return static_cast<int>(std::min<long>(number, 1 << 15));
}

// The page's <embed> elements and the <object> elements that hold none (an object's <embed> stands
// for it), in document order.
void CollectObjects(const litehtml::element::ptr& el, std::vector<litehtml::element::ptr>& objects) {
    const char* tag = el->get_tagName();
    if (tag != nullptr && std::strcmp(tag, "embed") == 0) {
        objects.push_back(el);
    } else if (tag != nullptr && std::strcmp(tag, "object") == 0 && el->select_all(std::string("embed")).empty()) {
        objects.push_back(el);
    }
    // Children come after their parent, which gives document order. An object skipped above is
    // still descended into, and that is how its embed is found. PlaceEmbeds identifies objects by
    // their index in this list, so the order must be the same on each call.
    for (std::size_t i = 0; i < el->get_children_count(); ++i)
        CollectObjects(el->get_child(static_cast<int>(i)), objects);
}

// The title of a page without a <title>: its file name, else its address.
std::string TitleWithoutCaption(const std::string& address) {
    std::string path;
    if (FileAddressToPath(address, &path)) {
        // Without a slash, rfind gives npos and adding 1 wraps to 0, so the whole path is the
        // name. A path that ends in a slash gives an empty name, and the address is used.
        const std::string name = path.substr(path.rfind('/') + 1);
        if (!name.empty()) return name;
    }
    return address;
}

}  // namespace

bool RegisterHtmlViewClass() {
    // The initialiser of a local static runs once even when several threads call at the same time,
    // so the class is not registered twice.
    static const bool registered = [] {
        win::WNDCLASS wc{};
        wc.style = win::CS_GLOBALCLASS | win::CS_DBLCLKS;
        wc.lpfnWndProc = &ViewProcedure;
        wc.lpszClassName = kHtmlViewClass;
        return win::RegisterClass(&wc) != 0;
    }();
    return registered;
}

HtmlView* FindHtmlView(win::HWND hwnd) {
    // The lock covers only the lookup. The returned pointer is valid as long as the window has not
    // been destroyed.
    std::lock_guard<std::mutex> lock(ViewsMutex());
    auto found = Views().find(hwnd);
    return found != Views().end() ? found->second.get() : nullptr;
}

HtmlView::HtmlView(win::HWND hwnd) : hwnd_(hwnd), container_(std::make_unique<PageContainer>()) {
    // The handler captures this, which holds because the view owns the container and the container
    // goes away with it.
    container_->SetLinkHandler([this](const std::string& address) { OnLink(address); });
}

HtmlView::~HtmlView() {
    document_.reset();  // its fonts go back to the container first
}

// There is a single pending slot, so a newer request overwrites an older one. If requests 1 and 2
// are made before the pump runs, message 1 finds serial 2 pending and is dropped. S_OK only says
// that the request was taken, not that the page can be shown.
HRESULT HtmlView::Ask(const std::string& address, int historyIndex, bool reload) {
    // Serials start at 1, because 0 means that nothing is pending to both Busy and Complete.
    pending_.serial = nextSerial_++;
    pending_.address = address;
    pending_.historyIndex = historyIndex;
    pending_.reload = reload;
    win::PostMessage(hwnd_, kNavigateMessage, static_cast<win::WPARAM>(pending_.serial), 0);
    return S_OK;
}

HRESULT HtmlView::Navigate(const std::string& address) {
    std::string target = address;
    // A bare absolute path such as "/pages/a.html" is accepted and turned into a file address.
    // Other text is passed on as it is and judged when the page is read.
    if (AddressScheme(target).empty() && !target.empty() && target[0] == '/') target = PathToFileAddress(target);
    return Ask(target, -1, false);
}

HRESULT HtmlView::GoBack() {
    // Fails on the first entry (0) and before any page has been shown (-1). The index itself moves
    // only in Complete, so a stopped request leaves the history position alone.
    if (historyIndex_ <= 0) return E_FAIL;
    return Ask(history_[static_cast<std::size_t>(historyIndex_ - 1)], historyIndex_ - 1, false);
}

HRESULT HtmlView::GoForward() {
    // With three entries, index 1 may move on to 2, while index 2 fails because 2 + 1 is not below
    // 3.
    if (historyIndex_ < 0 || historyIndex_ + 1 >= static_cast<int>(history_.size())) return E_FAIL;
    return Ask(history_[static_cast<std::size_t>(historyIndex_ + 1)], historyIndex_ + 1, false);
}

HRESULT HtmlView::GoHome() { return Ask(std::string(kBlankAddress), -1, false); }

HRESULT HtmlView::GoSearch() { return E_NOTIMPL; }

HRESULT HtmlView::Refresh() {
    if (address_.empty()) return S_OK;
    // Passing the current index makes Complete keep the history entry instead of adding one, and
    // the reload flag keeps it from taking the same-page shortcut.
    return Ask(address_, historyIndex_, true);
}

HRESULT HtmlView::Stop() {
    // The posted message stays in the queue; its serial no longer matches the cleared request, so
    // Complete ignores it.
    pending_ = Pending{};
    return S_OK;
}

void HtmlView::Complete(std::uint64_t serial) {
    if (serial == 0 || serial != pending_.serial) return;  // stopped or overtaken
    // The request is copied and cleared before any other work, so Busy is already false in the
    // listener's callbacks, and a navigation they ask for is not wiped out afterwards.
    const Pending done = pending_;
    pending_ = Pending{};

    // From "a.html", going to "a.html#x" keeps the document. Going back to plain "a.html" has no
    // fragment and reads the page again.
    const bool samePage = !done.reload && document_ != nullptr && !address_.empty() &&
                          WithoutFragment(done.address) == WithoutFragment(address_) &&
                          !FragmentOf(done.address).empty();
    const std::string previousTitle = title_;
    if (samePage) {
        address_ = done.address;
    } else {
        Show(done.address, done.reload);
    }
    if (done.historyIndex >= 0) {
        historyIndex_ = done.historyIndex;
    } else {
        // With four entries and index 1, the history is cut to two, the new address becomes the
        // third and the index becomes 2. On the first navigation the index is -1 and the cut
        // leaves an empty list.
        history_.resize(static_cast<std::size_t>(historyIndex_ + 1));
        history_.push_back(address_);
        historyIndex_ = static_cast<int>(history_.size()) - 1;
    }
    // Must follow Show, because element positions exist only after the layout. An empty fragment
    // leaves the scroll position alone.
    ScrollToFragment(std::string(FragmentOf(address_)));
    // The listener is told last, when address, title, history and scroll position all belong to
    // the new page.
    if (listener_ != nullptr) {
        listener_->OnNavigateComplete(address_);
        if (title_ != previousTitle) listener_->OnTitleChange(title_);
    }
}

void HtmlView::Show(const std::string& address, bool reload) {
    // The old child windows and the old document go first, while the container still describes the
    // page they belong to.
    DestroyEmbeds();
    document_.reset();
    if (reload) container_->Images().Clear();
    const PageSource page = ReadPage(address);
    // Must come before MakeDocument: parsing calls back into the container, which resolves style
    // sheets and the base address against the page and collects the title read below.
    container_->SetPage(address);
    const win::SIZE client = ClientSize();
    container_->SetClientSize(client.cx, client.cy);
    document_ = MakeDocument(page.text, *container_);
    address_ = address;
    title_ = !container_->Title().empty() ? container_->Title() : TitleWithoutCaption(address);
    scrollY_ = 0;
    // No client width is -1, so LayOut is forced to render the new document even when the window
    // has kept its size.
    layoutWidth_ = -1;
    LayOut();
    win::InvalidateRect(hwnd_, nullptr, 0);
}

win::SIZE HtmlView::ClientSize() const {
    win::RECT client{};
    win::GetClientRect(hwnd_, &client);
    return {RectWidth(client), RectHeight(client)};
}

// Lays the page out at the client width and shows the vertical bar when the page is taller than
// the client area (which narrows the client area, so the page is laid out once more).
void HtmlView::LayOut() {
    if (document_ == nullptr) return;
    if (layingOut_) {  // the bar's frame change sizes the view again: lay out only
        const win::SIZE client = ClientSize();
        container_->SetClientSize(client.cx, client.cy);
        if (client.cx != layoutWidth_) document_->render(std::max(1, static_cast<int>(client.cx)));
        layoutWidth_ = client.cx;
        return;
    }
    layingOut_ = true;
    // The first pass may find that the bar must change, and the second lays out at the new width.
    // If a 400 pixel client loses 16 to the bar, the page is rendered again at 384. The limit of
    // two ends the loop even when the page fits only without the bar.
    for (int pass = 0; pass < 2; ++pass) {
        const win::SIZE client = ClientSize();
        container_->SetClientSize(client.cx, client.cy);
        // Rendering is costly and depends on the width here, so a change of height alone only
        // checks the bar again.
        if (client.cx != layoutWidth_) {
            document_->render(std::max(1, static_cast<int>(client.cx)));
            layoutWidth_ = client.cx;
        }
        const auto style = static_cast<win::DWORD>(win::GetWindowLongPtr(hwnd_, win::GWL_STYLE));
        const bool wantsBar = document_->height() > client.cy;
        const bool hasBar = (style & win::WS_VSCROLL) != 0;
        if (wantsBar == hasBar) break;
        win::SetWindowLongPtr(
            hwnd_, win::GWL_STYLE,
            static_cast<win::LONG_PTR>(wantsBar ? style | win::WS_VSCROLL : style & ~win::WS_VSCROLL));
        // The new style bit changes the client area only once the frame is recalculated, which
        // SWP_FRAMECHANGED asks for. This can send WM_SIZE back into LayOut, where layingOut_
        // keeps it from touching the bar.
        win::SetWindowPos(
            hwnd_, nullptr, 0, 0, 0, 0,
            win::SWP_NOMOVE | win::SWP_NOSIZE | win::SWP_NOZORDER | win::SWP_NOACTIVATE | win::SWP_FRAMECHANGED);
    }
    layingOut_ = false;
    // The new layout may be shorter than the old offset, so the offset is clamped again; this also
    // sets the bar's range and places the embedded windows.
    ScrollTo(scrollY_);
}

void HtmlView::ScrollTo(int y) {
    const win::SIZE client = ClientSize();
    const int height = document_ != nullptr ? document_->height() : 0;
    // A page of 1000 in a client of 300 scrolls from 0 to 700. Callers may pass any value and rely
    // on this clamp; a page that fits stays at 0.
    scrollY_ = std::clamp(y, 0, std::max(0, height - static_cast<int>(client.cy)));
    if ((win::GetWindowLongPtr(hwnd_, win::GWL_STYLE) & win::WS_VSCROLL) != 0) {
        // The range includes its last value, so a height of 1000 gives 0 to 999. With a page of
        // 300 the thumb stops at 999 - 300 + 1 = 700, the same limit as the clamp above.
        win::SCROLLINFO info{sizeof(win::SCROLLINFO),
                             win::SIF_RANGE | win::SIF_PAGE | win::SIF_POS,
                             0,
                             std::max(0, height - 1),
                             static_cast<win::UINT>(std::max(1, static_cast<int>(client.cy))),
                             scrollY_,
                             0};
        win::SetScrollInfo(hwnd_, win::SB_VERT, &info, 1);
    }
    PlaceEmbeds();
    win::InvalidateRect(hwnd_, nullptr, 0);
}

void HtmlView::ScrollToFragment(const std::string& fragment) {
    if (fragment.empty() || document_ == nullptr || document_->root() == nullptr) return;
    litehtml::element::ptr target;
    // All ids are tried before any name, so a matching id wins over a name that stands earlier.
    // The value is compared here and not put into the selector, so a fragment may hold characters
    // that a selector could not.
    for (const char* attribute : {"id", "name"}) {
        for (const litehtml::element::ptr& el : document_->root()->select_all(std::string("[") + attribute + "]")) {
            const char* value = el->get_attr(attribute);
            if (value != nullptr && fragment == value) {
                target = el;
                break;
            }
        }
        if (target != nullptr) break;
    }
    if (target != nullptr) ScrollTo(target->get_placement().y);
}

void HtmlView::DestroyEmbeds() {
    std::vector<win::HWND> gone;
    // The members are emptied before any window is destroyed, since DestroyWindow sends messages
    // that may come back to this view and must not find half-dead handles.
    gone.swap(embeds_);
    embedObjects_.clear();
    embedsMade_ = false;
    for (win::HWND child : gone)
        if (win::IsWindow(child)) win::DestroyWindow(child);
}

void HtmlView::PlaceEmbeds() {
    // Without a factory this returns before embedsMade_ is set, so a factory given later is still
    // asked at the next layout or scroll.
    if (document_ == nullptr || document_->root() == nullptr || factory_ == nullptr) return;
    const win::SIZE client = ClientSize();
    std::vector<litehtml::element::ptr> objects;
    CollectObjects(document_->root(), objects);
    const bool make = !embedsMade_;
    // Set before the loop, so a nested call caused by the factory creating a window does not
    // create the objects a second time.
    embedsMade_ = true;
    std::size_t placed = 0;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        const litehtml::element::ptr& el = objects[i];
        const litehtml::position place = el->get_placement();
        const int width = AttributeExtent(el->get_attr("width"), client.cx, place.width);
        const int height = AttributeExtent(el->get_attr("height"), client.cy, place.height);
        // Layout positions are page coordinates: an object at y 500 on a page scrolled by 200 is
        // placed at 300 in the client area.
        const win::RECT rect{place.x, place.y - scrollY_, place.x + width, place.y - scrollY_ + height};
        if (make) {
            EmbedRequest request;
            request.tag = el->get_tagName();
            request.type = el->get_attr("type", "");
            for (const litehtml::element::ptr& param : el->select_all("param")) {
                const char* name = param->get_attr("name");
                if (name != nullptr) request.params[name] = param->get_attr("value", "");
            }
            std::string source = el->get_attr(request.tag == "embed" ? "src" : "data", "");
            if (source.empty() && request.params.count("movie") != 0) source = request.params["movie"];
            if (source.empty() && request.params.count("src") != 0) source = request.params["src"];
            // An empty source stays empty, so the factory can tell that none was given; resolving
            // it could yield an address.
            request.source = source.empty() ? source : ResolveAddress(container_->Base(), source);
            request.rect = rect;
            win::HWND child = factory_(hwnd_, request);
            if (child != nullptr) {
                embeds_.push_back(child);
                // Records which object the window belongs to. If the factory makes none for the
                // second of three objects, this holds 0 and 2, and later passes skip index 1.
                embedObjects_.push_back(i);
            }
        } else if (placed < embeds_.size() && embedObjects_[placed] == i) {
            // A window that has been destroyed is not moved, but placed still advances, so the
            // windows after it stay matched to their objects.
            if (win::IsWindow(embeds_[placed]))
                win::SetWindowPos(embeds_[placed], nullptr, rect.left, rect.top, RectWidth(rect), RectHeight(rect),
                                  win::SWP_NOZORDER | win::SWP_NOACTIVATE);
            ++placed;
        }
    }
}

void HtmlView::Paint() {
    win::PAINTSTRUCT paint{};
    win::HDC dc = win::BeginPaint(hwnd_, &paint);
    if (dc == nullptr) return;
    const win::SIZE client = ClientSize();
    if (client.cx > 0 && client.cy > 0) {
        // The page is drawn into a bitmap and copied in one step, so the background never shows on
        // screen before the text over it.
        win::HDC memory = win::CreateCompatibleDC(dc);
        win::HBITMAP bitmap = win::CreateCompatibleBitmap(dc, client.cx, client.cy);
        win::HGDIOBJ old = win::SelectObject(memory, bitmap);
        const win::RECT all{0, 0, client.cx, client.cy};
        win::FillRect(memory, &all, static_cast<win::HBRUSH>(win::GetStockObject(win::WHITE_BRUSH)));
        if (document_ != nullptr) {
            // The target is set only for the time of the draw and cleared while the memory context
            // still exists, so the container keeps no handle to a deleted one.
            container_->SetTarget(memory);
            const litehtml::position clip(0, 0, client.cx, client.cy);
            document_->draw(reinterpret_cast<litehtml::uint_ptr>(memory), 0, -scrollY_, &clip);
            container_->SetTarget(nullptr);
        }
        win::BitBlt(dc, 0, 0, client.cx, client.cy, memory, 0, 0, win::SRCCOPY);
        // A bitmap must not be deleted while it is selected, so the old one goes back first.
        win::SelectObject(memory, old);
        win::DeleteObject(bitmap);
        win::DeleteDC(memory);
    }
    win::EndPaint(hwnd_, &paint);
}

void HtmlView::OnLink(const std::string& address) { Ask(address, -1, false); }

win::LRESULT HtmlView::HandleMessage(win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
    switch (message) {
        case kNavigateMessage:
            Complete(static_cast<std::uint64_t>(wParam));
            return 0;
        case win::WM_PAINT:
            Paint();
            return 0;
        case win::WM_ERASEBKGND:
            return 1;  // the paint covers the whole client area
        case win::WM_SIZE:
            LayOut();
            return 0;
        case win::WM_VSCROLL: {
            const win::SIZE client = ClientSize();
            // The drag position is asked for because the one in wParam has only 16 bits, too few
            // for pages taller than 65535 pixels.
            win::SCROLLINFO info{sizeof(win::SCROLLINFO), win::SIF_TRACKPOS, 0, 0, 0, 0, 0};
            win::GetScrollInfo(hwnd_, win::SB_VERT, &info);
            switch (win::LOWORD(wParam)) {
                case win::SB_LINEUP:
                    ScrollTo(scrollY_ - kLineStep);
                    break;
                case win::SB_LINEDOWN:
                    ScrollTo(scrollY_ + kLineStep);
                    break;
                case win::SB_PAGEUP:
                    // With a client height of 300 this moves 280, so 20 pixels of the last screen
                    // stay in sight. The minimum of 1 keeps the direction right in a very low
                    // window.
                    ScrollTo(scrollY_ - std::max(1, static_cast<int>(client.cy) - kLineStep));
                    break;
                case win::SB_PAGEDOWN:
                    ScrollTo(scrollY_ + std::max(1, static_cast<int>(client.cy) - kLineStep));
                    break;
                case win::SB_TOP:
                    ScrollTo(0);
                    break;
                case win::SB_BOTTOM:
                    ScrollTo(1 << 30);
                    break;
                case win::SB_THUMBTRACK:
                case win::SB_THUMBPOSITION:
                    ScrollTo(info.nTrackPos);
                    break;
                default:
                    break;
            }
            return 0;
        }
        case win::WM_MOUSEWHEEL:
            // A notch of 120 away from the user gives 1 * 3 * 20 = 60 pixels up; -240 gives 120
            // down.
            ScrollTo(scrollY_ - win::GET_WHEEL_DELTA_WPARAM(wParam) / 120 * 3 * kLineStep);
            return 0;
        case win::WM_MOUSEMOVE:
        case win::WM_LBUTTONDOWN:
        case win::WM_LBUTTONUP: {
            if (document_ == nullptr) break;
            const int x = win::GET_X_LPARAM(lParam);
            const int y = win::GET_Y_LPARAM(lParam);
            litehtml::position::vector redraw;
            // The call may navigate (a link's click): it only posts, so the document stays.
            const std::shared_ptr<litehtml::document> page = document_;
            bool changed = false;
            // litehtml wants the point twice: in page coordinates, with the scroll offset added,
            // and in client coordinates.
            if (message == win::WM_MOUSEMOVE) changed = page->on_mouse_over(x, y + scrollY_, x, y, redraw);
            if (message == win::WM_LBUTTONDOWN) changed = page->on_lbutton_down(x, y + scrollY_, x, y, redraw);
            if (message == win::WM_LBUTTONUP) changed = page->on_lbutton_up(x, y + scrollY_, x, y, redraw);
            if (changed) win::InvalidateRect(hwnd_, nullptr, 0);
            break;
        }
        case win::WM_DESTROY:
            // The children are destroyed while the view still exists and can answer the messages
            // this causes.
            DestroyEmbeds();
            break;
        default:
            break;
    }
    return win::DefWindowProc(hwnd_, message, wParam, lParam);
}

}  // namespace orv::platform::html
