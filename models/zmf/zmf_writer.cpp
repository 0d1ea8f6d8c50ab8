// The native model writer's tables and the file they make.
#include "models/zmf/zmf_writer.h"

#include <cstring>

#include "platform/files/part_file.h"

namespace orv::models::zmf {
namespace {

// A chunk is 8 bytes of head, then the payload. The size written leaves out the head, so a payload
// of 12 bytes takes 20 bytes of the file.
void Chunk(ZmfBytes& b, std::uint32_t section, const ZmfBytes& payload) {
    b.U32(kChunkBase + section);
    b.U32(static_cast<std::uint32_t>(payload.Size()));
    b.out.insert(b.out.end(), payload.out.begin(), payload.out.end());
}

std::uint32_t Size(const ZmfWriterTable& t) { return static_cast<std::uint32_t>(t.bytes.size()); }

// Each table's offset in the data area, in the order the data area holds them.
struct Layout {
    std::uint32_t entries, entities, tracks, sprites, meshes, brushes, shaders, textures, strings;
    std::uint64_t dataBytes;
};

Layout LayOut(const ZmfWriter& w) {
    Layout l{};
    std::uint64_t at = 0;
    // Returns where the table starts, then moves on by its size: 32 bytes of entries and 100 of
    // entities give the offsets 0, 32 and 132. The order of the calls below must match the order
    // of the writes in FlushZmfWriter, or the offsets would point into other tables.
    const auto place = [&at](std::size_t bytes) {
        const auto here = static_cast<std::uint32_t>(at);
        at += bytes;
        return here;
    };
    l.entries = place(w.entries.size());
    l.entities = place(w.entities.bytes.size());
    l.tracks = place(w.tracks.bytes.size());
    l.sprites = place(w.sprites.bytes.size());
    l.meshes = place(w.meshes.bytes.size());
    l.brushes = place(w.brushes.bytes.size());
    l.shaders = place(w.shaders.bytes.size());
    l.textures = place(w.textures.bytes.size());
    l.strings = place(w.strings.bytes.size());
    // The total stays in 64 bits, so FlushZmfWriter can still see a data area too large for the
    // 32-bit offsets and refuse it.
    l.dataBytes = at;
    return l;
}

// The sections are built first because the directory, which comes before them in the file, needs
// their total size.
std::vector<std::uint8_t> HeaderArea(const ZmfWriter& w, const Layout& l) {
    ZmfBytes sections;
    {
        ZmfBytes p;
        for (const std::uint32_t s : {12u, 12u, 8u, 8u, 12u, 12u, 12u, 12u, 12u, 12u}) p.U32(s);
        Chunk(sections, kSectionRecordSizes, p);
    }
    // For tables whose records share one size: the bytes and the record size are enough to get the
    // count, so 136 bytes of 68-byte textures are two records.
    const auto simple = [&sections](std::uint32_t section, std::uint32_t at, const ZmfWriterTable& t,
                                    std::uint32_t recordSize) {
        ZmfBytes p;
        p.U32(at), p.U32(Size(t)), p.U32(recordSize);
        Chunk(sections, section, p);
    };
    {
        ZmfBytes p;
        p.U32(l.strings), p.U32(Size(w.strings)), p.U32(w.strings.largest), p.U32(w.strings.count);
        Chunk(sections, kSectionStrings, p);
    }
    simple(kSectionTextures, l.textures, w.textures, kWrittenTextureBytes);
    simple(kSectionShaders, l.shaders, w.shaders, kWrittenShaderBytes);
    simple(kSectionBrushes, l.brushes, w.brushes, kWrittenBrushBytes);
    simple(kSectionSprites, l.sprites, w.sprites, kWrittenSpriteBytes);
    {
        ZmfBytes p;
        p.U32(l.meshes), p.U32(Size(w.meshes)), p.U32(kMeshHeaderMin), p.U32(w.meshes.count);
        p.U32(kSurfaceMin), p.U32(w.meshes.largestSurfaces), p.U32(w.meshes.largestVertexBlock);
        p.U32(w.meshes.largestIndexBlock);
        Chunk(sections, kSectionMeshes, p);
    }
    {
        ZmfBytes p;
        p.U32(l.tracks), p.U32(Size(w.tracks)), p.U32(kTrackHeadMin), p.U32(w.tracks.count);
        p.U32(kWrittenKeyBytes), p.U32(w.tracks.largest);
        Chunk(sections, kSectionTracks, p);
    }
    {
        ZmfBytes p;
        p.U32(l.entities), p.U32(Size(w.entities)), p.U32(kEntityFixedMin), p.U32(w.entities.count);
        p.U32(w.entities.largest);
        Chunk(sections, kSectionEntities, p);
    }
    {
        // One root: its table, its 4-byte root header and its entry list's chunk.
        ZmfBytes p;
        p.U32(28), p.U32(4), p.U32(28), p.U32(1);
        Chunk(sections, kSectionRoots, p);
        // The root header is written bare, outside a chunk, so the size in the roots chunk does
        // not cover it.
        sections.U32(0);
        ZmfBytes e;
        const auto bytes = static_cast<std::uint32_t>(w.entries.size());
        e.U32(l.entries), e.U32(bytes), e.U32(kWriterEntrySize), e.U32(bytes);
        Chunk(sections, kSectionRootEntries, e);
    }
    // This comes to 304 bytes: the whole header area of 360 less the 56 of the header and
    // directory chunks.
    const auto start = static_cast<std::uint32_t>(sections.Size());
    ZmfBytes file;
    {
        ZmfBytes h;
        h.U32(kWriterVersion), h.U32(0), h.U32(kWordSize);
        Chunk(file, kSectionHeader, h);
        ZmfBytes d;
        // Offsets here count from the end of the directory, not from the start of the file. With
        // 304 bytes of sections and 1000 of data, the end of data is 1304 and the data area starts
        // at 304.
        d.U32(0), d.U32(static_cast<std::uint32_t>(start + l.dataBytes)), d.U32(start), d.U32(0), d.U32(0), d.U32(0),
            d.U32(0);
        Chunk(file, kSectionDirectory, d);
    }
    file.out.insert(file.out.end(), sections.out.begin(), sections.out.end());
    // A plain return would copy the vector, as it is a member of a local and not a local itself.
    return std::move(file.out);
}

}  // namespace

// Copies the bit pattern unchanged, so 1.0f goes out as the bytes 00 00 80 3F.
void ZmfBytes::F32(float v) {
    std::uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    U32(bits);
}

IntrusiveList<ZmfWriter>& ZmfWriterList() {
    static IntrusiveList<ZmfWriter> list;
    return list;
}

ZmfWriter::ZmfWriter() { AppendListNode(ZmfWriterList(), writerLink, this); }

ZmfWriter::~ZmfWriter() {
    if (writerLink.owner != nullptr) UnlinkListNode(ZmfWriterList(), &writerLink, false);
}

// Each delete runs the destructor, which unlinks the writer; that moves the list's first node on
// and ends the loop. A writer still held by a unique_ptr would be deleted a second time by its
// holder.
void DeleteAllZmfWriters() {
    while (auto* first = ZmfWriterList().first) delete first->owner;
}

std::unique_ptr<ZmfWriter> CreateZmfWriter(const char* path, std::int32_t textureSets) {
    if (textureSets < 0 || textureSets > static_cast<std::int32_t>(surface::kMaxSets)) return nullptr;
    auto writer = std::make_unique<ZmfWriter>();
    writer->textureSets = static_cast<std::uint32_t>(textureSets);
    writer->file = std::make_unique<platform::files::PartFile>(path);
    // Returning here destroys the writer, which also takes it off the list its constructor put it
    // on.
    if (writer->file->fd() < 0) return nullptr;
    return writer;
}

bool AppendZmfRecord(ZmfWriterTable& table, const std::vector<std::uint8_t>& record, ZmfReference& reference) {
    if (table.bytes.size() + record.size() >= kEndOfDataLimit) return false;
    // For a third record of 68 bytes after 100 bytes of others, the reference is position 104,
    // length 68 and index 2, and the count becomes 3. When the limit is hit, neither the table nor
    // the reference changes.
    reference = {static_cast<std::uint32_t>(table.bytes.size() + 4), static_cast<std::uint32_t>(record.size()),
                 table.count++};
    table.bytes.insert(table.bytes.end(), record.begin(), record.end());
    return true;
}

std::uint8_t* AppendZmfRecordSpace(ZmfWriterTable& table, std::size_t size, ZmfReference& reference) {
    const std::size_t at = table.bytes.size();
    if (at + size >= kEndOfDataLimit) return nullptr;
    reference = {static_cast<std::uint32_t>(at + 4), static_cast<std::uint32_t>(size), table.count++};
    // The new bytes start as zero, so whatever the caller leaves unfilled is written as zero. The
    // returned pointer holds only until the next append to this table, which may move the storage.
    table.bytes.resize(at + size);
    return table.bytes.data() + at;
}

bool FlushZmfWriter(ZmfWriter& w) {
    // Sizes are fixed here, so the tables must not grow before the writes below are done.
    const Layout layout = LayOut(w);
    const std::vector<std::uint8_t> header = HeaderArea(w, layout);
    // The reader refuses an end of data at 2^31 or more (counted from the directory's end).
    if (header.size() - kWriterHeaderAndDirectoryBytes + layout.dataBytes >= kEndOfDataLimit) return false;
    platform::files::PartFile& f = *w.file;
    // The writes follow LayOut's order, and the first one that fails stops the rest.
    const bool written = f.Write(header.data(), header.size()) && f.Write(w.entries.data(), w.entries.size()) &&
                         f.Write(w.entities.bytes.data(), w.entities.bytes.size()) &&
                         f.Write(w.tracks.bytes.data(), w.tracks.bytes.size()) &&
                         f.Write(w.sprites.bytes.data(), w.sprites.bytes.size()) &&
                         f.Write(w.meshes.bytes.data(), w.meshes.bytes.size()) &&
                         f.Write(w.brushes.bytes.data(), w.brushes.bytes.size()) &&
                         f.Write(w.shaders.bytes.data(), w.shaders.bytes.size()) &&
                         f.Write(w.textures.bytes.data(), w.textures.bytes.size()) &&
                         f.Write(w.strings.bytes.data(), w.strings.bytes.size());
    return written && f.Place(true);
}

}  // namespace orv::models::zmf
