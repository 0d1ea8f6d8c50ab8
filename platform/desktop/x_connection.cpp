/*
 * Opens an Xlib connection at the first request that needs one and sends pointer queries and
 * window withdrawals over it. QueryPointer and Withdraw both go through Open, which fills the
 * function table, connects and keeps the root window; later calls only test the stored display. No
 * lock guards this state.
 */
#include "platform/desktop/x_connection.h"

#include <string>

#include "platform/dll/system_library.h"

namespace orv::platform::desktop {
namespace {

constexpr const char* kX11Soname = "libX11.so.6";

}  // namespace

XConnection::~XConnection() {
    if (display_ != nullptr) xlib_.XCloseDisplay(display_);
}

bool XConnection::Open() {
    // Set before the attempt, so that after a failure later calls return false without loading
    // libX11 again.
    if (!tried_) {
        tried_ = true;
        std::string error;
        void* library = dll::OpenSystemLibrary(kX11Soname, &error);
        Xlib& x = xlib_;
        // The chain stops at the first missing function, so a non-null display_ implies a full
        // table.
        const bool found =
            library != nullptr &&
            dll::FindSystemFunction(library, kX11Soname, "XOpenDisplay", x.XOpenDisplay, &error) &&
            dll::FindSystemFunction(library, kX11Soname, "XCloseDisplay", x.XCloseDisplay, &error) &&
            dll::FindSystemFunction(library, kX11Soname, "XDefaultRootWindow", x.XDefaultRootWindow, &error) &&
            dll::FindSystemFunction(library, kX11Soname, "XDefaultScreen", x.XDefaultScreen, &error) &&
            dll::FindSystemFunction(library, kX11Soname, "XQueryPointer", x.XQueryPointer, &error) &&
            dll::FindSystemFunction(library, kX11Soname, "XWithdrawWindow", x.XWithdrawWindow, &error) &&
            dll::FindSystemFunction(library, kX11Soname, "XSync", x.XSync, &error);
        if (found) display_ = x.XOpenDisplay(nullptr);
        if (display_ != nullptr) root_ = x.XDefaultRootWindow(display_);
    }
    return display_ != nullptr;
}

bool XConnection::QueryPointer(int* x, int* y) {
    if (!Open()) return false;
    unsigned long root = 0, child = 0;
    int windowX = 0, windowY = 0;
    unsigned mask = 0;
    // Xlib also answers 0 when the pointer is on another screen than root_.
    return xlib_.XQueryPointer(display_, root_, &root, &child, x, y, &windowX, &windowY, &mask) != 0;
}

void XConnection::Withdraw(unsigned long window) {
    if (!Open()) return;
    xlib_.XWithdrawWindow(display_, window, xlib_.XDefaultScreen(display_));
    // Sends the buffered requests and waits; the 0 keeps events already queued.
    xlib_.XSync(display_, 0);
}

}  // namespace orv::platform::desktop
