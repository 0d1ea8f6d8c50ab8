#pragma once
// A connection of our own to the X server, for the few requests that SDL does not make for us
// (libX11 is opened at run time, as SDL is, so that a machine without it runs headless or on
// Wayland). Xlib's connections are not shared between threads here: each user holds its own, used
// by one thread at a time.
namespace orv::platform::desktop {

class XConnection {
 public:
    XConnection() = default;
    // Closes the connection, if one was opened.
    ~XConnection();
    XConnection(const XConnection&) = delete;
    XConnection& operator=(const XConnection&) = delete;

    // Opens the connection to the display SDL opened ($DISPLAY) at the first call; false when
    // there is no X server or no libX11 (a Wayland desktop). A failure is not tried again.
    bool Open();

    // Where the pointer is on the root window; false when the server did not answer.
    bool QueryPointer(int* x, int* y);
    // Takes a top-level window off the display (unmapped, and a window manager told that it is
    // withdrawn) and waits until the server has done it.
    void Withdraw(unsigned long window);

 private:
    // The Xlib functions asked for, by their C signatures (a display is opaque here).
    struct Xlib {
        void* (*XOpenDisplay)(const char* name) = nullptr;
        int (*XCloseDisplay)(void* display) = nullptr;
        unsigned long (*XDefaultRootWindow)(void* display) = nullptr;
        int (*XDefaultScreen)(void* display) = nullptr;
        int (*XQueryPointer)(void* display, unsigned long window, unsigned long* root, unsigned long* child, int* rootX,
                             int* rootY, int* windowX, int* windowY, unsigned* mask) = nullptr;
        int (*XWithdrawWindow)(void* display, unsigned long window, int screen) = nullptr;
        int (*XSync)(void* display, int discard) = nullptr;
    };

    bool tried_ = false;
    Xlib xlib_;
    void* display_ = nullptr;
    unsigned long root_ = 0;
};

}  // namespace orv::platform::desktop
