// The facade's choice of back-end: launch options 0 make a Direct3D 11 factory; a DX window whose
// Direct3D 11 device cannot be made is tried once more on Direct3D 9; a Direct3D 11 back-end whose
// libraries cannot be loaded gives no window and leaves the launch options as they were.
#include "gui/windows/objects/window_creation.h"
#include "platform/d3d11/dxgi.h"
#include "platform/dll/built_in_modules.h"
#include "render/d3d11/render_factory11.h"
#include "render/d3d9/device/render_factory9.h"
#include "render/facade/device/facade_api.h"
#include "render/facade/device/facade_objects.h"
#include "render/facade/windows/dx_windows.h"
#include "tests/render/facade/facade_fixture.h"

namespace orv::render::facade::test {
namespace {

// Adds to the fixture the cleanup of the switches these tests flip. The fixture's SetUp clears the
// module switches but not the Direct3D 11 ones, so a refused device left on would carry over into
// the next test.
class BackendChoiceTest : public FacadeTest {
 protected:
    // The base teardown goes first, so windows and the facade are gone before the switches change
    // back.
    void TearDown() override {
        FacadeTest::TearDown();
        platform::d3d11::ResetDXGITestSwitches();
        platform::dll::ClearBuiltInModuleSwitches();
    }
    // Returns null when no window could be made, where the fixture's MakeDXWindow would record a
    // test failure.
    static gui::CQuonWnd* TryWindow() {
        gui::WindowCreationRecord record{};
        record.width = 64;
        record.height = 48;
        record.colourDepth = 32;
        record.clientSize = 1;
        return CreateDXWindow(record);
    }
};

TEST_F(BackendChoiceTest, LaunchOptionsZeroMakeADirect3D11Factory) {
    Facade().launchOptions = 0;
    ASSERT_TRUE(EnsureDirect3D());
    // The cast gives null for any other back-end's factory, so this proves the concrete type.
    EXPECT_NE(dynamic_cast<d3d11::HxRenderFactory11*>(Facade().facade->factory), nullptr);
    EXPECT_STREQ(Facade().facade->factory->GetApiName(), "Direct3D");
    EXPECT_FLOAT_EQ(Facade().facade->factory->GetApiVersion(), 11.0f);
    ReleaseDirect3D();
    Facade().launchOptions = 1;
}

TEST_F(BackendChoiceTest, AWindowWhoseDirect3D11DeviceFailsOpensOnDirect3D9) {
    // The libraries still load and only device creation fails, which is the failure that is
    // retried.
    platform::d3d11::DXGITestSwitches().refuseCreateDevice = true;
    Facade().launchOptions = 0;
    gui::CQuonWnd* window = TryWindow();
    ASSERT_NE(window, nullptr);
    // The retry leaves its choice behind: the options go from 0 to 1.
    EXPECT_EQ(Facade().launchOptions, 1);
    ASSERT_NE(Facade().facade, nullptr);
    EXPECT_NE(dynamic_cast<d3d9::Kx::RenderFactory9*>(Facade().facade->factory), nullptr);
    DestroyAllDXWindows();
}

TEST_F(BackendChoiceTest, MissingDirect3D11LibrariesGiveNoWindow) {
    struct Case {
        const char* module;
        bool box;
    };
    // The switches are cleared each round so that exactly one library is missing; the second round
    // has d3d11.dll back.
    for (const Case c : {Case{"d3d11.dll", false}, Case{"Effects11.dll", true}}) {
        platform::dll::ClearBuiltInModuleSwitches();
        platform::dll::SetBuiltInModuleMissing(c.module, true);
        // Set again each round, so a retry on Direct3D 9 would show up as 1 below.
        Facade().launchOptions = 0;
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(TryWindow(), nullptr) << c.module;
        // Message boxes appear as text on standard error, so the captured output shows whether one
        // was raised.
        const std::string boxes = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(Facade().launchOptions, 0) << c.module;
        EXPECT_EQ(Facade().facade, nullptr) << c.module;
        if (c.box) {
            EXPECT_NE(boxes.find("caption=\"Error\""), std::string::npos) << boxes;
            EXPECT_NE(boxes.find("text=\"The file Effects11.dll is required.\""), std::string::npos) << boxes;
        } else {
            EXPECT_EQ(boxes.find("[MessageBox]"), std::string::npos) << "no message for " << c.module << ": " << boxes;
        }
    }
    Facade().launchOptions = 1;
}

}  // namespace
}  // namespace orv::render::facade::test
