#pragma once
// The second stage of the .x reader and the first of the writer: a model as the standard templates
// describe it. Frames with matrices, meshes as the file keeps them (faces of any corner count,
// per-corner normals, per-vertex texture coordinates and colours, per-face material numbers, skin
// weights) and animation sets with their keys in ticks.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/d3dx9/model/model_records.h"
#include "platform/d3dx9/model/x_tree.h"

namespace orv::platform::d3dx9::xfile {

struct SceneMaterial {
    float diffuse[4] = {1, 1, 1, 1};
    float power = 0;
    float specular[3] = {0, 0, 0};
    float emissive[3] = {0, 0, 0};
    std::optional<std::string> texture;
};

struct SceneSkinWeights {
    std::string frame;
    std::vector<std::uint32_t> vertices;
    std::vector<float> weights;
    Matrix9 offset{};
};

// Faces of any corner count in two flat arrays: the corners of every face, face after face, and
// where each face's corners end. Face f holds corners [Begin(f), ends[f]).
struct SceneFaces {
    std::vector<std::uint32_t> corners;
    std::vector<std::uint32_t> ends;

    std::size_t size() const { return ends.size(); }
    bool empty() const { return ends.empty(); }
    std::uint32_t Begin(std::size_t face) const { return face == 0 ? 0 : ends[face - 1]; }
    std::span<const std::uint32_t> operator[](std::size_t face) const {
        return {corners.data() + Begin(face), corners.data() + ends[face]};
    }
    // Adds a face after the others.
    void Add(std::span<const std::uint32_t> face) {
        corners.insert(corners.end(), face.begin(), face.end());
        ends.push_back(static_cast<std::uint32_t>(corners.size()));
    }
    void Add(std::initializer_list<std::uint32_t> face) { Add(std::span(face.begin(), face.size())); }
};

struct SceneMesh {
    std::string name;
    std::vector<XVector3> positions;
    SceneFaces faces;
    std::vector<XVector3> normals;  // empty: none
    // Empty, or the normal of each face corner: normalCorners[i] belongs to faces.corners[i].
    std::vector<std::uint32_t> normalCorners;
    std::vector<std::pair<float, float>> textureCoords;  // empty or one per position
    std::vector<std::uint32_t> colors;                   // empty or one 0xAARRGGBB per position
    std::vector<std::uint32_t> faceMaterials;            // empty or one per face
    std::vector<SceneMaterial> materials;
    std::vector<SceneSkinWeights> skin;
};

struct SceneFrame {
    std::string name;
    Matrix9 matrix = d3d9::kIdentityMatrix9;
    std::vector<SceneMesh> meshes;
    std::vector<std::unique_ptr<SceneFrame>> children;
};

struct SceneKey {
    std::uint32_t time = 0;
    float values[4] = {0, 0, 0, 0};
};

// The keys of one frame in one set. Rotations are kept as D3DX's math holds them (x, y, z, w).
struct SceneAnimation {
    std::string frame;
    std::vector<SceneKey> rotation, scale, position;
};

struct SceneAnimationSet {
    std::string name;
    std::vector<SceneAnimation> animations;
};

struct Scene {
    std::vector<std::unique_ptr<SceneFrame>> frames;  // top-level frames; top-level meshes sit in an
                                                      // unnamed frame of their own, placed first
    std::optional<std::uint32_t> ticksPerSecond;
    std::vector<SceneAnimationSet> animationSets;
};

// Reads the standard templates out of the object tree; unknown objects are skipped. Counts that do
// not fit the data, face corners naming no vertex, and references naming no material are refused.
ReadResult BuildScene(const ParsedFile& file, Scene& out);

// Reads and builds in one step.
ReadResult ReadScene(std::string_view bytes, Scene& out);

// Writes the scene as the format note's writer profile lays a file out: whole, or to the open file
// `fd` in blocks as it is made, false when the file did not take every byte.
std::string WriteText(const Scene& scene);
std::string WriteBinary(const Scene& scene);
bool WriteText(const Scene& scene, int fd);
bool WriteBinary(const Scene& scene, int fd);

// A float as the text encoding writes it, the text printf's "%f" gives: fixed with six decimals,
// exact ties rounded to even, the sign kept on a negative zero and on what rounds to zero, "inf",
// "-inf", "nan" and "-nan". At most kMaxFloatText characters (the largest float has 39 digits
// before the point); returns the end.
inline constexpr std::size_t kMaxFloatText = 48;
char* WriteFloatText(char* out, float value);

}  // namespace orv::platform::d3dx9::xfile
