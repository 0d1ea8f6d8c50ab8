#pragma once
// "A DX window exists" for tests of the 3D commands without a device: while it is on, a placeholder
// record sits at the end of the facade's list of DX windows, which is where the scene and geometry
// code ask. Assigning false takes it out again, and it goes with the object. The placeholder has no
// window, viewports, swap chain or printed lines.
#include <algorithm>

#include "render/facade/windows/dx_window_record.h"

namespace orv::test {

class DxWindowPlaceholder {
 public:
    explicit DxWindowPlaceholder(bool on = true) { *this = on; }
    ~DxWindowPlaceholder() { *this = false; }
    DxWindowPlaceholder(const DxWindowPlaceholder&) = delete;
    DxWindowPlaceholder& operator=(const DxWindowPlaceholder&) = delete;

    DxWindowPlaceholder& operator=(bool on) {
        std::vector<render::facade::DXWindowRecord*>& windows = render::facade::DxWindows();
        std::erase(windows, &record_);
        if (on) windows.push_back(&record_);
        return *this;
    }
    explicit operator bool() const {
        const std::vector<render::facade::DXWindowRecord*>& windows = render::facade::DxWindows();
        return std::find(windows.begin(), windows.end(), &record_) != windows.end();
    }

 private:
    render::facade::DXWindowRecord record_;
};

}  // namespace orv::test
