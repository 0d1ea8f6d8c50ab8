/*
 * Opens a connection to the X server and answers questions about the screen through it: pixels,
 * top-level windows, pointer, focus and window properties. Open refuses a display with a window
 * manager and installs an error handler for the whole process, which lets requests on the latest
 * opened connection fail quietly, so the readers report failure through empty results. Property
 * changes arrive as events: WatchProperties selects them, TakeEvents sorts them by window, and
 * ChangedProperties hands them over, so watching must come before the change.
 */
#include "tests/support/screen/real_screen.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>

namespace orv::test {
namespace {

Display* g_screenDisplay = nullptr;
XErrorHandler g_otherErrors = nullptr;

// A window may go between the listing of the screen's windows and the reading of its attributes
// (the program destroys it meanwhile): an error of the tests' own connection makes that call fail
// (MappedWindows leaves the window out); every other goes to the handler that was there before.
int IgnoreOwnErrors(Display* display, XErrorEvent* error) {
    if (display == g_screenDisplay) return 0;
    return g_otherErrors != nullptr ? g_otherErrors(display, error) : 0;
}

}  // namespace

std::unique_ptr<RealScreen> RealScreen::Open(std::string* problem) {
    const char* name = std::getenv("DISPLAY");
    if (name == nullptr || *name == '\0') {
        *problem = "no display (DISPLAY is not set); scripts/test runs these tests under xvfb-run";
        return nullptr;
    }
    Display* display = XOpenDisplay(name);
    if (display == nullptr) {
        *problem = std::string("the display ") + name + " cannot be opened";
        return nullptr;
    }
    // A window manager announces itself on the root window.
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    Atom type = None;
    int format = 0;
    unsigned long items = 0, left = 0;
    unsigned char* data = nullptr;
    // The atom was looked up without creating it, so None means that no client of this server ever
    // used the name, and the property cannot exist.
    if (check != None &&
        XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type, &format, &items,
                           &left, &data) == Success &&
        data != nullptr) {
        // Xlib may hand back a buffer even for zero items, so it is freed before the count is
        // looked at.
        XFree(data);
        if (items > 0) {
            XCloseDisplay(display);
            *problem = std::string("a window manager runs on ") + name + ": its screen is no exact oracle";
            return nullptr;
        }
    }
    // Only the first Open installs the handler. Installing it again would return IgnoreOwnErrors
    // itself as the previous handler, and an error of another connection would then recurse
    // without end.
    if (g_screenDisplay == nullptr) g_otherErrors = XSetErrorHandler(&IgnoreOwnErrors);
    g_screenDisplay = display;
    return std::unique_ptr<RealScreen>(new RealScreen(display));
}

RealScreen::~RealScreen() { XCloseDisplay(display_); }

int RealScreen::width() const { return DisplayWidth(display_, DefaultScreen(display_)); }
int RealScreen::height() const { return DisplayHeight(display_, DefaultScreen(display_)); }

std::vector<std::uint32_t> RealScreen::Read(const platform::win::RECT& rect) const {
    const int w = rect.right - rect.left, h = rect.bottom - rect.top;
    std::vector<std::uint32_t> pixels;
    if (w <= 0 || h <= 0) return pixels;
    XSync(display_, False);
    XImage* image = XGetImage(display_, DefaultRootWindow(display_), rect.left, rect.top, static_cast<unsigned>(w),
                              static_cast<unsigned>(h), AllPlanes, ZPixmap);
    // XGetImage fails when the rectangle reaches past the screen's edge. The caller then gets an
    // empty vector, the same as for an empty rectangle, and no partial picture.
    if (image == nullptr) return pixels;
    pixels.reserve(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const unsigned long p = XGetPixel(image, x, y);
            // Cuts one colour out of the pixel by shifting mask and value together until the
            // mask's lowest bit is set. With p = 0x123456 and mask 0xFF00, v starts as 0x3400 and
            // ends after eight shifts as 0x34.
            auto channel = [&](unsigned long mask) {
                unsigned long v = p & mask;
                while (mask != 0 && (mask & 1) == 0) {
                    mask >>= 1;
                    v >>= 1;
                }
                return static_cast<std::uint32_t>(v & 0xFF);
            };
            pixels.push_back(channel(image->red_mask) << 16 | channel(image->green_mask) << 8 |
                             channel(image->blue_mask));
        }
    XDestroyImage(image);
    return pixels;
}

std::vector<RealScreen::XWindow> RealScreen::MappedWindows() const {
    XSync(display_, False);
    std::vector<XWindow> found;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count) == 0) return found;
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(display_, children[i], &attributes) == 0 || attributes.map_state != IsViewable)
            continue;
        char* name = nullptr;
        std::string text;
        if (XFetchName(display_, children[i], &name) != 0 && name != nullptr) {
            text = name;
            XFree(name);
        }
        // The window is a direct child of the root, so its x and y are already screen coordinates.
        // A window without a name is kept, with an empty text.
        found.push_back({children[i], text,
                         platform::win::RECT{attributes.x, attributes.y, attributes.x + attributes.width,
                                             attributes.y + attributes.height}});
    }
    if (children != nullptr) XFree(children);
    return found;
}

platform::win::POINT RealScreen::Pointer() const {
    Window root = 0, child = 0;
    int x = 0, y = 0, inX = 0, inY = 0;
    unsigned mask = 0;
    XQueryPointer(display_, DefaultRootWindow(display_), &root, &child, &x, &y, &inX, &inY, &mask);
    return platform::win::POINT{x, y};
}

unsigned long RealScreen::FocusWindow() const {
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display_, &focus, &revert);
    // PointerRoot is the constant 1, not a window id, so it is folded into 0 together with None.
    return focus == PointerRoot ? 0 : focus;
}

// Works in two passes over one copy of the keyboard map: first it collects the names whose symbol
// is on no key, in any shift position, then it binds each to a key that is wholly empty. The
// change is made in the server, so other clients see it as well.
bool RealScreen::AddKeys(const std::vector<std::string>& symbols) const {
    int first = 0, last = 0, perKey = 0;
    XDisplayKeycodes(display_, &first, &last);
    KeySym* map = XGetKeyboardMapping(display_, static_cast<KeyCode>(first), last - first + 1, &perKey);
    if (map == nullptr) return false;
    std::vector<std::string> missing;
    for (const std::string& name : symbols) {
        const KeySym symbol = XStringToKeysym(name.c_str());
        bool found = false;
        for (int i = 0; i < (last - first + 1) * perKey && !found; ++i) found = map[i] == symbol;
        if (!found) missing.push_back(name);
    }
    // The search goes down from the highest keycode and does not restart for the next name, since
    // the keys above were already found taken.
    int code = last;
    for (const std::string& name : missing) {
        while (code >= first) {
            bool empty = true;
            for (int i = 0; i < perKey; ++i) empty = empty && map[(code - first) * perKey + i] == NoSymbol;
            if (empty) break;
            --code;
        }
        if (code < first) break;
        KeySym symbol = XStringToKeysym(name.c_str());
        XChangeKeyboardMapping(display_, code, 1, &symbol, 1);
        // Marks the key as taken in the local copy; without this the next name would land on the
        // same key. With first = 8 and perKey = 7, key 255 starts at index 247 * 7 = 1729.
        map[(code - first) * perKey] = symbol;
    }
    XFree(map);
    XSync(display_, False);
    // The code falls below first only when no empty key was left. Names bound before that stay
    // bound.
    return code >= first;
}

std::optional<std::uint32_t> RealScreen::CardinalProperty(unsigned long window, const char* name) const {
    const Atom property = XInternAtom(display_, name, True);
    if (property == None) return std::nullopt;
    Atom type = None;
    int format = 0;
    unsigned long items = 0, left = 0;
    unsigned char* data = nullptr;
    std::optional<std::uint32_t> value;
    if (XGetWindowProperty(display_, window, property, 0, 1, False, XA_CARDINAL, &type, &format, &items, &left,
                           &data) == Success &&
        data != nullptr && type == XA_CARDINAL && format == 32 && items >= 1) {
        // Xlib delivers 32-bit items as an array of long, which is 8 bytes each on 64-bit Linux,
        // so the value is read as unsigned long and then narrowed.
        value = static_cast<std::uint32_t>(reinterpret_cast<const unsigned long*>(data)[0]);
    }
    if (data != nullptr) XFree(data);
    return value;
}

void RealScreen::WatchProperties(unsigned long window) {
    XSelectInput(display_, window, PropertyChangeMask);
    // Waits until the server has handled the selection, so that a change another client makes
    // after this returns is reported.
    XSync(display_, False);
    changed_[window].clear();
}

std::vector<std::string> RealScreen::ChangedProperties(unsigned long window) {
    TakeEvents();
    std::vector<std::string> names;
    // The swap leaves an empty list behind, so the next call reports only later changes.
    names.swap(changed_[window]);
    return names;
}

void RealScreen::TakeEvents() {
    // The round trip brings in the events the server sent before its answer; False keeps them in
    // the queue for the loop.
    XSync(display_, False);
    while (XPending(display_) > 0) {
        XEvent event{};
        XNextEvent(display_, &event);
        // Other events come unasked, such as the MappingNotify that follows a change of the
        // keyboard map, and are dropped.
        if (event.type != PropertyNotify) continue;
        char* name = XGetAtomName(display_, event.xproperty.atom);
        if (name != nullptr) {
            changed_[event.xproperty.window].push_back(name);
            XFree(name);
        }
    }
}

}  // namespace orv::test
