// The Direct3D 11 render factory: loading its libraries by name and each way that fails, adapters,
// outputs and display modes, and the shared device it keeps for its devices.
#include <fstream>
#include <string>
#include <vector>

#include "platform/dll/built_in_modules.h"
#include "platform/dll/library.h"
#include "render/d3d11/native_exports11.h"
#include "render/d3d11/native_modules11.h"
#include "render/interfaces/extensions.h"
#include "render/interfaces/queries.h"
#include "tests/render/d3d11/backend11_fixture.h"
#include "tests/support/system/scratch_folder.h"

namespace orv::render::d3d11::test {
namespace {

namespace dll = platform::dll;

// The libraries whose load counts are watched. One that is missing from this list could stay
// loaded without any test here noticing.
const char* const kLibraries[] = {"dxgi.dll",      "d3d11.dll",     "d3d10.dll",
                                  "d3dx11_42.dll", "Effects11.dll", "D3DCompiler_42.dll"};

// Adds up the load counts of all six libraries, so a single number compared before and after shows
// whether every load was matched by an unload.
std::int32_t LoadsOfEveryLibrary() {
    std::int32_t loads = 0;
    for (const char* name : kLibraries) loads += dll::BuiltInModuleLoadCount(name);
    return loads;
}

using Factory11 = Backend11Test;

TEST_F(Factory11, EveryMissingLibraryOrEntryFailsInitialiseAndLeavesNothingLoaded) {
    RegisterD3D11Modules();
    // A baseline and not an assumed zero, so loads that were already there do not disturb the
    // comparison.
    const std::int32_t before = LoadsOfEveryLibrary();
    struct Case {
        const char* module;
        const char* entry;  // null: the whole module is missing
        // Whether the failure must show the box that names Effects11.dll. Only the two cases for
        // that library expect it.
        bool box;
    };
    // Some cases remove a whole library and others a single entry, because loading the library and
    // finding its entries can fail separately.
    const Case cases[] = {
        {"dxgi.dll", nullptr, false},
        {"dxgi.dll", "CreateDXGIFactory", false},
        {"d3d11.dll", "D3D11CreateDeviceAndSwapChain", false},
        {"d3d10.dll", nullptr, false},
        {"d3dx11_42.dll", "D3DX11FilterTexture", false},
        {"Effects11.dll", nullptr, true},
        {"Effects11.dll", "D3DX11CreateEffectFromMemory", true},
        {"D3DCompiler_42.dll", "D3DReflect", false},
    };
    for (const Case& c : cases) {
        // Clears the switch of the previous case, so exactly one thing is missing in each round.
        ResetSwitches();
        if (c.entry) {
            dll::SetBuiltInExportMissing(c.module, c.entry, true);
        } else {
            dll::SetBuiltInModuleMissing(c.module, true);
        }
        // This factory is still alive when the loads are counted below, so Initialize itself has
        // to unload what it loaded; the destructor would be too late.
        HxRenderFactory11 failing;
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(failing.Initialize()) << c.module;
        const std::string boxes = ::testing::internal::GetCapturedStderr();
        // Compares both ways: the box must appear where it is expected and must be absent
        // everywhere else.
        EXPECT_EQ(boxes.find("The file Effects11.dll is required.") != std::string::npos, c.box) << c.module << boxes;
        EXPECT_EQ(LoadsOfEveryLibrary(), before) << "what was loaded is unloaded: " << c.module;
    }
    // The last case's switch is still set here and would make the working factory fail.
    ResetSwitches();
    {
        // The inner block ends the factory's life before the final count, which checks the
        // destructor's unloading.
        HxRenderFactory11 working;
        ASSERT_TRUE(working.Initialize());
        // If this second call loaded the libraries again without a matching unload, the count
        // after the block would be too high.
        EXPECT_TRUE(working.Initialize()) << "true at once when initialised";
    }
    EXPECT_EQ(LoadsOfEveryLibrary(), before) << "the factory's end unloads what it loaded";
}

TEST_F(Factory11, TheEffectEntriesOfTheModuleTableCompileAndCreateEffects) {
    RegisterD3D11Modules();
    dll::HMODULE d3dx = dll::LoadLibrary("d3dx11_42.dll");
    dll::HMODULE effects = dll::LoadLibrary("Effects11.dll");
    ASSERT_NE(d3dx, nullptr);
    ASSERT_NE(effects, nullptr);
    // The entries are called through the module table, the same way a loaded library would be
    // used, and not by linking to them directly.
    D3DX11CompileFromFileFunction compile = dll::GetProcAddress(d3dx, kD3DX11CompileFromFileA);
    D3DX11CreateEffectFromMemoryFunction create = dll::GetProcAddress(effects, kD3DX11CreateEffectFromMemory);
    ASSERT_NE(compile, nullptr);
    ASSERT_NE(create, nullptr);

    native::Blob11* data = nullptr;
    native::Blob11* messages = nullptr;
    // The missing file gives no data, but a message blob that names the file. The blob is the
    // caller's to release even though the call failed.
    EXPECT_EQ(compile("/nonexistent/missing.fx", nullptr, nullptr, "", "fx_5_0", 0xD000, 0, nullptr, &data, &messages,
                      nullptr),
              native::E_FAIL);
    EXPECT_EQ(data, nullptr);
    ASSERT_NE(messages, nullptr);
    // The string is built from pointer and size, so the check does not rely on the blob ending in
    // a null character.
    EXPECT_NE(std::string(static_cast<const char*>(messages->GetBufferPointer()), messages->GetBufferSize())
                  .find("missing.fx"),
              std::string::npos);
    messages->Release();

    const orv::test::ScratchFolder scratch;  // goes with the effect file when the test ends
    const std::string path = scratch.File("entries.fx");
    {
        // The inner block closes the stream, so the whole source is on disk before it is compiled.
        std::ofstream file(path);
        file << "float4 gColour = float4(0, 1, 0, 1);\n"
                "float4 VS(float3 p : POSITION) : SV_Position { return float4(p, 1); }\n"
                "float4 PS() : SV_Target { return gColour; }\n"
                "technique11 T { pass P0 { SetVertexShader(CompileShader(vs_5_0, VS()));\n"
                "  SetPixelShader(CompileShader(ps_5_0, PS())); } }\n";
    }
    // The macro list has no count; the pair of nulls marks its end and must stay last.
    const platform::effects::Macro9 macros[] = {{"DIRECT3D_VERSION", "2816"}, {nullptr, nullptr}};
    // The messages argument may be null when the caller does not want them.
    ASSERT_EQ(compile(path.c_str(), macros, nullptr, "", "fx_5_0", 0xD000, 0, nullptr, &data, nullptr, nullptr),
              native::S_OK);
    ASSERT_NE(data, nullptr);
    platform::effects::Effect11* effect = nullptr;
    // Without a device the creation is refused, but the compiled data stays usable: the same blob
    // succeeds below.
    EXPECT_EQ(create(data->GetBufferPointer(), data->GetBufferSize(), 0, nullptr, &effect), native::E_INVALIDARG);
    native::Device11* device = nullptr;
    native::DeviceContext11* context = nullptr;
    ASSERT_EQ(native::D3D11CreateDevice(nullptr, native::D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, nullptr, 0,
                                        native::D3D11_SDK_VERSION, &device, nullptr, &context),
              native::S_OK);
    EXPECT_EQ(create(data->GetBufferPointer(), data->GetBufferSize(), 0, device, &effect), native::S_OK);
    ASSERT_NE(effect, nullptr);
    EXPECT_NE(effect->GetVariableByName("gColour"), nullptr);
    EXPECT_NE(effect->GetTechniqueByName(nullptr, "T"), nullptr);
    // The effect is released before the device it was created on, and the libraries are freed last
    // because compile and create came from them. Each FreeLibrary matches one LoadLibrary, which
    // keeps the load counts level.
    effect->Release();
    data->Release();
    context->Release();
    device->Release();
    dll::FreeLibrary(effects);
    dll::FreeLibrary(d3dx);
}

TEST_F(Factory11, AFailingDXGIFactoryFailsInitialise) {
    // Set before Initialize, because the DXGI factory is made during that call.
    native::DXGITestSwitches().refuseFactory = true;
    EXPECT_FALSE(factory->Initialize());
    EXPECT_EQ(factory->GetAdapterCount(), 0u);
}

TEST_F(Factory11, AdaptersOutputsAndTheirNames) {
    native::DXGITestSwitches().adapters = 10;  // the ninth and tenth are ignored
    // With this at 0 the first adapter still reports one output, as checked below.
    native::DXGITestSwitches().outputs = 0;
    ASSERT_TRUE(factory->Initialize());
    EXPECT_EQ(factory->GetAdapterCount(), 8u);
    // Initialize selects no adapter. Until SelectAdapter succeeds the name is a placeholder, there
    // are no outputs and SelectOutput fails.
    EXPECT_STREQ(factory->GetAdapterName(), "<InvalidAdapter>");
    EXPECT_EQ(factory->GetOutputCount(), 0u);
    EXPECT_FALSE(factory->SelectOutput(0));
    // Eight adapters are kept, so 7 is the last valid index.
    EXPECT_FALSE(factory->SelectAdapter(8));
    ASSERT_TRUE(factory->SelectAdapter(0));
    EXPECT_STREQ(factory->GetAdapterName(), "Orrivane Fake Adapter (OpenGL)");
    EXPECT_EQ(factory->GetOutputCount(), 1u);
    EXPECT_TRUE(factory->SelectOutput(0));
    EXPECT_FALSE(factory->SelectOutput(1));
    // The same adapter gave its name just above, so the description is read again on each call and
    // can fail later.
    native::DXGITestSwitches().unreadableAdapterDescription = true;
    EXPECT_STREQ(factory->GetAdapterName(), "<RandomError>");
    native::DXGITestSwitches().unreadableAdapterDescription = false;
    EXPECT_EQ(factory->HasExtension(kExtensionQueryFactory), true);
    EXPECT_EQ(factory->HasExtension(kExtensionAssetFactory), false);
    // HasExtension already answers true at this point, so a true answer does not promise a
    // pointer; callers still have to check for null.
    EXPECT_EQ(factory->GetExtension(kExtensionQueryFactory), nullptr) << "asked before any device exists";
    EXPECT_EQ(factory->ToNativeFormat(1), 28);
    // A format number without a native counterpart gives -1.
    EXPECT_EQ(factory->ToNativeFormat(9999), -1);
}

TEST_F(Factory11, DisplayModesOfTheSelectedOutput) {
    native::DXGITestSwitches().adapters = 2;
    native::DXGITestSwitches().outputs = 0;
    // The first mode has a rate that is not a whole number and the second a rate of 0/0. They also
    // add the two formats that sort after and before the desktop's.
    native::DXGITestSwitches().extraModes = {{800, 600, {60000, 1001}, native::DXGI_FORMAT_B5G6R5_UNORM, 0, 0},
                                             {640, 480, {0, 0}, native::DXGI_FORMAT_R10G10B10A2_UNORM, 0, 0}};
    ASSERT_TRUE(factory->Initialize());
    ASSERT_TRUE(factory->SelectAdapter(0));
    // Selecting the adapter is enough to list modes; SelectOutput is not called first.
    std::vector<DisplayModeEntry> modes = factory->GetDisplayModes();
    // Two of the nine are the extra modes set above, so the other seven come from the output
    // itself.
    ASSERT_EQ(modes.size(), 9u);
    // R10G10B10A2 first, then R8G8B8A8 (the desktop first), then B5G6R5.
    EXPECT_EQ(modes[0].refreshRate, 0u) << "0/0 lists as 0";
    EXPECT_EQ(modes[0].format, 0);
    EXPECT_EQ(modes[1].width, 1920u);
    EXPECT_EQ(modes[1].refreshRate, 60u);
    EXPECT_EQ(modes[1].format, 1);
    // 60000 / 1001 is about 59.94 and is cut down to 59, not rounded to 60.
    EXPECT_EQ(modes[8].refreshRate, 59u) << "60000/1001 lists as 59";
    EXPECT_EQ(modes[8].format, 8);
    // The list is not appended to on a second call, which would give 18.
    EXPECT_EQ(factory->GetDisplayModes().size(), 9u) << "asked twice, the same modes";
    // An adapter without outputs can be selected; its list is the previous one, unchanged.
    ASSERT_TRUE(factory->SelectAdapter(1));
    EXPECT_EQ(factory->GetDisplayModes().size(), 9u);
}

TEST_F(Factory11, DevicesShareOneNativeDeviceThatTheFactoryKeeps) {
    native::DXGITestSwitches().adapters = 2;
    MakeDevice();
    // A plain pointer without a reference of its own. It stays valid past the device's end only
    // because the factory holds one.
    native::Device11* shared = Device().Native();
    ASSERT_EQ(shared, factory->SharedDevice());
    // The first device is destroyed and deleted, so a reference that remains cannot be its own.
    device->Destroy();
    device.reset();
    // The device that made the shared device is gone; the next one reuses it alive.
    EXPECT_GE(shared->references(), 1u);
    ASSERT_TRUE(factory->SelectAdapter(1));
    device.reset(factory->CreateDevice());
    DeviceParameters parameters = WindowedParameters(16, 16);
    ASSERT_TRUE(device->Create(parameters)) << "made on adapter 0 whichever was selected";
    EXPECT_EQ(Device().Native(), shared);
    EXPECT_STREQ(factory->GetAdapterName(), "Orrivane Fake Adapter (OpenGL)");
    // A device exists by now, so the query factory is handed out, where asking before any device
    // gives null.
    auto* queries = GetExtensionAs<Axe::QueryFactory>(*factory);
    ASSERT_NE(queries, nullptr);
    // Repeated requests give the same object, so callers share it.
    EXPECT_EQ(GetExtensionAs<Axe::QueryFactory>(*factory), queries);
}

TEST_F(Factory11, CreateFailsForNoModesAndForARefusedDeviceOrChain) {
    ASSERT_TRUE(factory->Initialize());
    device.reset(factory->CreateDevice());
    DeviceParameters empty = WindowedParameters(16, 16);
    // With no modes there is nothing to try, so Create fails even though nothing is being refused.
    empty.modes.clear();
    EXPECT_FALSE(device->Create(empty));
    native::DXGITestSwitches().refuseCreateDevice = true;
    DeviceParameters parameters = WindowedParameters(16, 16);
    EXPECT_FALSE(device->Create(parameters));
    // Cleared before the swap chain is refused, so the next failure can only come from the chain.
    native::DXGITestSwitches().refuseCreateDevice = false;
    native::DXGITestSwitches().refuseSwapChain = true;
    EXPECT_FALSE(device->Create(parameters));
    EXPECT_EQ(Device().Native(), nullptr) << "a failed Create leaves the device empty";
    native::DXGITestSwitches().refuseSwapChain = false;
    // The modes are tried in order: one the chain cannot present, then one it can.
    parameters.modes.insert(parameters.modes.begin(), DisplayModeEntry{16, 16, 0, 8});
    // The same device object has failed three times by now, so a failed Create must leave it fit
    // for another try.
    ASSERT_TRUE(device->Create(parameters));
    TextureDescription back;
    Device().BackBufferView()->GetTexture()->GetDesc(back, kDescriptionCreated);
    // Format 1 and not the 8 put in front shows that the first mode was skipped and the next one
    // used.
    EXPECT_EQ(back.format, 1);
}

}  // namespace
}  // namespace orv::render::d3d11::test
