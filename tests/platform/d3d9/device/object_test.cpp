// The Direct3D 9 object: the SDK version check, the fake adapters and their modes, the format and
// device-type checks with their test switches, device creation with the present parameters
// written back, and the caps record.
#include <cstring>

#include "platform/win/placement/window_placement.h"
#include "tests/platform/d3d9/device/device_fixture.h"

namespace orv::platform::d3d9::tests {
namespace {

using ObjectTest = DeviceTest;

// Asks the Direct3D object about its version, display modes, formats and device types, then
// creates devices and swap chains and reads the caps. ObjectTest takes direct3d_, device_ and
// windows_ from the fixture; the first test needs none of them. TestSwitches() is state shared
// with the code under test: a switch takes effect on objects that already exist, so answers
// without it have to be checked before it is set. Creating calls write into the parameters they
// are given, so the loops hand each call a fresh copy.
TEST(Direct3DCreate9Test, RefusesEverySdkVersionButItsOwn) {
    // 31 is one below the 32 of D3D_SDK_VERSION, so a near miss is refused too.
    EXPECT_EQ(Direct3DCreate9(31), nullptr);
    EXPECT_EQ(Direct3DCreate9(0), nullptr);
    Direct3D9* made = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Release(), 0u);
}

TEST_F(ObjectTest, TheFakeAdapterListsTheDesktopModeFirstAndOnlyForItsDisplayFormat) {
    ASSERT_EQ(direct3d_->GetAdapterCount(), 1u);
    ASSERT_EQ(direct3d_->GetAdapterModeCount(0, D3DFMT_X8R8G8B8), 7u);
    DisplayMode9 mode{};
    ASSERT_EQ(direct3d_->EnumAdapterModes(0, D3DFMT_X8R8G8B8, 0, &mode), D3D_OK);
    EXPECT_EQ(mode.Width, 1920u);
    EXPECT_EQ(mode.Height, 1080u);
    EXPECT_EQ(mode.RefreshRate, 60u);
    EXPECT_EQ(mode.Format, D3DFMT_X8R8G8B8);
    DisplayMode9 desktop{};
    ASSERT_EQ(direct3d_->GetAdapterDisplayMode(0, &desktop), D3D_OK);
    EXPECT_EQ(std::memcmp(&desktop, &mode, sizeof mode), 0);
    // The engine asks for these formats too: none of them is a display format.
    for (D3DFORMAT format : {D3DFMT_UNKNOWN, 198u, D3DFMT_A16B16G16R16, D3DFMT_A2R10G10B10 + 0u, D3DFMT_A8R8G8B8,
                             D3DFMT_A1R5G5B5, D3DFMT_D32, D3DFMT_D24S8, D3DFMT_R16F, D3DFMT_A32B32G32R32F}) {
        if (format == D3DFMT_A2R10G10B10) continue;  // a display format, but the adapter offers no mode in it
        EXPECT_EQ(direct3d_->GetAdapterModeCount(0, format), 0u) << "format " << format;
    }
    EXPECT_EQ(direct3d_->GetAdapterModeCount(0, D3DFMT_A2R10G10B10), 0u);
    // Seven modes have the indices 0 to 6, so 7 is the first one refused. Adapter 1 does not exist
    // yet either: it answers only after the switch below.
    EXPECT_EQ(direct3d_->EnumAdapterModes(0, D3DFMT_X8R8G8B8, 7, &mode), D3DERR_INVALIDCALL);
    EXPECT_EQ(direct3d_->GetAdapterDisplayMode(1, &mode), D3DERR_INVALIDCALL);

    // The test switch adds a second adapter with a list of its own; the first keeps its list.
    TestSwitches().secondAdapter = true;
    // direct3d_ was made before the switch was set, so the adapter count is worked out at the call
    // and not kept from creation.
    ASSERT_EQ(direct3d_->GetAdapterCount(), 2u);
    ASSERT_EQ(direct3d_->GetAdapterModeCount(1, D3DFMT_X8R8G8B8), 3u);
    ASSERT_EQ(direct3d_->EnumAdapterModes(1, D3DFMT_X8R8G8B8, 0, &mode), D3D_OK);
    EXPECT_EQ(mode.Width, 1280u);
    EXPECT_EQ(mode.Height, 1024u);
    EXPECT_EQ(direct3d_->GetAdapterModeCount(0, D3DFMT_X8R8G8B8), 7u);
}

// One question to CheckDeviceFormat: these fields vary, while the loop keeps the adapter, device
// type and display format fixed. The format may also be a number without a name, such as 198.
struct FormatCase {
    std::uint32_t usage;
    D3DRESOURCETYPE type;
    D3DFORMAT format;
    HRESULT expected;
};

// The same format passes or fails by use: D24S8 is accepted as a depth-stencil surface and refused
// as a plain texture, and DXT5 is accepted as a texture but not as a render target or volume.
// D3DERR_NOTAVAILABLE means the question was valid and the answer is no; D3DERR_INVALIDCALL means
// the question itself was wrong, here through a display format with alpha.
TEST_F(ObjectTest, FormatChecksAnswerFromTheTableAndTheDepthSwitch) {
    const FormatCase cases[] = {
        // The engine's depth candidates, in its order.
        {D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, D3DFMT_D24S8, D3D_OK},
        {D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, D3DFMT_D24X4S4, D3DERR_NOTAVAILABLE},
        {D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, D3DFMT_D24FS8, D3DERR_NOTAVAILABLE},
        {D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, D3DFMT_D32, D3D_OK},
        {D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, D3DFMT_D24X8, D3D_OK},
        {D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, D3DFMT_D16, D3D_OK},
        {D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, D3DFMT_D15S1, D3DERR_NOTAVAILABLE},
        {D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_TEXTURE, D3DFMT_D24S8, D3D_OK},
        {D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, D3DFMT_A8R8G8B8, D3DERR_NOTAVAILABLE},
        // Colour targets and textures.
        {D3DUSAGE_RENDERTARGET, D3DRTYPE_TEXTURE, D3DFMT_A8R8G8B8, D3D_OK},
        {D3DUSAGE_RENDERTARGET, D3DRTYPE_TEXTURE, D3DFMT_R32F, D3D_OK},
        {D3DUSAGE_RENDERTARGET, D3DRTYPE_TEXTURE, D3DFMT_DXT5, D3DERR_NOTAVAILABLE},
        {0, D3DRTYPE_TEXTURE, D3DFMT_DXT5, D3D_OK},
        {0, D3DRTYPE_CUBETEXTURE, D3DFMT_DXT1, D3D_OK},
        {0, D3DRTYPE_VOLUMETEXTURE, D3DFMT_DXT5, D3DERR_NOTAVAILABLE},
        {0, D3DRTYPE_VOLUMETEXTURE, D3DFMT_A8R8G8B8, D3D_OK},
        {0, D3DRTYPE_TEXTURE, D3DFMT_D24S8, D3DERR_NOTAVAILABLE},
        {0, D3DRTYPE_TEXTURE, 198, D3DERR_NOTAVAILABLE},
        {D3DUSAGE_DYNAMIC, D3DRTYPE_TEXTURE, D3DFMT_X8R8G8B8, D3D_OK},
    };
    for (const FormatCase& c : cases) {
        EXPECT_EQ(direct3d_->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, c.usage, c.type, c.format),
                  c.expected)
            << "usage " << c.usage << " type " << c.type << " format " << c.format;
    }
    // The adapter format must be a display format.
    EXPECT_EQ(direct3d_->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_A8R8G8B8, D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE,
                                           D3DFMT_D16),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(direct3d_->CheckDepthStencilMatch(0, D3DDEVTYPE_HAL, D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_D16),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(direct3d_->CheckDepthStencilMatch(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_D24S8),
              D3D_OK);
    // The depth format is good here; the colour target is what fails, since compressed formats
    // cannot be rendered to.
    EXPECT_EQ(direct3d_->CheckDepthStencilMatch(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_DXT5, D3DFMT_D24S8),
              D3DERR_NOTAVAILABLE);

    // Restricted to D16, the first candidate that passes both checks is D16.
    TestSwitches().depthFormats = {D3DFMT_D16};
    // These three passed in the table above, so only the switch can refuse them now. Both checks
    // must follow it, or a caller could settle on a format that one accepts and the other refuses.
    for (D3DFORMAT format : {D3DFMT_D24S8, D3DFMT_D32, D3DFMT_D24X8}) {
        EXPECT_EQ(direct3d_->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DUSAGE_DEPTHSTENCIL,
                                               D3DRTYPE_SURFACE, format),
                  D3DERR_NOTAVAILABLE);
        EXPECT_EQ(direct3d_->CheckDepthStencilMatch(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, format),
                  D3DERR_NOTAVAILABLE);
    }
    EXPECT_EQ(direct3d_->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE,
                                           D3DFMT_D16),
              D3D_OK);

    EXPECT_EQ(direct3d_->CheckDeviceType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, 1), D3D_OK);
    // Unlike CheckDeviceFormat above, this check answers D3DERR_NOTAVAILABLE for the same alpha
    // display format, so the two codes must not be made alike.
    EXPECT_EQ(direct3d_->CheckDeviceType(0, D3DDEVTYPE_HAL, D3DFMT_A8R8G8B8, D3DFMT_A8R8G8B8, 1), D3DERR_NOTAVAILABLE);
    EXPECT_EQ(direct3d_->CheckDeviceType(0, D3DDEVTYPE_REF, D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, 1), D3DERR_NOTAVAILABLE);
}

TEST_F(ObjectTest, RefusedBehaviourFlagsLeaveTheNextChoiceToTheCaller) {
    // Only the first case carries this flag, so it alone is refused as not available. The last two
    // fail with D3DERR_INVALIDCALL because exactly one kind of vertex processing must be named,
    // and they name none or two.
    TestSwitches().refusedBehaviour = D3DCREATE_PUREDEVICE;
    struct Case {
        std::uint32_t flags;
        HRESULT expected;
    };
    const Case cases[] = {
        {D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_PUREDEVICE, D3DERR_NOTAVAILABLE},
        {D3DCREATE_MIXED_VERTEXPROCESSING, D3D_OK},
        {D3DCREATE_SOFTWARE_VERTEXPROCESSING, D3D_OK},
        {0, D3DERR_INVALIDCALL},  // no vertex processing named
        {D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_HARDWARE_VERTEXPROCESSING, D3DERR_INVALIDCALL},
    };
    for (const Case& c : cases) {
        PresentParameters9 p = WindowedParameters(2, 2);
        Device9* device = nullptr;
        EXPECT_EQ(direct3d_->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, c.flags, &p, &device), c.expected)
            << "flags " << c.flags;
        EXPECT_EQ(device != nullptr, Succeeded(c.expected));
        if (device != nullptr) {
            EXPECT_EQ(device->Release(), 0u);
        }
    }
}

TEST_F(ObjectTest, CreationResetAndExtraChainsWriteTheResolvedParametersBack) {
    win::HWND window = MakeTestWindow(200, 150);
    ASSERT_NE(window, nullptr);
    windows_.push_back(window);
    struct Case {
        const char* name;
        PresentParameters9 given;
        HRESULT expected;
        std::uint32_t width, height, count;
        D3DFORMAT format;
    };
    PresentParameters9 fromWindow = WindowedParameters(0, 0, window);
    PresentParameters9 tiny = WindowedParameters(2, 2);
    tiny.BackBufferFormat = D3DFMT_A8R8G8B8;
    PresentParameters9 fullUnknown = WindowedParameters(800, 600, window);
    fullUnknown.Windowed = 0;
    // fullMode adds a format and a rate that the adapter offers, and fullNoMode then changes only
    // the width to 700, so its refusal can come from nothing but the missing mode.
    PresentParameters9 fullMode = fullUnknown;
    fullMode.BackBufferFormat = D3DFMT_X8R8G8B8;
    fullMode.FullScreen_RefreshRateInHz = 60;
    PresentParameters9 fullNoMode = fullMode;
    fullNoMode.BackBufferWidth = 700;
    PresentParameters9 noWindowNoSize = WindowedParameters(0, 0);
    // A refresh rate belongs to full screen, so this set is refused although its size is good.
    PresentParameters9 windowedRate = WindowedParameters(2, 2);
    windowedRate.FullScreen_RefreshRateInHz = 60;
    // On success the blanks are filled: 0 x 0 with the 200 x 150 window becomes 200 x 150, the
    // count becomes 1 and an unknown format becomes the display's D3DFMT_X8R8G8B8. The 2 x 2 case
    // names a format and keeps it. A refused call returns the size and format as given, with a
    // count of 0.
    const Case cases[] = {
        {"windowed, size and format from the window and the display", fromWindow, D3D_OK, 200, 150, 1, D3DFMT_X8R8G8B8},
        {"windowed 2 x 2 with alpha and no window", tiny, D3D_OK, 2, 2, 1, D3DFMT_A8R8G8B8},
        {"full screen without a format", fullUnknown, D3DERR_INVALIDCALL, 800, 600, 0, D3DFMT_UNKNOWN},
        {"full screen in a mode of the adapter", fullMode, D3D_OK, 800, 600, 1, D3DFMT_X8R8G8B8},
        {"full screen in no mode of the adapter", fullNoMode, D3DERR_INVALIDCALL, 700, 600, 0, D3DFMT_X8R8G8B8},
        {"windowed with no size and no window", noWindowNoSize, D3DERR_INVALIDCALL, 0, 0, 0, D3DFMT_UNKNOWN},
        {"windowed with a refresh rate", windowedRate, D3DERR_INVALIDCALL, 2, 2, 0, D3DFMT_UNKNOWN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int call = 0; call < 2; ++call) {  // CreateDevice, then Reset of the fixture's device
            // The call writes into p, so a shared copy would hand Reset the size that CreateDevice
            // had already resolved, and taking it from the window would go untested there.
            PresentParameters9 p = c.given;
            HRESULT result = D3D_OK;
            Device9* device = nullptr;
            if (call == 0) {
                // The focus window is the device window: null leaves the chain without one.
                result = direct3d_->CreateDevice(0, D3DDEVTYPE_HAL, c.given.hDeviceWindow,
                                                 D3DCREATE_SOFTWARE_VERTEXPROCESSING, &p, &device);
            } else {
                result = device_->Reset(&p);
            }
            EXPECT_EQ(result, c.expected) << (call == 0 ? "CreateDevice" : "Reset");
            EXPECT_EQ(p.BackBufferWidth, c.width);
            EXPECT_EQ(p.BackBufferHeight, c.height);
            EXPECT_EQ(p.BackBufferCount, c.count);
            EXPECT_EQ(p.BackBufferFormat, c.format);
            if (device != nullptr) {
                // Released before the next pass: Reset then takes the same window for device_, and
                // in the full-screen case two devices would hold it at once.
                EXPECT_EQ(device->Release(), 0u);
            }
        }
        // A failed Reset leaves the device waiting for another.
        PresentParameters9 again = WindowedParameters(kSize, kSize);
        // This also takes the device out of full screen, which the window check after the loop
        // relies on.
        ASSERT_EQ(device_->Reset(&again), D3D_OK);
    }
    // Full screen gave the device window back in its place and size once the device went windowed
    // or away.
    win::RECT rect{};
    ASSERT_NE(win::GetWindowRect(window, &rect), 0);
    // The width is 210 - 10 = 200 and the height 170 - 20 = 150, the size the window was made
    // with.
    EXPECT_EQ(rect, (win::RECT{10, 20, 210, 170}));

    // An extra chain takes its size from its own window.
    win::HWND second = MakeTestWindow(40, 30);
    windows_.push_back(second);
    PresentParameters9 extra = WindowedParameters(0, 0, second);
    SwapChain9* chain = nullptr;
    ASSERT_EQ(device_->CreateAdditionalSwapChain(&extra, &chain), D3D_OK);
    EXPECT_EQ(extra.BackBufferWidth, 40u);
    EXPECT_EQ(extra.BackBufferHeight, 30u);
    EXPECT_EQ(extra.BackBufferFormat, D3DFMT_X8R8G8B8);
    EXPECT_EQ(extra.BackBufferCount, 1u);
    EXPECT_EQ(chain->Release(), 0u);
    PresentParameters9 fullExtra = fullMode;
    // The same parameters gave a device and a Reset above; an extra chain can only be windowed.
    EXPECT_EQ(device_->CreateAdditionalSwapChain(&fullExtra, &chain), D3DERR_INVALIDCALL);
}

TEST_F(ObjectTest, TheCapsRecordHoldsTheFieldsTheEngineReadsAtTheirOffsets) {
    Caps9 caps{};
    ASSERT_EQ(device_->GetDeviceCaps(&caps), D3D_OK);
    std::uint8_t bytes[sizeof caps];
    std::memcpy(bytes, &caps, sizeof caps);
    // Reads by byte offset, so a field that moved within Caps9 is caught even though its name
    // still works. The copy by memcpy needs no alignment, but the offset must not exceed the
    // record's size less 4.
    auto word = [&](std::size_t offset) {
        std::uint32_t value = 0;
        std::memcpy(&value, bytes + offset, 4);
        return value;
    };
    // Offset 32 is PrimitiveMiscCaps, which comes after eight 32-bit fields.
    EXPECT_NE(word(32) & D3DPMISCCAPS_COLORWRITEENABLE, 0u);
    EXPECT_EQ(word(168), 4u);    // MaxVertexBlendMatrices
    EXPECT_EQ(word(172), 255u);  // MaxVertexBlendMatrixIndex
    EXPECT_EQ(caps.MaxSimultaneousTextures, 8u);
    EXPECT_EQ(caps.MaxTextureBlendStages, 8u);
    EXPECT_EQ(caps.MaxActiveLights, 8u);
    EXPECT_EQ(caps.NumSimultaneousRTs, 4u);
    EXPECT_GE(caps.MaxTextureWidth, 2048u);
    EXPECT_GE(caps.MaxPrimitiveCount, 0xFFFFFu);
    TestSwitches().noColorWriteEnableCap = true;
    ASSERT_EQ(device_->GetDeviceCaps(&caps), D3D_OK);
    // Reads the field and not word(32), because bytes still holds the copy made before the switch
    // was set.
    EXPECT_EQ(caps.PrimitiveMiscCaps & D3DPMISCCAPS_COLORWRITEENABLE, 0u);
}

}  // namespace
}  // namespace orv::platform::d3d9::tests
