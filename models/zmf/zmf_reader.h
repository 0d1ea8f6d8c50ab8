#pragma once
// The reader of a native model file: it opens the file, walks and checks the chunks of its header
// area, reads its data area into memory in one read, and prepares one empty object table per
// section and one temporary world per scene root. It builds nothing else; the loading code
// (zmf_loading.h) builds the engine objects from its tables and deletes it, and the deletion
// releases everything the tables still hold.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/intrusive_list.h"
#include "models/zmf/zmf_format.h"

namespace orv::services {
struct FileObject;
}
namespace orv::scene {
struct AnimTrack;
struct EntityRecord;
struct WorldRecord;
}  // namespace orv::scene
namespace orv::geometry {
struct BrushRecord;
struct MeshEntity;
struct ShaderHandle;
struct TextureHandle;
}  // namespace orv::geometry

namespace orv::models::zmf {

// A table header as checked: the table's absolute file offset, its byte count, its record size
// (or its head size) and its record count.
struct ZmfTable {
    std::uint64_t offset = 0;
    std::uint32_t bytes = 0;
    std::uint32_t recordSize = 0;
    std::uint32_t count = 0;
    // Meshes: surface record size; tracks: key size.
    std::uint32_t partSize = 0;
};

// One scene root: the absolute offset of its entry list, the list's byte count and entry size.
struct ZmfRootSlot {
    std::uint64_t entriesOffset = 0;
    std::uint32_t entriesBytes = 0;
    std::uint32_t entrySize = 0;
};

struct ZmfReader {
    ZmfReader();
    ~ZmfReader();
    ZmfReader(const ZmfReader&) = delete;
    ZmfReader& operator=(const ZmfReader&) = delete;

    ListNode<ZmfReader> readerLink;  // in ZmfReaderList
    services::FileObject* file = nullptr;

    std::uint64_t fileSize = 0;
    std::uint64_t dataStart = 0;  // absolute
    std::uint64_t endOfData = 0;  // absolute; the file size until the directory is read
    // The bytes from the end of the directory chunk to the end of data, read once; the window
    // that every read after the directory is served from.
    std::unique_ptr<std::uint8_t[]> buffer;
    std::uint64_t bufferStart = 0;  // absolute file position of buffer[0]
    std::uint64_t position = 0;     // absolute read position
    // A chunk header read ahead while looking for the next section.
    bool chunkPending = false;
    std::uint32_t pendingId = 0;
    std::uint32_t pendingLength = 0;
    // Zero-padded copies of records shorter than their minimum.
    std::vector<std::unique_ptr<std::uint8_t[]>> blocks;

    std::array<bool, kSectionCount> seen{};
    bool animated = false;

    std::array<std::uint32_t, kRecordSizeEntries> recordSizes{};
    ZmfTable strings;
    ZmfTable textures;
    ZmfTable brushes;
    ZmfTable meshes;
    ZmfTable tracks;
    ZmfTable entities;
    ZmfTable sprites;
    ZmfTable shaders;
    std::vector<ZmfRootSlot> roots;

    // The object tables, one cell per record, empty until the loading code builds the record.
    std::vector<const std::uint8_t*> stringCells;  // the loaded string record (its text 8 bytes in)
    std::vector<geometry::TextureHandle*> textureCells;
    std::vector<geometry::ShaderHandle*> shaderCells;
    std::vector<geometry::BrushRecord*> brushCells;
    std::vector<geometry::MeshEntity*> spriteCells;
    std::vector<geometry::MeshEntity*> meshCells;
    std::vector<scene::EntityRecord*> entityCells;
    std::vector<scene::AnimTrack*> trackCells;
    std::vector<scene::WorldRecord*> rootWorlds;
    // Per entity record: the levels of its subtree so far, for the hierarchy limit.
    std::vector<std::uint32_t> subtreeHeights;
    std::uint64_t trackFrames = 0;  // frames of the tracks built so far

    std::string modelFolder;  // absolute, ending in "/"
};

// Every live reader, in order of opening.
IntrusiveList<ZmfReader>& ZmfReaderList();

// A reader that has read and checked the whole header area, read the data area and made the root
// worlds; null when the file is empty, a folder or cannot be opened, when any check refuses it, when
// a root world cannot be made (no DX window) or memory runs out. Nothing of a failed open remains.
std::unique_ptr<ZmfReader> OpenZmfFile(const char* path);

// Releases everything the reader's tables hold (shaders, textures, brushes, the root worlds but
// the default world with every entity still in them, tracks that no entity uses), closes the file
// and leaves the reader list. The reader's destructor runs it.
void DeleteZmfReader(ZmfReader& reader);

// Deletes every reader still listed (shutdown).
void DeleteAllZmfReaders();

// Reading the data area. Seek: an absolute position up to the end of data. Read: n bytes at the
// position, which then moves past them; null when fewer than n remain. A read of fewer bytes than
// the minimum m gives a zero-padded copy of m bytes; otherwise the bytes in place.
bool ZmfSeek(ZmfReader& reader, std::uint64_t position);
const std::uint8_t* ZmfRead(ZmfReader& reader, std::uint64_t n, std::uint32_t m);
// Seeks to the record a reference names in a table (table offset + position - 4); false for a
// position of 0 to 3 or one past the end of data.
bool ZmfSeekRecord(ZmfReader& reader, const ZmfTable& table, const ZmfReference& reference);

}  // namespace orv::models::zmf
