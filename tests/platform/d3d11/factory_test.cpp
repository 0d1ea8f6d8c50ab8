// The DXGI-shaped factory: adapters, outputs, mode lists and their test switches, and device
// creation's argument checks.
#include "tests/platform/d3d11/d3d11_fixture.h"

namespace orv::platform::d3d11::tests {
namespace {

// Holds a factory and no device, so the tests can create devices themselves with arguments of
// their choice. The switches are reset on both sides of each test, which lets a test change them
// without restoring them.
class FactoryTest : public ::testing::Test {
 protected:
    void SetUp() override {
        ResetDXGITestSwitches();
        ASSERT_EQ(CreateDXGIFactory(kIDXGIFactory, &factory_), S_OK);
    }
    void TearDown() override {
        factory_->Release();
        ResetDXGITestSwitches();
    }
    DXGIFactory* factory_ = nullptr;
};

TEST_F(FactoryTest, TheFakeAdapterHasOneOutputWithTheDesktopModeFirst) {
    DXGIAdapter* adapter = nullptr;
    ASSERT_EQ(factory_->EnumAdapters(0, &adapter), S_OK);
    // Index 1 is out of range too, but the missing output pointer is what gets reported:
    // E_INVALIDARG here, against DXGI_ERROR_NOT_FOUND below for the same index with a valid
    // pointer.
    EXPECT_EQ(factory_->EnumAdapters(1, nullptr), E_INVALIDARG);
    // A pointer that is not null to begin with, so the check for null below proves that the failed
    // call wrote to it. It is never dereferenced.
    DXGIAdapter* none = reinterpret_cast<DXGIAdapter*>(1);
    EXPECT_EQ(factory_->EnumAdapters(1, &none), DXGI_ERROR_NOT_FOUND);
    EXPECT_EQ(none, nullptr);
    AdapterDesc11 desc;
    ASSERT_EQ(adapter->GetDesc(&desc), S_OK);
    EXPECT_EQ(std::u16string(desc.Description), u"Orrivane Fake Adapter (OpenGL)");
    DXGIOutput* output = nullptr;
    ASSERT_EQ(adapter->EnumOutputs(0, &output), S_OK);
    DXGIOutput* second = nullptr;
    EXPECT_EQ(adapter->EnumOutputs(1, &second), DXGI_ERROR_NOT_FOUND);
    std::uint32_t count = 0;
    // With no array the call just reports how many modes there are.
    ASSERT_EQ(output->GetDisplayModeList(DXGI_FORMAT_R8G8B8A8_UNORM, DXGI_ENUM_MODES_INTERLACED, &count, nullptr),
              S_OK);
    EXPECT_EQ(count, 7u);
    ModeDesc11 modes[7];
    // With an array the count goes in as its capacity and comes out as the number written. Room
    // for 2 of the 7 modes gives DXGI_ERROR_MORE_DATA with the first two filled in.
    count = 2;
    EXPECT_EQ(output->GetDisplayModeList(DXGI_FORMAT_R8G8B8A8_UNORM, 0, &count, modes), DXGI_ERROR_MORE_DATA);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(modes[0].Width, 1920u);
    EXPECT_EQ(modes[0].Height, 1080u);
    EXPECT_EQ(modes[0].RefreshRate.Numerator, 60u);
    EXPECT_EQ(modes[1].Width, 640u);
    // A format without modes is a success with a count of 0, not an error.
    ASSERT_EQ(output->GetDisplayModeList(DXGI_FORMAT_B5G6R5_UNORM, 0, &count, nullptr), S_OK);
    EXPECT_EQ(count, 0u) << "no modes of other formats";
    output->Release();
    adapter->Release();
}

TEST_F(FactoryTest, SwitchesAddAdaptersOutputsAndModes) {
    // Three adapters make index 2 the last valid one. The output count of 0 applies to the later
    // adapters: adapter 2 has none, while adapter 0 still answers with its output further down.
    DXGITestSwitches().adapters = 3;
    DXGITestSwitches().outputs = 0;
    // 60000/1001 is about 59.94 Hz, a rate that needs a denominator other than 1. The format has
    // no modes by default, so this entry is the whole list for it.
    DXGITestSwitches().extraModes = {{800, 600, {60000, 1001}, DXGI_FORMAT_B5G6R5_UNORM, 0, 0}};
    DXGIAdapter* adapter = nullptr;
    ASSERT_EQ(factory_->EnumAdapters(2, &adapter), S_OK);
    DXGIOutput* output = nullptr;
    EXPECT_EQ(adapter->EnumOutputs(0, &output), DXGI_ERROR_NOT_FOUND) << "later adapters have the switch's outputs";
    adapter->Release();
    ASSERT_EQ(factory_->EnumAdapters(0, &adapter), S_OK);
    ASSERT_EQ(adapter->EnumOutputs(0, &output), S_OK);
    // Capacity for the one extra mode; a count of 0 would leave no room for it.
    std::uint32_t count = 1;
    ModeDesc11 mode;
    ASSERT_EQ(output->GetDisplayModeList(DXGI_FORMAT_B5G6R5_UNORM, 0, &count, &mode), S_OK);
    EXPECT_EQ(mode.RefreshRate.Denominator, 1001u);
    // Set after the adapter was obtained: the switch is looked at when GetDesc is called, so it
    // affects adapters that already exist.
    DXGITestSwitches().unreadableAdapterDescription = true;
    AdapterDesc11 desc;
    EXPECT_EQ(adapter->GetDesc(&desc), E_FAIL);
    output->Release();
    adapter->Release();
}

TEST_F(FactoryTest, DeviceCreationChecksItsArguments) {
    DXGIAdapter* adapter = nullptr;
    ASSERT_EQ(factory_->EnumAdapters(0, &adapter), S_OK);
    // One call of D3D11CreateDevice. An empty level list is passed as a null pointer with count 0,
    // and `refused` sets the switch that makes creation fail although the arguments are valid.
    struct Case {
        const char* what;
        DXGIAdapter* adapter;
        std::uint32_t driverType;
        std::uint32_t sdk;
        std::vector<std::uint32_t> levels;
        bool refused;
        HRESULT expected;
    };
    // The rule behind the rows: an explicit adapter goes with the unknown driver type, and no
    // adapter needs a real type. Either mix-up is an invalid argument, as are an SDK number other
    // than D3D11_SDK_VERSION and a level list that leaves out 11.0.
    const Case cases[] = {
        {"on the adapter", adapter, D3D_DRIVER_TYPE_UNKNOWN, D3D11_SDK_VERSION, {}, false, S_OK},
        {"hardware", nullptr, D3D_DRIVER_TYPE_HARDWARE, D3D11_SDK_VERSION, {D3D_FEATURE_LEVEL_11_0}, false, S_OK},
        {"adapter with hardware", adapter, D3D_DRIVER_TYPE_HARDWARE, D3D11_SDK_VERSION, {}, false, E_INVALIDARG},
        {"no adapter, unknown type", nullptr, D3D_DRIVER_TYPE_UNKNOWN, D3D11_SDK_VERSION, {}, false, E_INVALIDARG},
        {"another SDK", adapter, D3D_DRIVER_TYPE_UNKNOWN, 6, {}, false, E_INVALIDARG},
        {"only level 10.0", adapter, D3D_DRIVER_TYPE_UNKNOWN, D3D11_SDK_VERSION, {0xA000}, false, E_INVALIDARG},
        {"refused by a test", adapter, D3D_DRIVER_TYPE_UNKNOWN, D3D11_SDK_VERSION, {}, true, E_FAIL},
    };
    for (const Case& c : cases) {
        // Assigned for every row, so one row's refusal cannot carry over into the next.
        DXGITestSwitches().refuseCreateDevice = c.refused;
        Device11* device = nullptr;
        DeviceContext11* context = nullptr;
        EXPECT_EQ(D3D11CreateDevice(c.adapter, c.driverType, nullptr, 0, c.levels.empty() ? nullptr : c.levels.data(),
                                    static_cast<std::uint32_t>(c.levels.size()), c.sdk, &device, nullptr, &context),
                  c.expected)
            << c.what;
        // Ties the output to the result: a device exists exactly when the call succeeded.
        EXPECT_EQ(device != nullptr, c.expected == S_OK) << c.what;
        if (device) device->Release();
        if (context) context->Release();
    }
    adapter->Release();
}

}  // namespace
}  // namespace orv::platform::d3d11::tests
