// Pixel tables on both back-ends for what the draw decides: the blend modes on a known background,
// masked alpha, a colour mask, culling and depth rules, fog, full bright, texture stages and the
// eight-light limit. The default camera sees the plane z = 10 from -4 to 4 in x and y over the 64
// pixels of the target (8 pixels per unit, y up).
#include <algorithm>
#include <cmath>

#include "geometry/meshes/surface_record.h"
#include "pipeline/draw/draw_item.h"
#include "pipeline/draw/instance_groups.h"
#include "tests/pipeline/draw/draw_pixels_fixture.h"

namespace orv::pipeline::test {
namespace {

constexpr std::uint32_t kBackground = 0xFF404080;

// One channel of a blend, 0..255, from source s, destination d and source alpha a (all 0..1).
int Channel(double value) { return static_cast<int>(std::lround(std::clamp(value, 0.0, 1.0) * 255.0)); }

TEST_P(DrawPixels, BlendModesOnAKnownBackground) {
    ASSERT_NO_FATAL_FAILURE(BeginFrame(kBackground));
    // Source (128, 255, 0) with alpha 128, one strip per blend mode 1 to 7.
    const std::uint32_t source = 0x8080FF00;
    for (int blend = 1; blend <= 7; ++blend) {
        const float x0 = -3.5f + static_cast<float>(blend - 1);
        const Quad quad = MakeQuad(x0, -3.0f, x0 + 1.0f, 3.0f, 10.0f, source);
        cmd.SetSurfaceBlend(quad.surface, blend);
        DrawMesh(quad.mesh);
    }
    EndFrame("draw_blends");
    const double s[3] = {128 / 255.0, 1.0, 0.0}, d[3] = {64 / 255.0, 64 / 255.0, 128 / 255.0}, a = 128 / 255.0;
    for (int blend = 1; blend <= 7; ++blend) {
        SCOPED_TRACE(blend);
        std::uint32_t expected = 0;
        for (int c = 0; c < 3; ++c) {
            double v = 0;
            switch (blend) {
                case 1:
                    v = s[c] * a + d[c] * (1 - a);
                    break;
                case 2:
                    v = s[c] + d[c] * (1 - s[c]);
                    break;
                case 3:
                    v = d[c] * s[c];
                    break;
                case 4:
                    v = 2 * d[c] * s[c];
                    break;
                case 5:
                    v = s[c] + d[c];
                    break;
                case 6:
                    v = d[c] - s[c];
                    break;
                default:
                    v = s[c] - d[c];
                    break;
            }
            expected |= static_cast<std::uint32_t>(Channel(v)) << (16 - 8 * c);
        }
        EXPECT_TRUE(NearRgb(Pixel(8 + 8 * (blend - 1), 32), expected));
    }
    EXPECT_TRUE(NearRgb(Pixel(8, 4), kBackground)) << "above the strips";
}

TEST_P(DrawPixels, MaskedAlphaColourMaskAndFullBright) {
    ASSERT_NO_FATAL_FAILURE(BeginFrame(kBackground));
    // A red texture, transparent on its left half, masked on a white surface: the left half of the
    // quad is not drawn at all.
    const std::uintptr_t masked = cmd.LoadTexture(WriteTwoTonePng("masked.png", 0x00FF0000, 0xFFFF0000).c_str(), 2);
    ASSERT_NE(masked, 0u);
    const Quad left = MakeQuad(-4.0f, 0.0f, -1.0f, 3.0f, 10.0f, 0xFFFFFFFF);
    cmd.SetSurfaceTexture(left.surface, masked, 0);
    DrawMesh(left.mesh);
    // A white quad writing green and blue only (colour mask bits for red and alpha).
    const Quad mask = MakeQuad(1.0f, 0.0f, 4.0f, 3.0f, 10.0f, 0xFFFFFFFF);
    cmd.SetSurfaceColorBuffer(mask.surface, 0x1 | 0x8);
    DrawMesh(mask.mesh);
    // Full bright draws the colour whatever the lights; without full bright and without lights the
    // same colour is black.
    const Quad bright = MakeQuad(-4.0f, -3.0f, -1.0f, 0.0f, 10.0f, 0xFF20C040);
    DrawMesh(bright.mesh);
    const Quad unlit = MakeQuad(1.0f, -3.0f, 4.0f, 0.0f, 10.0f, 0xFF20C040);
    cmd.SetSurfaceFullBright(unlit.surface, 0);
    DrawMesh(unlit.mesh);
    EndFrame("draw_masked_mask_bright");
    EXPECT_TRUE(NearRgb(Pixel(10, 20), kBackground)) << "the masked-out half";
    EXPECT_TRUE(NearRgb(Pixel(22, 20), 0xFF0000)) << "the kept half, texture times white";
    EXPECT_TRUE(NearRgb(Pixel(52, 20), 0x40FFFF)) << "red kept from the background, green and blue written";
    EXPECT_TRUE(NearRgb(Pixel(16, 44), 0x20C040)) << "full bright";
    EXPECT_TRUE(NearRgb(Pixel(52, 44), 0x000000)) << "lit by nothing";
}

TEST_P(DrawPixels, CullingAndDepthRules) {
    struct Case {
        const char* what;
        int culling;     // of the test quad
        bool reversed;   // its winding
        int nearZFlags;  // the red quad at z 10, drawn first
        int farZFlags;   // the green quad at z 15, drawn second
        std::uint32_t seen;
        std::uint32_t beside = 0x00FF00;  // where the far quad is alone
    };
    const Case cases[] = {
        {"facing, culled counter-clockwise by default: the near quad hides the far one", 0, false, 0, 0, 0xFF0000},
        {"turned away and culled: the far quad shows", 0, true, 0, 0, 0x00FF00},
        {"turned away without culling: drawn", 2, true, 0, 0, 0xFF0000},
        {"facing, clockwise faces culled: the far quad shows", 1, false, 0, 0, 0x00FF00},
        {"the far quad without depth test draws over", 0, false, 0, 1, 0x00FF00},
        {"the near quad without depth writes lets the far one over", 0, false, 2, 0, 0x00FF00},
        {"the far quad with a custom greater-than test passes behind the near one only", 0, false, 0, 4 | 0x80,
         0x00FF00, 0x404080},
        {"the far quad with a custom equal test fails", 0, false, 0, 4 | 0x20, 0xFF0000, 0x404080},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(BeginFrame(kBackground));
        const Quad nearQuad = MakeQuad(-2.0f, -2.0f, 2.0f, 2.0f, 10.0f, 0xFFFF0000, c.reversed);
        cmd.SetSurfaceCulling(nearQuad.surface, c.culling);
        cmd.SetSurfaceZFlags(nearQuad.surface, c.nearZFlags);
        const Quad farQuad = MakeQuad(-6.0f, -6.0f, 6.0f, 6.0f, 15.0f, 0xFF00FF00);
        cmd.SetSurfaceZFlags(farQuad.surface, c.farZFlags);
        DrawMesh(nearQuad.mesh);
        DrawMesh(farQuad.mesh);
        EndFrame("draw_depth");
        EXPECT_TRUE(NearRgb(Pixel(32, 32), c.seen));
        EXPECT_TRUE(NearRgb(Pixel(2, 2), c.beside)) << "beside the near quad";
        cmd.KillEnt(nearQuad.mesh);
        cmd.KillEnt(farQuad.mesh);
    }
}

TEST_P(DrawPixels, CameraFogAndTheBrushesOverrides) {
    // Linear fog from 0 to 20 in blue: a white quad at depth 10 is half fogged; a brush that
    // switches fog off keeps its colour; one with its own far range of 40 is a quarter fogged.
    cmd.SetCameraFogMode(camera, 1);
    cmd.SetCameraFogColor(camera, 0xFF0000);
    cmd.SetCameraFogNear(camera, 0.0f);
    cmd.SetCameraFogFar(camera, 20.0f);
    ASSERT_NO_FATAL_FAILURE(BeginFrame(kBackground));
    const Quad fogged = MakeQuad(-4.0f, -1.0f, -1.5f, 1.0f, 10.0f, 0xFFFFFFFF);
    DrawMesh(fogged.mesh);
    const Quad clear = MakeQuad(-1.25f, -1.0f, 1.25f, 1.0f, 10.0f, 0xFFFFFFFF);
    cmd.SetSurfaceFogMode(clear.surface, 0x200);
    DrawMesh(clear.mesh);
    const Quad far = MakeQuad(1.5f, -1.0f, 4.0f, 1.0f, 10.0f, 0xFFFFFFFF);
    cmd.SetSurfaceFogMode(far.surface, 0x40);
    cmd.SetSurfaceFogFar(far.surface, 40.0f);
    DrawMesh(far.mesh);
    EndFrame("draw_fog");
    cmd.SetCameraFogMode(camera, 0);
    EXPECT_TRUE(NearRgb(Pixel(10, 32), 0x8080FF, 8)) << "half fog";
    EXPECT_TRUE(NearRgb(Pixel(32, 32), 0xFFFFFF)) << "fog off";
    EXPECT_TRUE(NearRgb(Pixel(54, 32), 0xBFBFFF, 8)) << "a quarter of fog";
}

TEST_P(DrawPixels, TextureStagesCombineTheLayers) {
    // Layer 0 grey modulates the white surface; layer 1 blue is added (blend 2); a third quad's
    // layer 1 multiplies (blend 7) red into a yellow layer 0.
    const std::uintptr_t grey = cmd.LoadTexture(WriteFlatPng("grey.png", 0xFF808080).c_str(), 0);
    const std::uintptr_t blue = cmd.LoadTexture(WriteFlatPng("blue.png", 0xFF0000FF).c_str(), 0);
    const std::uintptr_t yellow = cmd.LoadTexture(WriteFlatPng("yellow.png", 0xFFFFFF00).c_str(), 0);
    const std::uintptr_t red = cmd.LoadTexture(WriteFlatPng("red.png", 0xFFFF0000).c_str(), 0);
    ASSERT_NE(grey, 0u);
    ASSERT_NE(red, 0u);
    cmd.SetTextureBlend(blue, 2);
    ASSERT_NO_FATAL_FAILURE(BeginFrame(kBackground));
    const Quad one = MakeQuad(-4.0f, -1.0f, -1.5f, 1.0f, 10.0f, 0xFFFFFFFF);
    cmd.SetSurfaceTexture(one.surface, grey, 0);
    DrawMesh(one.mesh);
    const Quad two = MakeQuad(-1.25f, -1.0f, 1.25f, 1.0f, 10.0f, 0xFFFFFFFF);
    cmd.SetSurfaceTexture(two.surface, grey, 0);
    cmd.SetSurfaceTexture(two.surface, blue, 1);
    DrawMesh(two.mesh);
    const Quad three = MakeQuad(1.5f, -1.0f, 4.0f, 1.0f, 10.0f, 0xFFFFFFFF);
    cmd.SetSurfaceTexture(three.surface, yellow, 0);
    cmd.SetSurfaceTexture(three.surface, red, 2);  // a gap at slot 1: the stage reads coordinate set 2
    DrawMesh(three.mesh);
    EndFrame("draw_texture_stages");
    EXPECT_TRUE(NearRgb(Pixel(10, 32), 0x808080));
    EXPECT_TRUE(NearRgb(Pixel(32, 32), 0x8080FF));
    EXPECT_TRUE(NearRgb(Pixel(54, 32), 0xFF0000));
}

TEST_P(DrawPixels, AtMostEightLightsLightASurface) {
    // Directional lights along +z, each a sixteenth of white, linked to one white surface: seven
    // give 7/16, eight 8/16, and a ninth adds nothing.
    std::vector<std::uintptr_t> lights;
    for (int i = 0; i < 9; ++i) {
        lights.push_back(cmd.MakeLight(3, 0));
        cmd.SetLightColor(lights.back(), 0x101010);
        cmd.SetLightAmbient(lights.back(), 0);
    }
    int previous = -1;
    const int expected[] = {112, 128, 128};
    for (int linked = 7; linked <= 9; ++linked) {
        SCOPED_TRACE(linked);
        ASSERT_NO_FATAL_FAILURE(BeginFrame(kBackground));
        const Quad quad = MakeQuad(-2.0f, -2.0f, 2.0f, 2.0f, 10.0f, 0xFFFFFFFF);
        cmd.SetSurfaceFullBright(quad.surface, 0);
        cmd.SetSurfaceAmbient(quad.surface, 0);
        for (int i = 0; i < linked; ++i) cmd.AddSurfaceLight(quad.surface, lights[static_cast<std::size_t>(i)]);
        DrawMesh(quad.mesh);
        EndFrame("draw_lights_" + std::to_string(linked));
        const int green = static_cast<int>((Pixel(32, 32) >> 8) & 0xFF);
        EXPECT_NEAR(green, expected[linked - 7], 4);
        if (linked == 9) {
            EXPECT_EQ(green, previous);
        }
        previous = green;
        cmd.KillEnt(quad.mesh);
    }
    for (std::uintptr_t light : lights) cmd.KillEnt(light);
}

TEST_P(DrawPixels, ASkinnedMeshLooksTheSameBlendedOnTheDeviceAndSkinnedInSoftware) {
    // A quad whose left corners follow bone 1 and right corners bone 2; bone 2 moves up one unit,
    // so the quad's right edge rises.
    const std::uintptr_t bone1 = cmd.MakeBone(0);
    const std::uintptr_t bone2 = cmd.MakeBone(0);
    std::vector<std::uint32_t> frames[2];
    for (int software = 0; software < 2; ++software) {
        SCOPED_TRACE(software != 0 ? "software" : "device");
        const Quad quad = MakeQuad(-2.0f, -2.0f, 2.0f, 2.0f, 10.0f, 0xFFFF8000);
        cmd.SetSurfaceBone(quad.surface, bone1, 1, nullptr);
        cmd.SetSurfaceBone(quad.surface, bone2, 2, nullptr);
        for (int v = 0; v < 4; ++v) {
            const bool right = v == 1 || v == 2;
            cmd.SetVertexBoneInd(quad.surface, v, 1, right ? 2 : 1);
            cmd.SetVertexWeight(quad.surface, v, 1, 1.0f);
        }
        cmd.SetSurfaceSoftwareBones(quad.surface, software);
        cmd.PositionEnt(bone2, 0.0f, 1.0f, 0.0f, 1);
        ASSERT_NO_FATAL_FAILURE(BeginFrame(kBackground));
        DrawMesh(quad.mesh);
        EndFrame(software != 0 ? "draw_skinned_software" : "draw_skinned_device");
        EXPECT_EQ(DrawFromBuffers(), false);
        EXPECT_TRUE(NearRgb(Pixel(44, 12), 0xFF8000)) << "raised with the right edge";
        EXPECT_TRUE(NearRgb(Pixel(44, 46), kBackground)) << "the right edge's old bottom";
        EXPECT_TRUE(NearRgb(Pixel(19, 46), 0xFF8000)) << "the left edge stays";
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) frames[software].push_back(Pixel(x, y) & 0xFFFFFF);
        cmd.KillEnt(quad.mesh);
        cmd.PositionEnt(bone2, 0.0f, 0.0f, 0.0f, 1);
    }
    std::size_t differing = 0;
    for (std::size_t i = 0; i < frames[0].size(); ++i)
        if (!NearRgb(frames[0][i], frames[1][i], 8)) ++differing;
    EXPECT_LE(differing, 8u) << "only pixels on the slanted edge may differ";
    cmd.KillEnt(bone1);
    cmd.KillEnt(bone2);
}

TEST_P(DrawPixels, ASecondInstanceOfASkinnedMeshShowsTheFirstInstancesPose) {
    // A skinned quad like the one above, with a further instance four units to the left (an entity
    // that only places it); the one item draws both, each with the first instance's pose, whether
    // the device blends or the vertices are skinned in software.
    const std::uintptr_t bone1 = cmd.MakeBone(0);
    const std::uintptr_t bone2 = cmd.MakeBone(0);
    const Quad quad = MakeQuad(0.5f, -2.0f, 3.5f, 2.0f, 10.0f, 0xFFFF8000);
    cmd.SetSurfaceBone(quad.surface, bone1, 1, nullptr);
    cmd.SetSurfaceBone(quad.surface, bone2, 2, nullptr);
    for (int v = 0; v < 4; ++v) {
        cmd.SetVertexBoneInd(quad.surface, v, 1, v == 1 || v == 2 ? 2 : 1);
        cmd.SetVertexWeight(quad.surface, v, 1, 1.0f);
    }
    const std::uintptr_t copy = cmd.MakePivot(0);
    ASSERT_NE(copy, 0u);
    cmd.PositionEnt(copy, -4.0f, 0.0f, 0.0f, 1);
    cmd.PositionEnt(bone2, 0.0f, 1.0f, 0.0f, 1);
    auto& surface = *reinterpret_cast<geometry::SurfaceRecord*>(quad.surface);
    render::core::InstanceGroup* group = TakeInstanceGroup();
    ASSERT_NE(group, nullptr);
    ASSERT_TRUE(AppendInstance(*group, reinterpret_cast<scene::EntityRecord*>(copy)));
    surface.instanceGroup = group;
    for (int software = 0; software < 2; ++software) {
        SCOPED_TRACE(software != 0 ? "software" : "device");
        cmd.SetSurfaceSoftwareBones(quad.surface, software);
        ASSERT_NO_FATAL_FAILURE(BeginFrame(kBackground));
        DrawMesh(quad.mesh);
        EndFrame(software != 0 ? "draw_skinned_instances_software" : "draw_skinned_instances_device");
        EXPECT_EQ(TrianglesRenderedCount() % 4, 0u) << "two triangles for each of the two entities";
        for (int dx : {0, -32}) {
            SCOPED_TRACE(dx);
            EXPECT_TRUE(NearRgb(Pixel(56 + dx, 12), 0xFF8000)) << "raised with the right edge";
            EXPECT_TRUE(NearRgb(Pixel(56 + dx, 45), kBackground)) << "the right edge's old bottom";
            EXPECT_TRUE(NearRgb(Pixel(38 + dx, 44), 0xFF8000)) << "the left edge stays";
            EXPECT_TRUE(NearRgb(Pixel(38 + dx, 12), kBackground)) << "and is not raised";
        }
        ResetTrianglesRendered();
    }
    surface.instanceGroup = nullptr;
    ReleaseInstanceEntries(*group);
    render::core::InstanceGroupPool().Give(group);
    cmd.PositionEnt(bone2, 0.0f, 0.0f, 0.0f, 1);
    cmd.KillEnt(copy);
    cmd.KillEnt(quad.mesh);
    cmd.KillEnt(bone1);
    cmd.KillEnt(bone2);
}

INSTANTIATE_TEST_SUITE_P(BothBackEnds, DrawPixels, ::testing::Values(1, 0), BackEndName);

}  // namespace
}  // namespace orv::pipeline::test
