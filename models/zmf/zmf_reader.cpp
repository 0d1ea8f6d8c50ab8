// Opening a native model file: the header and directory read from the file, the data area read
// once into memory, the section chunks walked and checked in their order, the table headers and
// scene roots kept, and the reader's deletion.
#include "models/zmf/zmf_reader.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "base/path_helpers.h"
#include "geometry/brushes/brush_record.h"
#include "geometry/textures/texture_records.h"
#include "models/zmf/zmf_sections.h"
#include "pipeline/effects/shaders/shader_effects.h"
#include "scene/tracks/anim_track.h"
#include "scene/worlds/world_record.h"
#include "services/files/file_commands.h"
#include "services/files/file_object.h"

namespace orv::models::zmf {
namespace {

// Reads `count` bytes straight from the file at the current position (the header and directory,
// before the data area is in memory) into `out`, padded with zeros up to `minimum`; the payload
// past `minimum` is skipped. False when the file holds fewer bytes.
bool ReadFromFile(ZmfReader& reader, std::uint64_t count, std::uint32_t minimum, std::uint8_t* out) {
    if (count > reader.endOfData - reader.position) return false;
    const std::uint64_t kept = std::min<std::uint64_t>(count, minimum);
    std::memset(out, 0, minimum);
    if (kept > 0 && services::ReadFileBytes(reader.file, out, kept) != kept) return false;
    reader.position += count;
    if (count > kept && services::SeekFileObject(reader.file, static_cast<std::int64_t>(reader.position)) != 0)
        return false;
    return true;
}

// One chunk of the header area read from the file: its id must be the one expected and its length
// not 0.
bool ReadFileChunk(ZmfReader& reader, std::uint32_t section, std::uint32_t minimum, std::uint8_t* out) {
    std::uint8_t head[kChunkHeaderBytes];
    if (!ReadFromFile(reader, kChunkHeaderBytes, kChunkHeaderBytes, head)) return false;
    if (U32(head, 0) != kChunkBase + section) return false;
    const std::uint32_t length = U32(head, 4);
    if (length == 0) return false;
    return ReadFromFile(reader, length, minimum, out);
}

// The header and the directory; then the data area from the end of the directory to the end of
// data in one read.
bool ReadHeaderArea(ZmfReader& reader) {
    std::uint8_t header[kHeaderMin];
    if (!ReadFileChunk(reader, kSectionHeader, kHeaderMin, header)) return false;
    if (U32(header, 0) >= kVersionLimit || U32(header, 4) != 0 || U32(header, 8) != kWordSize) return false;
    std::uint8_t directory[kDirectoryMin];
    if (!ReadFileChunk(reader, kSectionDirectory, kDirectoryMin, directory)) return false;
    if (U32(directory, 0) != 0) return false;
    const std::uint64_t base = reader.position;  // the end of the directory chunk
    const std::uint64_t end = base + U32(directory, 4);
    const std::uint64_t start = base + U32(directory, 8);
    if (end <= base || end > reader.fileSize || end >= kEndOfDataLimit || end < start) return false;
    reader.endOfData = end;
    reader.dataStart = start;
    const std::uint64_t size = end - base;
    reader.buffer.reset(new (std::nothrow) std::uint8_t[size]);
    if (reader.buffer == nullptr) return false;
    if (services::ReadFileBytes(reader.file, reader.buffer.get(), size) != size) return false;
    reader.bufferStart = base;
    reader.seen[kSectionHeader] = true;
    reader.seen[kSectionDirectory] = true;
    return true;
}

// The next section chunk before the data area: its section number, with its header kept pending;
// unknown chunks (ids from 164015) are skipped by their length. -1 when an id below 164000, a
// skipped chunk that runs past the end of data, or the start of the data area ends the search.
int NextSection(ZmfReader& reader) {
    while (reader.position < reader.endOfData && reader.position < reader.dataStart) {
        const std::uint8_t* head = ZmfRead(reader, kChunkHeaderBytes, kChunkHeaderBytes);
        if (head == nullptr) return -1;
        const std::uint32_t id = U32(head, 0);
        const std::uint32_t length = U32(head, 4);
        if (id < kChunkBase) return -1;
        if (id < kFirstUnknownChunk) {
            reader.chunkPending = true;
            reader.pendingId = id;
            reader.pendingLength = length;
            return static_cast<int>(id - kChunkBase);
        }
        if (length == 0 || length > reader.endOfData - reader.position) return -1;
        reader.position += length;
    }
    return -1;
}

// Sections 3 to 9 follow the section before them; 13 and 14 may come anywhere before 9.
bool PredecessorSeen(const ZmfReader& reader, int section) {
    if (section >= static_cast<int>(kSectionRecordSizes) && section <= static_cast<int>(kSectionRoots))
        return reader.seen[section - 1];
    return true;
}

bool ReadSections(ZmfReader& reader) {
    while (!reader.seen[kSectionRoots]) {
        const int section = NextSection(reader);
        if (section < 0 || reader.seen[section] || !PredecessorSeen(reader, section)) return false;
        reader.seen[section] = true;
        if (!ReadSection(reader, static_cast<std::uint32_t>(section))) return false;
    }
    return true;
}

}  // namespace

IntrusiveList<ZmfReader>& ZmfReaderList() {
    static IntrusiveList<ZmfReader> list;
    return list;
}

ZmfReader::ZmfReader() { AppendListNode(ZmfReaderList(), readerLink, this); }

ZmfReader::~ZmfReader() { DeleteZmfReader(*this); }

bool ZmfSeek(ZmfReader& reader, std::uint64_t position) {
    if (position > reader.endOfData || position < reader.bufferStart || reader.buffer == nullptr) return false;
    reader.position = position;
    reader.chunkPending = false;
    return true;
}

const std::uint8_t* ZmfRead(ZmfReader& reader, std::uint64_t n, std::uint32_t m) {
    if (reader.buffer == nullptr || reader.position < reader.bufferStart || n > reader.endOfData - reader.position)
        return nullptr;
    const std::uint8_t* at = reader.buffer.get() + (reader.position - reader.bufferStart);
    reader.position += n;
    if (n >= m) return at;
    std::unique_ptr<std::uint8_t[]> padded(new (std::nothrow) std::uint8_t[m]);
    if (padded == nullptr) return nullptr;
    std::memcpy(padded.get(), at, n);
    std::memset(padded.get() + n, 0, m - n);
    reader.blocks.push_back(std::move(padded));
    return reader.blocks.back().get();
}

bool ZmfSeekRecord(ZmfReader& reader, const ZmfTable& table, const ZmfReference& reference) {
    if (reference.position < 4) return false;
    return ZmfSeek(reader, table.offset + reference.position - 4);
}

std::unique_ptr<ZmfReader> OpenZmfFile(const char* path) {
    auto reader = std::make_unique<ZmfReader>();
    if (services::GetPathKind(path) != 1) return nullptr;
    const std::int64_t size = services::GetFileSizeByPath(path);
    if (size <= 0) return nullptr;
    reader->fileSize = static_cast<std::uint64_t>(size);
    reader->endOfData = reader->fileSize;
    reader->file = services::OpenFileForRead(path, false);
    if (reader->file == nullptr) return nullptr;
    if (!ReadHeaderArea(*reader) || !ReadSections(*reader)) return nullptr;
    std::string folder(TextOrEmpty(path));
    MakeAbsolutePath(folder);
    reader->modelFolder = MakePathDirectory(folder);
    if (reader->modelFolder.empty() || reader->modelFolder.back() != '/') reader->modelFolder += '/';
    return reader;
}

void DeleteZmfReader(ZmfReader& reader) {
    for (geometry::ShaderHandle*& shader : reader.shaderCells) {
        pipeline::ReleaseShaderHandle(shader);
        shader = nullptr;
    }
    for (geometry::TextureHandle*& texture : reader.textureCells) {
        if (texture != nullptr) geometry::ReleaseTextureHandle(texture);
        texture = nullptr;
    }
    for (geometry::BrushRecord*& brush : reader.brushCells) {
        if (brush != nullptr) geometry::DeleteBrush(brush);
        brush = nullptr;
    }
    reader.spriteCells.clear();
    reader.meshCells.clear();
    reader.entityCells.clear();
    // A track goes with the last entity that uses it, so the tracks that no entity took are freed
    // before the worlds take their entities (and the tracks only they used) with them.
    for (scene::AnimTrack*& track : reader.trackCells) {
        if (track != nullptr && track->entityCount == 0) scene::DeleteAnimTrack(track);
        track = nullptr;
    }
    for (scene::WorldRecord*& world : reader.rootWorlds) {
        if (world != nullptr && world != scene::DefaultWorld()) scene::DeleteWorld(world, true);
        world = nullptr;
    }
    reader.blocks.clear();
    reader.buffer.reset();
    if (reader.file != nullptr) services::CloseFileObject(reader.file);
    reader.file = nullptr;
    if (reader.readerLink.owner != nullptr) UnlinkListNode(ZmfReaderList(), &reader.readerLink, false);
    reader.readerLink.owner = nullptr;
}

void DeleteAllZmfReaders() {
    while (auto* first = ZmfReaderList().first) delete first->owner;
}

}  // namespace orv::models::zmf
