#pragma once
// Writes B3D files for the tests, the fuzz seeds and the benchmarks: a chunk writer (tags, int and
// float fields, strings, nested chunks whose lengths are filled in when they close) and a few
// shapes built with it. Lengths can be overwritten afterwards, so broken files are made on purpose.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace orv::test {

class B3dWriter {
 public:
    // Opens a chunk; its length is filled in by End. Returns the offset of its length field.
    std::size_t Begin(const char* tag);
    void End();
    B3dWriter& I32(std::int32_t v);
    B3dWriter& F32(float v);
    B3dWriter& F32s(std::initializer_list<float> values);
    B3dWriter& Str(const std::string& text);
    // A NODE chunk's fields: name, position, scale, rotation quaternion (w, x, y, z).
    void NodeFields(const std::string& name, float x = 0, float y = 0, float z = 0, float scale = 1,
                    std::initializer_list<float> quaternion = {1, 0, 0, 0});
    // A VRTS chunk of positions only (flags 0, no texture coordinates).
    void Positions(const std::vector<float>& xyz);
    // A TRIS chunk.
    void Triangles(std::int32_t brush, const std::vector<std::int32_t>& indices);
    void SetI32At(std::size_t offset, std::int32_t v);
    std::vector<std::uint8_t>& Bytes() { return bytes_; }

 private:
    std::vector<std::uint8_t> bytes_;
    std::vector<std::size_t> open_;
};

// A whole file: BB3D with the version, the body written by the callback.
template <typename Body>
std::vector<std::uint8_t> B3dFile(Body body, std::int32_t version = 1) {
    B3dWriter w;
    w.Begin("BB3D");
    w.I32(version);
    body(w);
    w.End();
    return w.Bytes();
}

// One quad (two triangles, four vertices at z = 0 from -1 to 1) in one mesh node named "root".
std::vector<std::uint8_t> B3dQuadFile();
// The sample model: a textured, coloured mesh root ("skin.png" beside it) with a grid of `rows` x
// `rows` quads, two bones with weights and key frames on both bones.
std::vector<std::uint8_t> B3dSampleFile(int rows = 4);
// A flat grid of at least `triangles` triangles in one surface-sized piece after another.
std::vector<std::uint8_t> B3dGridFile(std::uint32_t triangles);

// A skinned mesh whose file gives no normals (the loader smooths them).
struct B3dSkin {
    std::vector<float> positions;         // x, y, z per file vertex
    std::vector<std::int32_t> triangles;  // three file vertices each
    std::vector<std::int32_t> weighted;   // the file vertices the bone weights
};
// An animated mesh node "skin" of the skin's positions and triangles, with one bone node below it
// weighting the skin's weighted vertices with 0.75.
std::vector<std::uint8_t> B3dSkinFile(const B3dSkin& skin);
// `triangles` triangles side by side, each given twice over vertices of its own; the second copies
// are weighted. Smoothing would join each copy with its first.
B3dSkin DoubledTrianglesSkin(int triangles);

}  // namespace orv::test
