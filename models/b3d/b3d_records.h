#pragma once
// The parse records of one B3D load: the texture and brush lists, the node tree with its meshes,
// vertex and triangle sets, bone weights, animation records and scratch key tracks, and the
// surface remaps that bone weights are applied through. Everything is owned by the B3dLoad and
// freed with it on every path; the engine objects the build makes are not (only the load's own
// texture handles, brushes and scratch tracks, which the destructors release).
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "render/math/math_types.h"

namespace orv::scene {
struct AnimTrack;
struct EntityRecord;
}  // namespace orv::scene
namespace orv::geometry {
struct BrushRecord;
struct MeshEntity;
struct SurfaceRecord;
struct TextureHandle;
}  // namespace orv::geometry

namespace orv::models::b3d {

// KEYS and VRTS flag bits.
inline constexpr std::int32_t kKeyPosition = 0x1;
inline constexpr std::int32_t kKeyScale = 0x2;
inline constexpr std::int32_t kKeyRotation = 0x4;
inline constexpr std::int32_t kVertexNormals = 0x1;
inline constexpr std::int32_t kVertexColours = 0x2;

struct B3dTextureEntry {
    std::string file;
    std::int32_t flags = 0;
    std::int32_t blend = 0;
    float position[2] = {};
    float scale[2] = {};
    float rotation = 0.0f;  // radians
    bool loaded = false;    // a load was tried (the handle may still be none)
    geometry::TextureHandle* handle = nullptr;
    ~B3dTextureEntry();
};

struct B3dBrushEntry {
    std::string name;
    float colour[4] = {};
    float shininess = 0.0f;
    std::int32_t blend = 0;
    std::int32_t fx = 0;
    std::vector<std::int32_t> textures;
    bool built = false;
    geometry::BrushRecord* brush = nullptr;
    ~B3dBrushEntry();
};

struct B3dTriangleSet {
    std::int32_t brush = -1;
    std::vector<std::uint32_t> indices;  // three per triangle, as stored
};

struct B3dVertexSet {
    std::int32_t flags = 0;
    std::uint32_t sets = 0;  // texture coordinate sets, at most 8
    std::uint32_t size = 0;  // components per set, at most 4
    std::uint32_t vertexSize = 0;
    std::uint32_t count = 0;
    std::vector<std::uint8_t> bytes;  // count x vertexSize
    std::vector<B3dTriangleSet> triangleSets;
};

// One surface built from a vertex set: its file vertex for each surface vertex, and the same pairs
// (file vertex, surface vertex) sorted for look-ups by file vertex.
struct B3dSurfaceRemap {
    geometry::SurfaceRecord* surface = nullptr;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> byFileVertex;
    std::vector<scene::EntityRecord*> bones;  // the bone of slot s + 1
    // The surface vertex of a file vertex, or -1 when the surface does not hold it.
    std::int64_t Find(std::uint32_t fileVertex) const;
};

struct B3dMeshRecord {
    std::int32_t brush = -1;
    std::vector<B3dVertexSet> vertexSets;
    geometry::MeshEntity* entity = nullptr;
    std::vector<B3dSurfaceRemap> remaps;
    // Animated loads: the surfaces whose vertex set has no normals, smoothed once the bone weights
    // are on (smoothing lays the vertices out anew, which the remaps would no longer match).
    std::vector<geometry::SurfaceRecord*> awaitingNormals;
    bool customBoxSet = false;
};

struct B3dAnimRecord {
    std::int32_t flags = 0;
    std::int32_t frames = 0;
    float fps = 0.0f;
};

struct B3dNode {
    std::string name;
    render::Vector3 position{};
    render::Vector3 scale{1.0f, 1.0f, 1.0f};
    float quaternion[4] = {1.0f, 0.0f, 0.0f, 0.0f};  // w, x, y, z
    render::EulerAngles rotation{};
    B3dNode* parent = nullptr;
    std::vector<B3dNode*> children;
    std::unique_ptr<B3dMeshRecord> mesh;
    std::unique_ptr<std::vector<std::pair<std::uint32_t, float>>> weights;
    std::unique_ptr<B3dAnimRecord> anim;
    std::int32_t keyFlags = 0;
    const B3dAnimRecord* keyAnim = nullptr;  // the record the keys were read against
    scene::AnimTrack* keyTracks[3] = {};     // position, scale, rotation (scratch)
    scene::EntityRecord* entity = nullptr;
    ~B3dNode();
};

// Everything one load reads and builds.
struct B3dLoad {
    bool animated = false;
    std::string modelFolder;  // absolute, without the trailing "/"
    std::vector<std::unique_ptr<B3dTextureEntry>> textures;
    std::vector<std::unique_ptr<B3dBrushEntry>> brushes;
    std::vector<std::unique_ptr<B3dNode>> nodes;  // every node read, the root first
    B3dNode* root = nullptr;
    std::uint64_t trackFrames = 0;  // frames of every track the load made, against the load limit
    // The finishing step's inputs.
    std::uint32_t longestTrack = 0;
    double slowestSpeed = 1000.0;
};

}  // namespace orv::models::b3d
