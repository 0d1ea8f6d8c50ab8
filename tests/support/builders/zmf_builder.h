#pragma once
// Writes native model (.zmf) files for the tests, the fuzz seeds and the benchmarks, straight from
// the format's tables: the header area of 360 bytes (header, directory, record-size table, the
// table headers and one scene root) and the data area (the root's entry list, then the entity,
// track, sprite, mesh, brush, shader, texture and string tables). Records are appended as the
// writer appends them: a reference's position is 4 plus its table's byte count before it, its
// index the table's record count. Every size the format lets a writer choose is an option, so that
// longer and shorter records, odd orders and broken fields can be written on purpose.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace orv::test {

struct ZmfRef {
    std::uint32_t position = 0;
    std::uint32_t length = 0;
    std::uint32_t index = 0;
};

// One stored vertex, with every field a format may select.
struct ZmfVertex {
    float position[3] = {};
    float weights[3] = {};
    std::uint8_t bones[4] = {};
    float normal[3] = {};
    std::uint32_t diffuse = 0xFFFFFFFF;
    std::uint32_t specular = 0;
    float uv[8][4] = {};
};

struct ZmfBone {
    std::uint8_t slot = 1;
    ZmfRef entity;
    float offset[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

struct ZmfSurface {
    std::uint32_t flags = 0;
    ZmfRef brush;
    std::uint32_t format = 0xF;  // blend, normal, diffuse, specular
    std::uint8_t sets = 8;
    std::uint8_t components = 2;
    std::uint32_t stride = 0;  // 0: the size of the selected fields
    std::vector<ZmfVertex> vertices;
    std::vector<std::uint16_t> indices;  // three per triangle
    std::uint32_t alphaVertices = 0;
    // The box and its holders are computed from the vertices unless set.
    bool ownBox = false;
    float box[6] = {};
    std::uint32_t holders[6] = {};  // low x, y, z, high x, y, z
    std::vector<ZmfBone> bones;
    std::uint32_t maskWord = 0;  // 0: no bone mask; otherwise the mask covers all vertices
};

struct ZmfMesh {
    std::uint32_t flags = 0;  // bit 0: custom box
    float box[6] = {};
    std::vector<ZmfSurface> surfaces;
};

struct ZmfKey {
    std::uint32_t frame = 0;
    float position[3] = {};
    float rotation[3] = {};
    float scale[3] = {1, 1, 1};
};

struct ZmfEntity {
    std::uint32_t kind = 1;
    std::uint32_t flags = 0;
    ZmfRef name;
    float position[3] = {};
    float rotation[3] = {};
    float scale[3] = {1, 1, 1};
    float orbitAxis[3] = {0, 1, 0};
    float orbitCentre[3] = {};
    std::int32_t order = 0;
    std::int32_t zGroup = 0;
    float customTime = 0;
    float childrenBox[6] = {};
    std::uint32_t animFlags = 0;
    float animSpeed = 1;
    std::int32_t tweenFrames = 0;
    std::uint32_t playMode = 0;
    std::vector<ZmfRef> tracks;
    ZmfRef geometry;  // mesh, or sprite with flag bit 5
    // Light: flags, 26 words, range.
    std::uint32_t lightFlags = 0;
    std::array<std::uint32_t, 26> lightWords{};
    float lightRange = 1200;
    // Camera.
    std::uint32_t projection = 0;
    float cameraValues[4] = {1, 3000, 2, 1};  // range near, far, zoom, aspect
    std::uint32_t fogMode = 0;
    std::uint32_t fogColour = 0;
    float fog[3] = {0.02f, 0, 1200};  // density, near, far
    std::vector<ZmfRef> firstShaders;
    std::vector<ZmfRef> secondShaders;
};

struct ZmfBrush {
    std::array<ZmfRef, 8> layers{};
    float colours[17] = {1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 1, 0, 0, 0, 1, 10};
    std::uint32_t flags = 4;
    std::int32_t blend = 1;
    std::int32_t states[5] = {0, 0, 0, 0, 0};  // z flags, shading, fill, fog mode, fog colour
    float fog[3] = {0.02f, 0, 1200};           // density, near, far
    std::int32_t culling = 0;
    ZmfRef shader;
};

struct ZmfTexture {
    ZmfRef name;
    std::uint32_t mask = 0;
    std::int32_t blend = 7;
    std::int32_t loadFlags = 1;
    std::uint32_t flags = 0;
    std::int32_t coordinateSet = 0;
    float position[2] = {};
    float rotation = 0;
    float scale[2] = {1, 1};
};

struct ZmfSprite {
    ZmfRef brush;
    std::uint32_t viewMode = 1;
    float scale[2] = {1, 1};
    float rotation = 0;
};

class ZmfBuilder {
 public:
    // Sizes the writer may choose; the format's written values by default.
    std::uint32_t version = 2;
    std::uint32_t headerFlags = 0;
    std::uint32_t wordSize = 4;
    std::uint32_t directoryFlags = 0;
    std::array<std::uint32_t, 10> recordSizes{12, 12, 8, 8, 12, 12, 12, 12, 12, 12};
    std::uint32_t textureSize = 68;
    std::uint32_t brushSize = 220;
    std::uint32_t spriteSize = 28;
    std::uint32_t shaderSize = 16;
    std::uint32_t meshHeaderSize = 40;
    std::uint32_t surfaceSize = 104;
    std::uint32_t trackHeadSize = 8;
    std::uint32_t keySize = 40;
    std::uint32_t entityFixedSize = 136;
    std::uint32_t entrySize = 16;
    // The section chunks between the directory and the roots, in file order (2 first).
    std::vector<std::uint32_t> sectionOrder{2, 3, 4, 14, 5, 13, 6, 7, 8};
    // Chunks written right before the roots' chunk: id and payload.
    std::vector<std::pair<std::uint32_t, std::vector<std::uint8_t>>> extraChunks;
    // Chunks written after the root records, before the data area (which starts after them).
    std::vector<std::pair<std::uint32_t, std::vector<std::uint8_t>>> chunksAfterRoots;
    // Bytes written after the end of data (which the directory does not count).
    std::vector<std::uint8_t> tail;

    ZmfRef AddString(const std::string& text);
    ZmfRef AddTexture(const ZmfTexture& texture);
    ZmfRef AddShader(ZmfRef name, std::uint32_t flags);
    ZmfRef AddBrush(const ZmfBrush& brush);
    ZmfRef AddSprite(const ZmfSprite& sprite);
    ZmfRef AddMesh(const ZmfMesh& mesh);
    ZmfRef AddTrack(std::uint32_t length, const std::vector<ZmfKey>& keys);
    ZmfRef AddEntity(const ZmfEntity& entity);
    // An entry of the root: the entity and its parent (0, or 1 + the parent's index).
    void AddEntry(ZmfRef entity, std::uint32_t parentField = 0);
    // An entry under the entity of the given reference.
    void AddEntryUnder(ZmfRef entity, ZmfRef parent) { AddEntry(entity, parent.index + 1); }

    std::vector<std::uint8_t> Build() const;

    // Where the header area's fields sit in a file of the default section order.
    static constexpr std::size_t kVersionAt = 8;
    static constexpr std::size_t kDirectoryAt = 28;  // payload: flags, end, start
    static constexpr std::size_t kRecordSizesAt = 64;
    static constexpr std::size_t kHeaderAreaBytes = 360;

 private:
    struct Table {
        std::vector<std::uint8_t> bytes;
        std::uint32_t count = 0;
        std::uint32_t largest = 0;  // strings: longest text; tracks: keys; entities: record bytes
        std::uint32_t largestSurfaces = 0;
        std::uint32_t largestVertexBlock = 0;
        std::uint32_t largestIndexBlock = 0;
    };
    static ZmfRef Append(Table& table, const std::vector<std::uint8_t>& record);

    Table strings_, textures_, shaders_, brushes_, sprites_, meshes_, tracks_, entities_;
    std::vector<std::uint8_t> entries_;
};

// Writes the bytes as a file; false on failure.
bool WriteZmfFile(const std::string& path, const std::vector<std::uint8_t>& bytes);

// A small animated model: a skinned mesh (two surfaces, one brush with a texture named
// `textureName`) bound to two bones with a track, a pivot child and a light; for seeds and tests.
ZmfBuilder SampleZmfModel(const std::string& textureName = "skin.png");

}  // namespace orv::test
