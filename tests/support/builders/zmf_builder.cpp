/*
 * Builds a ZMF model file in memory, record by record, and can write the bytes to disk. Each
 * adding method serialises one record into a byte buffer, appends it to the table for its kind and
 * returns a reference with position, length and index. Later records embed those references, so a
 * name goes in before its texture, a texture before its brush, and bones before the mesh they
 * move. The final build step lays the tables one after another in a data area and puts in front
 * the chunks that give their offsets, sizes and maxima. The sample model at the end follows this
 * order from start to finish.
 */
#include "tests/support/builders/zmf_builder.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace orv::test {
namespace {

// A growing buffer that writes numbers low byte first by shifting, so the output does not depend
// on the host's byte order.
class Bytes {
 public:
    void U32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void I32(std::int32_t v) { U32(static_cast<std::uint32_t>(v)); }
    // Copies the bit pattern through memcpy, which avoids aliasing trouble, and then writes it
    // like any 32-bit word.
    void F32(float v) {
        std::uint32_t bits;
        std::memcpy(&bits, &v, 4);
        U32(bits);
    }
    void U16(std::uint16_t v) {
        out.push_back(static_cast<std::uint8_t>(v));
        out.push_back(static_cast<std::uint8_t>(v >> 8));
    }
    void U8(std::uint8_t v) { out.push_back(v); }
    void Ref(const ZmfRef& r) {
        U32(r.position);
        U32(r.length);
        U32(r.index);
    }
    void Floats(const float* v, int n) {
        for (int i = 0; i < n; ++i) F32(v[i]);
    }
    // Pads with zeros, or cuts, to `size` bytes from `from`.
    void Fit(std::size_t from, std::size_t size) { out.resize(from + size, 0); }
    void Append(const std::vector<std::uint8_t>& more) { out.insert(out.end(), more.begin(), more.end()); }
    std::size_t Size() const { return out.size(); }

    std::vector<std::uint8_t> out;
};

// The vertex size that the format bits imply: 12 bytes of position, the optional fields, then 4
// bytes per texture coordinate component. With format 2 and one set of two components that is 12 +
// 12 + 8 = 32. The sizes here must stay in step with what WriteVertex emits.
std::uint32_t FieldBytes(const ZmfSurface& s) {
    std::uint32_t bytes = 12;
    if (s.format & 1) bytes += 16;
    if (s.format & 2) bytes += 12;
    if (s.format & 4) bytes += 4;
    if (s.format & 8) bytes += 4;
    return bytes + 4u * s.sets * s.components;
}

// Writes the fields in a fixed order, leaving out those whose format bit is clear. The texture
// coordinates come last.
void WriteVertex(Bytes& b, const ZmfSurface& s, const ZmfVertex& v) {
    const std::size_t from = b.Size();
    b.Floats(v.position, 3);
    if (s.format & 1) {
        b.Floats(v.weights, 3);
        for (const std::uint8_t bone : v.bones) b.U8(bone);
    }
    if (s.format & 2) b.Floats(v.normal, 3);
    if (s.format & 4) b.U32(v.diffuse);
    if (s.format & 8) b.U32(v.specular);
    // Sets and components past what a vertex holds (a refused file's) are written as zeros.
    for (int set = 0; set < s.sets; ++set)
        for (int c = 0; c < s.components; ++c) b.F32(set < 8 && c < 4 ? v.uv[set][c] : 0.0f);
    // A stride set by the caller wins over the computed size: a larger one pads each vertex with
    // zeros, a smaller one cuts off its last fields.
    b.Fit(from, s.stride != 0 ? s.stride : FieldBytes(s));
}

// The size word counts the payload alone, not the 8 bytes of id and size before it.
void Chunk(Bytes& b, std::uint32_t id, const std::vector<std::uint8_t>& payload) {
    b.U32(id);
    b.U32(static_cast<std::uint32_t>(payload.size()));
    b.Append(payload);
}

}  // namespace

// The position is the record's offset in its own table plus 4, so the first record has position 4
// and index 0. If that record is 20 bytes long, the next gets position 24 and index 1. The
// reference has to be made before the insert, while the table's size is still the record's start.
ZmfRef ZmfBuilder::Append(Table& table, const std::vector<std::uint8_t>& record) {
    ZmfRef ref{static_cast<std::uint32_t>(table.bytes.size() + 4), static_cast<std::uint32_t>(record.size()),
               table.count++};
    table.bytes.insert(table.bytes.end(), record.begin(), record.end());
    return ref;
}

// The inner length counts the closing zero, and the outer one adds the 4 bytes of the inner length
// word. "hip" gives the words 8 and 4 and then 4 bytes, a record of 12 bytes. The largest length
// kept for the string section also includes the zero.
ZmfRef ZmfBuilder::AddString(const std::string& text) {
    Bytes b;
    const auto n = static_cast<std::uint32_t>(text.size() + 1);
    b.U32(n + 4);
    b.U32(n);
    for (const char c : text) b.U8(static_cast<std::uint8_t>(c));
    b.U8(0);
    strings_.largest = std::max(strings_.largest, n);
    return Append(strings_, b.out);
}

// The record is made exactly textureSize bytes long, the same size Build announces in section 4,
// so changing that member changes both together.
ZmfRef ZmfBuilder::AddTexture(const ZmfTexture& t) {
    Bytes b;
    b.Ref(t.name);
    b.U32(t.mask);
    b.I32(t.blend);
    b.I32(t.loadFlags);
    b.U32(t.flags);
    b.I32(t.coordinateSet);
    b.Floats(t.position, 2);
    // Three zero words hold the place between position and rotation; without them rotation and
    // scale would move to earlier offsets.
    b.U32(0);
    b.U32(0);
    b.U32(0);
    b.F32(t.rotation);
    b.Floats(t.scale, 2);
    b.U32(0);
    b.Fit(0, textureSize);
    return Append(textures_, b.out);
}

ZmfRef ZmfBuilder::AddShader(ZmfRef name, std::uint32_t flags) {
    Bytes b;
    b.Ref(name);
    b.U32(flags);
    b.Fit(0, shaderSize);
    return Append(shaders_, b.out);
}

// The shader reference comes last, after the states, fog and culling, so a brushSize below the
// full length cuts it first.
ZmfRef ZmfBuilder::AddBrush(const ZmfBrush& br) {
    Bytes b;
    for (const ZmfRef& layer : br.layers) b.Ref(layer);
    b.Floats(br.colours, 17);
    b.U32(br.flags);
    b.I32(br.blend);
    for (const std::int32_t v : br.states) b.I32(v);
    b.Floats(br.fog, 3);
    b.I32(br.culling);
    b.Ref(br.shader);
    b.Fit(0, brushSize);
    return Append(brushes_, b.out);
}

ZmfRef ZmfBuilder::AddSprite(const ZmfSprite& s) {
    Bytes b;
    b.Ref(s.brush);
    b.U32(s.viewMode);
    b.Floats(s.scale, 2);
    b.F32(s.rotation);
    b.Fit(0, spriteSize);
    return Append(sprites_, b.out);
}

// Vertex data, indices and surface records grow in three separate buffers, because the file wants
// the header, then all surface records, then all vertex blocks, then all index data. The header's
// sizes are known only when the last surface is done.
ZmfRef ZmfBuilder::AddMesh(const ZmfMesh& mesh) {
    Bytes block;
    Bytes index;
    Bytes records;
    for (const ZmfSurface& s : mesh.surfaces) {
        const std::size_t blockFrom = block.Size();
        const std::size_t indexFrom = index.Size();
        for (const ZmfVertex& v : s.vertices) WriteVertex(block, s, v);
        const auto count = static_cast<std::uint32_t>(s.vertices.size());
        if (s.maskWord != 0) {
            // One bit per vertex, lowest bit first, set for the first maskWord vertices. Four
            // vertices with maskWord 4 give the single word 0xF. The count / 32 + 1 rule adds a
            // whole extra word at exact multiples: 32 vertices take two words.
            std::vector<std::uint32_t> words(count / 32 + 1, 0);
            for (std::uint32_t v = 0; v < std::min(count, s.maskWord); ++v) words[v / 32] |= 1u << (v % 32);
            for (const std::uint32_t w : words) block.U32(w);
        }
        // Each bone takes 80 bytes: the slot padded to 4, a 12-byte reference and 16 floats. Bones
        // follow the vertices and the optional mask inside the same surface's block, so they count
        // towards its size.
        for (const ZmfBone& bone : s.bones) {
            block.U8(bone.slot);
            block.U8(0);
            block.U8(0);
            block.U8(0);
            block.Ref(bone.entity);
            block.Floats(bone.offset, 16);
        }
        for (const std::uint16_t i : s.indices) index.U16(i);
        // A surface record holds block sizes but no offsets, so the blocks must lie back to back
        // in the same order as the records.
        const auto blockBytes = static_cast<std::uint32_t>(block.Size() - blockFrom);
        const auto indexBytes = static_cast<std::uint32_t>(index.Size() - indexFrom);
        float box[6] = {0, 0, 0, 0, 0, 0};
        std::uint32_t holders[6] = {0, 0, 0, 0, 0, 0};
        if (s.ownBox) {
            std::copy(s.box, s.box + 6, box);
            std::copy(s.holders, s.holders + 6, holders);
        } else if (!s.vertices.empty()) {
            // Minima go in the first three places and maxima in the last three, with the index of
            // the vertex that holds each. Strict comparisons let the earliest vertex keep a tie.
            // For the sample's first quad the holders come out as 0, 0, 0, 1, 2, 0. A surface
            // without vertices keeps zeros throughout.
            for (int a = 0; a < 3; ++a) box[a] = box[3 + a] = s.vertices[0].position[a];
            for (std::uint32_t v = 1; v < count; ++v) {
                for (int a = 0; a < 3; ++a) {
                    const float p = s.vertices[v].position[a];
                    if (p < box[a]) box[a] = p, holders[a] = v;
                    if (p > box[3 + a]) box[3 + a] = p, holders[3 + a] = v;
                }
            }
        }
        const std::size_t from = records.Size();
        records.U32(s.flags);
        records.Ref(s.brush);
        records.U32(s.format);
        records.U8(s.sets);
        records.U8(s.components);
        records.U16(0);
        records.U32(s.stride != 0 ? s.stride : FieldBytes(s));
        records.U32(count);
        records.U32(s.alphaVertices);
        // Counts whole triangles. Indices left over after the last full three are still written
        // and still counted in the index block's size.
        records.U32(static_cast<std::uint32_t>(s.indices.size() / 3));
        records.Floats(box, 6);
        for (const std::uint32_t h : holders) records.U32(h);
        records.U8(static_cast<std::uint8_t>(s.bones.size()));
        records.U8(0);
        records.U16(0);
        records.U32(s.maskWord);
        records.U32(blockBytes);
        records.U32(indexBytes);
        records.Fit(from, surfaceSize);
        // These maxima cover the surfaces of all meshes added so far, and Build reports them in
        // section 6.
        meshes_.largestVertexBlock = std::max(meshes_.largestVertexBlock, blockBytes);
        meshes_.largestIndexBlock = std::max(meshes_.largestIndexBlock, indexBytes);
    }
    Bytes b;
    b.U32(mesh.flags);
    b.U32(static_cast<std::uint32_t>(mesh.surfaces.size()));
    b.U32(static_cast<std::uint32_t>(block.Size()));
    b.U32(static_cast<std::uint32_t>(index.Size()));
    // The mesh's own box is written as the caller gave it and is not worked out from the surfaces.
    b.Floats(mesh.box, 6);
    b.Fit(0, meshHeaderSize);
    b.Append(records.out);
    b.Append(block.out);
    b.Append(index.out);
    meshes_.largestSurfaces = std::max(meshes_.largestSurfaces, static_cast<std::uint32_t>(mesh.surfaces.size()));
    return Append(meshes_, b.out);
}

// The length is independent of the keys: nothing compares it with the last key's frame. Each key
// is fitted to keySize separately, so padding falls between keys. The maximum kept here is a
// number of keys, not of bytes.
ZmfRef ZmfBuilder::AddTrack(std::uint32_t length, const std::vector<ZmfKey>& keys) {
    Bytes b;
    b.U32(length);
    b.U32(static_cast<std::uint32_t>(keys.size()));
    b.Fit(0, trackHeadSize);
    for (const ZmfKey& k : keys) {
        const std::size_t from = b.Size();
        b.U32(k.frame);
        b.Floats(k.position, 3);
        b.Floats(k.rotation, 3);
        b.Floats(k.scale, 3);
        b.Fit(from, keySize);
    }
    tracks_.largest = std::max(tracks_.largest, static_cast<std::uint32_t>(keys.size()));
    return Append(tracks_, b.out);
}

// An entity is a fixed part, then its track references, then a tail chosen by kind: geometry for
// 2, camera values for 4, light values for 5. Other kinds end after the tracks.
ZmfRef ZmfBuilder::AddEntity(const ZmfEntity& e) {
    Bytes b;
    b.U32(e.kind);
    b.U32(e.flags);
    b.Ref(e.name);
    b.Floats(e.position, 3);
    b.Floats(e.rotation, 3);
    b.Floats(e.scale, 3);
    b.Floats(e.orbitAxis, 3);
    b.Floats(e.orbitCentre, 3);
    b.I32(e.order);
    b.I32(e.zGroup);
    b.F32(e.customTime);
    b.Floats(e.childrenBox, 6);
    b.U32(e.animFlags);
    b.U32(static_cast<std::uint32_t>(e.tracks.size()));
    b.F32(e.animSpeed);
    b.I32(e.tweenFrames);
    b.U32(e.playMode);
    b.Fit(0, entityFixedSize);
    for (const ZmfRef& t : e.tracks) {
        const std::size_t from = b.Size();
        b.Ref(t);
        b.Fit(from, recordSizes[4]);
    }
    if (e.kind == 2) {
        const std::size_t from = b.Size();
        b.Ref(e.geometry);
        // Flag 0x20 selects which entry of recordSizes sets the length of the geometry reference.
        // Build writes the same array out as section 2, so file and announcement agree.
        b.Fit(from, recordSizes[(e.flags & 0x20) ? 9 : 5]);
    } else if (e.kind == 5) {
        b.U32(e.lightFlags);
        for (const std::uint32_t w : e.lightWords) b.U32(w);
        b.F32(e.lightRange);
    } else if (e.kind == 4) {
        // Both counts stand ahead of the camera values, while the references they count come after
        // the fog, first list before second.
        b.U32(static_cast<std::uint32_t>(e.firstShaders.size()));
        b.U32(static_cast<std::uint32_t>(e.secondShaders.size()));
        b.U32(e.projection);
        b.Floats(e.cameraValues, 4);
        b.U32(e.fogMode);
        b.U32(e.fogColour);
        b.Floats(e.fog, 3);
        for (const ZmfRef& s : e.firstShaders) b.Ref(s);
        for (const ZmfRef& s : e.secondShaders) b.Ref(s);
    }
    // Here the maximum is the size of the whole record in bytes, with tracks and tail included.
    entities_.largest = std::max(entities_.largest, static_cast<std::uint32_t>(b.Size()));
    return Append(entities_, b.out);
}

// Entries return no reference and keep no count; they stand in the file in the order of these
// calls.
void ZmfBuilder::AddEntry(ZmfRef entity, std::uint32_t parentField) {
    Bytes b;
    b.Ref(entity);
    b.U32(parentField);
    b.Fit(0, entrySize);
    entries_.insert(entries_.end(), b.out.begin(), b.out.end());
}

std::vector<std::uint8_t> ZmfBuilder::Build() const {
    // Data area: entries, entities, tracks, sprites, meshes, brushes, shaders, textures, strings.
    std::uint32_t offset = 0;
    // Hands out consecutive offsets measured from the start of the data area: if the entries take
    // 64 bytes, the entities start at 64. The order of the calls below must match the order in
    // which the tables are appended to the file at the end.
    const auto place = [&offset](const std::vector<std::uint8_t>& bytes) {
        const std::uint32_t at = offset;
        offset += static_cast<std::uint32_t>(bytes.size());
        return at;
    };
    const std::uint32_t entriesAt = place(entries_);
    const std::uint32_t entitiesAt = place(entities_.bytes);
    const std::uint32_t tracksAt = place(tracks_.bytes);
    const std::uint32_t spritesAt = place(sprites_.bytes);
    const std::uint32_t meshesAt = place(meshes_.bytes);
    const std::uint32_t brushesAt = place(brushes_.bytes);
    const std::uint32_t shadersAt = place(shaders_.bytes);
    const std::uint32_t texturesAt = place(textures_.bytes);
    const std::uint32_t stringsAt = place(strings_.bytes);
    const std::uint32_t dataBytes = offset;

    const auto size = [](const Table& t) { return static_cast<std::uint32_t>(t.bytes.size()); };
    Bytes sections;
    // The order list decides which sections appear and where. A number left out gives no chunk,
    // and a repeated one gives two.
    for (const std::uint32_t section : sectionOrder) {
        Bytes p;
        switch (section) {
            case 2:
                for (const std::uint32_t s : recordSizes) p.U32(s);
                break;
            case 3:
                p.U32(stringsAt), p.U32(size(strings_)), p.U32(strings_.largest), p.U32(strings_.count);
                break;
            case 4:
                p.U32(texturesAt), p.U32(size(textures_)), p.U32(textureSize);
                break;
            case 14:
                p.U32(shadersAt), p.U32(size(shaders_)), p.U32(shaderSize);
                break;
            case 5:
                p.U32(brushesAt), p.U32(size(brushes_)), p.U32(brushSize);
                break;
            case 13:
                p.U32(spritesAt), p.U32(size(sprites_)), p.U32(spriteSize);
                break;
            case 6:
                p.U32(meshesAt), p.U32(size(meshes_)), p.U32(meshHeaderSize), p.U32(meshes_.count);
                p.U32(surfaceSize), p.U32(meshes_.largestSurfaces), p.U32(meshes_.largestVertexBlock);
                p.U32(meshes_.largestIndexBlock);
                break;
            case 7:
                p.U32(tracksAt), p.U32(size(tracks_)), p.U32(trackHeadSize), p.U32(tracks_.count), p.U32(keySize);
                p.U32(tracks_.largest);
                break;
            case 8:
                p.U32(entitiesAt), p.U32(size(entities_)), p.U32(entityFixedSize), p.U32(entities_.count);
                p.U32(entities_.largest);
                break;
            default:
                // Moves on to the next section number, so an unknown one writes nothing, not even
                // an empty chunk.
                continue;
        }
        Chunk(sections, 164000 + section, p.out);
    }
    for (const auto& [id, payload] : extraChunks) Chunk(sections, id, payload);
    Bytes roots;
    {
        Bytes p;
        p.U32(28), p.U32(4), p.U32(28), p.U32(1);
        Chunk(roots, 164009, p.out);
        // This zero word lies between the two chunks and belongs to neither payload, yet it counts
        // towards the start of the data area.
        roots.U32(0);
        Bytes e;
        const auto bytes = static_cast<std::uint32_t>(entries_.size());
        e.U32(entriesAt), e.U32(bytes), e.U32(entrySize), e.U32(bytes);
        Chunk(roots, 164012, e.out);
    }
    for (const auto& [id, payload] : chunksAfterRoots) Chunk(roots, id, payload);
    // Has to be taken after the extra chunks are in, since they push the data area back. It does
    // not include the header and directory chunks, which take 20 and 36 bytes, so the data begins
    // at byte 56 + start of the file.
    const auto start = static_cast<std::uint32_t>(sections.Size() + roots.Size());

    Bytes file;
    {
        Bytes h;
        h.U32(version), h.U32(headerFlags), h.U32(wordSize);
        Chunk(file, 164000, h.out);
        Bytes d;
        d.U32(directoryFlags), d.U32(start + dataBytes), d.U32(start), d.U32(0), d.U32(0), d.U32(0), d.U32(0);
        Chunk(file, 164001, d.out);
    }
    file.Append(sections.out);
    file.Append(roots.out);
    // From here on the order is that of the offsets handed out above; swapping two tables would
    // make every offset of the moved ones wrong unless their sizes were zero.
    file.Append(entries_);
    file.Append(entities_.bytes);
    file.Append(tracks_.bytes);
    file.Append(sprites_.bytes);
    file.Append(meshes_.bytes);
    file.Append(brushes_.bytes);
    file.Append(shaders_.bytes);
    file.Append(textures_.bytes);
    file.Append(strings_.bytes);
    // Trailing bytes stay outside the data size given in the directory.
    file.Append(tail);
    return file.out;
}

bool WriteZmfFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    // An empty vector counts as success and leaves an empty file, without passing its possibly
    // null data pointer to fwrite.
    const bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // The close comes first in the condition so that it also happens after a short write. Its
    // result matters because buffered bytes may fail to reach the disk only then.
    return std::fclose(f) == 0 && ok;
}

// A small model that uses most record kinds: two skinned quads under a body, a chain of two bones
// with a shared track, a marker and a light. The builder is returned unbuilt, so a caller can
// still change or add to it before calling Build.
ZmfBuilder SampleZmfModel(const std::string& textureName) {
    ZmfBuilder b;
    const ZmfRef skinName = b.AddString(textureName);
    ZmfTexture texture;
    texture.name = skinName;
    const ZmfRef tex = b.AddTexture(texture);
    ZmfBrush brush;
    brush.layers[0] = tex;
    brush.colours[0] = 0.5f;  // red half
    const ZmfRef brushRef = b.AddBrush(brush);

    // Two bones with a track, written ahead of the mesh as top-level entries.
    const ZmfRef track =
        b.AddTrack(10, {ZmfKey{0, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}}, ZmfKey{10, {0, 2, 0}, {0, 90, 0}, {1, 1, 1}}});
    ZmfEntity bone;
    bone.kind = 3;
    bone.name = b.AddString("hip");
    bone.tracks = {track};
    const ZmfRef hip = b.AddEntity(bone);
    // The same object is changed and added again, so the knee shares the hip's kind and track and
    // differs in name and y position.
    bone.name = b.AddString("knee");
    bone.position[1] = 1;
    const ZmfRef knee = b.AddEntity(bone);

    ZmfMesh mesh;
    for (int s = 0; s < 2; ++s) {
        ZmfSurface surface;
        surface.brush = brushRef;
        for (int v = 0; v < 4; ++v) {
            ZmfVertex vertex;
            // The low bit of v picks left or right and the next bit bottom or top, so the corners
            // run (-1,-1), (1,-1), (-1,1), (1,1). The second surface sits one unit higher, from y
            // 0 to 2, and follows bone slot 2 instead of 1.
            vertex.position[0] = (v & 1) ? 1.0f : -1.0f;
            vertex.position[1] = (v & 2) ? 1.0f + s : -1.0f + s;
            vertex.normal[2] = -1;
            vertex.weights[0] = 1;
            vertex.bones[0] = static_cast<std::uint8_t>(1 + s);
            vertex.uv[0][0] = (v & 1) ? 1.0f : 0.0f;
            vertex.uv[0][1] = (v & 2) ? 0.0f : 1.0f;
            surface.vertices.push_back(vertex);
        }
        // Both triangles turn the same way, clockwise with x to the right and y up, and share the
        // edge between corners 1 and 2.
        surface.indices = {0, 2, 1, 1, 2, 3};
        // The slots 1 and 2 match the numbers stored in the vertices. The knee's matrix moves by
        // -1 in y, the opposite of the position given to that bone above.
        surface.bones = {ZmfBone{1, hip, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
                         ZmfBone{2, knee, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -1, 0, 1}}};
        surface.maskWord = 4;
        mesh.surfaces.push_back(surface);
    }
    ZmfEntity body;
    body.kind = 2;
    body.name = b.AddString("body");
    // The mesh can be added only after hip and knee exist, because its bone records hold their
    // references.
    body.geometry = b.AddMesh(mesh);
    const ZmfRef bodyRef = b.AddEntity(body);
    ZmfEntity pivot;
    pivot.name = b.AddString("marker");
    pivot.position[2] = 3;
    const ZmfRef marker = b.AddEntity(pivot);
    ZmfEntity light;
    light.kind = 5;
    light.lightFlags = 2;
    light.lightWords[0] = 1;  // point light
    const ZmfRef lamp = b.AddEntity(light);

    // Hip and knee are entered twice, first on their own ahead of the body and then under their
    // parents. Both entries point at the same entity record, so the entity table holds each bone
    // once.
    b.AddEntry(hip);
    b.AddEntry(knee);
    b.AddEntry(bodyRef);
    b.AddEntryUnder(hip, bodyRef);
    b.AddEntryUnder(knee, hip);
    b.AddEntryUnder(marker, bodyRef);
    b.AddEntryUnder(lamp, bodyRef);
    return b;
}

}  // namespace orv::test
