/*
 * Turns a block of bytes into linked host records by walking nested chunk lists with an explicit
 * stack. ReadObject checks the magic, makes the object and hands it to a Reader. Run takes one
 * header at a time for the innermost list, MakeRecord creates that list's record on its first
 * chunk, and the chunk handlers either copy a field or push a nested list. The lists on the stack
 * share one cursor, so an outer list resumes where the inner one stopped. Whatever gets allocated
 * is hung on the object at once, which lets FreeObject alone undo a failed read.
 */
#include "plugins/tolvane/dbo_reader.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "plugins/tolvane/dbo_format.h"
#include "plugins/tolvane/records.h"

namespace orv::tolvane::dbo {
namespace {

// The three kinds ending in List are arrays of records and are stepped by RecordListStep; the
// other kinds are single records whose chunks go through Chunk. A chunk's code is looked up only
// among the codes of its list's kind.
enum class Kind : std::uint8_t {
    kFrame,
    kMesh,
    kBone,
    kTexture,
    kMultiMaterial,
    kBoneList,
    kTextureList,
    kMultiMaterialList,
    kAnimationSet,
    kAnimation,
};

// One list being read.
struct Context {
    Kind kind;
    void* record;                   // the record the list fills, once made (array slots: from the start)
    void** slot;                    // where a record made on the list's first chunk is stored; null for a slot
    // Does not pass the limit of the list around it, because Run checks a chunk's size before a
    // nested list is pushed for it.
    const unsigned char* limit;     // the list's bytes end here
    const unsigned char* chunkEnd;  // non-null: the list must end exactly here (its chunk's end)
    sMesh* mesh = nullptr;          // record lists: the mesh whose array they fill
    DWORD index = 0;                // record lists: records read so far
};

// Copies the bytes instead of casting the pointer, because the cursor may stand at an unaligned
// address: a string chunk of 5 characters moves it by 8 + 4 + 5 = 17 bytes.
DWORD LoadDword(const unsigned char* at) {
    DWORD value;
    std::memcpy(&value, at, 4);
    return value;
}

// Reads one stretch of bytes from front to back. After a false return the cursor and the stack
// stay where the failure left them, so a failed reader is dropped, not resumed.
class Reader {
 public:
    Reader(const unsigned char* cursor, const unsigned char* end) : p_(cursor), end_(end) {}

    bool Object(sObject* object);
    // The custom data after the animation set.
    bool CustomData(sObject* object, DWORD version);
    const unsigned char* cursor() const { return p_; }

 private:
    // Needs p_ <= limit. With the cursor past the limit the negative difference would become a
    // huge unsigned number, and the size checks built on it would pass.
    std::size_t Left(const unsigned char* limit) const { return static_cast<std::size_t>(limit - p_); }
    bool Dword(const unsigned char* limit, DWORD* value) {
        if (Left(limit) < 4) return false;
        *value = LoadDword(p_);
        p_ += 4;
        return true;
    }
    // When the code fits but the size does not, the cursor has already moved by 4. Callers give up
    // on false, so that position is not used.
    bool Header(const unsigned char* limit, DWORD* code, DWORD* size) {
        return Dword(limit, code) && Dword(limit, size);
    }

    bool Run(Context first);
    bool MakeRecord(Context& context);
    bool Finish(const Context& context);
    bool RecordListStep(std::size_t at);
    bool Chunk(std::size_t at, DWORD code, DWORD size);
    bool FrameChunk(std::size_t at, sFrame& frame, DWORD code, DWORD size);
    bool MeshChunk(std::size_t at, sMesh& mesh, DWORD code, DWORD size);
    bool AnimationChunk(std::size_t at, DboAnimationRecord& animation, DWORD code, DWORD size);
    // Makes the current chunk's payload a list of its own. The cursor is not moved here, since the
    // nested list consumes the payload itself; a handler that pushes must therefore return without
    // adding size to p_.
    void Push(Kind kind, void* record, void** slot, DWORD size) {
        stack_.push_back({kind, record, slot, p_ + size, p_ + size});
    }

    const unsigned char* p_;
    const unsigned char* end_;
    // The innermost list is last. A push may move the elements, so a reference into the stack must
    // not be used after one.
    std::vector<Context> stack_;
};

// ---- Field readers over one chunk's payload [p, p + size) -------------------------------------

// A string into a name buffer: at most 255 characters kept, the rest skipped; length 0 leaves the
// buffer as it was.
bool ReadString(const unsigned char* payload, DWORD size, char* name) {
    // The size test comes first: it keeps the length read inside the payload and size - 4 from
    // wrapping. A chunk of size 10 must state length 6. Text of 300 characters passes too, but is
    // cut to what the buffer holds with its terminator.
    if (size < 4 || LoadDword(payload) != size - 4) return false;
    const DWORD length = size - 4;
    if (length == 0) return true;
    const DWORD kept = length < kNameSize - 1 ? length : static_cast<DWORD>(kNameSize - 1);
    std::memcpy(name, payload + 4, kept);
    name[kept] = '\0';
    return true;
}

template <typename T>
bool ReadValue(const unsigned char* payload, DWORD size, T* value) {
    // An exact match is needed, so a short payload is not read past its end and a long one is not
    // silently cut.
    if (size != sizeof(T)) return false;
    std::memcpy(value, payload, sizeof(T));
    return true;
}

bool ReadBool(const unsigned char* payload, DWORD size, std::uint8_t* value) {
    if (size != 1) return false;
    *value = payload[0] != 0 ? 1 : 0;
    return true;
}

// A count that sizes `array`: refused once the array was read.
bool ReadCount(const unsigned char* payload, DWORD size, const void* array, DWORD* count) {
    // Finish and the code that frees arrays trust the count to match the allocation, so it is
    // frozen from then on. An empty array leaves the pointer null, and its count can still be set
    // again.
    return array == nullptr && ReadValue(payload, size, count);
}

// An array of exactly `count` x `element` bytes, copied into a new allocation that replaces
// *array (none for an empty array).
template <typename T>
bool ReadArray(const unsigned char* payload, DWORD size, DWORD count, std::uint64_t element, T** array) {
    // The count chunk must come before its array chunk, as a count still at 0 accepts only an
    // empty payload. The product is taken in 64 bits: in 32 bits, 0x40000000 elements of 4 bytes
    // would wrap to 0 and match an empty chunk.
    if (std::uint64_t{count} * element != size) return false;
    std::free(*array);
    *array = nullptr;
    if (size == 0) return true;
    void* copy = std::malloc(size);
    if (copy == nullptr) return false;
    std::memcpy(copy, payload, size);
    *array = static_cast<T*>(copy);
    return true;
}

// ---- The walk -----------------------------------------------------------------------------------

bool Reader::MakeRecord(Context& context) {
    // Runs before each chunk but acts only on a list's first one. A list holding nothing but its
    // end marker never gets here, so its slot keeps the value it had, and that is how an absent
    // mesh, child or animation is read.
    if (context.record != nullptr) return true;
    switch (context.kind) {
        case Kind::kFrame: {
            auto** slot = reinterpret_cast<sFrame**>(context.slot);
            // The slot is already filled when the same chunk appears twice in one list. The
            // earlier tree is freed and the later one takes its place; the mesh and animation
            // cases below do the same.
            FreeFrameTree(*slot);
            *slot = NewFrame();
            context.record = *slot;
            break;
        }
        case Kind::kMesh: {
            auto** slot = reinterpret_cast<sMesh**>(context.slot);
            FreeMesh(*slot);
            *slot = NewMesh();
            context.record = *slot;
            break;
        }
        case Kind::kAnimationSet: {
            auto** slot = reinterpret_cast<DboAnimationSetRecord**>(context.slot);
            FreeAnimationSet(*slot);
            *slot = NewAnimationSet();
            context.record = *slot;
            break;
        }
        case Kind::kAnimation: {
            auto** slot = reinterpret_cast<DboAnimationRecord**>(context.slot);
            FreeAnimationChain(*slot);
            *slot = NewAnimation();
            context.record = *slot;
            break;
        }
        default:
            return false;  // records of lists are slots of their array
    }
    // Null here means that the allocation failed. The slot then holds that null as well, not a
    // pointer to the freed record.
    return context.record != nullptr;
}

// A record's list has ended: every non-zero count must have its array.
bool Reader::Finish(const Context& context) {
    switch (context.kind) {
        case Kind::kMesh: {
            const auto* mesh = static_cast<const sMesh*>(context.record);
            if (mesh == nullptr) return true;
            // Multiplied in 64 bits so that 65536 vertices of 65536 bytes do not wrap to 0 and
            // pass as an empty mesh.
            if (std::uint64_t{mesh->vertexCount} * mesh->vertexSize != 0 && mesh->vertexData == nullptr) return false;
            if (mesh->indexCount != 0 && mesh->indexData == nullptr) return false;
            if (mesh->boneCount != 0 && mesh->bones == nullptr) return false;
            if (mesh->textureCount != 0 && mesh->textures == nullptr) return false;
            if (mesh->multiMaterialCount != 0 && mesh->multiMaterials == nullptr) return false;
            return true;
        }
        case Kind::kBone: {
            const auto* bone = static_cast<const DboBoneRecord*>(context.record);
            return bone->influenceCount == 0 || (bone->vertexIndices != nullptr && bone->weights != nullptr);
        }
        case Kind::kAnimation: {
            const auto* animation = static_cast<const DboAnimationRecord*>(context.record);
            if (animation == nullptr) return true;
            for (int i = 0; i < kKeyLists; ++i)
                if (animation->keyCounts[i] != 0 && animation->keyLists[i] == nullptr) return false;
            if (animation->extraCount != 0 && animation->extraValues == nullptr) return false;
            return animation->matrixRows == 0 || animation->matrixTable != nullptr;
        }
        default:
            return true;
    }
}

// One step of a record list: the next record's first header, or the list's closing end marker.
bool Reader::RecordListStep(std::size_t at) {
    // This reference dies at the push_back at the end of the function, so the limit, the mesh and
    // the index are taken out of it before then.
    Context& list = stack_[at];
    const unsigned char* limit = list.limit;
    DWORD code;
    DWORD size;
    if (!Header(limit, &code, &size)) return false;
    sMesh& mesh = *list.mesh;
    DWORD count = 0;
    switch (list.kind) {
        case Kind::kBoneList:
            count = mesh.boneCount;
            break;
        case Kind::kTextureList:
            count = mesh.textureCount;
            break;
        default:
            count = mesh.multiMaterialCount;
            break;
    }
    if (code == kEnd) {
        // The list holds exactly `count` records.
        if (list.index != count || p_ != list.chunkEnd) return false;
        stack_.pop_back();
        return true;
    }
    // More records than the count announced would write past the array. With a count of 0, or none
    // read yet, the first record is refused here.
    if (list.index == count) return false;
    if (list.index == 0) {
        // Each record takes at least its end marker, and the list its closing one.
        const std::size_t left = Left(limit) + kHeaderBytes;
        // For 3 records with 8-byte headers, 3 * 8 + 8 = 32 bytes must be left, counting the
        // header just read. A huge count in a tiny list thus fails before any memory is asked for.
        if (std::uint64_t{count} * kHeaderBytes + kHeaderBytes > left) return false;
        switch (list.kind) {
            case Kind::kBoneList:
                // The count passed is also the one the old array was made with, because ReadCount
                // refuses a change while the array exists.
                FreeBones(mesh.bones, mesh.boneCount);
                mesh.bones = static_cast<DboBoneRecord*>(std::calloc(count, sizeof(DboBoneRecord)));
                if (mesh.bones == nullptr) return false;
                break;
            case Kind::kTextureList:
                std::free(mesh.textures);
                mesh.textures = static_cast<DboTextureRecord*>(std::calloc(count, sizeof(DboTextureRecord)));
                if (mesh.textures == nullptr) return false;
                for (DWORD i = 0; i < count; ++i) InitTexture(&mesh.textures[i]);
                break;
            default:
                std::free(mesh.multiMaterials);
                mesh.multiMaterials =
                    static_cast<DboMultiMaterialRecord*>(std::calloc(count, sizeof(DboMultiMaterialRecord)));
                if (mesh.multiMaterials == nullptr) return false;
                break;
        }
    }
    // The header read is the record's first chunk: read it again inside the record's list.
    p_ -= kHeaderBytes;
    const DWORD index = list.index++;
    // The records lie back to back in the list's chunk with no chunk of their own. Each one ends
    // at its end marker, so there is no chunkEnd to check, and it may read up to the list's limit.
    Context record{Kind::kBone, nullptr, nullptr, limit, nullptr};
    switch (list.kind) {
        case Kind::kBoneList:
            record.kind = Kind::kBone;
            record.record = &mesh.bones[index];
            break;
        case Kind::kTextureList:
            record.kind = Kind::kTexture;
            record.record = &mesh.textures[index];
            break;
        default:
            record.kind = Kind::kMultiMaterial;
            record.record = &mesh.multiMaterials[index];
            break;
    }
    stack_.push_back(record);
    return true;
}

// The cursor stands at the payload, and Run has checked that size bytes are there. The mesh, child
// and sibling cases hand the payload to a nested list and return early; the others fall through to
// the skip at the end.
bool Reader::FrameChunk(std::size_t at, sFrame& frame, DWORD code, DWORD size) {
    const unsigned char* payload = p_;
    switch (code) {
        case kFrameName:
            if (!ReadString(payload, size, frame.name)) return false;
            break;
        case kFrameMatrix:
            if (!ReadValue(payload, size, &frame.matrix)) return false;
            break;
        case kFrameMesh:
            Push(Kind::kMesh, nullptr, reinterpret_cast<void**>(&frame.mesh), size);
            return true;
        case kFrameChild:
            Push(Kind::kFrame, nullptr, reinterpret_cast<void**>(&frame.firstChild), size);
            return true;
        case kFrameSibling:
            Push(Kind::kFrame, nullptr, reinterpret_cast<void**>(&frame.nextSibling), size);
            return true;
        case kFrameVector1:
            if (!ReadValue(payload, size, &frame.vector1)) return false;
            break;
        case kFrameVector3:
            if (!ReadValue(payload, size, &frame.vector3)) return false;
            break;
        case kFrameVector2:
            if (!ReadValue(payload, size, &frame.vector2)) return false;
            break;
        default:
            break;  // unknown: skipped
    }
    (void)at;
    p_ += size;
    return true;
}

bool Reader::MeshChunk(std::size_t at, sMesh& mesh, DWORD code, DWORD size) {
    const unsigned char* payload = p_;
    bool ok = true;
    switch (code) {
        case kMeshFvf:
            ok = ReadValue(payload, size, &mesh.fvf);
            break;
        case kMeshVertexSize:
            ok = ReadCount(payload, size, mesh.vertexData, &mesh.vertexSize);
            break;
        case kMeshVertexCount:
            ok = ReadCount(payload, size, mesh.vertexData, &mesh.vertexCount);
            break;
        case kMeshIndexCount:
            ok = ReadCount(payload, size, mesh.indexData, &mesh.indexCount);
            break;
        case kMeshVertexData:
            ok = ReadArray(payload, size, mesh.vertexCount, mesh.vertexSize, &mesh.vertexData);
            break;
        case kMeshIndexData:
            // Without indices the chunk is skipped whatever its size, whereas ReadArray would
            // refuse a non-empty one.
            if (mesh.indexCount != 0) ok = ReadArray(payload, size, mesh.indexCount, 2, &mesh.indexData);
            break;
        case kMeshDeclaration:
            ok = ReadValue(payload, size, &mesh.declaration);
            break;
        case kMeshSubFrames: {
            DWORD count;
            if (!ReadValue(payload, size, &count)) return false;
            // The payload is only the count, and the cursor has to pass it first, so that the
            // check below measures the room left for the sub-frames themselves.
            p_ += size;
            // Each sub-frame takes at least its end marker.
            const unsigned char* limit = stack_[at].limit;
            if (std::uint64_t{count} * kHeaderBytes > Left(limit)) return false;
            FreeSubFrames(mesh.subFrames, mesh.subFrameCount);
            mesh.subFrames = nullptr;
            mesh.subFrameCount = 0;
            if (count != 0) {
                mesh.subFrames = static_cast<sFrame*>(std::calloc(count, sizeof(sFrame)));
                if (mesh.subFrames == nullptr) return false;
                // The array must be complete and initialised before the frames are pushed, since
                // each pushed context points into it. They are pushed last to first: with 3
                // frames, 2, 1 and 0 go on, and 0 is on top.
                for (DWORD i = 0; i < count; ++i) InitFrame(&mesh.subFrames[i]);
                mesh.subFrameCount = count;
            }
            // The frames follow the chunk, inside the mesh's list; the first is read first.
            for (DWORD i = count; i-- > 0;)
                stack_.push_back({Kind::kFrame, &mesh.subFrames[i], nullptr, limit, nullptr});
            return true;
        }
        case kMeshDrawValue1:
        case kMeshDrawValue1 + 1:
        case kMeshDrawValue3:
            ok = ReadValue(payload, size, &mesh.drawValues[code - kMeshDrawValue1]);
            break;
        case kMeshBoneCount:
            ok = ReadCount(payload, size, mesh.bones, &mesh.boneCount);
            break;
        case kMeshBones:
            // The list gets the mesh instead of a record, as it needs both the count and the array
            // pointer. The mesh does not live on the stack, so its address survives later pushes.
            stack_.push_back({Kind::kBoneList, nullptr, nullptr, p_ + size, p_ + size, &mesh});
            return true;
        case kMeshFlagA:
            ok = ReadBool(payload, size, &mesh.flagA);
            break;
        case kMeshMaterial:
            ok = ReadValue(payload, size, &mesh.material);
            break;
        case kMeshTextureCount:
            ok = ReadCount(payload, size, mesh.textures, &mesh.textureCount);
            break;
        case kMeshTextures:
            stack_.push_back({Kind::kTextureList, nullptr, nullptr, p_ + size, p_ + size, &mesh});
            return true;
        case kMeshFlagB:
            ok = ReadBool(payload, size, &mesh.flagB);
            break;
        case kMeshMultiMaterialCount:
            ok = ReadCount(payload, size, mesh.multiMaterials, &mesh.multiMaterialCount);
            break;
        case kMeshMultiMaterials:
            stack_.push_back({Kind::kMultiMaterialList, nullptr, nullptr, p_ + size, p_ + size, &mesh});
            return true;
        case kMeshFlagC:
            ok = ReadBool(payload, size, &mesh.flagC);
            break;
        case kMeshValue1:
            ok = ReadValue(payload, size, &mesh.value1);
            break;
        case kMeshFlagD:
            ok = ReadBool(payload, size, &mesh.flagD);
            break;
        case kMeshFlagE:
            ok = ReadBool(payload, size, &mesh.flagE);
            break;
        case kMeshText:
            ok = ReadString(payload, size, mesh.text);
            // Set even for an empty text. The writer emits the text chunk only while this flag is
            // set, so the chunk's presence survives a round trip.
            mesh.textFlag = 1;
            break;
        case kMeshValue2:
            ok = ReadValue(payload, size, &mesh.value2);
            break;
        case kMeshFlagF:
            ok = ReadBool(payload, size, &mesh.flagF);
            break;
        case kMeshValue3:
            ok = ReadValue(payload, size, &mesh.value3);
            break;
        case kMeshValue4:
            ok = ReadValue(payload, size, &mesh.value4);
            break;
        case kMeshFlagG:
            ok = ReadBool(payload, size, &mesh.flagG);
            break;
        case kMeshFlagH:
            ok = ReadBool(payload, size, &mesh.flagH);
            break;
        case kMeshValue5:
            ok = ReadValue(payload, size, &mesh.value5);
            break;
        default:
            if (code >= kMeshSwitch1 && code <= kMeshSwitch6)
                ok = ReadBool(payload, size, &mesh.switches[code - kMeshSwitch1]);
            break;  // unknown: skipped
    }
    p_ += size;
    return ok;
}

bool Reader::AnimationChunk(std::size_t at, DboAnimationRecord& animation, DWORD code, DWORD size) {
    (void)at;
    const unsigned char* payload = p_;
    bool ok = true;
    if (code >= kAnimationKeyCount1 && code <= kAnimationKeyList4) {
        // Count and list codes alternate, so half the offset picks the list and its parity the
        // meaning. Offset 4 is the count of list 2, and offset 5 is its array.
        const DWORD list = (code - kAnimationKeyCount1) / 2;
        if ((code - kAnimationKeyCount1) % 2 == 0)
            ok = ReadCount(payload, size, animation.keyLists[list], &animation.keyCounts[list]);
        else
            ok = ReadArray(payload, size, animation.keyCounts[list], kKeySizes[list], &animation.keyLists[list]);
        p_ += size;
        return ok;
    }
    switch (code) {
        case kAnimationName:
            ok = ReadString(payload, size, animation.name);
            break;
        case kAnimationNext:
            Push(Kind::kAnimation, nullptr, reinterpret_cast<void**>(&animation.next), size);
            return true;
        case kAnimationExtraFlag:
            ok = ReadValue(payload, size, &animation.extraFlag);
            break;
        case kAnimationExtraCount:
            ok = ReadCount(payload, size, animation.extraValues, &animation.extraCount);
            break;
        case kAnimationExtraValues:
            ok = ReadArray(payload, size, animation.extraCount, 4, &animation.extraValues);
            break;
        case kAnimationMatrixRows:
            ok = ReadCount(payload, size, animation.matrixTable, &animation.matrixRows);
            break;
        case kAnimationMatricesPerRow:
            ok = ReadCount(payload, size, animation.matrixTable, &animation.matricesPerRow);
            break;
        case kAnimationMatrixTable: {
            const DWORD rows = animation.matrixRows;
            const DWORD perRow = animation.matricesPerRow;
            const std::uint64_t rowBytes = std::uint64_t{perRow} * kMatrixBytes;
            // Rows without matrices would be rows with nothing to hold.
            if (rowBytes * rows != size || (rows != 0 && perRow == 0)) return false;
            // Freed with the row count the table was built with, which cannot have changed while
            // the table exists.
            FreeMatrixTable(animation.matrixTable, rows);
            animation.matrixTable = nullptr;
            if (rows == 0) break;
            auto** table = static_cast<Matrix**>(std::calloc(rows, sizeof(Matrix*)));
            if (table == nullptr) return false;
            // Stored before its rows are filled, so a failed row allocation leaves the table
            // reachable from the object. calloc has set the rows not yet made to null.
            animation.matrixTable = table;
            for (DWORD row = 0; row < rows; ++row) {
                table[row] = static_cast<Matrix*>(std::malloc(rowBytes));
                if (table[row] == nullptr) return false;
                std::memcpy(table[row], payload + row * rowBytes, rowBytes);
            }
            break;
        }
        default:
            break;  // unknown: skipped
    }
    p_ += size;
    return ok;
}

bool Reader::Chunk(std::size_t at, DWORD code, DWORD size) {
    Context& context = stack_[at];
    const unsigned char* payload = p_;
    bool ok = true;
    switch (context.kind) {
        case Kind::kFrame:
            return FrameChunk(at, *static_cast<sFrame*>(context.record), code, size);
        case Kind::kMesh:
            return MeshChunk(at, *static_cast<sMesh*>(context.record), code, size);
        case Kind::kAnimation:
            return AnimationChunk(at, *static_cast<DboAnimationRecord*>(context.record), code, size);
        case Kind::kAnimationSet: {
            auto& set = *static_cast<DboAnimationSetRecord*>(context.record);
            if (code == kSetFirstAnimation) {
                Push(Kind::kAnimation, nullptr, reinterpret_cast<void**>(&set.firstAnimation), size);
                return true;
            }
            if (code == kSetName) ok = ReadString(payload, size, set.name);
            if (code == kSetValue) ok = ReadValue(payload, size, &set.value);
            break;
        }
        case Kind::kBone: {
            auto& bone = *static_cast<DboBoneRecord*>(context.record);
            if (code == kBoneName) ok = ReadString(payload, size, bone.name);
            // The one count sizes two arrays, so neither may exist when it is set. With 3
            // influences, each array chunk must then be 3 * 4 = 12 bytes.
            if (code == kBoneInfluenceCount)
                ok = bone.weights == nullptr && ReadCount(payload, size, bone.vertexIndices, &bone.influenceCount);
            if (code == kBoneVertexIndices) ok = ReadArray(payload, size, bone.influenceCount, 4, &bone.vertexIndices);
            if (code == kBoneWeights) ok = ReadArray(payload, size, bone.influenceCount, 4, &bone.weights);
            if (code == kBoneOffsetMatrix) ok = ReadValue(payload, size, &bone.offsetMatrix);
            break;
        }
        case Kind::kTexture: {
            auto& texture = *static_cast<DboTextureRecord*>(context.record);
            if (code == kTextureName) ok = ReadString(payload, size, texture.name);
            if (code >= kTextureSetting1 && code <= kTextureSetting12)
                ok = ReadValue(payload, size, &texture.settings[code - kTextureSetting1]);
            break;
        }
        case Kind::kMultiMaterial: {
            auto& record = *static_cast<DboMultiMaterialRecord*>(context.record);
            if (code == kMultiMaterialName) ok = ReadString(payload, size, record.name);
            if (code == kMultiMaterialMaterial) ok = ReadValue(payload, size, &record.material);
            if (code >= kMultiMaterialValue1 && code <= kMultiMaterialValue3)
                ok = ReadValue(payload, size, &record.values[code - kMultiMaterialValue1]);
            break;
        }
        default:
            // The list kinds do not arrive here, because Run sends them to RecordListStep.
            return false;
    }
    p_ += size;
    return ok;
}

// Reads the given list and everything nested in it, returning true once the stack is empty again.
// Each turn serves the top of the stack only, so a list pushed by a chunk is finished before its
// parent sees another header.
bool Reader::Run(Context first) {
    stack_.push_back(first);
    while (!stack_.empty()) {
        const std::size_t at = stack_.size() - 1;
        const Kind kind = stack_[at].kind;
        if (kind == Kind::kBoneList || kind == Kind::kTextureList || kind == Kind::kMultiMaterialList) {
            if (!RecordListStep(at)) return false;
            continue;
        }
        DWORD code;
        DWORD size;
        if (!Header(stack_[at].limit, &code, &size)) return false;
        if (code == kEnd) {
            // Copied, because pop_back destroys the element while Finish and the end check still
            // need it.
            const Context done = stack_.back();
            stack_.pop_back();
            if (!Finish(done)) return false;
            // A nested list in a 40-byte chunk that reaches its end marker after 32 bytes is
            // refused; the parent would otherwise take the remaining 8 as its next header.
            if (done.chunkEnd != nullptr && p_ != done.chunkEnd) return false;
            continue;
        }
        // The handlers rely on this check and do not repeat it. End markers are dealt with above,
        // so their size field is not looked at.
        if (size > Left(stack_[at].limit)) return false;
        if (!MakeRecord(stack_[at])) return false;
        if (!Chunk(at, code, size)) return false;
    }
    return true;
}

// Up to version 1 a single chunk holds the raw data. Later versions have a list of chunks closed
// by an end marker, in which the data carries its own length.
bool Reader::CustomData(sObject* object, DWORD version) {
    DWORD code;
    DWORD size;
    if (!Header(end_, &code, &size)) return false;
    std::free(object->customData);
    object->customData = nullptr;
    object->customDataSize = 0;
    if (version <= 1) {
        // The chunk's payload is the data itself.
        if (size > Left(end_)) return false;
        if (!ReadArray(p_, size, size, 1, &object->customData)) return false;
        object->customDataSize = size;
        p_ += size;
        return true;
    }
    while (code != kEnd) {
        if (size > Left(end_)) return false;
        if (code == kCustomData) {
            // A chunk of size 14 must state 10 bytes of data. If the chunk is repeated, ReadArray
            // frees the earlier copy and the last one stays.
            if (size < 4 || LoadDword(p_) != size - 4) return false;
            const DWORD bytes = size - 4;
            if (!ReadArray(p_ + 4, bytes, bytes, 1, &object->customData)) return false;
            object->customDataSize = bytes;
        }
        p_ += size;
        if (!Header(end_, &code, &size)) return false;
    }
    return true;
}

bool Reader::Object(sObject* object) {
    DWORD code;
    DWORD size;
    if (!Header(end_, &code, &size)) return false;
    // The list is bounded by the end of the block and closed by its own end marker, so no chunkEnd
    // is given. An empty list leaves rootFrame unset.
    if (!Run({Kind::kFrame, nullptr, reinterpret_cast<void**>(&object->rootFrame), end_, nullptr})) return false;
    if (!Header(end_, &code, &size)) return false;
    if (!Run({Kind::kAnimationSet, nullptr, reinterpret_cast<void**>(&object->animationSet), end_, nullptr}))
        return false;
    return true;
}

bool MagicMatches(const unsigned char* text) {
    for (DWORD i = 0; i < kMagicLength; ++i) {
        unsigned char c = text[i];
        // Only the input is folded to upper case, so letters match in either case.
        if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 'a' + 'A');
        if (c != static_cast<unsigned char>(kMagic[i])) return false;
    }
    return true;
}

}  // namespace

bool ReadObject(const unsigned char* begin, const unsigned char* end, const unsigned char** cursor, sObject** object) {
    if (cursor == nullptr || object == nullptr || *cursor == nullptr || begin == nullptr) return false;
    const unsigned char* p = *cursor;
    // The fixed part is 4 + 8 + 12 = 24 bytes. The next test makes sure of them, and the reads up
    // to the version rely on it.
    if (p < begin || p > end) return false;
    // The magic: its length, then exactly 8 letters.
    if (end - p < 4 + static_cast<std::ptrdiff_t>(kMagicLength) + 12) return false;
    if (LoadDword(p) != kMagicLength || !MagicMatches(p + 4)) return false;
    p += 4 + kMagicLength;
    const DWORD version = LoadDword(p);
    p += 12;  // the version and the two reserved words

    sObject* made = NewObject();
    if (made == nullptr) return false;
    bool ok = false;
    const unsigned char* after = p;
    // Growing the reader's stack can throw. Catching it here lets the half-built object be freed
    // below and turns the failure into a plain false.
    try {
        Reader reader(p, end);
        ok = reader.Object(made);
        // The custom data, when the block goes on.
        Reader tail(reader.cursor(), end);
        // A block that ends right after the animation set is accepted as an object without custom
        // data.
        if (ok && reader.cursor() < end) ok = tail.CustomData(made, version);
        after = tail.cursor();
    } catch (const std::bad_alloc&) {
        ok = false;  // the reader's list of places outgrew the memory there is
    }
    if (!ok) {
        FreeObject(made);
        return false;
    }
    *cursor = after;
    *object = made;
    return true;
}

}  // namespace orv::tolvane::dbo
