/*
 * Brings the engine up once for the whole run, gives each test the same starting state with one
 * small DX window, and checks afterwards that nothing was left behind. SetUp saves the installed
 * lit-surfaces access and puts in one backed by litLists; TearDown restores it. The two helpers
 * append to a surface's arrays by hand and then call the upkeep that keeps its bounds and triangle
 * count in step.
 */
#include "tests/geometry/meshes/meshes_fixture.h"

#include <cstring>

#include "gui/windows/core/creation_defaults.h"
#include "gui/windows/objects/main_window.h"
#include "gui/windows/objects/quon_wnd.h"
#include "host/app/state/host_state.h"
#include "host/threads/program_threads.h"
#include "platform/clock/engine_clock.h"
#include "platform/d3d9/direct3d9.h"
#include "platform/dll/built_in_modules.h"
#include "platform/gfx/context.h"
#include "platform/win/input/input_injection.h"
#include "platform/win/system/display_settings.h"
#include "render/facade/device/facade_api.h"
#include "render/facade/frame/frame_state.h"
#include "render/facade/windows/dx_windows.h"
#include "runtime/engine_assembly.h"
#include "services/clock/high_performance.h"

namespace orv::geometry::test {

std::map<scene::EntityRecord*, IntrusiveList<scene::LitSurfaceLink>> MeshesTest::litLists;

void MeshesTest::SetUp() {
    static bool assembled = false;
    if (!assembled) {
        runtime::AssembleEngine();
        host::InitThreads();
        host::Host().mainWindow = gui::CreateMainWindow();
        platform::gfx::OpenContext();
        assembled = true;
    }
    platform::clock::UseTestClock(1000);
    gui::ResetCreationDefaults();
    platform::dll::ClearBuiltInModuleSwitches();
    platform::d3d9::ResetTestSwitches();
    platform::win::ResetDisplaySettings();
    host::Host().shutdownOnNoWindows = false;
    ASSERT_NE(render::facade::CreateDXWindowSimple(64, 64, 32, 0, 0, 0), nullptr);
    litLists.clear();
    engineLitSurfaces = LitSurfacesAccess();
    // The map's operator[] makes an empty list for an entity it has not seen, so the access gives
    // a list for whatever entity is linked as a light. Map nodes do not move, so the pointers hold
    // while other lights are added.
    SetLitSurfacesAccess(
        [](scene::EntityRecord& light) -> IntrusiveList<scene::LitSurfaceLink>* { return &litLists[&light]; });
}

void MeshesTest::TearDown() {
    render::facade::DestroyAllDXWindows();
    render::facade::ReleaseDirect3D();
    render::facade::ResetFrameSettings();
    SetLitSurfacesAccess(engineLitSurfaces);
    EXPECT_EQ(Surfaces().first, nullptr) << "a surface outlived the 3D engine";
    EXPECT_EQ(MeshEntities().first, nullptr);
    EXPECT_EQ(AllMeshData().first, nullptr) << "mesh data outlived its instances";
    EXPECT_EQ(SurfaceBoundsList().first, nullptr);
    // Pending messages are pumped while shutdownOnNoWindows is still false; it goes back to true
    // only afterwards.
    platform::win::PumpPendingMessages();
    host::Host().shutdownOnNoWindows = true;
    platform::d3d9::ResetTestSwitches();
    services::ApplyHighPerformanceMode(false, true, false);
    platform::clock::UseRealClock();
}

void MeshesTest::AddVertex(SurfaceRecord& surface, float x, float y, float z, std::uint32_t colour) {
    ASSERT_TRUE(ReserveSurfaceArrays(surface, surface.vertexCount + 1, surface.triangleCount));
    EngineVertex& v = surface.vertices[surface.vertexCount];
    std::memset(&v, 0, sizeof v);
    v.position[0] = x;
    v.position[1] = y;
    v.position[2] = z;
    v.normal[2] = -1.0f;
    v.diffuse = colour;
    // The vertex is counted before the bounds are noted: the call gets -1 and no index, so it has
    // only the count to go by.
    ++surface.vertexCount;
    NoteSurfaceVertexBounds(surface, -1);
}

void MeshesTest::AddTriangle(SurfaceRecord& surface, std::uint16_t a, std::uint16_t b, std::uint16_t c) {
    ASSERT_TRUE(ReserveSurfaceArrays(surface, surface.vertexCount, surface.triangleCount + 1));
    std::uint16_t* at = surface.indices + 3 * surface.triangleCount;
    at[0] = a;
    at[1] = b;
    at[2] = c;
    ++surface.triangleCount;
    SyncSurfaceTriangleCount(surface);
}

}  // namespace orv::geometry::test
