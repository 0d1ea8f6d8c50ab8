// Sprites through the commands: the new sprite's quad and box, the scale's extent within a frame and
// across frames, angles kept unwrapped, any view mode kept, sprites of image files with the texture
// counts back after the sprite goes, copies, and sprites made again after the last DX window closed.
#include <unistd.h>

#include <filesystem>
#include <string>

#include "geometry/sprites/sprites.h"
#include "geometry/textures/texture_records.h"
#include "render/facade/frame/frame_state.h"
#include "render/facade/windows/dx_windows.h"
#include "scene/scene_state.h"
#include "tests/geometry/meshes/meshes_fixture.h"
#include "tests/support/builders/image_files.h"
#include "tests/support/system/disk_files.h"

namespace orv::geometry::test {
namespace {

class Sprites : public MeshesTest {
 protected:
    void SetUp() override {
        MeshesTest::SetUp();
        folder = std::filesystem::temp_directory_path() / ("orv_sprites_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
    }
    void TearDown() override {
        MeshesTest::TearDown();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    // The custom box of the sprite's mesh as the box getters read it: low x, y, z, high x, y, z.
    void ExpectBox(std::uintptr_t sprite, float half) {
        EXPECT_EQ(cmd.GetMeshCustomBounding(sprite), 1);
        const float box[6] = {cmd.GetMeshBoundingLowX(sprite),  cmd.GetMeshBoundingLowY(sprite),
                              cmd.GetMeshBoundingLowZ(sprite),  cmd.GetMeshBoundingHighX(sprite),
                              cmd.GetMeshBoundingHighY(sprite), cmd.GetMeshBoundingHighZ(sprite)};
        for (int i = 0; i < 6; ++i) EXPECT_EQ(box[i], i < 3 ? -half : half) << i;
        EXPECT_EQ(M(sprite).spriteExtent, half);
        EXPECT_FLOAT_EQ(cmd.GetMeshWidth(sprite), 2 * half) << "the box the renderer culls with";
    }

    // The frame counter moves on, as the next frame does.
    static void NextFrame() { ++render::facade::Frame().frameCounter; }

    std::string WriteImage(const std::string& name, int width, int height) {
        orv::test::Picture picture{width, height, {}};
        picture.argb.assign(static_cast<std::size_t>(width * height), 0xFF3366CCu);
        const std::string path = (folder / name).string();
        orv::test::WriteDisk(path, orv::test::PngFile(picture));
        return path;
    }

    template <class T>
    static std::size_t Count(const IntrusiveList<T>& list) {
        std::size_t n = 0;
        for (const auto* node = list.first; node != nullptr; node = node->next) ++n;
        return n;
    }

    std::filesystem::path folder;
};

TEST_F(Sprites, ANewSpriteIsATwoByTwoQuadWithABoxOfTwo) {
    const std::uintptr_t sprite = cmd.MakeSprite(0);
    ASSERT_NE(sprite, 0u);
    MeshEntity& mesh = M(sprite);
    EXPECT_EQ(mesh.meshData->kind, kMeshKindSprite);
    ASSERT_EQ(cmd.GetMeshSurfaceCount(sprite), 1);
    const std::uintptr_t surface = cmd.GetMeshSurface(sprite, 0);
    const SurfaceRecord& quad = S(surface);
    ASSERT_EQ(quad.vertexCount, 4u);
    ASSERT_EQ(quad.triangleCount, 2u);
    // The plane's corners turned into the x-y plane: (x, z) -> (x, y), facing -z.
    const float corners[4][4] = {{-1, -1, 0, 1}, {-1, 1, 0, 0}, {1, -1, 1, 1}, {1, 1, 1, 0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(quad.vertices[i].position[0], corners[i][0], 1e-6f) << i;
        EXPECT_NEAR(quad.vertices[i].position[1], corners[i][1], 1e-6f) << i;
        EXPECT_NEAR(quad.vertices[i].position[2], 0.0f, 1e-6f) << i;
        EXPECT_EQ(quad.vertices[i].TexCoord(0)[0], corners[i][2]) << i;
        EXPECT_EQ(quad.vertices[i].TexCoord(0)[1], corners[i][3]) << i;
        EXPECT_NEAR(quad.vertices[i].normal[2], -1.0f, 1e-6f) << i;
    }
    EXPECT_NE(quad.flags & kSurfDataLocked, 0u);
    EXPECT_EQ(cmd.GetSurfaceFullBright(surface), 1);
    EXPECT_EQ(cmd.GetSurfaceCulling(surface), 2);
    EXPECT_EQ(cmd.GetSpriteViewMode(sprite), 1);
    EXPECT_EQ(cmd.GetSpriteScaleX(sprite), 1.0f);
    EXPECT_EQ(cmd.GetSpriteScaleY(sprite), 1.0f);
    EXPECT_EQ(cmd.GetSpriteRot(sprite), 0.0f);
    ExpectBox(sprite, 2.0f);

    // Under a parent; a plain mesh answers zeros and keeps what it is given.
    const std::uintptr_t pivot = cmd.MakePivot(0);
    const std::uintptr_t child = cmd.MakeSprite(pivot);
    EXPECT_EQ(cmd.GetEntParent(child), pivot);
    const std::uintptr_t plain = cmd.MakeMesh(0);
    EXPECT_EQ(cmd.GetSpriteViewMode(plain), 0);
    EXPECT_EQ(cmd.GetSpriteScaleX(plain), 0.0f);
    cmd.SetSpriteViewMode(plain, 4);
    EXPECT_EQ(cmd.GetSpriteViewMode(plain), 4);
    cmd.KillEnt(pivot);
}

TEST_F(Sprites, TheExtentTakesTheLargerOfThisAndTheLastFramesScale) {
    const std::uintptr_t sprite = cmd.MakeSprite(0);
    cmd.ScaleSprite(sprite, 10.0f, 5.0f);  // the same frame as the creation: the previous scale is 1
    EXPECT_EQ(cmd.GetSpriteScaleX(sprite), 10.0f);
    EXPECT_EQ(cmd.GetSpriteScaleY(sprite), 5.0f);
    ExpectBox(sprite, 15.0f);
    cmd.ScaleSprite(sprite, 2.0f, 2.0f);  // still that frame: the previous scale is still 1
    ExpectBox(sprite, 4.0f);
    cmd.ScaleSprite(sprite, 10.0f, 5.0f);

    NextFrame();
    cmd.ScaleSprite(sprite, 1.0f, 1.0f);  // a later frame: the previous scale is (10, 5)
    EXPECT_EQ(cmd.GetSpriteScaleX(sprite), 1.0f);
    ExpectBox(sprite, 15.0f);
    cmd.ScaleSprite(sprite, 3.0f, 1.0f);
    ExpectBox(sprite, 15.0f);
    NextFrame();
    cmd.ScaleSprite(sprite, 1.0f, 1.0f);  // the previous scale is now (3, 1)
    ExpectBox(sprite, 4.0f);

    // The sprite matrix: scale times the rotation about z.
    cmd.ScaleSprite(sprite, 2.0f, 3.0f);
    cmd.RotateSprite(sprite, 90.0f);
    const render::Matrix4x4& m = M(sprite).sprite.spriteMatrix;
    EXPECT_NEAR(m(0, 0), 0.0f, 1e-6f);
    EXPECT_NEAR(m(0, 1), 2.0f, 1e-6f);
    EXPECT_NEAR(m(1, 0), -3.0f, 1e-6f);
    EXPECT_NEAR(m(1, 1), 0.0f, 1e-6f);
    EXPECT_EQ(m(2, 2), 1.0f);
    EXPECT_EQ(m(3, 3), 1.0f);
}

TEST_F(Sprites, AnglesStayUnwrappedAndTheViewModeKeepsAnyValue) {
    const std::uintptr_t sprite = cmd.MakeSprite(0);
    cmd.TurnSprite(sprite, 30.0f);
    cmd.TurnSprite(sprite, 30.0f);
    EXPECT_EQ(cmd.GetSpriteRot(sprite), 60.0f);
    EXPECT_EQ(M(sprite).sprite.previousAngle, 0.0f) << "the angle before the first change this frame";
    cmd.TurnSprite(sprite, 700.0f);
    EXPECT_EQ(cmd.GetSpriteRot(sprite), 760.0f);
    cmd.RotateSprite(sprite, -400.0f);
    EXPECT_EQ(cmd.GetSpriteRot(sprite), -400.0f);
    NextFrame();
    cmd.TurnSprite(sprite, 10.0f);
    EXPECT_EQ(M(sprite).sprite.previousAngle, -400.0f);
    EXPECT_EQ(cmd.GetSpriteRot(sprite), -390.0f);
    ExpectBox(sprite, 2.0f);  // turning leaves the box alone

    cmd.SetSpriteViewMode(sprite, 7);
    EXPECT_EQ(cmd.GetSpriteViewMode(sprite), 7);
    cmd.SetSpriteViewMode(sprite, -3);
    EXPECT_EQ(cmd.GetSpriteViewMode(sprite), -3);
}

TEST_F(Sprites, ASpriteOfAnImageScalesToItsTexelsAndTakesTheTextureWithIt) {
    const std::string image = WriteImage("wide.png", 64, 32);
    const std::size_t handles = Count(TextureHandles());
    const std::int32_t records = TextureRecordCount();
    const std::size_t images = Count(TextureImages());

    const std::uintptr_t sprite = cmd.LoadSprite(image.c_str(), 0, 0);
    ASSERT_NE(sprite, 0u);
    EXPECT_EQ(cmd.GetSpriteScaleX(sprite), 32.0f);
    EXPECT_EQ(cmd.GetSpriteScaleY(sprite), 16.0f);
    ExpectBox(sprite, 48.0f);  // max(32, 1) + max(16, 1)
    const SurfaceRecord& quad = S(cmd.GetMeshSurface(sprite, 0));
    const TextureHandle* layer = quad.brush.layers[0];
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->record->image->width, 64);
    EXPECT_EQ(layer->record->count, 1) << "only the surface's handle holds the record";
    EXPECT_EQ(Count(TextureHandles()), handles + 1);

    cmd.KillEnt(sprite);
    EXPECT_EQ(Count(TextureHandles()), handles);
    EXPECT_EQ(TextureRecordCount(), records);
    EXPECT_EQ(Count(TextureImages()), images);

    // A file that does not load, or no DX window: nothing is made and nothing stays.
    EXPECT_EQ(cmd.LoadSprite((folder / "missing.png").string().c_str(), 0, 0), 0u);
    EXPECT_EQ(Count(TextureHandles()), handles);
    EXPECT_EQ(TextureRecordCount(), records);
}

TEST_F(Sprites, CopiesTakeTheSpritePart) {
    const std::uintptr_t sprite = cmd.MakeSprite(0);
    cmd.ScaleSprite(sprite, 4.0f, 2.0f);
    cmd.RotateSprite(sprite, 33.0f);
    cmd.SetSpriteViewMode(sprite, 3);
    for (const bool mapped : {false, true}) {
        SCOPED_TRACE(mapped ? "CopyMesh" : "CopyEnt");
        const std::uintptr_t copy = mapped ? cmd.CopyMesh(sprite, 0) : cmd.CopyEnt(sprite, 0);
        ASSERT_NE(copy, 0u);
        EXPECT_EQ(M(copy).meshData->kind, kMeshKindSprite);
        EXPECT_EQ(cmd.GetSpriteScaleX(copy), 4.0f);
        EXPECT_EQ(cmd.GetSpriteScaleY(copy), 2.0f);
        EXPECT_EQ(cmd.GetSpriteRot(copy), 33.0f);
        EXPECT_EQ(cmd.GetSpriteViewMode(copy), 3);
        ExpectBox(copy, 6.0f);
        for (int i = 0; i < 16; ++i) EXPECT_EQ(M(copy).sprite.spriteMatrix.m[i], M(sprite).sprite.spriteMatrix.m[i]);
    }
}

TEST_F(Sprites, SpritesAreMadeAgainAfterTheLastDxWindowClosed) {
    const std::uintptr_t first = cmd.MakeSprite(0);
    ASSERT_NE(first, 0u);
    const SurfaceRecord* quad = SpriteTemplate();
    ASSERT_NE(quad, nullptr);
    EXPECT_EQ(SpriteTemplate(), quad) << "made once";
    cmd.KillAllMeshes();
    EXPECT_EQ(SpriteTemplate(), quad) << "not an entity: killing every mesh leaves it";

    // The last window goes: every surface goes, the template too. A new window, a new template.
    render::facade::DestroyAllDXWindows();
    EXPECT_EQ(Surfaces().first, nullptr);
    EXPECT_EQ(cmd.MakeSprite(0), 0u) << "no DX window";
    ASSERT_NE(render::facade::CreateDXWindowSimple(64, 64, 32, 0, 0, 0), nullptr);
    const std::uintptr_t again = cmd.MakeSprite(0);
    ASSERT_NE(again, 0u);
    const SurfaceRecord& copy = S(cmd.GetMeshSurface(again, 0));
    ASSERT_EQ(copy.vertexCount, 4u);
    EXPECT_NEAR(copy.vertices[3].position[0], 1.0f, 1e-6f);
    EXPECT_NEAR(copy.vertices[3].position[1], 1.0f, 1e-6f);
    ExpectBox(again, 2.0f);
}

}  // namespace
}  // namespace orv::geometry::test
