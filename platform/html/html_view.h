#pragma once
// The HTML view control: a child window of the class "OrvHtmlView" that shows one page at a time
// (html_addresses.h says which), laid out by litehtml and painted on the software canvas, with the
// standard vertical scroll bar when the page is taller than the client area.
//
// Navigation. Navigate, GoBack, GoForward, GoHome and Refresh only ask: the view posts a message to
// itself and the page changes when the pump hands that message back, so the address read at once
// is still the previous one. Stop drops a navigation still asked for. A new navigation cuts the
// forward history; back and forward move through it and fail (E_FAIL, the page kept) when there is
// nothing to move to. Home is the built-in blank page. Refresh reads the page and its pictures and
// style sheets again. What cannot be shown becomes the error page (its address is the one asked
// for). A navigation to the page's own address with a fragment only scrolls to the fragment's
// element (id or name). A left click on a link navigates to its target.
//
// Embedded objects. Each <embed>, and each <object> that holds no <embed>, becomes a child window
// where the layout puts it, made by the factory given to the view (none without a factory).
// Percent sizes in their width and height attributes are shares of the client area.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/win/win_types.h"

namespace litehtml {
class document;
}

namespace orv::platform::html {

class PageContainer;

inline constexpr const char* kHtmlViewClass = "OrvHtmlView";

// The status values of the navigation calls.
using HRESULT = std::int32_t;
inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);
inline constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);

// The message the view posts to itself for a navigation (wParam: the navigation's serial number).
inline constexpr platform::win::UINT kNavigateMessage = 0x0400 + 0x2A0;

// What the factory is asked to make for an embedded object.
struct EmbedRequest {
    std::string tag;                            // "embed" or "object"
    std::string source;                         // src (embed), data or the "movie"/"src" parameter (object), resolved
    std::string type;                           // the type attribute
    std::map<std::string, std::string> params;  // an object's <param> names and values
    platform::win::RECT rect{};                 // client coordinates in the view
};
// Makes a child window of `parent` over the request's rectangle; null makes none.
using EmbedFactory = std::function<platform::win::HWND(platform::win::HWND parent, const EmbedRequest&)>;

// What the view's owner hears.
class HtmlViewListener {
 public:
    virtual void OnNavigateComplete(const std::string& address) = 0;
    virtual void OnTitleChange(const std::string& title) = 0;

 protected:
    ~HtmlViewListener() = default;
};

class HtmlView {
 public:
    explicit HtmlView(platform::win::HWND hwnd);
    ~HtmlView();
    HtmlView(const HtmlView&) = delete;
    HtmlView& operator=(const HtmlView&) = delete;

    HRESULT Navigate(const std::string& address);
    HRESULT GoBack();
    HRESULT GoForward();
    HRESULT GoHome();
    HRESULT GoSearch();  // no search page: E_NOTIMPL, the page kept
    HRESULT Refresh();
    HRESULT Stop();
    bool Busy() const { return pending_.serial != 0; }

    // The page shown: its address ("" before the first navigation completes) and title (the
    // <title>, else the file name, else the address).
    const std::string& LocationURL() const { return address_; }
    const std::string& LocationName() const { return title_; }
    // The child windows of the page's embedded objects, in document order.
    const std::vector<platform::win::HWND>& EmbeddedWindows() const { return embeds_; }
    // The vertical scroll position in pixels.
    int ScrollY() const { return scrollY_; }

    void SetListener(HtmlViewListener* listener) { listener_ = listener; }
    void SetEmbedFactory(EmbedFactory factory) { factory_ = std::move(factory); }

    platform::win::LRESULT HandleMessage(platform::win::UINT message, platform::win::WPARAM wParam,
                                         platform::win::LPARAM lParam);

 private:
    struct Pending {
        std::uint64_t serial = 0;  // 0: none
        std::string address;
        int historyIndex = -1;  // -1: a new entry
        bool reload = false;
    };

    HRESULT Ask(const std::string& address, int historyIndex, bool reload);
    void Complete(std::uint64_t serial);
    void Show(const std::string& address, bool reload);
    void LayOut();
    void PlaceEmbeds();
    void DestroyEmbeds();
    void ScrollTo(int y);
    void ScrollToFragment(const std::string& fragment);
    void Paint();
    void OnLink(const std::string& address);
    platform::win::SIZE ClientSize() const;

    platform::win::HWND hwnd_;
    std::unique_ptr<PageContainer> container_;
    std::shared_ptr<litehtml::document> document_;
    std::string address_;
    std::string title_;
    std::vector<std::string> history_;
    int historyIndex_ = -1;
    Pending pending_;
    std::uint64_t nextSerial_ = 1;
    int scrollY_ = 0;
    int layoutWidth_ = -1;
    std::vector<platform::win::HWND> embeds_;
    std::vector<std::size_t> embedObjects_;  // for each window, the index of its object
    bool embedsMade_ = false;
    bool layingOut_ = false;
    HtmlViewListener* listener_ = nullptr;
    EmbedFactory factory_;
};

// Registers the view's window class (once; later calls only answer). False when the window system
// refuses it.
bool RegisterHtmlViewClass();
// The view of a window of the class, or null.
HtmlView* FindHtmlView(platform::win::HWND hwnd);

}  // namespace orv::platform::html
