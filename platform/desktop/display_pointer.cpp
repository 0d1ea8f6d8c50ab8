#include "platform/desktop/display_pointer.h"

#include <string>

#include "platform/dll/system_library.h"

namespace orv::platform::desktop {
namespace {

constexpr const char* kX11Soname = "libX11.so.6";

}  // namespace

DisplayPointer::~DisplayPointer() {
    if (display_ != nullptr) xlib_.XCloseDisplay(display_);
}

bool DisplayPointer::Connected() {
    if (!tried_) {
        tried_ = true;
        std::string error;
        void* library = dll::OpenSystemLibrary(kX11Soname, &error);
        Xlib& x = xlib_;
        const bool found =
            library != nullptr &&
            dll::FindSystemFunction(library, kX11Soname, "XOpenDisplay", x.XOpenDisplay, &error) &&
            dll::FindSystemFunction(library, kX11Soname, "XCloseDisplay", x.XCloseDisplay, &error) &&
            dll::FindSystemFunction(library, kX11Soname, "XDefaultRootWindow", x.XDefaultRootWindow, &error) &&
            dll::FindSystemFunction(library, kX11Soname, "XQueryPointer", x.XQueryPointer, &error);
        if (found) display_ = x.XOpenDisplay(nullptr);
        if (display_ != nullptr) root_ = x.XDefaultRootWindow(display_);
    }
    return display_ != nullptr;
}

void DisplayPointer::Read(int* x, int* y) {
    if (Connected()) {
        unsigned long root = 0, child = 0;
        int windowX = 0, windowY = 0;
        unsigned mask = 0;
        if (xlib_.XQueryPointer(display_, root_, &root, &child, x, y, &windowX, &windowY, &mask) != 0) return;
    }
    sdl_.GetGlobalMouseState(x, y);
}

}  // namespace orv::platform::desktop
