// The facade objects and their checks: a plug-in's factory stays the plug-in's, buffers free what
// they hold, formats convert, the depth format is chosen in order, and adapters are checked.
#include <cstdlib>

#include "gen/commands/app.h"
#include "host/app/state/developer_data.h"
#include "platform/d3d9/direct3d9.h"
#include "render/facade/device/device_lifecycle.h"
#include "render/facade/device/facade_api.h"
#include "render/facade/device/facade_buffers.h"
#include "render/facade/windows/dx_windows.h"
#include "render/interfaces/engine_format.h"
#include "tests/fixtures/render_fake/fake_factory.h"
#include "tests/render/facade/facade_fixture.h"

namespace orv::render::facade::test {
namespace {

using FacadeObjectsTest = FacadeTest;

TEST_F(FacadeObjectsTest, AFactoryHandedInThroughTheCellIsShutDownButNeverDeleted) {
    // On the stack: deleting it would be a fault the sanitizer build reports.
    fake::FakeRenderFactory factory;
    host::WriteDeveloperCell(host::kRenderFactoryCell, reinterpret_cast<std::uintptr_t>(&factory));
    ASSERT_TRUE(EnsureDirect3D());
    EXPECT_EQ(Facade().facade->factory, &factory);
    EXPECT_FALSE(Facade().facade->ownsFactory);
    ReleaseDirect3D();
    EXPECT_EQ(factory.Log().Count("Factory.Shutdown"), 1u);
    // The cell still names a live factory, which the next facade takes up again.
    ASSERT_TRUE(EnsureDirect3D());
    EXPECT_EQ(factory.Log().Count("Factory.Initialize"), 2u);
    ReleaseDirect3D();
}

TEST_F(FacadeObjectsTest, CellTwoReadsTheFactoryInUseWhileTheFacadeExists) {
    // The factory the facade made itself: the cell still stores nothing, but reads what is in use
    // while the DX window's facade lives, and the stored value again once the facade is gone.
    EXPECT_EQ(cmd::GetDeveloperData(host::kRenderFactoryCell, 0), 0u);
    ASSERT_NE(MakeDXWindow(), nullptr);
    ASSERT_NE(Facade().facade, nullptr);
    Ax::RenderFactory* made = Facade().facade->factory;
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(cmd::GetDeveloperData(host::kRenderFactoryCell, 0), reinterpret_cast<std::uintptr_t>(made));
    EXPECT_EQ(host::ReadDeveloperCell(host::kRenderFactoryCell), 0u) << "reading stores nothing";
    // A plug-in reads it as the engine's own render interface and can ask it for its adapters.
    auto* read = reinterpret_cast<Ax::RenderFactory*>(cmd::GetDeveloperData(host::kRenderFactoryCell, 0));
    EXPECT_EQ(read->GetAdapterCount(), made->GetAdapterCount());
    ReleaseDirect3D();
    EXPECT_EQ(cmd::GetDeveloperData(host::kRenderFactoryCell, 0), 0u);

    // A factory handed in through the cell reads as itself, with or without a facade.
    fake::FakeRenderFactory factory;
    cmd::SetDeveloperData(host::kRenderFactoryCell, reinterpret_cast<std::uintptr_t>(&factory), 0);
    ASSERT_TRUE(EnsureDirect3D());
    EXPECT_EQ(cmd::GetDeveloperData(host::kRenderFactoryCell, 0),
              reinterpret_cast<std::uintptr_t>(static_cast<Ax::RenderFactory*>(&factory)));
    ReleaseDirect3D();
    EXPECT_EQ(cmd::GetDeveloperData(host::kRenderFactoryCell, 0),
              reinterpret_cast<std::uintptr_t>(static_cast<Ax::RenderFactory*>(&factory)));
}

TEST_F(FacadeObjectsTest, AFailingHandedInFactoryFailsTheFacadeAndStaysAlive) {
    fake::FakeRenderFactory factory;
    factory.Faults().Fail("Factory.Initialize", 1);
    host::WriteDeveloperCell(host::kRenderFactoryCell, reinterpret_cast<std::uintptr_t>(&factory));
    EXPECT_FALSE(EnsureDirect3D());
    EXPECT_EQ(Facade().facade, nullptr);
    EXPECT_EQ(factory.Log().Count("Factory.Shutdown"), 1u);
    EXPECT_TRUE(EnsureDirect3D());
    ReleaseDirect3D();
}

TEST_F(FacadeObjectsTest, TheRenderStateCacheIsFreedOnceByItsOwner) {
    ASSERT_NE(MakeDXWindow(), nullptr);
    ASSERT_NE(Facade().stateCache, nullptr);
    ReleaseDirect3D();
    EXPECT_EQ(Facade().stateCache, nullptr);
    ReleaseDirect3D();  // nothing left to free twice
    EXPECT_EQ(Facade().stateCache, nullptr);
}

TEST(FacadeBuffers, SizesFollowTheCapacityAndDestructionFreesTheStagingBlock) {
    auto* vertices = new IMosk3DVertexBuffer9(10, true);
    EXPECT_EQ(vertices->byteSize, 1120u);
    EXPECT_EQ(vertices->description.bindFlags, kBindVertexBuffer);
    EXPECT_EQ(vertices->description.elementSize, 112u);
    EXPECT_EQ(vertices->description.usage, kUsageDynamic);
    EXPECT_EQ(vertices->description.cpuAccess, kCpuAccessWrite);
    // Locked on a back-end that could not map and never unlocked: the block goes with the buffer,
    // and a buffer without a renderer buffer touches no device.
    vertices->staging = std::malloc(vertices->byteSize);
    vertices->AddRef();
    EXPECT_EQ(vertices->Release(), 1u);
    EXPECT_EQ(vertices->Release(), 0u);

    auto* indices = new IMosk3DIndexBuffer9(4, false);
    EXPECT_EQ(indices->byteSize, 24u);
    EXPECT_EQ(indices->description.elementCount, 12u);
    EXPECT_EQ(indices->description.elementSize, 2u);
    EXPECT_EQ(indices->description.usage, kUsageDefault);
    EXPECT_EQ(indices->description.cpuAccess, 0u);
    indices->Release();
}

TEST(FacadeFormats, DXT5RoundTripsThroughItsEngineNumber) {
    EXPECT_EQ(EngineFormatOfCode(kD3D9FormatDxt5), kFormatBC3);
    EXPECT_EQ(CodeOfEngineFormat(kFormatBC3), kD3D9FormatDxt5);
    EXPECT_EQ(EngineFormatOfCode(0), kFormatDisplayDefault);
    EXPECT_EQ(EngineFormatOfCode(22), kFormatX8R8G8B8);
    EXPECT_EQ(EngineFormatOfCode(35), kFormatA2R10G10B10);
    EXPECT_EQ(EngineFormatOfCode(23), -1);  // R5G6B5 has no engine number
}

TEST_F(FacadeObjectsTest, TextureRequirementsKeepDXT5) {
    ASSERT_NE(MakeDXWindow(), nullptr);
    std::uint32_t width = 64, height = 64, levels = 1, format = kD3D9FormatDxt5;
    EXPECT_EQ(Facade().d3dx.checkTextureRequirements(Facade().device, &width, &height, &levels, 0, &format, 0), kOk);
    EXPECT_EQ(format, kD3D9FormatDxt5);
    format = 23;
    EXPECT_EQ(Facade().d3dx.checkTextureRequirements(Facade().device, &width, &height, &levels, 0, &format, 0),
              kNotAvailable);
}

TEST_F(FacadeObjectsTest, TheDepthFormatIsTheFirstCandidateTheDeviceTakes) {
    ASSERT_NE(MakeDXWindow(), nullptr);
    std::uint32_t chosen = 0;
    ASSERT_TRUE(FindDepthStencilFormat(&chosen, 22));
    EXPECT_EQ(chosen, 75u);  // D24S8 first
    platform::d3d9::TestSwitches().depthFormats = {80};
    ASSERT_TRUE(FindDepthStencilFormat(&chosen, 22));
    EXPECT_EQ(chosen, 80u);  // only D16
}

TEST_F(FacadeObjectsTest, DevicesQueriesAndTexturesAnswerDirect3DCodes) {
    ASSERT_NE(MakeDXWindow(), nullptr);
    FacadeState& state = Facade();
    PresentParameters present = state.present;
    IMosk3DDevice9* device = nullptr;
    EXPECT_EQ(CreateFacadeDevice(state.facade, state.facade->adapterCount, 1, nullptr, 0, &present, &device),
              kNotAvailable);
    EXPECT_EQ(device, nullptr);
    EXPECT_EQ(CreateFacadeQuery(state.device, 8, nullptr), kOk);
    EXPECT_EQ(CreateFacadeQuery(state.device, 7, nullptr), kNotAvailable);
    IMosk3DQuery9* query = nullptr;
    ASSERT_EQ(CreateFacadeQuery(state.device, 9, &query), kOk);
    query->Release();
    IMosk3DTexture9* texture = nullptr;
    ASSERT_EQ(CreateFacadeTexture(state.device, 32, 16, 1, 1, 21, 0, &texture, nullptr), kOk);
    EXPECT_EQ(texture->surface->description.kind, kResourceRenderTarget);
    EXPECT_NE(texture->surface->colourView, nullptr);
    texture->Release();
    EXPECT_EQ(CreateFacadeTexture(state.device, 32, 16, 1, 0, 23, 0, &texture, nullptr), kNotAvailable);
}

TEST_F(FacadeObjectsTest, EffectsWithoutNativeAccessRecordTheirTextureParameters) {
    fake::FakeRenderFactory factory;
    fake::FakeEffectFile file;
    const struct {
        const char* name;
        const char* semantic;
        std::int32_t type;
    } parameters[] = {{"world", "WORLD", 3}, {"diffuse", "DIFFUSE", 5}, {"count", "", 1}, {"sky", "", 9}};
    for (const auto& p : parameters) {
        fake::FakeEffectVariable variable;
        variable.name = p.name;
        variable.semantic = p.semantic;
        variable.type = p.type;
        file.parameters.push_back(variable);
    }
    factory.Options().effectFiles["shade.fx"] = file;
    host::WriteDeveloperCell(host::kRenderFactoryCell, reinterpret_cast<std::uintptr_t>(&factory));
    ASSERT_TRUE(EnsureDirect3D());
    ASSERT_TRUE(EnsureDeviceReady(nullptr));  // on the fake there is no native device to test
    IMosk3DEffect9* effect = nullptr;
    ASSERT_EQ(
        Facade().d3dx.createEffectFromFile(Facade().device, "shade.fx", nullptr, nullptr, 0, nullptr, &effect, nullptr),
        kOk);
    ASSERT_EQ(effect->textureParameterCount, 2u);
    EffectParameterDesc9 description;
    ASSERT_EQ(GetEffectParameterDesc(effect, effect->textureParameters[0], &description), kOk);
    EXPECT_STREQ(description.Name, "diffuse");
    EXPECT_STREQ(description.Semantic, "DIFFUSE");
    EXPECT_EQ(description.Type, 5);
    EXPECT_EQ(Facade().d3dx.createEffectFromFile(Facade().device, "missing.fx", nullptr, nullptr, 0, nullptr, &effect,
                                                 nullptr),
              kNotAvailable);
    effect->Release();
    ReleaseDirect3D();
}

TEST_F(FacadeObjectsTest, AWindowThatFailsUnderDirect3D11IsTriedOnceMoreOnDirect3D9) {
    fake::FakeRenderFactory factory;
    factory.Faults().Fail("Device.Create", 1);
    host::WriteDeveloperCell(host::kRenderFactoryCell, reinterpret_cast<std::uintptr_t>(&factory));
    Facade().launchOptions = 0;
    DXWindowRecord* window = MakeDXWindow(64, 48);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(Facade().launchOptions, 1);
    EXPECT_EQ(factory.Log().Count("Factory.Initialize"), 2u);  // the first facade went with the engine
    DestroyAllDXWindows();
    EXPECT_EQ(Facade().facade, nullptr);
}

}  // namespace
}  // namespace orv::render::facade::test
