#pragma once
// What the facade's tests share: the assembled engine on the test clock with the Direct3D 9
// back-end over the device stand-in, the device-reset steps of the facade's ports recorded as a
// trace, and every DX window and the facade gone again after each test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/facade/device/facade_ports.h"
#include "render/facade/windows/dx_window_record.h"

namespace orv::render::facade::test {

// Records each device-reset step it is asked for, with what the DX windows and the native device
// look like then: "ReleaseTextureImageResources chains=1 device=lost". Install() puts the steps in
// the facade's ports, every other member at its fallback.
class RecordingSubsystems {
 public:
    std::vector<std::string> trace;

    void Install();
    void Note(const std::string& step);
};

class FacadeTest : public ::testing::Test {
 protected:
    void SetUp() override;
    void TearDown() override;

    // A visible windowed DX window of the client size; asserts that it was made.
    static DXWindowRecord* MakeDXWindow(int width = 640, int height = 480);
    static std::uintptr_t Handle(const DXWindowRecord* record);

    RecordingSubsystems recorder;

 private:
    bool savedShutdownOnNoWindows_ = true;
};

}  // namespace orv::render::facade::test
