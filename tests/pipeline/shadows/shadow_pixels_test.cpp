// Shadowed scenes drawn end to end on both back-ends: a wall facing the default camera, a cube
// between it and a point light that casts shadows. Each scene is drawn once with the light's shadows
// off and once with them on, so that every pixel is compared with itself lit: the pixels in the
// cube's shadow keep 20 per cent of their lit colour, every other pixel stays as it was.
#include <cmath>
#include <cstdlib>

#include "tests/pipeline/frame/frame_fixture.h"

namespace orv::pipeline::test {
namespace {

class ShadowPixels : public FrameTest {
 protected:
    void SetUp() override {
        FrameTest::SetUp();
        if (HasFatalFailure()) return;
        cmd.SetViewportColor(cmd.GetDefaultViewport(window), 0x000000);
        // The wall: a plane of 40 x 40 at z = 20, turned to face the camera.
        wall = cmd.MakePlane(40.0f, 40.0f, 16, 0);
        ASSERT_NE(wall, 0u);
        cmd.RotateEnt(wall, -90.0f, 0.0f, 0.0f, 1);
        cmd.PositionEnt(wall, 0.0f, 0.0f, 20.0f, 1);
        // The default light stays out of the picture.
        cmd.SetEntVisible(cmd.GetDefaultLight(0), 0, 0);
    }

    // A point light that may cast shadows.
    std::uintptr_t PointLight(float x, float y, float z) {
        const std::uintptr_t light = cmd.MakeLight(1, 0);
        cmd.PositionEnt(light, x, y, z, 1);
        cmd.SetLightRange(light, 1000.0f);
        return light;
    }
    std::uintptr_t CastingCube(float x, float y, float z) {
        const std::uintptr_t cube = cmd.MakeCube(1, 0, 0);
        cmd.ScaleEnt(cube, 2.0f, 2.0f, 2.0f);
        cmd.PositionEnt(cube, x, y, z, 1);
        cmd.SetEntCastsShadows(cube, 1, 1);
        return cube;
    }

    struct Frame {
        std::uint32_t pixels[kHeight][kWidth];
    };
    Frame Grab() const {
        Frame f{};
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) f.pixels[y][x] = Pixel(x, y);
        return f;
    }

    // Compares a frame with its lit twin: counts the pixels darkened to a fifth of their lit colour
    // (each channel within 3 of 20 per cent) and fails on any pixel that changed otherwise.
    int CountShadowed(const Frame& lit, const Frame& shadowed, bool (*inShadowRegion)(int, int)) {
        int darkened = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const std::uint32_t before = lit.pixels[y][x], after = shadowed.pixels[y][x];
                if (before == after) continue;
                bool fifth = true;
                for (int shift : {0, 8, 16}) {
                    const int b = static_cast<int>((before >> shift) & 0xFF),
                              a = static_cast<int>((after >> shift) & 0xFF);
                    if (std::abs(a - static_cast<int>(std::lround(b * 0.2))) > 3) fifth = false;
                }
                EXPECT_TRUE(fifth) << "pixel " << x << "," << y << " went from " << std::hex << before << " to "
                                   << after;
                if (inShadowRegion != nullptr) {
                    EXPECT_TRUE(inShadowRegion(x, y)) << "pixel " << x << "," << y << " darkened outside the shadow";
                }
                if (fifth) ++darkened;
            }
        }
        return darkened;
    }

    std::uintptr_t wall = 0;
};

// The cube's shadow falls on the wall to the left of the cube (the light stands to the right).
bool LeftOfCentre(int x, int) { return x < 30; }
// The soup's shadow, and the soup's own square: seen through the soup's culled backs, the wall
// behind it lies inside its volume, which has no caps (a view from inside a volume is wrong).
bool LeftOfTheSoupsRightSide(int x, int) { return x < 37; }

TEST_P(ShadowPixels, ACubeCastsItsShadowOnTheWallAndNothingElseChanges) {
    const std::uintptr_t light = PointLight(6.0f, 0.0f, 8.0f);
    const std::uintptr_t cube = CastingCube(0.0f, 0.0f, 14.0f);
    Step();
    const Frame lit = Grab();
    Screenshot("shadow_cube_unshadowed.png");
    EXPECT_GT(Red(lit.pixels[kHeight / 2][20]), 40) << "the wall is lit where the shadow will fall";

    cmd.SetLightCastsShadows(light, 1);
    Step();
    Screenshot("shadow_cube.png");
    const Frame shadowed = Grab();
    // The shadow on the wall spans x from -10.8 to -2.6: screen columns 0 to 24 (the default camera
    // sees 11 units either side at z = 20).
    const int darkened = CountShadowed(lit, shadowed, &LeftOfCentre);
    EXPECT_GT(darkened, 200) << "the shadow covers a patch of the wall";
    EXPECT_NE(lit.pixels[kHeight / 2][12], shadowed.pixels[kHeight / 2][12]) << "the centre of the shadow";
    EXPECT_EQ(lit.pixels[kHeight / 2][32], shadowed.pixels[kHeight / 2][32]) << "the cube's lit face";
    EXPECT_EQ(lit.pixels[kHeight / 2][42], shadowed.pixels[kHeight / 2][42]) << "the wall right of the cube";

    // The light's shadows off again: the volumes go and the frame is the lit one.
    cmd.SetLightCastsShadows(light, 0);
    Step();
    const Frame again = Grab();
    EXPECT_EQ(CountShadowed(lit, again, nullptr), 0);
    cmd.KillEnt(cube);
    cmd.KillEnt(light);
}

TEST_P(ShadowPixels, TwoLightsGiveTwoShadows) {
    const std::uintptr_t right = PointLight(6.0f, 0.0f, 8.0f);
    const std::uintptr_t left = PointLight(-6.0f, 0.0f, 8.0f);
    CastingCube(0.0f, 0.0f, 14.0f);
    Step();
    const Frame lit = Grab();
    cmd.SetLightCastsShadows(right, 1);
    cmd.SetLightCastsShadows(left, 1);
    Step();
    Screenshot("shadow_two_lights.png");
    const Frame shadowed = Grab();
    EXPECT_GT(CountShadowed(lit, shadowed, nullptr), 120);
    EXPECT_NE(lit.pixels[kHeight / 2][22], shadowed.pixels[kHeight / 2][22]) << "the shadow of the right light";
    EXPECT_NE(lit.pixels[kHeight / 2][42], shadowed.pixels[kHeight / 2][42]) << "the shadow of the left light";
    EXPECT_EQ(lit.pixels[kHeight / 2][32], shadowed.pixels[kHeight / 2][32]) << "the cube's face";
}

// A soup of 5,000 loose triangles, each with its own three vertices, all facing the light as the
// volumes count it ((P2 - P1) x (P1 - P0) towards the light's position; wound this way, the camera
// sees their backs, which are culled): every one keeps its three edges on the silhouette, and
// together they shade a whole square. Their volume needs 90,000 vertices: two shadow surfaces.
TEST_P(ShadowPixels, ASoupOfLooseTrianglesCastsAWholeShadow) {
    const std::uintptr_t light = PointLight(6.0f, 0.0f, 8.0f);
    const std::uintptr_t mesh = cmd.MakeMesh(0);
    const std::uintptr_t surface = cmd.MakeSurface(mesh, 0);
    // 50 x 50 cells of a 2 x 2 square at z = 14, two loose triangles per cell.
    constexpr int kCells = 50;
    constexpr float kSide = 2.0f;
    const float step = kSide / kCells;
    int v = 0;
    for (int i = 0; i < kCells; ++i) {
        for (int j = 0; j < kCells; ++j) {
            const float x0 = -kSide / 2 + i * step, y0 = -kSide / 2 + j * step;
            const float x1 = x0 + step, y1 = y0 + step;
            cmd.AddSurfaceVertex(surface, x0, y1, 0.0f, 0.0f, 0.0f);
            cmd.AddSurfaceVertex(surface, x1, y0, 0.0f, 0.0f, 0.0f);
            cmd.AddSurfaceVertex(surface, x1, y1, 0.0f, 0.0f, 0.0f);
            cmd.AddSurfaceTriangle(surface, v, v + 1, v + 2);
            cmd.AddSurfaceVertex(surface, x0, y1, 0.0f, 0.0f, 0.0f);
            cmd.AddSurfaceVertex(surface, x0, y0, 0.0f, 0.0f, 0.0f);
            cmd.AddSurfaceVertex(surface, x1, y0, 0.0f, 0.0f, 0.0f);
            cmd.AddSurfaceTriangle(surface, v + 3, v + 4, v + 5);
            v += 6;
        }
    }
    ASSERT_EQ(cmd.GetSurfaceTriangleCount(surface), 2 * kCells * kCells);
    cmd.UpdateSurfaceNormals(surface, 0, 60.0f);
    cmd.PositionEnt(mesh, 0.0f, 0.0f, 14.0f, 1);
    cmd.SetSurfaceCastsShadows(surface, 1);
    Step();
    const Frame lit = Grab();
    cmd.SetLightCastsShadows(light, 1);
    Step();
    Screenshot("shadow_triangle_soup.png");
    const Frame shadowed = Grab();
    // The square's shadow: 2 x 2 at z = 14 from a light at (6, 0, 8) gives 4 x 4 on the wall around
    // x = -6, screen columns 9 to 20 and rows 18 to 30. Every pixel inside it is darkened, with no
    // hole between the triangles, and nothing else is.
    const int darkened = CountShadowed(lit, shadowed, &LeftOfTheSoupsRightSide);
    EXPECT_GT(darkened, 80);
    for (int y = 20; y <= 28; ++y)
        for (int x = 11; x <= 18; ++x)
            EXPECT_NE(lit.pixels[y][x], shadowed.pixels[y][x]) << "a hole in the shadow at " << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(BothBackEnds, ShadowPixels, ::testing::Values(BackEnd::kD3D9, BackEnd::kD3D11), BackEndName);

}  // namespace
}  // namespace orv::pipeline::test
