/*
 * Builds B3D files in memory by appending to one byte buffer. Begin and End work as a stack: Begin
 * writes a zero length and remembers where it stands, and End fills it in from what was written
 * since, so chunks close in the reverse order of opening. The shape functions hand a lambda to
 * B3dFile, which wraps the body in the outermost chunk. Numbers are copied in the machine's own
 * byte order, so the files come out little-endian on a little-endian machine.
 */
#include "tests/support/builders/b3d_builder.h"

#include <cstring>

namespace orv::test {

// Copies exactly four characters of the tag without a terminator, so a shorter tag would read past
// its end. The place of the length is kept as an offset because the buffer may move as it grows.
std::size_t B3dWriter::Begin(const char* tag) {
    bytes_.insert(bytes_.end(), tag, tag + 4);
    open_.push_back(bytes_.size());
    I32(0);
    return open_.back();
}

// Needs an open chunk. The length counts the bytes after the length field: a TRIS chunk at offset
// 0 with a brush and three indices has its field at 4 and ends at 24, giving 24 - 4 - 4 = 16.
void B3dWriter::End() {
    const std::size_t at = open_.back();
    open_.pop_back();
    SetI32At(at, static_cast<std::int32_t>(bytes_.size() - at - 4));
}

B3dWriter& B3dWriter::I32(std::int32_t v) {
    std::uint8_t b[4];
    std::memcpy(b, &v, 4);
    bytes_.insert(bytes_.end(), b, b + 4);
    return *this;
}

// Passes the bit pattern on unchanged, without a numeric conversion: 1.0f goes out as the integer
// 0x3F800000.
B3dWriter& B3dWriter::F32(float v) {
    std::int32_t i;
    std::memcpy(&i, &v, 4);
    return I32(i);
}

B3dWriter& B3dWriter::F32s(std::initializer_list<float> values) {
    for (const float v : values) F32(v);
    return *this;
}

B3dWriter& B3dWriter::Str(const std::string& text) {
    bytes_.insert(bytes_.end(), text.begin(), text.end());
    bytes_.push_back(0);
    return *this;
}

// Writes the one scale for x, y and z. The quaternion must hold four values, which is not checked,
// and the fields must come before the node's nested chunks.
void B3dWriter::NodeFields(const std::string& name, float x, float y, float z, float scale,
                           std::initializer_list<float> quaternion) {
    Str(name);
    F32s({x, y, z, scale, scale, scale});
    F32s(quaternion);
}

void B3dWriter::Positions(const std::vector<float>& xyz) {
    Begin("VRTS");
    I32(0).I32(0).I32(0);
    for (const float v : xyz) F32(v);
    End();
}

void B3dWriter::Triangles(std::int32_t brush, const std::vector<std::int32_t>& indices) {
    Begin("TRIS");
    I32(brush);
    for (const std::int32_t i : indices) I32(i);
    End();
}

// Overwrites four bytes in place, so offset + 4 must lie within the buffer. The copy goes through
// memcpy because strings of odd length leave later fields unaligned.
void B3dWriter::SetI32At(std::size_t offset, std::int32_t v) { std::memcpy(&bytes_[offset], &v, 4); }

std::vector<std::uint8_t> B3dQuadFile() {
    return B3dFile([](B3dWriter& w) {
        w.Begin("NODE");
        w.NodeFields("root");
        w.Begin("MESH");
        w.I32(-1);
        // The corners run round the square, so the two triangles share the diagonal from vertex 0
        // to vertex 2.
        w.Positions({-1, -1, 0, -1, 1, 0, 1, 1, 0, 1, -1, 0});
        w.Triangles(-1, {0, 1, 2, 0, 2, 3});
        w.End();
        w.End();
    });
}

// Needs at least one row, since positions are divided by it. Four rows give 25 vertices and 32
// triangles.
std::vector<std::uint8_t> B3dSampleFile(int rows) {
    return B3dFile([rows](B3dWriter& w) {
        w.Begin("TEXS");
        w.Str("textures/skin.png").I32(1).I32(2).F32s({0, 0, 1, 1, 0});
        w.End();
        w.Begin("BRUS");
        w.I32(1);
        w.Str("skin").F32s({1, 0.5f, 0.5f, 1, 0}).I32(1).I32(0).I32(0);
        w.End();
        w.Begin("NODE");
        w.NodeFields("model");
        w.Begin("MESH");
        w.I32(0);
        w.Begin("VRTS");
        w.I32(3).I32(1).I32(2);  // normals and colours, one set of (u, v)
        const int n = rows + 1;
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) {
                const float x = -1.0f + 2.0f * static_cast<float>(i) / static_cast<float>(rows);
                const float y = -1.0f + 2.0f * static_cast<float>(j) / static_cast<float>(rows);
                w.F32s({x, y, 0, 0, 0, -1, 1, 1, 1, 1});
                w.F32s({static_cast<float>(i) / static_cast<float>(rows),
                        static_cast<float>(j) / static_cast<float>(rows)});
            }
        w.End();
        w.Begin("TRIS");
        w.I32(-1);
        for (int j = 0; j < rows; ++j)
            for (int i = 0; i < rows; ++i) {
                // The quad's lowest corner; a + n is the same column one row further. With rows =
                // 4, j = 1 and i = 2 the corners are 7, 12, 13 and 8.
                const int a = j * n + i;
                w.I32(a).I32(a + n).I32(a + n + 1).I32(a).I32(a + n + 1).I32(a + 1);
            }
        w.End();
        w.End();  // MESH
        w.Begin("ANIM");
        w.I32(0).I32(20).F32(30.0f);
        w.End();
        for (int bone = 0; bone < 2; ++bone) {
            w.Begin("NODE");
            w.NodeFields(bone == 0 ? "lower" : "upper", 0, bone == 0 ? -0.5f : 0.5f, 0);
            w.Begin("BONE");
            // Splits the grid rows so that a vertex belongs to one bone with full weight: with n =
            // 5, rows 0 to 2 go to "lower" and rows 3 and 4 to "upper".
            for (int j = 0; j < n; ++j)
                for (int i = 0; i < n; ++i)
                    if ((j * 2 < n) == (bone == 0)) w.I32(j * n + i).F32(1.0f);
            w.End();
            w.Begin("KEYS");
            // Flag 1 means that the keys hold positions alone. Frame 0 repeats the bone's rest
            // position, and frame 10 moves it sideways by half a unit, the two bones in opposite
            // directions.
            w.I32(1);
            w.I32(0).F32s({0, bone == 0 ? -0.5f : 0.5f, 0});
            w.I32(10).F32s({bone == 0 ? -0.5f : 0.5f, bone == 0 ? -0.5f : 0.5f, 0});
            w.End();
            w.End();
        }
        w.End();  // NODE
    });
}

std::vector<std::uint8_t> B3dGridFile(std::uint32_t triangles) {
    const std::uint32_t side = 2;
    // Finds the smallest square grid with enough triangles: 100 asks for 8 columns, as 7 give 98
    // and 8 give 128.
    std::uint32_t columns = 1;
    while (columns * columns * side < triangles) ++columns;
    return B3dFile([columns](B3dWriter& w) {
        w.Begin("NODE");
        w.NodeFields("grid");
        w.Begin("MESH");
        w.I32(-1);
        w.Begin("VRTS");
        w.I32(1).I32(1).I32(2);
        const std::uint32_t n = columns + 1;
        for (std::uint32_t j = 0; j < n; ++j)
            for (std::uint32_t i = 0; i < n; ++i)
                w.F32s({static_cast<float>(i), static_cast<float>(j), 0, 0, 0, -1, static_cast<float>(i),
                        static_cast<float>(j)});
        w.End();
        w.Begin("TRIS");
        w.I32(-1);
        for (std::uint32_t j = 0; j < columns; ++j)
            for (std::uint32_t i = 0; i < columns; ++i) {
                const auto a = static_cast<std::int32_t>(j * n + i);
                const auto m = static_cast<std::int32_t>(n);
                w.I32(a).I32(a + m).I32(a + m + 1).I32(a).I32(a + m + 1).I32(a + 1);
            }
        w.End();
        w.End();
        w.End();
    });
}

std::vector<std::uint8_t> B3dSkinFile(const B3dSkin& skin) {
    return B3dFile([&skin](B3dWriter& w) {
        w.Begin("NODE");
        w.NodeFields("skin");
        w.Begin("MESH");
        w.I32(-1);
        w.Positions(skin.positions);
        w.Triangles(-1, skin.triangles);
        w.End();
        w.Begin("ANIM");
        w.I32(0).I32(1).F32(30);
        w.End();
        w.Begin("NODE");
        w.NodeFields("bone");
        w.Begin("BONE");
        for (const std::int32_t v : skin.weighted) w.I32(v).F32(0.75f);
        w.End();
        w.End();
        w.End();
    });
}

B3dSkin DoubledTrianglesSkin(int triangles) {
    B3dSkin skin;
    for (int copy = 0; copy < 2; ++copy)
        for (int t = 0; t < triangles; ++t) {
            const auto x = static_cast<float>(10 * t);
            skin.positions.insert(skin.positions.end(), {x, 0, 0, x + 1, 0, 0, x, 1, 0});
            // The second copy's vertices follow the whole first copy: for two triangles, copy 1
            // starts at 3 * (2 * 1 + 0) = 6, so vertices 6 to 11 are weighted.
            const std::int32_t first = 3 * (triangles * copy + t);
            skin.triangles.insert(skin.triangles.end(), {first, first + 1, first + 2});
            if (copy == 1) skin.weighted.insert(skin.weighted.end(), {first, first + 1, first + 2});
        }
    return skin;
}

}  // namespace orv::test
