/*
 * Parses a tree of chunks, each a 4-byte id and a 4-byte payload size followed by the payload,
 * into a scene's lists of nodes, lights, materials and lightmaps. Load takes the whole file into
 * memory and hands it to LoadBytes, which reads the header twice and then the top-level sections.
 * One shared position moves through the bytes, while the record readers recurse on nested records
 * and append finished ones to the scene. A read that would pass its limit throws Refused, which
 * LoadBytes turns into empty lists and false.
 */
#include "plugins/tolvane/gls_reader.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <utility>

namespace orv::tolvane {
namespace {

// A refused file: thrown inside the reader only, caught by Load.
struct Refused {};

// Inside a record, apart from lightmap pixels, a field is read against the record's end, and the
// position stays right after the bytes taken instead of moving to the chunk's stated end. A byte
// field whose chunk says 4 bytes thus makes the next header start at the second payload byte. Both
// references must outlive the reader.
class GlsReader {
 public:
    GlsReader(const std::vector<std::uint8_t>& bytes, cGiles& scene) : bytes_(bytes), scene_(scene) {}

    // The header chunk from the start; the position after it.
    std::size_t Header() {
        // Starting over at byte 0 lets LoadBytes call this twice with the same result. The string
        // and float are read only to check that they fit.
        pos_ = 0;
        std::size_t end = 0;
        std::uint32_t id = 0;
        Chunk(bytes_.size(), &id, &end);
        std::string text;
        String(end, &text);
        Float(end);
        return end;
    }

    void TopLevel(std::size_t from) {
        pos_ = from;
        while (pos_ < bytes_.size()) {
            std::uint32_t id;
            std::size_t end;
            Chunk(bytes_.size(), &id, &end);
            switch (id) {
                case 0x1000:
                    Section(end, 0x1001, [&](std::size_t recordEnd) { Node(recordEnd, "Root Entity", 0, 1); });
                    break;
                case 0x5000:
                    Section(end, 0x5001, [&](std::size_t recordEnd) { Light(recordEnd, 1); });
                    break;
                case 0x6000:
                    Section(end, 0x6001, [&](std::size_t recordEnd) { Material(recordEnd, 1); });
                    break;
                case 0x7000:
                    Section(end, 0x7001, [&](std::size_t recordEnd) { Lightmap(recordEnd, 1); });
                    break;
                case 0x8000:
                    Settings(end);
                    break;
                case 0xF000: {
                    std::string text;
                    String(end, &text);
                    break;
                }
                default:
                    pos_ = end;
                    break;
            }
        }
    }

 private:
    // A chunk header inside [pos, limit): its id, and the end of its payload, which must lie inside
    // the limit too.
    void Chunk(std::size_t limit, std::uint32_t* id, std::size_t* end) {
        *id = Dword(limit);
        const std::uint32_t size = Dword(limit);
        // Dword has left the position at or before the limit, so the subtraction cannot wrap. With
        // 20 bytes left before the header, 12 is the largest size accepted.
        if (size > limit - pos_) throw Refused{};
        *end = pos_ + size;
    }
    // Comparing with what is left, instead of adding to the position, keeps a huge byte count from
    // overflowing. The position is tested first because the subtraction would wrap if it were past
    // the limit.
    void Need(std::size_t limit, std::size_t bytes) const {
        if (limit > bytes_.size() || pos_ > limit || bytes > limit - pos_) throw Refused{};
    }
    std::uint32_t Dword(std::size_t limit) {
        Need(limit, 4);
        std::uint32_t value;
        std::memcpy(&value, bytes_.data() + pos_, 4);
        pos_ += 4;
        return value;
    }
    float Float(std::size_t limit) {
        const std::uint32_t bits = Dword(limit);
        float value;
        std::memcpy(&value, &bits, 4);
        return value;
    }
    std::int16_t Short(std::size_t limit) {
        Need(limit, 2);
        std::int16_t value;
        std::memcpy(&value, bytes_.data() + pos_, 2);
        pos_ += 2;
        return value;
    }
    std::int16_t Count(std::size_t limit) {
        const std::int16_t value = Short(limit);
        // Counts are later multiplied into sizes, where a negative one would become a huge
        // unsigned value. The bytes FF FF, read as -1, are refused here.
        if (value < 0) throw Refused{};
        return value;
    }
    std::uint8_t Byte(std::size_t limit) {
        Need(limit, 1);
        return bytes_[pos_++];
    }
    // A zero-terminated string, which must end inside the limit.
    void String(std::size_t limit, std::string* text) {
        Need(limit, 1);
        const auto* start = bytes_.data() + pos_;
        const void* zero = std::memchr(start, 0, limit - pos_);
        if (zero == nullptr) throw Refused{};
        const auto length = static_cast<std::size_t>(static_cast<const std::uint8_t*>(zero) - start);
        text->assign(reinterpret_cast<const char*>(start), length);
        pos_ += length + 1;
    }
    void Floats(std::size_t limit, float* out, int count) {
        for (int i = 0; i < count; ++i) out[i] = Float(limit);
    }
    static void Deeper(int depth) {
        // Bounds the recursion so that deep nesting cannot use up the stack; a depth equal to
        // kMaxGlsDepth still passes.
        if (depth > kMaxGlsDepth) throw Refused{};
    }

    // A section's records of id `record`; other chunks are skipped.
    template <typename ReadRecord>
    void Section(std::size_t end, std::uint32_t record, ReadRecord read) {
        // The callback has to bring the position to the record's end, as the record readers do by
        // looping until they reach it; otherwise the next header would be read from inside the
        // record.
        while (pos_ < end) {
            std::uint32_t id;
            std::size_t recordEnd;
            Chunk(end, &id, &recordEnd);
            if (id == record)
                read(recordEnd);
            else
                pos_ = recordEnd;
        }
    }

    // A node: appended to the node list when its subtree has a model or it is marked, after its
    // children. Returns whether its subtree has a model.
    bool Node(std::size_t end, const std::string& parentName, std::int32_t parentIndex, int depth) {
        Deeper(depth);
        sLimbID node;
        node.parentName = parentName;
        node.parentIndex = parentIndex;
        bool modelBelow = false;
        while (pos_ < end) {
            std::uint32_t id;
            std::size_t chunkEnd;
            Chunk(end, &id, &chunkEnd);
            switch (id) {
                case 0x1002:
                    String(end, &node.name);
                    // Nodes that are later dropped use up an index too, so kept indices can have
                    // gaps. Children receive the name and index their parent has at that moment,
                    // so the name chunk has to come before them.
                    node.index = scene_.nodeCounter++;
                    break;
                case 0x1003:
                    Floats(end, node.position, 3);
                    break;
                case 0x1004:
                    Floats(end, node.rotation, 3);
                    node.rotation[1] = -node.rotation[1];
                    break;
                case 0x1005:
                    Floats(end, node.scale, 3);
                    break;
                case 0x1006:
                    String(end, &node.text1);
                    break;
                case 0x1007:
                    String(end, &node.text2);
                    break;
                case 0x1008:
                    node.flag = Byte(end);
                    break;
                case 0x1001:
                    // The call stands left of the || so that a child is still read after an
                    // earlier one had a model; the other order would skip the call and leave the
                    // position at the child's first byte.
                    modelBelow = Node(chunkEnd, node.name, node.index, depth + 1) || modelBelow;
                    break;
                case 0x2000:
                    node.models.push_back(Model(chunkEnd));
                    break;
                case 0x3000:
                case 0x4000:
                    node.marked = true;  // reading goes on with the bytes that follow the header
                    break;
                default:
                    pos_ = chunkEnd;
                    break;
            }
        }
        // Worked out before the move below, which takes the node's models away. A marked node
        // without a model is kept but still returns false, so its parent can be absent from the
        // list although parentIndex names it.
        const bool hasModel = modelBelow || !node.models.empty();
        if (hasModel || node.marked) scene_.nodes.push_back(std::move(node));
        return hasModel;
    }

    sGLSModel Model(std::size_t end) {
        sGLSModel model;
        while (pos_ < end) {
            std::uint32_t id;
            std::size_t chunkEnd;
            Chunk(end, &id, &chunkEnd);
            if (id >= 0x2001 && id <= 0x2006) {
                model.bytes[id - 0x2001] = Byte(end);
            } else if (id == 0x2100) {
                Section(chunkEnd, 0x2101, [&](std::size_t meshEnd) { model.meshes.push_back(Mesh(meshEnd)); });
            } else {
                pos_ = chunkEnd;
            }
        }
        return model;
    }

    // The flags decide a vertex's length: with 0x09 it is 12 bytes of position, 12 of normal and 8
    // of coords1, 32 in all. Parts the flags leave out stay zero from the initialiser.
    sGLSVertex Vertex(std::size_t end, std::uint32_t flags) {
        sGLSVertex v{};
        v.x = Float(end);
        v.y = Float(end);
        v.z = Float(end);
        if (flags & 0x01) Floats(end, v.normal, 3);
        if (flags & 0x02)
            for (std::uint8_t& c : v.colour) c = Byte(end);
        if (flags & 0x04)
            for (std::uint8_t& c : v.extra) c = Byte(end);
        if (flags & 0x08) {
            // The file's first float goes to slot 1 here, while coords2 keeps the file's order.
            v.coords1[1] = Float(end);
            v.coords1[0] = Float(end);
        }
        if (flags & 0x10) Floats(end, v.coords2, 2);
        return v;
    }

    // The vertex and triangle chunks use the counts and flags read so far, so those have to come
    // earlier in the record; a later count changes the number but not the list.
    sGLSMesh Mesh(std::size_t end) {
        sGLSMesh mesh;
        while (pos_ < end) {
            std::uint32_t id;
            std::size_t chunkEnd;
            Chunk(end, &id, &chunkEnd);
            switch (id) {
                case 0x2102:
                    mesh.vertexCount = Count(end);
                    break;
                case 0x2103:
                    mesh.triangleCount = Count(end);
                    break;
                case 0x2104:
                    mesh.vertexFlags = Dword(end);
                    break;
                case 0x2105:
                    mesh.value = Dword(end);
                    break;
                case 0x2106:
                    // At least 12 bytes each: a count the record cannot hold is refused before
                    // anything is allocated.
                    Need(end, std::size_t{12} * mesh.vertexCount);
                    mesh.vertices.clear();
                    for (int i = 0; i < mesh.vertexCount; ++i) mesh.vertices.push_back(Vertex(end, mesh.vertexFlags));
                    break;
                case 0x2107:
                    // Three 2-byte indices per triangle: 2 triangles need 12 bytes and give 6
                    // indices.
                    Need(end, std::size_t{6} * mesh.triangleCount);
                    mesh.triangles.assign(std::size_t{3} * mesh.triangleCount, 0);
                    for (std::int16_t& index : mesh.triangles) index = Short(end);
                    break;
                default:
                    pos_ = chunkEnd;
                    break;
            }
        }
        return mesh;
    }

    // A nested record finishes first, so it is appended ahead of the one that holds it. Materials
    // and lights behave the same way, and unlike the nodes these lists are not reversed at the
    // end.
    void Lightmap(std::size_t end, int depth) {
        Deeper(depth);
        sGLSLightmap map;
        while (pos_ < end) {
            std::uint32_t id;
            std::size_t chunkEnd;
            Chunk(end, &id, &chunkEnd);
            switch (id) {
                case 0x7002:
                    String(end, &map.name);
                    break;
                case 0x7003:
                    String(end, &map.file);
                    break;
                case 0x7004:
                    map.width = Count(end);
                    break;
                case 0x7005:
                    map.height = Count(end);
                    break;
                case 0x7006:
                    map.byte6 = Byte(end);
                    break;
                case 0x7007:
                    map.byte7 = Byte(end);
                    break;
                case 0x7008:
                    map.value8 = Float(end);
                    break;
                case 0x7009:
                    map.byte9 = Byte(end);
                    break;
                case 0x700A: {
                    // Three bytes a pixel, from the width and height read before this chunk: 4 by
                    // 2 takes 24 bytes. Two counts of at most 32767 give no more than 3221028867,
                    // which fits in 32 unsigned bits. The check has to precede the copy, whose
                    // iterators would otherwise run past the data.
                    const std::size_t bytes = std::size_t{3} * map.width * map.height;
                    Need(chunkEnd, bytes);
                    map.pixels.assign(bytes_.begin() + static_cast<std::ptrdiff_t>(pos_),
                                      bytes_.begin() + static_cast<std::ptrdiff_t>(pos_ + bytes));
                    pos_ = chunkEnd;  // reading goes on past the chunk's whole size
                    break;
                }
                case 0x7001:
                    Lightmap(chunkEnd, depth + 1);
                    break;
                default:
                    pos_ = chunkEnd;
                    break;
            }
        }
        scene_.lightmaps.push_back(std::move(map));
    }

    // The id's offset picks the slot: 0x6005 goes to values[2] and 0x6009 to words[1]. The range
    // tests keep the index to 0 to 4 and 0 to 1.
    void Material(std::size_t end, int depth) {
        Deeper(depth);
        sGLSMaterial material;
        while (pos_ < end) {
            std::uint32_t id;
            std::size_t chunkEnd;
            Chunk(end, &id, &chunkEnd);
            if (id == 0x6002)
                String(end, &material.name);
            else if (id >= 0x6003 && id <= 0x6007)
                material.values[id - 0x6003] = Float(end);
            else if (id == 0x6008 || id == 0x6009)
                material.words[id - 0x6008] = Dword(end);
            else if (id == 0x600A)
                material.flag = Byte(end);
            else if (id == 0x6001)
                Material(chunkEnd, depth + 1);
            else
                pos_ = chunkEnd;
        }
        scene_.materials.push_back(std::move(material));
    }

    void Light(std::size_t end, int depth) {
        Deeper(depth);
        sGLSLight light;
        while (pos_ < end) {
            std::uint32_t id;
            std::size_t chunkEnd;
            Chunk(end, &id, &chunkEnd);
            if (id == 0x5002) {
                String(end, &light.name);
            } else if (id >= 0x5003 && id <= 0x5008) {
                light.values[id - 0x5003] = Float(end);
            } else if (id == 0x5009 || id == 0x500A) {
                light.words[id - 0x5009] = Dword(end);
            } else if (id == 0x500B) {
                light.byteB = Byte(end);
            } else if (id == 0x500C) {
                light.shortC = Short(end);
            } else if (id >= 0x500D && id <= 0x5011) {
                light.bytes[id - 0x500D] = Byte(end);
            } else if (id == 0x5012) {
                // One chunk holds two fields, 3 bytes in all, with the byte first.
                light.lastByte = Byte(end);
                light.lastShort = Short(end);
            } else if (id == 0x5001) {
                Light(chunkEnd, depth + 1);
            } else {
                pos_ = chunkEnd;
            }
        }
        scene_.lights.push_back(std::move(light));
    }

    // Read and not kept.
    void Settings(std::size_t end) {
        // Fields are still taken by width, 1 or 4 bytes, because the next header is looked for
        // right after them; skipping by the stated size would land elsewhere whenever the two
        // differ.
        while (pos_ < end) {
            std::uint32_t id;
            std::size_t chunkEnd;
            Chunk(end, &id, &chunkEnd);
            const bool byte = (id >= 0x8001 && id <= 0x8003) || (id >= 0x8006 && id <= 0x800B) || id == 0x800F ||
                              (id >= 0x8014 && id <= 0x8016);
            const bool word = id == 0x8004 || id == 0x8005 || id == 0x800C || id == 0x800E ||
                              (id >= 0x8010 && id <= 0x8013) || id == 0x800D;
            if (byte)
                Byte(end);
            else if (word)
                Dword(end);
            else
                pos_ = chunkEnd;
        }
    }

    const std::vector<std::uint8_t>& bytes_;
    cGiles& scene_;
    std::size_t pos_ = 0;
};

}  // namespace

bool cGiles::Load(const char* path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return LoadBytes(std::move(bytes));
}

bool cGiles::LoadBytes(std::vector<std::uint8_t> bytes, const char* logPath) {
    // The log is optional: when it cannot be opened the pointer is null and loading goes on.
    std::FILE* log = std::fopen(logPath, "w");
    auto write = [&](const char* text) {
        if (log != nullptr) std::fputs(text, log);
    };
    bool ok = true;
    try {
        GlsReader reader(bytes, *this);
        // This first pass comes before anything is logged or added to the scene, so a refused
        // header leaves the log empty.
        reader.Header();
        write("Reading Structure...\n");
        if (log != nullptr) std::fflush(log);
        const std::size_t after = reader.Header();
        if (log != nullptr) std::fprintf(log, "file size: %d\n", static_cast<int>(bytes.size()));
        write("Reading Data...\n");
        if (log != nullptr) std::fflush(log);
        reader.TopLevel(after);
        write("Done.\n");
    } catch (const Refused&) {
        ok = false;
    }
    if (log != nullptr) std::fclose(log);
    if (!ok) {
        // Records read before the refusal are already in the lists, so all four are emptied, along
        // with entries from before this call.
        nodes.clear();
        lights.clear();
        materials.clear();
        lightmaps.clear();
        return false;
    }
    // Children were appended before their parents, and reversing puts parents first. A node A with
    // children B and C, all kept, is stored as B, C, A and becomes A, C, B, so siblings change
    // order too.
    std::vector<sLimbID> reversed(std::make_move_iterator(nodes.rbegin()), std::make_move_iterator(nodes.rend()));
    nodes = std::move(reversed);
    return true;
}

}  // namespace orv::tolvane
