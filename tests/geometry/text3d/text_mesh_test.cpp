// Text meshes through the commands in the assembled engine: the quads of a text, the character
// limit, kerning, the rebuild that is skipped when nothing changes, the font use that moves with a
// font change, the texts read back, and the surface's material.
#include "geometry/text3d/text_mesh.h"

#include <string>

#include "base/engine_memory.h"
#include "geometry/meshes/mesh_data.h"
#include "geometry/textures/texture_records.h"
#include "gui/fonts/font_list.h"
#include "tests/geometry/fonts3d/font3d_files.h"
#include "tests/geometry/fonts3d/fonts3d_engine.h"
#include "tests/support/system/disk_files.h"

namespace orv::geometry::test {
namespace {

class TextMeshes : public Fonts3DEngineTest {
 protected:
    void SetUp() override {
        Fonts3DEngineTest::SetUp();
        const std::string grid = WorkFile("grid.png");
        orv::test::WriteDisk(grid, orv::test::GlyphGridPng(16, 16, 8));
        // Cells of 6 x 7 texels, 8 apart: the edges of neighbouring cells never meet, so smoothing
        // the normals welds no corners of neighbouring characters.
        font = cmd.LoadImageFont2D(grid.c_str(), 6, 7);
        ASSERT_NE(font, 0u);
        cmd.SetFontTrimX(font, 2);
    }
    void TearDown() override {
        cmd.KillAllMeshes();
        gui::KillFontObject(&F(font));
        Fonts3DEngineTest::TearDown();
    }
    std::string Text(std::uintptr_t entity) {
        char* text = nullptr;
        cmd.GetEntText(&text, entity);
        std::string copy = text != nullptr ? text : "(none)";
        FreeEngineMemory(text);
        return copy;
    }
    static const SurfaceRecord& Quads(std::uintptr_t mesh) { return *MeshSurfaceAt(*M(mesh).meshData, 0); }

    std::uintptr_t font = 0;
};

TEST_F(TextMeshes, EachCharacterIsAQuadCutFromItsCellAndAnEmptyTextDrawsOneSpace) {
    const std::uintptr_t text = cmd.MakeText2D("AB", font, 0);
    ASSERT_NE(text, 0u);
    EXPECT_EQ(M(text).meshData->kind, kMeshKindText);
    const SurfaceRecord& quads = Quads(text);
    ASSERT_EQ(quads.vertexCount, 8u);
    ASSERT_EQ(quads.triangleCount, 4u);
    const std::uint16_t expected[] = {4, 5, 6, 6, 5, 7};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(quads.indices[6 + i], expected[i]);
    // 'B' (66) in cell 66 of the 128 x 128 image: 16 cells to a row, 8 by 7 texels apart.
    const float u0 = (66 % 16) * 8 / 128.0f - 0.5f / 128, v0 = (66 / 16) * 7 / 128.0f - 0.5f / 128;
    EXPECT_FLOAT_EQ(quads.vertices[4].position[0], 6.0f);
    EXPECT_FLOAT_EQ(quads.vertices[5].position[0], 12.0f);
    EXPECT_FLOAT_EQ(quads.vertices[4].position[1], 7.0f);
    EXPECT_FLOAT_EQ(quads.vertices[6].position[1], 0.0f);
    EXPECT_FLOAT_EQ(quads.vertices[6].TexCoord(0)[0], u0);
    EXPECT_FLOAT_EQ(quads.vertices[6].TexCoord(0)[1], v0);
    EXPECT_FLOAT_EQ(quads.vertices[4].TexCoord(7)[1], v0 + 7 / 128.0f) << "all eight sets";
    EXPECT_EQ(quads.vertices[0].diffuse, 0xFFFFFFFFu);
    EXPECT_EQ(quads.alphaVertexCount, 0);
    // The material: full bright in the font's colour (black for an image font), z flags 1, culling 2,
    // the glyph texture on layer 0, dynamic arrays.
    EXPECT_TRUE(quads.brush.properties.flags & kBrushFullBright);
    EXPECT_EQ(quads.brush.properties.zFlags, 1);
    EXPECT_EQ(quads.brush.properties.culling, 2);
    ASSERT_NE(quads.brush.layers[0], nullptr);
    EXPECT_EQ(quads.brush.layers[0]->record, F(font).glyphTexture->record);
    EXPECT_TRUE(quads.flags & kSurfDynamicVerts);
    EXPECT_TRUE(quads.flags & kSurfDynamicTris);

    cmd.SetEntText(text, "", 0);
    EXPECT_EQ(Quads(text).vertexCount, 4u);
    EXPECT_EQ(Quads(text).triangleCount, 2u);
    EXPECT_EQ(M(text).meshData->triangleTotal, 2u);
    EXPECT_EQ(Text(text), "");
}

TEST_F(TextMeshes, ATextOfTwentyThousandCharactersDrawsItsFirst16383) {
    const std::uintptr_t text = cmd.MakeText2D(std::string(20000, 'x').c_str(), font, 0);
    ASSERT_NE(text, 0u);
    EXPECT_EQ(Quads(text).vertexCount, 4u * 16383);
    EXPECT_EQ(Quads(text).triangleCount, 2u * 16383);
    EXPECT_EQ(Text(text).size(), 20000u) << "the whole text is kept";
}

TEST_F(TextMeshes, KerningMovesThePenAndTheSameTextWithoutAFontChangesNothing) {
    const std::uintptr_t text = cmd.MakeText2D("AV", font, 0);
    ASSERT_NE(text, 0u);
    EXPECT_FLOAT_EQ(Quads(text).vertices[4].position[0], 6.0f);
    cmd.SetFontAsciiKern(font, 'A', 'V', -3);
    cmd.SetEntText(text, "AV", font);
    EXPECT_FLOAT_EQ(Quads(text).vertices[4].position[0], 6.0f) << "same text and font: nothing rebuilt";
    cmd.SetEntText(text, "VA", 0);
    cmd.SetEntText(text, "AV", 0);
    EXPECT_FLOAT_EQ(Quads(text).vertices[4].position[0], 3.0f) << "3 texels back";

    // A mark in the geometry survives a call that changes nothing.
    MeshSurfaceAt(*M(text).meshData, 0)->vertices[0].position[2] = 42.0f;
    cmd.SetEntText(text, "AV", 0);
    EXPECT_EQ(Quads(text).vertices[0].position[2], 42.0f);
}

TEST_F(TextMeshes, AFontChangeRebuildsTheTextAndMovesTheFontUse) {
    const std::string grid = WorkFile("wide.png");
    orv::test::WriteDisk(grid, orv::test::GlyphGridPng(16, 16, 8));
    const std::uintptr_t wide = cmd.LoadImageFont2D(grid.c_str(), 8, 8);
    ASSERT_NE(wide, 0u);
    cmd.SetFontTrimX(wide, 2);
    const std::uintptr_t text = cmd.MakeText2D("AB", font, 0);
    ASSERT_NE(text, 0u);
    EXPECT_EQ(F(font).useCount, 1);
    cmd.SetEntText(text, "AB", wide);
    EXPECT_EQ(F(font).useCount, 0);
    EXPECT_EQ(F(wide).useCount, 1);
    EXPECT_FLOAT_EQ(Quads(text).vertices[4].position[0], 8.0f);

    // A copy sharing the geometry shares its use; a copy with geometry of its own holds another. A
    // font killed while held goes with its last holder.
    const std::uintptr_t copy = cmd.CopyEnt(text, 0);
    const std::uintptr_t own = cmd.CopyMesh(text, 0);
    ASSERT_NE(copy, 0u);
    ASSERT_NE(own, 0u);
    EXPECT_EQ(Text(copy), "AB");
    EXPECT_EQ(Text(own), "AB");
    EXPECT_EQ(F(wide).useCount, 2);
    gui::KillFontObject(&F(wide));
    ASSERT_NE(gui::FontFromHandle(wide), nullptr) << "still held";
    const std::size_t fonts = gui::FontCount();
    cmd.KillEnt(text);
    cmd.KillEnt(copy);
    EXPECT_EQ(gui::FontCount(), fonts);
    cmd.SetEntText(own, "changed", 0);
    EXPECT_EQ(Quads(own).vertexCount, 4u * 7);
    cmd.KillEnt(own);
    EXPECT_EQ(gui::FontCount(), fonts - 1) << "the kill waited for the last use";
}

TEST_F(TextMeshes, OnlyTextMeshesHaveATextAndSetEntTextChangesOnlyThem) {
    const std::uintptr_t plain = cmd.MakeMesh(0);
    const std::uintptr_t pivot = cmd.MakePivot(0);
    cmd.SetEntText(plain, "ignored", font);
    cmd.SetEntText(pivot, "ignored", font);
    EXPECT_EQ(Text(plain), "");
    EXPECT_EQ(Text(pivot), "");
    EXPECT_EQ(cmd.GetMeshSurfaceCount(plain), 0);
    EXPECT_EQ(F(font).useCount, 0);
    cmd.KillEnt(pivot);

    // Slot 227 is the same command as 2151.
    const std::uintptr_t text = cmd.MakeText2D_227("twin", font, 0);
    ASSERT_NE(text, 0u);
    EXPECT_EQ(Text(text), "twin");
}

TEST_F(TextMeshes, AFontWithoutCellsPerRowLaysOutOneCellPerRow) {
    cmd.SetFontWidth(font, 0);
    cmd.SetFontTrimX(font, 0);
    ASSERT_EQ(F(font).metrics->cellsPerRow, 0);
    cmd.SetFontCellWidth(font, 'A', 6);
    cmd.SetFontCellWidth(font, 'B', 6);
    const std::uintptr_t text = cmd.MakeText2D("AB", font, 0);
    ASSERT_NE(text, 0u);
    EXPECT_EQ(Quads(text).vertexCount, 8u);
    EXPECT_FLOAT_EQ(Quads(text).vertices[6].TexCoord(0)[1], 66 * 7 / 128.0f - 0.5f / 128) << "row 66";
}

}  // namespace
}  // namespace orv::geometry::test
