/*
 * Reads a B3D stream into the records of a B3dLoad in one forward pass. File checks the outer
 * chunk, then Children and Dispatch work through the nested ones, recursing through the handlers
 * of chunks that can hold others. Each Chunk counts the bytes its handler may still take, while
 * the stream position is shared by all of them, so the two must move together. Handlers for the
 * contents of a node write to current_, which Node sets before it descends and puts back
 * afterwards. A false from any handler ends the whole parse.
 */
#include "models/b3d/b3d_chunks.h"

#include <cstring>

#include "models/b3d/b3d_rotation.h"
#include "models/common/model_limits.h"
#include "scene/tracks/anim_track.h"

namespace orv::models::b3d {
namespace {

// Chunks inside chunks: the node levels the hierarchy limit allows, with room for the chunks that
// sit between and below them (BB3D, MESH, and a few levels of anything else).
constexpr std::uint32_t kMaxChunkDepth = 2 * kMaxModelHierarchyDepth + 8;

// The bytes of one chunk not yet consumed. A child's whole length comes off the parent's count
// before the child is read, so a handler only ever charges its own counter.
struct Chunk {
    std::uint64_t left = 0;
};

// One component of a key set on its scratch track, the key made when the frame has none; frames
// outside the track set nothing. The end key follows the last key.
void SetScratchKey(scene::AnimTrack& track, std::int32_t frame, int part, const render::Vector3& v) {
    // The cast turns a negative frame into a huge one, so this single test refuses both ends: -1
    // becomes 0xFFFFFFFF.
    if (static_cast<std::uint32_t>(frame) > track.length) return;
    // A second key on the same frame reuses the first one's record, so the later value wins.
    scene::KeyFrame* key = scene::KeyAt(track, frame);
    if (key == nullptr) key = scene::CreateKeyFrame(&track, frame);
    if (key == nullptr) return;
    if (part == 0) key->pose.position = v;
    if (part == 1) key->pose.scale = v;
    if (part == 2) key->pose.rotation = scene::NormaliseKeyRotation({v.x, v.y, v.z});
    if (key == track.lastKey) track.endKey->pose = key->pose;
}

// Copied with memcpy because the bytes in a file buffer need not be aligned for a float. The byte
// order is taken as it stands, so the host must be little-endian like the file.
float LeF32(const std::uint8_t* p) {
    float f;
    std::memcpy(&f, p, 4);
    return f;
}
std::int32_t LeI32(const std::uint8_t* p) {
    std::int32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

class Parser {
 public:
    Parser(B3dStream& stream, B3dLoad& load) : s_(stream), load_(load) {}

    bool File() {
        std::uint8_t head[8];
        // The head of a chunk is a four-byte tag followed by a four-byte length that does not
        // count the head itself.
        if (!s_.Read(head, 8) || UpperTag(head) != B3dTag("BB3D")) return false;
        const std::int32_t length = LeI32(head + 4);
        if (length < 0 || static_cast<std::uint64_t>(length) > s_.Left()) return false;
        Chunk bb3d{static_cast<std::uint64_t>(length)};
        std::int32_t version = 0;
        // Integer division: 99 / 100 is 0 and passes, 100 / 100 is 1 and is refused.
        if (!I32(bb3d, version) || version / 100 >= 1) return false;
        return Children(bb3d);
    }

 private:
    // Takes n bytes out of the chunk and the stream together. The test comes before the read, so a
    // field can't run on into the next chunk.
    bool Field(Chunk& c, void* out, std::uint64_t n) {
        if (n > c.left) return false;
        c.left -= n;
        return s_.Read(out, n);
    }
    bool I32(Chunk& c, std::int32_t& v) { return Field(c, &v, 4); }
    bool F32s(Chunk& c, float* v, int n) { return Field(c, v, 4 * std::uint64_t(n)); }
    // The string's length isn't known beforehand, so the rest of the chunk is handed over as the
    // limit and the count reported back is charged afterwards.
    bool Str(Chunk& c, std::string& out) {
        std::uint64_t used = 0;
        if (!s_.ReadString(out, c.left, used)) return false;
        c.left -= used;
        return true;
    }
    bool SkipRest(Chunk& c) {
        const std::uint64_t n = c.left;
        c.left = 0;
        return s_.Skip(n);
    }

    // Reads child chunks until the parent is used up, so a parent's own fields must be taken
    // first. The depth count bounds the recursion on deeply nested input; it goes down again only
    // on success, which is enough because a failure is never resumed.
    bool Children(Chunk& parent) {
        if (++chunkDepth_ > kMaxChunkDepth) return false;
        while (parent.left > 0) {
            std::uint8_t head[8];
            if (!Field(parent, head, 8)) return false;
            const std::int32_t length = LeI32(head + 4);
            // A child longer than its parent's rest, or than the file's, fails before anything is
            // read or allocated for it.
            if (length < 0 || static_cast<std::uint64_t>(length) > parent.left ||
                static_cast<std::uint64_t>(length) > s_.Left())
                return false;
            // Charged in full here, so the child's handler must consume exactly this many bytes
            // for the parent's count to stay in step with the stream.
            parent.left -= static_cast<std::uint64_t>(length);
            // An empty chunk never reaches its handler: a NODE of length 0 makes no node, and an
            // empty BONE does not mark its node as a bone.
            if (length == 0) continue;
            Chunk child{static_cast<std::uint64_t>(length)};
            if (!Dispatch(UpperTag(head), child)) return false;
            // A handler that returned true with bytes left over would have the next head read from
            // the middle of this chunk.
            if (child.left != 0) return false;
        }
        --chunkDepth_;
        return true;
    }

    bool Dispatch(std::uint32_t tag, Chunk& c) {
        switch (tag) {
            case B3dTag("TEXS"):
                return Texs(c);
            case B3dTag("BRUS"):
                return Brus(c);
            case B3dTag("NODE"):
                return Node(c);
            case B3dTag("MESH"):
                return Mesh(c);
            case B3dTag("VRTS"):
                return Vrts(c);
            case B3dTag("TRIS"):
                return Tris(c);
            // In a static load these three leave anim, weights and the scratch tracks unset, and
            // chunks nested inside ANIM are passed over with it.
            case B3dTag("ANIM"):
                return load_.animated ? Anim(c) : SkipRest(c);
            case B3dTag("BONE"):
                return load_.animated ? Bone(c) : SkipRest(c);
            case B3dTag("KEYS"):
                return load_.animated ? Keys(c) : SkipRest(c);
            default:
                return SkipRest(c);
        }
    }

    // Entries follow each other without a count, so they are read until the chunk is used up; an
    // entry cut short fails the parse.
    bool Texs(Chunk& c) {
        while (c.left > 0) {
            auto entry = std::make_unique<B3dTextureEntry>();
            float values[5];
            if (!Str(c, entry->file) || !I32(c, entry->flags) || !I32(c, entry->blend) || !F32s(c, values, 5))
                return false;
            entry->position[0] = values[0];
            entry->position[1] = values[1];
            entry->scale[0] = values[2];
            entry->scale[1] = values[3];
            entry->rotation = values[4];
            load_.textures.push_back(std::move(entry));
        }
        return true;
    }

    bool Brus(Chunk& c) {
        std::int32_t count = 0;
        if (!I32(c, count)) return false;
        // One layer count at the head of the chunk serves every brush in it, and a negative one
        // counts as 0. Held in 64 bits, so layers * 4 can't overflow.
        const std::uint64_t layers = count > 0 ? static_cast<std::uint64_t>(count) : 0;
        while (c.left > 0) {
            auto entry = std::make_unique<B3dBrushEntry>();
            if (!Str(c, entry->name) || !F32s(c, entry->colour, 4) || !F32s(c, &entry->shininess, 1) ||
                !I32(c, entry->blend) || !I32(c, entry->fx))
                return false;
            // Tested before the resize, so a huge count in a small chunk fails instead of
            // allocating. With 3 layers each brush needs 12 more bytes here.
            if (layers * 4 > c.left) return false;
            entry->textures.resize(layers);
            if (!Field(c, entry->textures.data(), layers * 4)) return false;
            load_.brushes.push_back(std::move(entry));
        }
        return true;
    }

    bool Node(Chunk& c) {
        // The load owns the node from the start, so a failure further down still leaves it to be
        // freed with the load; the parent, child and root pointers own nothing.
        load_.nodes.push_back(std::make_unique<B3dNode>());
        B3dNode* node = load_.nodes.back().get();
        // Three floats of position, three of scale, then the four of the quaternion.
        float values[10];
        if (!Str(c, node->name) || !F32s(c, values, 10)) return false;
        node->position = {values[0], values[1], values[2]};
        node->scale = {values[3], values[4], values[5]};
        std::memcpy(node->quaternion, values + 6, sizeof node->quaternion);
        node->rotation = QuaternionToEuler(node->quaternion);
        std::uint32_t depth = 0;
        if (current_ != nullptr) {
            // The root has depth 0, so a node may sit at most kMaxModelHierarchyDepth levels below
            // it.
            if (currentDepth_ + 1 > kMaxModelHierarchyDepth) return false;
            depth = currentDepth_ + 1;
            node->parent = current_;
            current_->children.push_back(node);
        } else if (load_.root == nullptr) {
            load_.root = node;
        }
        // A further top-level node is read, but belongs to no tree.
        B3dNode* const saved = current_;
        const std::uint32_t savedDepth = currentDepth_;
        current_ = node;
        currentDepth_ = depth;
        // While this runs, MESH, ANIM, BONE, KEYS and nested NODE chunks all attach to this node;
        // its parent becomes current again afterwards for the siblings that follow.
        const bool ok = Children(c);
        current_ = saved;
        currentDepth_ = savedDepth;
        return ok;
    }

    // A node is either a mesh or a bone: this refuses a node that has weights, and Bone refuses
    // one that has a mesh. A second MESH in the same node replaces the first record along with its
    // vertex sets.
    bool Mesh(Chunk& c) {
        if (current_ == nullptr || current_->weights != nullptr) return false;
        current_->mesh = std::make_unique<B3dMeshRecord>();
        return I32(c, current_->mesh->brush) && Children(c);
    }

    bool Vrts(Chunk& c) {
        if (current_ == nullptr || current_->mesh == nullptr) return false;
        std::int32_t flags = 0, sets = 0, size = 0;
        if (!I32(c, flags) || !I32(c, sets) || !I32(c, size)) return false;
        B3dVertexSet set;
        set.flags = flags;
        // Both numbers are clamped before the vertex size is worked out, so it stays between 12
        // and 168 bytes: it can't overflow, and the division below never meets zero.
        set.sets = sets < 0 ? 0 : sets > 8 ? 8 : static_cast<std::uint32_t>(sets);
        set.size = size < 0 ? 0 : size > 4 ? 4 : static_cast<std::uint32_t>(size);
        set.vertexSize =
            12 + ((flags & kVertexNormals) ? 12 : 0) + ((flags & kVertexColours) ? 16 : 0) + 4 * set.sets * set.size;
        // Only whole vertices are accepted. With normals, no colours and one set of two
        // coordinates a vertex takes 12 + 12 + 8 = 32 bytes, so 96 bytes make 3 vertices and 100
        // are refused.
        if (c.left % set.vertexSize != 0) return false;
        set.count = static_cast<std::uint32_t>(c.left / set.vertexSize);
        // Catches a count that did not fit in 32 bits.
        if (c.left / set.vertexSize != set.count) return false;
        set.bytes.resize(c.left);
        if (!Field(c, set.bytes.data(), c.left)) return false;
        current_->mesh->vertexSets.push_back(std::move(set));
        return true;
    }

    // Triangles join the vertex set read last in this mesh, so a VRTS must come before its TRIS.
    // After the brush index each triangle takes three 4-byte indices: 24 bytes give 2 triangles.
    bool Tris(Chunk& c) {
        if (current_ == nullptr || current_->mesh == nullptr || current_->mesh->vertexSets.empty()) return false;
        B3dTriangleSet set;
        if (!I32(c, set.brush) || c.left % 12 != 0) return false;
        set.indices.resize(c.left / 4);
        if (!Field(c, set.indices.data(), c.left)) return false;
        current_->mesh->vertexSets.back().triangleSets.push_back(std::move(set));
        return true;
    }

    bool Anim(Chunk& c) {
        if (current_ == nullptr) return false;
        B3dAnimRecord record;
        if (!I32(c, record.flags) || !I32(c, record.frames) || !F32s(c, &record.fps, 1)) return false;
        if (record.frames < 0) record.frames = 0;
        if (static_cast<std::uint32_t>(record.frames) > kMaxModelTrackFrames) return false;
        // A further ANIM on the node overwrites the record in place. The keyAnim of nodes already
        // read may point at it, so the object must not be replaced.
        if (current_->anim == nullptr) current_->anim = std::make_unique<B3dAnimRecord>();
        *current_->anim = record;
        return Children(c);
    }

    bool Bone(Chunk& c) {
        if (current_ == nullptr || current_->mesh != nullptr) return false;
        auto weights = std::make_unique<std::vector<std::pair<std::uint32_t, float>>>();
        // Pairs of a 32-bit index and a float weight, 8 bytes each. Fewer than 8 bytes give an
        // empty list, which still marks the node as a bone because weights is no longer null.
        if (c.left >= 8) {
            if (c.left % 8 != 0) return false;
            std::vector<std::uint8_t> bytes(c.left);
            if (!Field(c, bytes.data(), c.left)) return false;
            weights->resize(bytes.size() / 8);
            for (std::size_t i = 0; i < weights->size(); ++i)
                (*weights)[i] = {static_cast<std::uint32_t>(LeI32(&bytes[8 * i])), LeF32(&bytes[8 * i + 4])};
        } else if (!SkipRest(c)) {
            return false;
        }
        current_->weights = std::move(weights);
        return true;
    }

    bool Keys(Chunk& c) {
        if (current_ == nullptr) return false;
        const B3dAnimRecord* anim = nullptr;
        // The nearest ANIM counts, starting with the node's own, so it must come before the KEYS
        // in the file.
        for (const B3dNode* n = current_; n != nullptr && anim == nullptr; n = n->parent) anim = n->anim.get();
        if (anim == nullptr) return false;
        std::int32_t flags = 0;
        if (!I32(c, flags)) return false;
        const std::uint32_t keySize =
            4 + ((flags & kKeyPosition) ? 12 : 0) + ((flags & kKeyScale) ? 12 : 0) + ((flags & kKeyRotation) ? 16 : 0);
        if (c.left % keySize != 0) return false;
        B3dNode& node = *current_;
        // Only the first KEYS of a node makes its tracks; later ones add keys to the same three.
        // The budget is charged before anything is allocated: 100 frames cost 3 * 101 = 303.
        if (node.keyAnim == nullptr) {
            const std::uint64_t frames = 3 * (std::uint64_t(anim->frames) + 1);
            if (load_.trackFrames + frames > kMaxModelLoadFrames) return false;
            load_.trackFrames += frames;
            for (scene::AnimTrack*& track : node.keyTracks) {
                track = scene::CreateAnimTrack(anim->frames);
                if (track == nullptr) return false;
            }
            // Set once all three tracks exist. If one can't be made, those before it stay in
            // keyTracks for the node's destructor to delete.
            node.keyAnim = anim;
        }
        // The kinds add up over several KEYS chunks, since files may keep position and rotation
        // keys apart; the merge reads them to tell which parts have keys.
        node.keyFlags |= flags;
        // No component bits leaves bare frame numbers, which set nothing.
        if (keySize == 4) return SkipRest(c);
        std::vector<std::uint8_t> bytes(c.left);
        if (!Field(c, bytes.data(), bytes.size())) return false;
        // The components of a key always follow in the order position, scale, rotation, and o
        // steps over those present. With all three a key takes 4 + 12 + 12 + 16 = 44 bytes.
        for (std::size_t at = 0; at < bytes.size(); at += keySize) {
            const std::uint8_t* k = &bytes[at];
            const std::int32_t frame = LeI32(k);
            std::size_t o = 4;
            if (flags & kKeyPosition) {
                SetScratchKey(*node.keyTracks[0], frame, 0, {LeF32(k + o), LeF32(k + o + 4), LeF32(k + o + 8)});
                o += 12;
            }
            if (flags & kKeyScale) {
                SetScratchKey(*node.keyTracks[1], frame, 1, {LeF32(k + o), LeF32(k + o + 4), LeF32(k + o + 8)});
                o += 12;
            }
            if (flags & kKeyRotation) {
                const float q[4] = {LeF32(k + o), LeF32(k + o + 4), LeF32(k + o + 8), LeF32(k + o + 12)};
                const render::EulerAngles r = QuaternionToEuler(q);
                SetScratchKey(*node.keyTracks[2], frame, 2, {r.pitch, r.yaw, r.roll});
            }
        }
        return true;
    }

    B3dStream& s_;
    B3dLoad& load_;
    // Null outside any node, which is how handlers refuse node contents at the top level.
    B3dNode* current_ = nullptr;
    std::uint32_t currentDepth_ = 0;
    std::uint32_t chunkDepth_ = 0;
};

}  // namespace

std::uint32_t UpperTag(const std::uint8_t tag[4]) {
    std::uint32_t word = 0;
    // Runs from the last letter to the first so that tag[0] ends in the lowest byte, matching
    // B3dTag on any host: "node" gives 0x45444F4E.
    for (int i = 3; i >= 0; --i) {
        std::uint8_t ch = tag[i];
        if (ch >= 'a' && ch <= 'z') ch = static_cast<std::uint8_t>(ch - 'a' + 'A');
        word = word << 8 | ch;
    }
    return word;
}

bool ParseB3dFile(B3dStream& stream, B3dLoad& load) { return Parser(stream, load).File(); }

}  // namespace orv::models::b3d
