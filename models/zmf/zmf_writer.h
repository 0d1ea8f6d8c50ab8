#pragma once
// The native model writer: one table per section, filled record by record as the save walks the
// entity tree, the root's entry list, and the marks that let every shared object (entity, track,
// mesh geometry, brush, texture, shader effect, string) be written once and referred to after that.
// Flushing lays out the 360-byte header area with every offset and size the tables came to, then
// writes the header area and the tables into a part file beside the target, which is synced and
// renamed over the target only when every byte was written.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/intrusive_list.h"
#include "models/zmf/zmf_format.h"

namespace orv::geometry {
struct BrushRecord;
}
namespace orv::platform::files {
class PartFile;
}

namespace orv::models::zmf {

// One section's records, packed one after another, with the values its table header reports.
struct ZmfWriterTable {
    std::vector<std::uint8_t> bytes;
    std::uint32_t count = 0;
    std::uint32_t largest = 0;  // strings: longest text; tracks: keys; entities: record bytes
    // Meshes only: the most surfaces of one mesh and the largest blocks of one surface.
    std::uint32_t largestSurfaces = 0;
    std::uint32_t largestVertexBlock = 0;
    std::uint32_t largestIndexBlock = 0;
};

struct ZmfWriter {
    ZmfWriter();
    ~ZmfWriter();
    ZmfWriter(const ZmfWriter&) = delete;
    ZmfWriter& operator=(const ZmfWriter&) = delete;

    ListNode<ZmfWriter> writerLink;  // in ZmfWriterList
    std::unique_ptr<platform::files::PartFile> file;
    std::uint32_t textureSets = 0;
    // Set while the bones and the earlier instance of a mesh are written ahead of it.
    bool preWrite = false;
    // The entity whose tree is saved.
    const void* root = nullptr;

    ZmfWriterTable strings, textures, shaders, brushes, sprites, meshes, tracks, entities;
    std::vector<std::uint8_t> entries;  // the root's entry list

    // Written marks, alive as long as the writer: what each object's record is.
    struct EntityMark {
        ZmfReference reference;
        std::uint32_t entryAt = 0;  // offset of its first entry in the entry list
    };
    std::unordered_map<const void*, EntityMark> entityMarks;
    std::unordered_map<const void*, ZmfReference> trackMarks, meshMarks, textureMarks, shaderMarks;
    std::vector<std::pair<const geometry::BrushRecord*, ZmfReference>> brushMarks;
    std::unordered_map<std::string, ZmfReference> stringMarks;
};

// The header area the writer produces: header, directory, record sizes, table headers and one root.
inline constexpr std::uint32_t kWriterHeaderAreaBytes = 360;
inline constexpr std::uint32_t kWriterHeaderAndDirectoryBytes = 56;
inline constexpr std::uint32_t kWriterVersion = 2;
inline constexpr std::uint32_t kWriterEntrySize = 16;
// Written record sizes.
inline constexpr std::uint32_t kWrittenTextureBytes = 68;
inline constexpr std::uint32_t kWrittenShaderBytes = 16;
inline constexpr std::uint32_t kWrittenBrushBytes = 220;
inline constexpr std::uint32_t kWrittenSpriteBytes = 28;
inline constexpr std::uint32_t kWrittenKeyBytes = 40;

// Every writer alive (a save in progress); the shutdown deletes what is left.
IntrusiveList<ZmfWriter>& ZmfWriterList();
void DeleteAllZmfWriters();

// A writer whose output goes to a part file beside `path`; null when the part file cannot be made
// (no such folder, no permission) or the texture-set count is outside 0 to 8.
std::unique_ptr<ZmfWriter> CreateZmfWriter(const char* path, std::int32_t textureSets);

// Appends a record to a table: its reference has position 4 + the table's bytes before it, the
// record's length and the table's count before it as index. False when the table would reach the
// data-area limit of the format.
bool AppendZmfRecord(ZmfWriterTable& table, const std::vector<std::uint8_t>& record, ZmfReference& reference);

// As AppendZmfRecord, for a record of `size` bytes that the caller fills in place: its bytes, or
// null when the table would reach the limit (nothing is appended then).
std::uint8_t* AppendZmfRecordSpace(ZmfWriterTable& table, std::size_t size, ZmfReference& reference);

// Lays out the header area and writes the file; true only when every byte reached the part file,
// it was synced and renamed over the target. A data area the reader would refuse (2^31 bytes or
// more from the directory's end) fails the flush.
bool FlushZmfWriter(ZmfWriter& writer);

// Little-endian bytes of a record under construction.
class ZmfBytes {
 public:
    void U32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void I32(std::int32_t v) { U32(static_cast<std::uint32_t>(v)); }
    void F32(float v);
    void U8(std::uint8_t v) { out.push_back(v); }
    void Ref(const ZmfReference& r) {
        U32(r.position);
        U32(r.length);
        U32(r.index);
    }
    void Floats(const float* v, int n) {
        for (int i = 0; i < n; ++i) F32(v[i]);
    }
    void Zeros(std::size_t n) { out.resize(out.size() + n, 0); }
    std::size_t Size() const { return out.size(); }

    std::vector<std::uint8_t> out;
};

}  // namespace orv::models::zmf
