#pragma once
// The scene fixture with the camera and light steps installed, so that worlds get their default
// light and killed cameras and lights take their own destroy; and a stand-in DX window record whose
// drawn size the test sets, to which viewports are bound directly.
#include "render/facade/windows/dx_window_record.h"
#include "scene/view/viewport_record.h"
#include "tests/scene/scene_fixture.h"

namespace orv::scene::test {

class ViewTest : public SceneTest {
 protected:
    void SetUp() override {
        SceneTest::SetUp();
        SetSceneSubsystems(&viewHooks);
        // The default world of the fixture was made before the light steps were installed.
        DeleteAllWorlds();
        world = InitWorld();
        ASSERT_NE(world, nullptr);
    }
    void TearDown() override {
        KillAllViewports();
        SceneTest::TearDown();
    }

    // A DX window record of the size, drawn through the device's own chain (so its record size is
    // its drawn size).
    render::facade::DXWindowRecord Window(std::int32_t width, std::int32_t height) {
        render::facade::DXWindowRecord window;
        window.flags = render::facade::kDxDeviceSwapChain;
        window.width = width;
        window.height = height;
        return window;
    }
    // Binds the viewport to the stand-in window as a window binding does.
    static void Attach(ViewportRecord& viewport, render::facade::DXWindowRecord& window) {
        viewport.window = &window;
        window.viewports.push_back(&viewport);
        if (window.defaultViewport == nullptr) window.defaultViewport = &viewport;
        if (viewport.rect.width < 0) viewport.rect.width = window.width;
        if (viewport.rect.height < 0) viewport.rect.height = window.height;
        ViewportSizeChanged(viewport);
        TakeViewportReference(viewport);
    }
    static ViewportRecord& V(std::uintptr_t handle) { return *reinterpret_cast<ViewportRecord*>(handle); }

    ViewSceneSubsystems viewHooks;
};

}  // namespace orv::scene::test
