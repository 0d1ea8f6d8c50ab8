// Render textures in the frame walk, on both back-ends: a camera's view drawn into a texture and
// shown on a quad in the window's view, the on-demand texture drawn after the surface that uses it,
// one drawing per render frame for two windows, two added viewports in the two halves, a device
// reset that keeps the texture's settings, a quad that shows the texture inside the texture's own
// view, a texture killed from a draw callback while queued, and a size past the device's limit.
// Also the render-texture commands through the validating entries.
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "geometry/textures/render_textures.h"
#include "gui/windows/objects/quon_wnd.h"
#include "platform/d3d9/device9.h"
#include "render/d3d9/native/native_routines.h"
#include "render/facade/device/device_lifecycle.h"
#include "render/facade/device/facade_state.h"
#include "render/facade/windows/dx_windows.h"
#include "scene/scene_state.h"
#include "scene/view/viewport_record.h"
#include "tests/pipeline/frame/frame_fixture.h"
#include "tests/support/builders/image_files.h"
#include "tests/support/programs/run_program.h"

namespace orv::pipeline::test {
namespace {

geometry::TextureImage& ImageOf(std::uintptr_t texture) {
    return *reinterpret_cast<geometry::TextureHandle*>(texture)->record->image;
}

template <class T>
bool InList(const IntrusiveList<T>& list, const geometry::TextureImage& image) {
    int found = 0;
    for (auto* node = list.first; node != nullptr; node = node->next) found += node->owner == &image ? 1 : 0;
    return found == 1;
}

class RenderTextureTest : public FrameTest {
 protected:
    void SetUp() override {
        FrameTest::SetUp();
        if (HasFatalFailure()) return;
        // Lit or not, full-bright surfaces show their colours exactly.
        cmd.SetViewportColor(cmd.GetDefaultViewport(window), 0x000000);
    }

    // A full-bright square of the colour (red in the low byte) facing the camera, with texture
    // coordinates from (0, 0) at its top left to (1, 1) at its bottom right.
    std::uintptr_t Quad(float x, float y, float z, float side, std::int32_t colour, std::uintptr_t* surface) {
        const std::uintptr_t mesh = cmd.MakeMesh(0);
        const std::uintptr_t s = cmd.MakeSurface(mesh, 0);
        const float h = side / 2;
        cmd.AddSurfaceVertex(s, x - h, y + h, z, 0.0f, 0.0f);
        cmd.AddSurfaceVertex(s, x + h, y + h, z, 1.0f, 0.0f);
        cmd.AddSurfaceVertex(s, x + h, y - h, z, 1.0f, 1.0f);
        cmd.AddSurfaceVertex(s, x - h, y - h, z, 0.0f, 1.0f);
        cmd.AddSurfaceTriangle(s, 0, 1, 2);
        cmd.AddSurfaceTriangle(s, 0, 2, 3);
        cmd.UpdateSurfaceNormals(s, 0, 60.0f);
        cmd.SetSurfaceColor(s, colour);
        cmd.SetSurfaceFullBright(s, 1);
        if (surface != nullptr) *surface = s;
        return mesh;
    }

    // The scene most tests share: a red square far to the right that only the texture's camera
    // sees, a little above the middle of its view, and in front of the window's camera a white
    // square of side 6 that shows the texture (window pixels 15 to 49 across, 7 to 41 down).
    void BuildScene(std::int32_t mode) {
        texture = cmd.MakeRenderTexture(64, 64, 0);
        ASSERT_NE(texture, 0u);
        textureCamera = cmd.MakeCamera(0);
        cmd.PositionEnt(textureCamera, 100.0f, 0.0f, 0.0f, 1);
        redSquare = Quad(100.0f, 1.5f, 10.0f, 4.0f, 0x0000FF, nullptr);
        shownSquare = Quad(0.0f, 0.0f, 10.0f, 6.0f, 0xFFFFFF, &shownSurface);
        cmd.SetRenderTextureCamera(texture, textureCamera);
        cmd.SetRenderTextureColor(texture, 0xFF0000);  // blue
        cmd.SetRenderTextureMode(texture, mode);
        cmd.SetSurfaceTexture(shownSurface, texture, 0);
    }

    std::uint32_t Centre() const { return Pixel(kWidth / 2, kHeight / 2); }
    static bool IsRed(std::uint32_t c) { return Red(c) > 200 && Green(c) < 40 && Blue(c) < 40; }

    std::uintptr_t texture = 0;
    std::uintptr_t textureCamera = 0;
    std::uintptr_t redSquare = 0;
    std::uintptr_t shownSquare = 0;
    std::uintptr_t shownSurface = 0;
};

using RenderTexturePixels = RenderTextureTest;

TEST_P(RenderTexturePixels, TheCamerasViewDrawnIntoTheTextureShowsOnAQuad) {
    BuildScene(1);
    Step();
    Screenshot("render_texture_on_quad.png");
    EXPECT_TRUE(IsRed(Centre())) << std::hex << Centre();
    EXPECT_TRUE(IsRed(Pixel(kWidth / 2, 12))) << "the top of the texture at the top of the quad";
    EXPECT_EQ(Pixel(kWidth / 2, 38), 0x0000FFu) << "the texture's blue clear below the red square";
    EXPECT_EQ(Pixel(18, kHeight / 2), 0x0000FFu) << "and beside it";
    EXPECT_EQ(Pixel(2, 2), 0x000000u) << "the window's own clear around the quad";
    EXPECT_EQ(ImageOf(texture).frameStamp, scene::Scene().renderFrameNumber);

    // Turned away from the red square, the camera sees only the texture's clear colour.
    cmd.TurnEnt(textureCamera, 0.0f, 180.0f, 0.0f);
    Step();
    Screenshot("render_texture_clear_colour.png");
    EXPECT_EQ(Centre(), 0x0000FFu) << "the texture's blue clear";
}

TEST_P(RenderTexturePixels, AnOnDemandTextureIsDrawnOnlyOnceASurfaceUsesIt) {
    BuildScene(0);
    cmd.SetSurfaceTexture(shownSurface, 0, 0);
    const geometry::TextureImage& image = ImageOf(texture);
    Step();
    Step();
    EXPECT_EQ(image.frameStamp, 0u) << "no drawn surface uses it";
    EXPECT_TRUE(geometry::OnDemandRenderTextureQueue().first == nullptr);

    cmd.SetSurfaceTexture(shownSurface, texture, 0);
    Step();
    const std::uint32_t firstUse = scene::Scene().renderFrameNumber;
    EXPECT_EQ(image.frameStamp, firstUse) << "drawn after the window's viewports";
    EXPECT_TRUE(geometry::OnDemandRenderTextureQueue().first == nullptr) << "the queue is emptied";
    EXPECT_EQ(image.kindFlags & geometry::kImageQueued, 0u);
    Step();
    Screenshot("render_texture_on_demand.png");
    EXPECT_TRUE(IsRed(Centre())) << "the view drawn in the frame before " << std::hex << Centre();
    EXPECT_EQ(image.frameStamp, firstUse + 1);
}

TEST_P(RenderTexturePixels, TwoWindowsUsingOneTextureDrawItOnce) {
    BuildScene(1);
    // The window's own share: the texture drawing nothing 3D without its camera.
    cmd.SetRenderTextureCamera(texture, 0);
    Step();
    const std::int32_t windowShare = cmd.GetTrisRendered();
    cmd.SetRenderTextureCamera(texture, textureCamera);
    Step();
    const std::int32_t oneWindow = cmd.GetTrisRendered();
    EXPECT_GT(oneWindow, windowShare) << "the texture's camera draws triangles";

    gui::CQuonWnd* second = render::facade::CreateDXWindowSimple(kWidth, kHeight, 32, 0, 0, 0);
    ASSERT_NE(second, nullptr);
    const auto secondWindow = reinterpret_cast<std::uintptr_t>(second);
    cmd.SetViewportCamera(cmd.GetDefaultViewport(secondWindow), camera);
    Step();
    EXPECT_EQ(cmd.GetTrisRendered(), oneWindow + windowShare) << "the texture's triangles once";
    EXPECT_EQ(ImageOf(texture).frameStamp, scene::Scene().renderFrameNumber);
    cmd.KillWindow(secondWindow);
}

TEST_P(RenderTexturePixels, TwoAddedViewportsFillTheLeftAndRightHalves) {
    BuildScene(1);
    const std::uintptr_t left = cmd.MakeViewport(0, 0, 32, 64, 0);
    const std::uintptr_t right = cmd.MakeViewport(32, 0, 32, 64, 0);
    ASSERT_NE(left, 0u);
    ASSERT_NE(right, 0u);
    cmd.SetViewportColor(left, 0x00FF00);   // green
    cmd.SetViewportColor(right, 0xFF0000);  // blue
    EXPECT_EQ(cmd.AddRenderTextureViewport(texture, left), 1);
    EXPECT_EQ(cmd.AddRenderTextureViewport(texture, right), 2);
    Step();
    Screenshot("render_texture_two_viewports.png");
    // The square spans x 15 to 49 of the window; its left part shows the left viewport.
    EXPECT_EQ(Pixel(20, kHeight / 2), 0x00FF00u);
    EXPECT_EQ(Pixel(44, kHeight / 2), 0x0000FFu);
    cmd.KillViewport(left);
    EXPECT_EQ(cmd.GetRenderTextureViewportCount(texture), 1) << "a killed viewport leaves the list";
    cmd.KillViewport(right);
}

TEST_P(RenderTexturePixels, AfterADeviceResetTheTextureKeepsItsSettingsAndDrawsAgain) {
    BuildScene(1);
    const std::uintptr_t added = cmd.MakeViewport(0, 0, -1, -1, 0);
    cmd.SetViewportCamera(added, textureCamera);
    cmd.SetViewportColor(added, 0xFF0000);
    ASSERT_EQ(cmd.AddRenderTextureViewport(texture, added), 1);
    Step();
    ASSERT_TRUE(IsRed(Centre()));

    if (GetParam() == BackEnd::kD3D9) {
        // A lost device: the frame step waits, then resets it.
        render::d3d9::GetNativeDirect3DDevice9()->SimulateDeviceLoss(1);
        cmd.SetRenderTextureColor(texture, 0x00FF00);
        Step();
    } else {
        // Direct3D 11 loses no device; it is reset when the full-screen state changes. The applied
        // state is made to read full screen, so the next frame step resets the windowed device.
        render::facade::Facade().present.Windowed = 0;
        cmd.SetRenderTextureColor(texture, 0x00FF00);
        Step();
        EXPECT_NE(render::facade::Facade().present.Windowed, 0) << "the device was reset windowed";
    }
    const geometry::TextureImage& image = ImageOf(texture);
    EXPECT_NE(image.deviceTexture, nullptr);
    EXPECT_NE(image.viewport, nullptr) << "the own viewport is made again";
    EXPECT_EQ(cmd.GetRenderTextureCamera(texture), textureCamera);
    EXPECT_EQ(cmd.GetRenderTextureMode(texture), 1);
    EXPECT_EQ(cmd.GetRenderTextureColor(texture), 0x00FF00);
    EXPECT_EQ(cmd.GetRenderTextureViewport(texture, 0), added);
    EXPECT_EQ(image.frameStamp, scene::Scene().renderFrameNumber);
    Screenshot("render_texture_after_reset.png");
    EXPECT_TRUE(IsRed(Centre())) << std::hex << Centre();
    cmd.KillViewport(added);
}

TEST_P(RenderTexturePixels, AQuadShowingTheTextureInsideItsOwnViewDrawsWithoutSamplingIt) {
    BuildScene(1);
    // The texture's camera sees the quad that shows the texture, beside the red square.
    cmd.PositionEnt(shownSquare, 104.0f, 0.0f, 0.0f, 1);
    cmd.PositionEnt(redSquare, -4.0f, 0.0f, 0.0f, 1);
    std::uintptr_t mirrorSurface = 0;
    const std::uintptr_t mirror = Quad(0.0f, 0.0f, 10.0f, 6.0f, 0xFFFFFF, &mirrorSurface);
    cmd.SetSurfaceTexture(mirrorSurface, texture, 0);
    Step();
    Step();
    Screenshot("render_texture_inside_its_view.png");
    // The window shows the texture on the mirror quad: the red square on its left half, and on its
    // right half the quad that showed the texture, drawn with the stage bound to nothing.
    EXPECT_TRUE(IsRed(Pixel(20, kHeight / 2))) << std::hex << Pixel(20, kHeight / 2);
    EXPECT_FALSE(IsRed(Pixel(44, kHeight / 2))) << std::hex << Pixel(44, kHeight / 2);
    cmd.KillEnt(mirror);
}

// A window draw callback that, once the texture is queued, takes it off the surface and kills the
// program's handle: its last record goes, and with it the image, inside the frame.
struct Victim {
    std::uintptr_t texture = 0;
    std::uintptr_t surface = 0;
    client::CommandCells* cmd = nullptr;
} g_victim;

void KillQueuedTexture(std::uintptr_t, std::int32_t phase, std::int32_t) {
    if (phase != 0 || g_victim.texture == 0) return;
    if ((ImageOf(g_victim.texture).kindFlags & geometry::kImageQueued) == 0) return;
    g_victim.cmd->SetSurfaceTexture(g_victim.surface, 0, 0);
    g_victim.cmd->KillTexture(g_victim.texture);
    g_victim.texture = 0;
}

TEST_P(RenderTexturePixels, ATextureKilledWhileQueuedLeavesTheQueue) {
    BuildScene(0);
    const std::int32_t records = cmd.GetTextureCount();
    g_victim = Victim{texture, shownSurface, &cmd};
    cmd.SetWindowDrawCallback(window, reinterpret_cast<void*>(&KillQueuedTexture));
    Step();
    cmd.SetWindowDrawCallback(window, nullptr);
    EXPECT_EQ(g_victim.texture, 0u) << "the callback found the texture queued and killed it";
    EXPECT_EQ(cmd.GetTextureCount(), records - 1) << "its record went with the last handle";
    EXPECT_TRUE(geometry::OnDemandRenderTextureQueue().first == nullptr);
    Step();
    Screenshot("render_texture_killed_while_queued.png");
}

TEST_P(RenderTexturePixels, ASizePastTheDevicesLimitIsRefusedAtOnce) {
    // The largest side is given: a narrow strip of it shows that without allocating a texture of
    // the largest size on both sides (a gigabyte and more with its depth).
    const render::DeviceCapsRecord& caps = render::facade::Facade().device->caps;
    const auto wideLimit = static_cast<std::int32_t>(caps.maxTextureWidth);
    const auto tallLimit = static_cast<std::int32_t>(caps.maxTextureHeight);
    EXPECT_GE(wideLimit, 2048);
    const std::uintptr_t wide = cmd.MakeRenderTexture(wideLimit, 8, 0);
    ASSERT_NE(wide, 0u);
    EXPECT_EQ(cmd.GetTextureWidth(wide), wideLimit);
    EXPECT_EQ(cmd.GetTextureHeight(wide), 8);
    const std::uintptr_t tall = cmd.MakeRenderTexture(8, tallLimit, 0);
    ASSERT_NE(tall, 0u);
    EXPECT_EQ(cmd.GetTextureHeight(tall), tallLimit);
    // One texel more on either side, or a side near 2^31, is refused before anything is made, and
    // nothing is left behind.
    const std::int32_t records = cmd.GetTextureCount();
    struct Case {
        std::int32_t width;
        std::int32_t height;
    };
    for (const Case& c : {Case{wideLimit + 1, 8}, Case{8, tallLimit + 1}, Case{0x7fffffff, 0x7fffffff},
                          Case{0x7fffffff, 8}, Case{1 << 30, 1 << 30}}) {
        EXPECT_EQ(cmd.MakeRenderTexture(c.width, c.height, 0), 0u) << c.width << " x " << c.height;
    }
    EXPECT_EQ(cmd.GetTextureCount(), records);
    cmd.KillTexture(tall);
    cmd.KillTexture(wide);
}

// Within an address space that holds the engine and little more, a size near 2^31 is refused
// without trying to allocate it.
TEST_P(RenderTexturePixels, AHugeSizeIsRefusedInALimitedAddressSpace) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer reserves more address space than any limit leaves";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
    GTEST_SKIP() << "the sanitizers reserve more address space than any limit leaves";
#endif
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto child = [this] {
        long pages = 0;
        if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(statm, "%ld", &pages) != 1) pages = 0;
            std::fclose(statm);
        }
        const rlim_t room =
            static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + (rlim_t{512} << 20);
        const rlimit limit{room, room};
        if (pages == 0 || setrlimit(RLIMIT_AS, &limit) != 0) _exit(2);
        _exit(cmd.MakeRenderTexture(0x7fffffff, 0x7fffffff, 0) == 0 ? 0 : 1);
    };
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");
}

using RenderTextureCommands = RenderTextureTest;

TEST_P(RenderTextureCommands, TheCommandsKeepModeCameraColourAndViewports) {
    // Sizes: a negative size is 0 before the device's requirements, which make it 1.
    const std::uintptr_t tiny = cmd.MakeRenderTexture(-5, -7, 0);
    ASSERT_NE(tiny, 0u);
    EXPECT_EQ(cmd.GetTextureWidth(tiny), 1);
    EXPECT_EQ(cmd.GetTextureHeight(tiny), 1);
    const std::uintptr_t rt = cmd.MakeRenderTexture(256, 128, 0x10);
    ASSERT_NE(rt, 0u);
    EXPECT_EQ(cmd.GetTextureWidth(rt), 256);
    EXPECT_EQ(cmd.GetTextureHeight(rt), 128);
    EXPECT_EQ(cmd.GetTextureFlags(rt), 0x10);
    const geometry::TextureImage& image = ImageOf(rt);

    // Mode: bit 0 alone is stored; setting it twice lists the texture once.
    struct ModeCase {
        std::int32_t set;
        std::int32_t read;
    };
    for (const ModeCase& c : {ModeCase{3, 1}, ModeCase{1, 1}, ModeCase{2, 0}, ModeCase{1, 1}}) {
        cmd.SetRenderTextureMode(rt, c.set);
        EXPECT_EQ(cmd.GetRenderTextureMode(rt), c.read) << "mode " << c.set;
        EXPECT_EQ(InList(geometry::RenderTextureList(), image), c.read == 1) << "mode " << c.set;
    }

    // Camera and colour.
    const std::uintptr_t viewer = cmd.MakeCamera(0);
    cmd.SetRenderTextureCamera(rt, viewer);
    EXPECT_EQ(cmd.GetRenderTextureCamera(rt), viewer);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(image.viewport->camera), viewer) << "the own viewport follows";
    cmd.SetRenderTextureColor(rt, 0x112233);
    EXPECT_EQ(cmd.GetRenderTextureColor(rt), 0x112233);

    // Viewports: one without a size takes the texture's, one with a size keeps it.
    const std::uintptr_t unsized = cmd.MakeViewport(0, 0, -1, -1, 0);
    const std::uintptr_t sized = cmd.MakeViewport(4, 4, 10, 20, 0);
    EXPECT_EQ(cmd.AddRenderTextureViewport(rt, unsized), 1);
    EXPECT_EQ(cmd.AddRenderTextureViewport(rt, sized), 2);
    EXPECT_EQ(cmd.AddRenderTextureViewport(rt, sized), 2) << "already on the list";
    EXPECT_EQ(cmd.AddRenderTextureViewport(rt, 0), 2) << "no viewport";
    EXPECT_EQ(cmd.GetViewportWidth(unsized), 256);
    EXPECT_EQ(cmd.GetViewportHeight(unsized), 128);
    EXPECT_EQ(cmd.GetViewportWidth(sized), 10);
    EXPECT_EQ(cmd.GetViewportHeight(sized), 20);
    struct IndexCase {
        std::int32_t index;
        std::uintptr_t viewport;
    };
    for (const IndexCase& c : {IndexCase{0, unsized}, IndexCase{1, sized}, IndexCase{2, 0}, IndexCase{-1, 0}})
        EXPECT_EQ(cmd.GetRenderTextureViewport(rt, c.index), c.viewport) << "index " << c.index;

    // A viewport added to another texture moves; removing a stranger or 0 changes nothing.
    EXPECT_EQ(cmd.AddRenderTextureViewport(tiny, sized), 1);
    EXPECT_EQ(cmd.GetRenderTextureViewportCount(rt), 1);
    EXPECT_EQ(cmd.RemoveRenderTextureViewport(rt, sized), 1) << "a stranger";
    EXPECT_EQ(cmd.RemoveRenderTextureViewport(rt, 0), 1);
    EXPECT_EQ(cmd.RemoveRenderTextureViewport(tiny, sized), 0);
    EXPECT_EQ(cmd.GetRenderTextureViewport(tiny, 0), 0u);

    // The camera dies: the texture and its own viewport are unbound.
    cmd.KillEnt(viewer);
    EXPECT_EQ(cmd.GetRenderTextureCamera(rt), 0u);
    EXPECT_EQ(image.viewport->camera, nullptr);

    // A copy draws into a target of its own of the same size and flags.
    const std::uintptr_t copy = cmd.CopyTexture(rt);
    ASSERT_NE(copy, 0u);
    EXPECT_NE(&ImageOf(copy), &image);
    EXPECT_TRUE(geometry::IsRenderTexture(ImageOf(copy)));
    EXPECT_EQ(cmd.GetTextureWidth(copy), 256);
    EXPECT_EQ(cmd.GetTextureHeight(copy), 128);
    EXPECT_EQ(cmd.GetTextureFlags(copy), 0x10);
    EXPECT_NE(cmd.GetTextureID(copy), cmd.GetTextureID(rt));
    EXPECT_EQ(ImageOf(copy).count, 1);

    // The last record takes the texture out of the render list and its viewport off the list.
    cmd.KillTexture(rt);
    EXPECT_TRUE(geometry::RenderTextureList().first == nullptr);
    EXPECT_EQ(reinterpret_cast<scene::ViewportRecord*>(unsized)->renderTexture, nullptr);
    cmd.KillViewport(unsized);
    cmd.KillViewport(sized);
    cmd.KillTexture(copy);
    cmd.KillTexture(tiny);

    // Handle checks: a texture must be live (the probe answers 0), a camera or viewport may be 0.
    EXPECT_EQ(cmd.GetRenderTextureMode(rt), 0) << "a dead texture";
    EXPECT_EQ(cmd.GetRenderTextureViewport(window, 0), 0u) << "a window is no texture";
}

TEST_P(RenderTextureCommands, AFileTextureIsNotChangedAndReadsZero) {
    orv::test::ScratchFolder folder;
    const std::string path = (folder.path() / "flat.png").string();
    {
        const std::string bytes = orv::test::PngFile(orv::test::Gradient(4, 4));
        FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
    const std::uintptr_t file = cmd.LoadTexture(path.c_str(), 0);
    ASSERT_NE(file, 0u);
    const std::uintptr_t viewport = cmd.MakeViewport(0, 0, -1, -1, 0);
    cmd.SetRenderTextureMode(file, 1);
    cmd.SetRenderTextureCamera(file, camera);
    EXPECT_EQ(cmd.AddRenderTextureViewport(file, viewport), 0);
    EXPECT_EQ(cmd.GetRenderTextureMode(file), 0);
    EXPECT_EQ(cmd.GetRenderTextureCamera(file), 0u);
    EXPECT_EQ(cmd.GetRenderTextureViewportCount(file), 0);
    EXPECT_EQ(cmd.GetRenderTextureViewport(file, 0), 0u);
    EXPECT_EQ(cmd.GetViewportWidth(viewport), -1) << "the viewport was not sized";
    EXPECT_TRUE(geometry::RenderTextureList().first == nullptr);
    cmd.SetRenderTextureColor(file, 0x445566);
    EXPECT_EQ(cmd.GetRenderTextureColor(file), 0x445566) << "the colour is stored on any texture";
    cmd.KillViewport(viewport);
    cmd.KillTexture(file);
}

INSTANTIATE_TEST_SUITE_P(Direct3D9, RenderTextureCommands, ::testing::Values(BackEnd::kD3D9), BackEndName);

INSTANTIATE_TEST_SUITE_P(BothBackEnds, RenderTexturePixels, ::testing::Values(BackEnd::kD3D9, BackEnd::kD3D11),
                         BackEndName);

}  // namespace
}  // namespace orv::pipeline::test
