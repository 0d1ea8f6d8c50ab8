#include "platform/desktop/display_pointer.h"

#include <string>

#include "platform/dll/system_library.h"

namespace orv::platform::desktop {
namespace {

constexpr const char* kX11Soname = "libX11.so.6";

// The few Xlib functions asked for, by their C signatures (a display and windows are opaque here).
struct Xlib {
    void* (*XOpenDisplay)(const char* name) = nullptr;
    int (*XCloseDisplay)(void* display) = nullptr;
    unsigned long (*XDefaultRootWindow)(void* display) = nullptr;
    int (*XQueryPointer)(void* display, unsigned long window, unsigned long* root, unsigned long* child, int* rootX,
                         int* rootY, int* windowX, int* windowY, unsigned* mask) = nullptr;
};

struct Connection {
    bool tried = false;
    Xlib xlib;
    void* display = nullptr;
    unsigned long root = 0;
};

Connection g_connection;

// The X server's connection, made at the first call; null when there is no X server or no libX11
// (a Wayland desktop).
Connection* OpenConnection() {
    Connection& c = g_connection;
    if (!c.tried) {
        c.tried = true;
        std::string error;
        void* library = dll::OpenSystemLibrary(kX11Soname, &error);
        Xlib& x = c.xlib;
        const bool found =
            library != nullptr &&
            dll::FindSystemFunction(library, kX11Soname, "XOpenDisplay", x.XOpenDisplay, &error) &&
            dll::FindSystemFunction(library, kX11Soname, "XCloseDisplay", x.XCloseDisplay, &error) &&
            dll::FindSystemFunction(library, kX11Soname, "XDefaultRootWindow", x.XDefaultRootWindow, &error) &&
            dll::FindSystemFunction(library, kX11Soname, "XQueryPointer", x.XQueryPointer, &error);
        if (found) c.display = x.XOpenDisplay(nullptr);
        if (c.display != nullptr) c.root = x.XDefaultRootWindow(c.display);
    }
    return c.display != nullptr ? &c : nullptr;
}

}  // namespace

void ReadDisplayPointer(const sdl::SdlVideoFunctions& sdl, int* x, int* y) {
    if (Connection* c = OpenConnection()) {
        unsigned long root = 0, child = 0;
        int windowX = 0, windowY = 0;
        unsigned mask = 0;
        if (c->xlib.XQueryPointer(c->display, c->root, &root, &child, x, y, &windowX, &windowY, &mask) != 0) return;
    }
    sdl.GetGlobalMouseState(x, y);
}

void CloseDisplayPointer() {
    Connection& c = g_connection;
    if (c.display != nullptr) c.xlib.XCloseDisplay(c.display);
    c = Connection{};
}

}  // namespace orv::platform::desktop
