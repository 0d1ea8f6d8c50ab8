#include "models/zmf/zmf_sections.h"

#include <new>

#include "scene/worlds/world_record.h"

namespace orv::models::zmf {
namespace {

// The payload of the chunk of a section: the pending header (or the next 8 bytes) must carry the
// section's id and a length above 0; the payload is read with the section's minimum.
const std::uint8_t* ReadChunk(ZmfReader& reader, std::uint32_t section, std::uint32_t minimum) {
    std::uint32_t id = reader.pendingId;
    std::uint32_t length = reader.pendingLength;
    if (!reader.chunkPending) {
        const std::uint8_t* head = ZmfRead(reader, kChunkHeaderBytes, kChunkHeaderBytes);
        if (head == nullptr) return nullptr;
        id = U32(head, 0);
        length = U32(head, 4);
    }
    reader.chunkPending = false;
    if (id != kChunkBase + section || length == 0) return nullptr;
    return ZmfRead(reader, length, minimum);
}

// The offset made absolute: neither 0 nor past the end of data.
bool PlaceTable(const ZmfReader& reader, std::uint32_t offset, ZmfTable& table) {
    table.offset = reader.dataStart + offset;
    return table.offset != 0 && table.offset <= reader.endOfData;
}

// Textures, brushes, sprites, shaders: offset, byte count, record size. The byte count is 0 or a
// whole number of records, and the record size is not 0.
bool ReadSimpleTable(ZmfReader& reader, std::uint32_t section, ZmfTable& table) {
    const std::uint8_t* p = ReadChunk(reader, section, kSimpleTableMin);
    if (p == nullptr || !PlaceTable(reader, U32(p, 0), table)) return false;
    table.bytes = U32(p, 4);
    table.recordSize = U32(p, 8);
    if (table.recordSize == 0 || (table.bytes != 0 && table.bytes < table.recordSize) ||
        table.bytes % table.recordSize != 0)
        return false;
    table.count = table.bytes / table.recordSize;
    return true;
}

// Strings: offset, byte count, longest text, string count.
bool ReadStringTable(ZmfReader& reader) {
    const std::uint8_t* p = ReadChunk(reader, kSectionStrings, kStringTableMin);
    ZmfTable& table = reader.strings;
    if (p == nullptr || !PlaceTable(reader, U32(p, 0), table)) return false;
    table.bytes = U32(p, 4);
    const std::uint32_t longest = U32(p, 8);
    table.count = U32(p, 12);
    if (longest == 0 ? table.bytes != 0 : table.bytes < longest) return false;
    return true;
}

bool ReadMeshTable(ZmfReader& reader) {
    const std::uint8_t* p = ReadChunk(reader, kSectionMeshes, kMeshTableMin);
    ZmfTable& table = reader.meshes;
    if (p == nullptr || !PlaceTable(reader, U32(p, 0), table)) return false;
    const std::uint64_t bytes = table.bytes = U32(p, 4);
    table.recordSize = U32(p, 8);
    table.count = U32(p, 12);
    table.partSize = U32(p, 16);
    const std::uint64_t largestSurfaces = U32(p, 20);
    const std::uint64_t largestVertexBlock = U32(p, 24);
    const std::uint64_t largestIndexBlock = U32(p, 28);
    if (table.recordSize == 0 || table.partSize == 0) return false;
    if (bytes < std::uint64_t{table.recordSize} * table.count) return false;
    if (bytes == 0) return largestSurfaces == 0;
    return bytes >= table.recordSize && std::uint64_t{table.partSize} * largestSurfaces < bytes &&
           largestVertexBlock < bytes && largestIndexBlock < bytes;
}

bool ReadTrackTable(ZmfReader& reader) {
    const std::uint8_t* p = ReadChunk(reader, kSectionTracks, kTrackTableMin);
    ZmfTable& table = reader.tracks;
    if (p == nullptr || !PlaceTable(reader, U32(p, 0), table)) return false;
    const std::uint64_t bytes = table.bytes = U32(p, 4);
    table.recordSize = U32(p, 8);
    table.count = U32(p, 12);
    table.partSize = U32(p, 16);
    const std::uint64_t largestKeys = U32(p, 20);
    if (bytes < std::uint64_t{table.recordSize} * table.count) return false;
    if (bytes == 0) return largestKeys == 0;
    return bytes >= table.recordSize && bytes > std::uint64_t{table.partSize} * largestKeys;
}

bool ReadEntityTable(ZmfReader& reader) {
    const std::uint8_t* p = ReadChunk(reader, kSectionEntities, kEntityTableMin);
    ZmfTable& table = reader.entities;
    if (p == nullptr || !PlaceTable(reader, U32(p, 0), table)) return false;
    const std::uint64_t bytes = table.bytes = U32(p, 4);
    table.recordSize = U32(p, 8);
    table.count = U32(p, 12);
    const std::uint32_t largest = U32(p, 16);
    if (bytes < std::uint64_t{table.recordSize} * table.count || bytes < largest) return false;
    return bytes == 0 || bytes >= table.recordSize;
}

// Entries 0, 1 and 4 to 7 at least 12, 2 and 3 at least 8; entry 9, the size of a sprite
// reference, at least 12 as well, since a shorter one would put the reference's index beyond it.
bool ReadRecordSizes(ZmfReader& reader) {
    const std::uint8_t* p = ReadChunk(reader, kSectionRecordSizes, kRecordSizesMin);
    if (p == nullptr) return false;
    for (int i = 0; i < kRecordSizeEntries; ++i) reader.recordSizes[i] = U32(p, 4 * i);
    for (const int i : {0, 1, 4, 5, 6, 7, 9})
        if (reader.recordSizes[i] < kReferenceBytes) return false;
    return reader.recordSizes[2] >= 8 && reader.recordSizes[3] >= 8;
}

// The root table, then per root: its world, its header and its entry-list chunk.
bool ReadRoots(ZmfReader& reader) {
    const std::uint8_t* p = ReadChunk(reader, kSectionRoots, kRootTableMin);
    if (p == nullptr) return false;
    const std::uint64_t total = U32(p, 0);
    const std::uint32_t headerSize = U32(p, 4);
    const std::uint64_t recordSize = U32(p, 8);
    const std::uint64_t count = U32(p, 12);
    if (total == 0 || headerSize >= total || headerSize >= recordSize || recordSize > total || count == 0 ||
        count * recordSize != total)
        return false;
    // Each root holds at least a chunk header in the bytes left: no slots for roots that cannot be there.
    if (count > (reader.endOfData - reader.position) / kChunkHeaderBytes) return false;
    reader.roots.resize(count);
    reader.rootWorlds.assign(count, nullptr);
    for (std::uint64_t i = 0; i < count; ++i) {
        reader.rootWorlds[i] = scene::InitWorld();
        if (reader.rootWorlds[i] == nullptr) return false;
        if (ZmfRead(reader, headerSize, kRootHeaderMin) == nullptr) return false;
        const std::uint8_t* entries = ReadChunk(reader, kSectionRootEntries, kRootEntriesMin);
        if (entries == nullptr) return false;
        ZmfRootSlot& slot = reader.roots[i];
        slot.entriesOffset = reader.dataStart + U32(entries, 0);
        slot.entriesBytes = U32(entries, 4);
        slot.entrySize = U32(entries, 8);
    }
    return true;
}

// The records lie inside the data area, and a table holds no more records than bytes (every
// record the writer stores is several bytes long): the object tables are sized by the counts.
bool FitsDataArea(const ZmfReader& reader, const ZmfTable& table) {
    return table.offset + table.bytes <= reader.endOfData && table.count <= table.bytes;
}

bool ReadTableSection(ZmfReader& reader, std::uint32_t section) {
    switch (section) {
        case kSectionStrings:
            return ReadStringTable(reader);
        case kSectionTextures:
            return ReadSimpleTable(reader, section, reader.textures);
        case kSectionBrushes:
            return ReadSimpleTable(reader, section, reader.brushes);
        case kSectionSprites:
            return ReadSimpleTable(reader, section, reader.sprites);
        case kSectionShaders:
            return ReadSimpleTable(reader, section, reader.shaders);
        case kSectionMeshes:
            return ReadMeshTable(reader);
        case kSectionTracks:
            return ReadTrackTable(reader);
        case kSectionEntities:
            return ReadEntityTable(reader);
        default:
            return false;  // sections 10 to 12 appear only inside a root record
    }
}

const ZmfTable* TableOf(const ZmfReader& reader, std::uint32_t section) {
    switch (section) {
        case kSectionStrings:
            return &reader.strings;
        case kSectionTextures:
            return &reader.textures;
        case kSectionBrushes:
            return &reader.brushes;
        case kSectionSprites:
            return &reader.sprites;
        case kSectionShaders:
            return &reader.shaders;
        case kSectionMeshes:
            return &reader.meshes;
        case kSectionTracks:
            return &reader.tracks;
        case kSectionEntities:
            return &reader.entities;
        default:
            return nullptr;
    }
}

// One empty cell per record of the section's table.
bool AllocateCells(ZmfReader& reader, std::uint32_t section) {
    const std::uint32_t n = TableOf(reader, section)->count;
    switch (section) {
        case kSectionStrings:
            reader.stringCells.assign(n, nullptr);
            break;
        case kSectionTextures:
            reader.textureCells.assign(n, nullptr);
            break;
        case kSectionBrushes:
            reader.brushCells.assign(n, nullptr);
            break;
        case kSectionSprites:
            reader.spriteCells.assign(n, nullptr);
            break;
        case kSectionShaders:
            reader.shaderCells.assign(n, nullptr);
            break;
        case kSectionMeshes:
            reader.meshCells.assign(n, nullptr);
            break;
        case kSectionTracks:
            reader.trackCells.assign(n, nullptr);
            break;
        case kSectionEntities:
            reader.entityCells.assign(n, nullptr);
            reader.subtreeHeights.assign(n, 0);
            break;
        default:
            return false;
    }
    return true;
}

}  // namespace

bool ReadSection(ZmfReader& reader, std::uint32_t section) {
    if (section != kSectionRecordSizes && section != kSectionRoots) {
        if (!ReadTableSection(reader, section)) return false;
        const ZmfTable* table = TableOf(reader, section);
        return table != nullptr && FitsDataArea(reader, *table) && AllocateCells(reader, section);
    }
    return section == kSectionRecordSizes ? ReadRecordSizes(reader) : ReadRoots(reader);
}

}  // namespace orv::models::zmf
