// The vertex attribute commands: a surface built vertex by vertex through the commands and read back
// through the pointer copy byte for byte against vertices made here, the colour byte orders, the
// alpha-vertex count against the stored alpha bytes, and out-of-range vertices and sets.
#include <cstring>
#include <vector>

#include "tests/geometry/meshes/meshes_fixture.h"

namespace orv::geometry::test {
namespace {

using VertexAttributes = MeshesTest;

// What vertex i of the built surface must hold, byte for byte.
EngineVertex Expected(int i) {
    EngineVertex v;
    // The tests compare whole vertices with memcmp, so each byte that is not set below must be
    // zero, padding included.
    std::memset(&v, 0, sizeof v);
    const float f = static_cast<float>(i);
    v.position[0] = f;
    v.position[1] = 2 * f;
    // For vertex 0 this is negative zero, whose sign bit is set. The byte comparison therefore
    // also checks that the sign survives the commands, which a float comparison would miss.
    v.position[2] = -f;
    v.normal[0] = 0.5f;
    v.normal[1] = f;
    v.normal[2] = -1.0f;
    // Vertex 7 gives 0x7F372010. The commands take the colour with red in the low byte, while the
    // stored word has red in bits 16 to 23, so 0x102037 goes in and its red and blue swap places.
    v.diffuse = 0x7F000000u | (0x30u + i) << 16 | 0x2010u;     // alpha 0x7F, red 0x30 + i, green 0x20, blue 0x10
    // Vertex 7 gives 0x0567ABCD: alpha 5, red 0x67, green 0xAB, blue 0xCD.
    v.specular = 0x05000000u | 0x00ABCDu | (0x60u + i) << 16;  // red written last, alpha 5
    for (int set = 0; set < 4; ++set) {
        // Quarters are exact in a float, so the sums match bit for bit: vertex 7, set 2 holds u =
        // 7.5 and v = -1.
        v.TexCoord(set)[0] = f + static_cast<float>(set) / 4;
        v.TexCoord(set)[1] = 1.0f - static_cast<float>(set);
    }
    return v;
}

TEST_F(VertexAttributes, ASurfaceBuiltVertexByVertexReadsBackByteForByte) {
    const std::uintptr_t surface = cmd.MakeSurface(0, 0);
    constexpr int kVertices = 12;  // past one block of 10
    for (int i = 0; i < kVertices; ++i) {
        const float f = static_cast<float>(i);
        // Each attribute through a different command form.
        if (i % 2 == 0) {
            // The add commands return the number of vertices after the add, so the new vertex has
            // the index of the return value minus one.
            EXPECT_EQ(cmd.AddSurfaceVertex(surface, 0, 0, 0, f, 1), i + 1);
        } else {
            float origin[3] = {0, 0, 0};
            EXPECT_EQ(cmd.AddSurfaceVertexEx(surface, origin, f, 1), i + 1);
        }
        float position[3] = {f, 2 * f, 0};
        // The array form writes z as 0, and the next line replaces z alone; x and y must come
        // through that second write unchanged.
        cmd.SetVertexPosEx(surface, i, position);
        cmd.SetVertexPosZ(surface, i, -f);
        // The 7 is a filler for y that the single-component command overwrites, so a 7 in the
        // result would mean that command did nothing.
        cmd.SetVertexNorm(surface, i, 0.5f, 7, -1);
        cmd.SetVertexNormY(surface, i, f);
        cmd.SetVertexColor(surface, i, 0x102030 + i);
        cmd.SetVertexColorAlpha(surface, i, 0x7F);
        // All three channels start at 0xFF and are then replaced one by one, so a channel command
        // that hits the wrong byte leaves a visible 0xFF behind.
        cmd.SetVertexSpecular(surface, i, 0xFFFFFF);
        cmd.SetVertexSpecularBlue(surface, i, 0x1CD);  // low byte
        cmd.SetVertexSpecularGreen(surface, i, 0xAB);
        cmd.SetVertexSpecularRed(surface, i, 0x60 + i);
        cmd.SetVertexSpecularAlpha(surface, i, 5);
        // Sets 1 to 3 get their u here with v at 0, and the next loop supplies v. Set 0 keeps the
        // v of 1 it was given when the vertex was added.
        for (int set = 1; set < 4; ++set) cmd.SetVertexTexCoord(surface, i, f + static_cast<float>(set) / 4, 0, set);
        for (int set = 1; set < 4; ++set) cmd.SetVertexTexCoordV(surface, i, 1.0f - static_cast<float>(set), set);
        cmd.SetVertexTexCoordU(surface, i, f, 0);
        cmd.SetVertexTexCoord(surface, i, 99, 99, 4);  // no set 4: nothing
    }
    // One vertex more than the surface holds, to serve as a guard area behind the copy.
    std::vector<EngineVertex> back(kVertices + 1);
    std::memset(back.data(), 0xCD, back.size() * sizeof(EngineVertex));
    // Asks for 17 vertices when the surface has 12 and the buffer has room for 13, so the copy has
    // to stop at the surface's own count.
    cmd.CopySurfaceVerticesToPtr(surface, back.data(), 0, kVertices + 5);
    for (int i = 0; i < kVertices; ++i) {
        SCOPED_TRACE(i);
        const EngineVertex expected = Expected(i);
        EXPECT_EQ(std::memcmp(&back[i], &expected, sizeof expected), 0);
    }
    const std::uint8_t* past = reinterpret_cast<const std::uint8_t*>(&back[kVertices]);
    for (std::size_t b = 0; b < sizeof(EngineVertex); ++b) ASSERT_EQ(past[b], 0xCD);
    // Alpha is 0x7F on all twelve vertices, so each one counts as an alpha vertex.
    EXPECT_EQ(S(surface).alphaVertexCount, kVertices);

    // The getters give the same values back.
    const int i = 7;
    // The colour comes back in the order it was passed in, without the alpha byte: 0x102037
    // although the alpha is 0x7F.
    EXPECT_EQ(cmd.GetVertexColor(surface, i), 0x102030 + i);
    EXPECT_EQ(cmd.GetVertexColorRed(surface, i), 0x30 + i);
    EXPECT_EQ(cmd.GetVertexColorGreen(surface, i), 0x20);
    EXPECT_EQ(cmd.GetVertexColorBlue(surface, i), 0x10);
    EXPECT_EQ(cmd.GetVertexColorAlpha(surface, i), 0x7F);
    // Blue, green, red from the top byte down, so vertex 7 reads 0xCDAB67 where the stored word
    // holds 0x67ABCD below its alpha.
    EXPECT_EQ(cmd.GetVertexSpecular(surface, i), 0xCDAB00 | (0x60 + i));
    EXPECT_EQ(cmd.GetVertexSpecularRed(surface, i), 0x60 + i);
    EXPECT_EQ(cmd.GetVertexSpecularGreen(surface, i), 0xAB);
    EXPECT_EQ(cmd.GetVertexSpecularBlue(surface, i), 0xCD);
    EXPECT_EQ(cmd.GetVertexSpecularAlpha(surface, i), 5);
    float p[3], n[3], u = 0, v = 0;
    cmd.GetVertexPosEx(surface, i, p);
    cmd.GetVertexNorm(surface, i, &n[0], &n[1], &n[2]);
    EXPECT_EQ(p[1], 14.0f);
    EXPECT_EQ(cmd.GetVertexPosY(surface, i), 14.0f);
    EXPECT_EQ(cmd.GetVertexPosZ(surface, i), -7.0f);
    EXPECT_EQ(n[1], 7.0f);
    EXPECT_EQ(cmd.GetVertexNormX(surface, i), 0.5f);
    cmd.GetVertexTexCoord(surface, i, &u, &v, 2);
    EXPECT_EQ(u, 7.5f);
    EXPECT_EQ(v, -1.0f);
    EXPECT_EQ(cmd.GetVertexTexCoordU(surface, i, 3), 7.75f);
    EXPECT_EQ(cmd.GetVertexTexCoordV(surface, i, 0), 1.0f);
}

TEST_F(VertexAttributes, ANewVertexIsWhiteAndOpaqueWithItsFirstTexturePair) {
    const std::uintptr_t surface = cmd.MakeSurface(0, 0);
    EXPECT_EQ(cmd.AddSurfaceVertex(surface, 1, 2, 3, 0.25f, 0.75f), 1);
    EngineVertex expected;
    // The zero fill is part of the expectation: the normal, the specular colour and texture sets 1
    // to 3 of a new vertex must all be zero.
    std::memset(&expected, 0, sizeof expected);
    expected.position[0] = 1;
    expected.position[1] = 2;
    expected.position[2] = 3;
    expected.diffuse = 0xFFFFFFFF;
    expected.texCoords[0] = 0.25f;
    expected.texCoords[1] = 0.75f;
    EngineVertex back;
    cmd.CopySurfaceVerticesToPtr(surface, &back, 0, 1);
    EXPECT_EQ(std::memcmp(&back, &expected, sizeof back), 0);
    EXPECT_EQ(S(surface).alphaVertexCount, 0);
    EXPECT_EQ(cmd.GetSurfaceVertexCount(surface), 1);
}

TEST_F(VertexAttributes, TheAlphaCountFollowsTheStoredAlphaByte) {
    const std::uintptr_t mesh = cmd.MakeMesh(0);
    const std::uintptr_t surface = cmd.MakeSurface(mesh, 0);
    SurfaceRecord& s = S(surface);
    // The checks on the transparent flag below run with both vertex colours and vertex alpha
    // turned on in the material.
    s.material.usesVertexColours = s.material.usesVertexAlpha = true;
    cmd.AddSurfaceVertex(surface, 0, 0, 0, 0, 0);
    struct Case {
        std::int32_t alpha;
        std::int32_t stored;
        std::int32_t alphaVertices;
    };
    // Only the low byte is stored, and only the stored byte decides.
    const Case cases[] = {{0x80, 0x80, 1},    {0x1FF, 0xFF, 0}, {0x100, 0x00, 1},  {0xFF, 0xFF, 0},
                          {0x10080, 0x80, 1}, {-1, 0xFF, 0},    {0xFF00, 0x00, 1}, {0xFF, 0xFF, 0}};
    // The cases run in order on the same vertex and alternate between translucent and opaque, so
    // each command must move the count by exactly one, up or down. A count that only grew would
    // fail at the second case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alpha);
        cmd.SetVertexColorAlpha(surface, 0, c.alpha);
        EXPECT_EQ(cmd.GetVertexColorAlpha(surface, 0), c.stored);
        EXPECT_EQ(s.alphaVertexCount, c.alphaVertices);
        EXPECT_EQ((s.flags & kSurfTransparent) != 0, c.alphaVertices != 0);
    }
    // Removing a translucent vertex brings the count and the class back.
    cmd.AddSurfaceVertex(surface, 0, 0, 0, 0, 0);
    // Vertex 0 ended the cases opaque, so vertex 1 is the only translucent one and removing it
    // must take the count to 0.
    cmd.SetVertexColorAlpha(surface, 1, 3);
    EXPECT_NE(s.flags & kSurfTransparent, 0u);
    EXPECT_EQ(cmd.RemoveSurfaceVertex(surface, 1), 1);
    EXPECT_EQ(s.alphaVertexCount, 0);
    EXPECT_EQ(s.flags & kSurfTransparent, 0u);
}

TEST_F(VertexAttributes, OutOfRangeVerticesAndSetsChangeNothingAndReadZero) {
    const std::uintptr_t surface = cmd.MakeSurface(0, 0);
    cmd.AddSurfaceVertex(surface, 1, 2, 3, 4, 5);
    EngineVertex before;
    cmd.CopySurfaceVerticesToPtr(surface, &before, 0, 1);
    // With one vertex only index 0 is valid. 1 is the first index past the end, and 65536 has zero
    // low 16 bits, so an index cut to 16 bits would wrongly reach vertex 0.
    for (int vertex : {1, -1, 65536}) {
        SCOPED_TRACE(vertex);
        cmd.SetVertexPos(surface, vertex, 9, 9, 9);
        cmd.SetVertexNormX(surface, vertex, 9);
        cmd.SetVertexColor(surface, vertex, 0);
        cmd.SetVertexColorAlpha(surface, vertex, 0);
        cmd.SetVertexSpecularAlpha(surface, vertex, 0);
        cmd.SetVertexTexCoordU(surface, vertex, 9, 0);
        EXPECT_EQ(cmd.GetVertexPosX(surface, vertex), 0.0f);
        EXPECT_EQ(cmd.GetVertexNormZ(surface, vertex), 0.0f);
        EXPECT_EQ(cmd.GetVertexColor(surface, vertex), 0);
        EXPECT_EQ(cmd.GetVertexColorAlpha(surface, vertex), 0);
        EXPECT_EQ(cmd.GetVertexSpecular(surface, vertex), 0);
        EXPECT_EQ(cmd.GetVertexTexCoordV(surface, vertex, 0), 0.0f);
        // The getters that return a value give 0 for a bad vertex, but those that write through
        // pointers leave the caller's variables alone, so the 7s must survive.
        float out[3] = {7, 7, 7};
        cmd.GetVertexPosEx(surface, vertex, out);
        cmd.GetVertexTexCoord(surface, vertex, &out[0], &out[1], 0);
        EXPECT_EQ(out[0], 7.0f);
        EXPECT_EQ(out[2], 7.0f);
    }
    // Sets run from 0 to 3, so 4 is the first one past the end. The vertex itself is valid here,
    // which leaves the set as the only reason to refuse.
    for (int set : {4, 8, -1}) {
        SCOPED_TRACE(set);
        cmd.SetVertexTexCoord(surface, 0, 9, 9, set);
        cmd.SetVertexTexCoordV(surface, 0, 9, set);
        EXPECT_EQ(cmd.GetVertexTexCoordU(surface, 0, set), 0.0f);
        float u = 7, v = 7;
        cmd.GetVertexTexCoord(surface, 0, &u, &v, set);
        EXPECT_EQ(u, 7.0f);
    }
    EngineVertex after;
    cmd.CopySurfaceVerticesToPtr(surface, &after, 0, 1);
    EXPECT_EQ(std::memcmp(&before, &after, sizeof after), 0);
    // The refused colour and alpha writes of 0 must not have been counted as a translucent vertex
    // either.
    EXPECT_EQ(S(surface).alphaVertexCount, 0);
}

}  // namespace
}  // namespace orv::geometry::test
