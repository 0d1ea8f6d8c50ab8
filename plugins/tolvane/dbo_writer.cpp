/*
 * Flattens an object into a block of nested chunks, driven by a stack of tasks in place of
 * recursion. The same walk serves two purposes: MeasureObject runs it without a buffer and only
 * counts, and WriteObject runs it again into a buffer of that size. Writer::Object puts down the
 * fixed header, queues the root frame and the animation set, and pops tasks until none are left; a
 * task writes bytes, queues more tasks, or both. Open and Close bracket nested lists, whose size
 * is known only once they are written. The object must not change between the two walks.
 */
#include "plugins/tolvane/dbo_writer.h"

#include <cstring>
#include <limits>
#include <unordered_set>
#include <vector>

#include "plugins/tolvane/dbo_format.h"

namespace orv::tolvane::dbo {
namespace {

// A record with nested lists is split into steps, because what follows a nested list can only be
// written after that list's own tasks have run.
enum class Step : std::uint8_t {
    kFrame,         // a frame's list (an end marker alone for none)
    kFrameTail,     // vectors and end marker of a frame
    kMesh,          // a mesh's list up to its sub-frames
    kMeshTail,      // the rest of a mesh's list
    kAnimationSet,  // an animation set's list
    kAnimation,     // an animation's list up to its next animation
    kEndMarker,     // a lone end marker
    kOpen,          // a chunk header whose size is patched by the matching kClose
    kClose,
};

struct Task {
    Step step;
    const void* record;
    std::uint32_t code = 0;
};

class Writer {
 public:
    // `out` null: count only.
    Writer(unsigned char* out, std::uint64_t capacity) : out_(out), capacity_(capacity) {}

    bool Object(const sObject* object);
    std::uint64_t count() const { return count_; }

 private:
    void Bytes(const void* data, std::uint64_t size) {
        if (out_ != nullptr && size != 0) {
            // Until the first overflow count_ stays within capacity_, so the subtraction cannot
            // wrap. Afterwards overflow_ stays set and nothing more is copied, while counting goes
            // on.
            if (size > capacity_ - count_) overflow_ = true;
            if (!overflow_) std::memcpy(out_ + count_, data, size);
        }
        count_ += size;
    }
    void Dword(DWORD value) { Bytes(&value, 4); }
    void Header(std::uint32_t code, std::uint32_t size) {
        Dword(code);
        Dword(size);
    }
    void End() { Header(kEnd, 0); }
    void DwordChunk(std::uint32_t code, DWORD value) {
        Header(code, 4);
        Dword(value);
    }
    void FloatChunk(std::uint32_t code, float value) {
        Header(code, 4);
        Bytes(&value, 4);
    }
    void BoolChunk(std::uint32_t code, std::uint8_t value) {
        Header(code, 1);
        const std::uint8_t byte = value != 0 ? 1 : 0;
        Bytes(&byte, 1);
    }
    template <typename T>
    void ValueChunk(std::uint32_t code, const T& value) {
        Header(code, sizeof(T));
        Bytes(&value, sizeof(T));
    }
    void StringChunk(std::uint32_t code, const char* text, std::size_t capacity) {
        // The search is bounded, so a buffer without a terminator is not read past its end. No
        // terminator is written: "abc" gives size 7, length 3 and three bytes.
        const auto length = static_cast<DWORD>(strnlen(text, capacity));
        Header(code, 4 + length);
        Dword(length);
        Bytes(text, length);
    }
    // An array of `bytes` bytes; false for a non-empty array that is none, or one too large for a
    // chunk.
    bool ArrayChunk(std::uint32_t code, const void* data, std::uint64_t bytes) {
        if (bytes != 0 && data == nullptr) return false;
        if (bytes > std::numeric_limits<std::uint32_t>::max()) return false;
        Header(code, static_cast<std::uint32_t>(bytes));
        if (data != nullptr) Bytes(data, bytes);
        return true;
    }
    // Writes 0 as the size and remembers where the payload starts. Opened at 100, the header fills
    // 100 to 107 and 108 is remembered; if the payload ends at 140, Close stores 32 at 104.
    void Open(std::uint32_t code) {
        Header(code, 0);
        opened_.push_back(count_);
    }
    bool Close() {
        // Chunks close in the reverse order of opening, so the last entry belongs to this one.
        // Each Close needs its own earlier Open.
        const std::uint64_t start = opened_.back();
        opened_.pop_back();
        const std::uint64_t size = count_ - start;
        if (size > std::numeric_limits<std::uint32_t>::max()) return false;
        if (out_ != nullptr && !overflow_) {
            const auto value = static_cast<std::uint32_t>(size);
            std::memcpy(out_ + start - 4, &value, 4);
        }
        return true;
    }
    // Pushes the tasks in the order they run.
    void Then(std::initializer_list<Task> tasks) {
        // The stack is popped from the back, so the list is pushed from its end and its first task
        // comes out on top.
        for (auto it = tasks.end(); it != tasks.begin();) tasks_.push_back(*--it);
    }
    void Nested(std::uint32_t code, Step step, const void* record) {
        Then({{Step::kOpen, nullptr, code}, {step, record}, {Step::kClose, nullptr}});
    }

    bool Frame(const sFrame* frame);
    bool Mesh(const sMesh* mesh);
    bool MeshTail(const sMesh& mesh);
    bool AnimationSet(const DboAnimationSetRecord* set);
    bool Animation(const DboAnimationRecord* animation);
    bool Run(const Task& task);

    unsigned char* out_;
    std::uint64_t capacity_;
    bool overflow_ = false;
    std::uint64_t count_ = 0;
    std::vector<Task> tasks_;
    std::vector<std::uint64_t> opened_;
    // The frames and animations written so far. A record met twice is linked from two places, or
    // from inside itself (a child or sub-frame leading back to an ancestor, a next animation back
    // to an earlier one), and a walk through such links would never end.
    std::unordered_set<const void*> visited_;
};

// A null frame becomes a lone end marker, which the reader takes as no frame. Sub-frames pass
// through here as well, so visited_ covers them too.
bool Writer::Frame(const sFrame* frame) {
    if (frame == nullptr) {
        End();
        return true;
    }
    if (!visited_.insert(frame).second) return false;
    StringChunk(kFrameName, frame->name, kNameSize);
    ValueChunk(kFrameMatrix, frame->matrix);
    // The tail runs after the three nested lists (tasks run last pushed first).
    tasks_.push_back({Step::kFrameTail, frame});
    // Pushed in reverse: the mesh, pushed last, is written first, then the child, the sibling and
    // the tail.
    Nested(kFrameSibling, Step::kFrame, frame->nextSibling);
    Nested(kFrameChild, Step::kFrame, frame->firstChild);
    Nested(kFrameMesh, Step::kMesh, frame->mesh);
    return true;
}

// Counts go out ahead of the arrays in the tail, because the reader checks an array against a
// count it already has. Meshes are not entered in visited_; a loop through a mesh has to pass a
// sub-frame and is caught there.
bool Writer::Mesh(const sMesh* mesh) {
    if (mesh == nullptr) {
        End();
        return true;
    }
    DwordChunk(kMeshFvf, mesh->fvf);
    DwordChunk(kMeshVertexSize, mesh->vertexSize);
    DwordChunk(kMeshVertexCount, mesh->vertexCount);
    DwordChunk(kMeshIndexCount, mesh->indexCount);
    if (mesh->fvf == 0) ValueChunk(kMeshDeclaration, mesh->declaration);
    if (mesh->subFrameCount != 0 && mesh->subFrames == nullptr) return false;
    DwordChunk(kMeshSubFrames, mesh->subFrameCount);
    tasks_.push_back({Step::kMeshTail, mesh});
    // Sub-frames follow the count chunk directly, without a chunk around each, so plain frame
    // tasks are queued instead of Nested. They go on in reverse above the tail, and frame 0 runs
    // first.
    for (DWORD i = mesh->subFrameCount; i-- > 0;) tasks_.push_back({Step::kFrame, &mesh->subFrames[i]});
    return true;
}

// Bones, textures and multi-materials hold no further lists, so they are written in plain loops
// without tasks.
bool Writer::MeshTail(const sMesh& mesh) {
    const std::uint64_t vertexBytes = std::uint64_t{mesh.vertexCount} * mesh.vertexSize;
    if (!ArrayChunk(kMeshVertexData, mesh.vertexData, vertexBytes)) return false;
    if (mesh.indexCount != 0 && !ArrayChunk(kMeshIndexData, mesh.indexData, std::uint64_t{mesh.indexCount} * 2))
        return false;
    for (int i = 0; i < 3; ++i) DwordChunk(kMeshDrawValue1 + i, mesh.drawValues[i]);

    DwordChunk(kMeshBoneCount, mesh.boneCount);
    if (mesh.boneCount != 0 && mesh.bones == nullptr) return false;
    // Written even without bones, as a list holding just its end marker. The null check above must
    // precede the loop, which reads the array.
    Open(kMeshBones);
    for (DWORD i = 0; i < mesh.boneCount; ++i) {
        const DboBoneRecord& bone = mesh.bones[i];
        StringChunk(kBoneName, bone.name, kNameSize);
        DwordChunk(kBoneInfluenceCount, bone.influenceCount);
        // Without influences both array chunks are left out, and the arrays may be null.
        if (bone.influenceCount != 0) {
            const std::uint64_t bytes = std::uint64_t{bone.influenceCount} * 4;
            if (!ArrayChunk(kBoneVertexIndices, bone.vertexIndices, bytes)) return false;
            if (!ArrayChunk(kBoneWeights, bone.weights, bytes)) return false;
        }
        ValueChunk(kBoneOffsetMatrix, bone.offsetMatrix);
        End();
    }
    End();
    if (!Close()) return false;

    BoolChunk(kMeshFlagA, mesh.flagA);
    ValueChunk(kMeshMaterial, mesh.material);
    DwordChunk(kMeshTextureCount, mesh.textureCount);
    if (mesh.textureCount != 0 && mesh.textures == nullptr) return false;
    Open(kMeshTextures);
    for (DWORD i = 0; i < mesh.textureCount; ++i) {
        const DboTextureRecord& texture = mesh.textures[i];
        StringChunk(kTextureName, texture.name, kNameSize);
        for (int s = 0; s < kTextureSettings; ++s) DwordChunk(kTextureSetting1 + s, texture.settings[s]);
        End();
    }
    End();
    if (!Close()) return false;

    BoolChunk(kMeshFlagB, mesh.flagB);
    DwordChunk(kMeshMultiMaterialCount, mesh.multiMaterialCount);
    if (mesh.multiMaterialCount != 0 && mesh.multiMaterials == nullptr) return false;
    Open(kMeshMultiMaterials);
    for (DWORD i = 0; i < mesh.multiMaterialCount; ++i) {
        const DboMultiMaterialRecord& record = mesh.multiMaterials[i];
        StringChunk(kMultiMaterialName, record.name, kNameSize);
        ValueChunk(kMultiMaterialMaterial, record.material);
        for (int v = 0; v < 3; ++v) DwordChunk(kMultiMaterialValue1 + v, record.values[v]);
        End();
    }
    End();
    if (!Close()) return false;

    for (int i = 0; i < kMeshSwitches; ++i) BoolChunk(kMeshSwitch1 + i, mesh.switches[i]);
    BoolChunk(kMeshFlagC, mesh.flagC);
    DwordChunk(kMeshValue1, mesh.value1);
    BoolChunk(kMeshFlagD, mesh.flagD);
    BoolChunk(kMeshFlagE, mesh.flagE);
    // The chunk's presence stands for the flag, which the reader sets on meeting it.
    if (mesh.textFlag != 0) StringChunk(kMeshText, mesh.text, kNameSize);
    DwordChunk(kMeshValue2, mesh.value2);
    BoolChunk(kMeshFlagF, mesh.flagF);
    FloatChunk(kMeshValue3, mesh.value3);
    FloatChunk(kMeshValue4, mesh.value4);
    BoolChunk(kMeshFlagG, mesh.flagG);
    BoolChunk(kMeshFlagH, mesh.flagH);
    DwordChunk(kMeshValue5, mesh.value5);
    End();
    return true;
}

bool Writer::AnimationSet(const DboAnimationSetRecord* set) {
    if (set == nullptr) {
        End();
        return true;
    }
    StringChunk(kSetName, set->name, kNameSize);
    DwordChunk(kSetValue, set->value);
    // Pushed before the nested animation, so it runs after it and closes the set's list.
    tasks_.push_back({Step::kEndMarker, nullptr});
    if (set->firstAnimation != nullptr) Nested(kSetFirstAnimation, Step::kAnimation, set->firstAnimation);
    return true;
}

// Must not be given null; both places that queue an animation test for it. The next animation
// becomes a nested chunk inside this one, so the last of a chain is the most deeply nested.
bool Writer::Animation(const DboAnimationRecord* animation) {
    if (!visited_.insert(animation).second) return false;
    StringChunk(kAnimationName, animation->name, kNameSize);
    for (int i = 0; i < kKeyLists; ++i) {
        // Counts and lists take alternating codes: list 2 has its count at offset 4 and its keys
        // at offset 5, as AnimationChunk decodes them.
        DwordChunk(kAnimationKeyCount1 + 2 * i, animation->keyCounts[i]);
        if (animation->keyCounts[i] != 0 && !ArrayChunk(kAnimationKeyCount1 + 2 * i + 1, animation->keyLists[i],
                                                        std::uint64_t{animation->keyCounts[i]} * kKeySizes[i]))
            return false;
    }
    if (animation->extraFlag == 0) {
        DwordChunk(kAnimationExtraFlag, 0);
        DwordChunk(kAnimationExtraCount, animation->extraCount);
        if (!ArrayChunk(kAnimationExtraValues, animation->extraValues, std::uint64_t{animation->extraCount} * 4))
            return false;
        const DWORD rows = animation->matrixRows;
        const DWORD perRow = animation->matricesPerRow;
        DwordChunk(kAnimationMatrixRows, rows);
        DwordChunk(kAnimationMatricesPerRow, perRow);
        const std::uint64_t bytes = std::uint64_t{rows} * perRow * kMatrixBytes;
        // Rows without matrices are refused here because the reader refuses them too.
        if (rows != 0 && (animation->matrixTable == nullptr || perRow == 0)) return false;
        if (bytes > std::numeric_limits<std::uint32_t>::max()) return false;
        // The table is an array of row pointers. The rows are written back to back under this one
        // header, so its size covers them all.
        Header(kAnimationMatrixTable, static_cast<std::uint32_t>(bytes));
        for (DWORD row = 0; row < rows; ++row) {
            if (animation->matrixTable[row] == nullptr) return false;
            Bytes(animation->matrixTable[row], std::uint64_t{perRow} * kMatrixBytes);
        }
    }
    tasks_.push_back({Step::kEndMarker, nullptr});
    if (animation->next != nullptr) Nested(kAnimationNext, Step::kAnimation, animation->next);
    return true;
}

bool Writer::Run(const Task& task) {
    switch (task.step) {
        case Step::kFrame:
            return Frame(static_cast<const sFrame*>(task.record));
        case Step::kFrameTail: {
            const auto* frame = static_cast<const sFrame*>(task.record);
            ValueChunk(kFrameVector1, frame->vector1);
            ValueChunk(kFrameVector3, frame->vector3);
            ValueChunk(kFrameVector2, frame->vector2);
            End();
            return true;
        }
        case Step::kMesh:
            return Mesh(static_cast<const sMesh*>(task.record));
        case Step::kMeshTail:
            return MeshTail(*static_cast<const sMesh*>(task.record));
        case Step::kAnimationSet:
            return AnimationSet(static_cast<const DboAnimationSetRecord*>(task.record));
        case Step::kAnimation:
            return Animation(static_cast<const DboAnimationRecord*>(task.record));
        case Step::kEndMarker:
            End();
            return true;
        case Step::kOpen:
            Open(task.code);
            return true;
        case Step::kClose:
            return Close();
    }
    return false;
}

bool Writer::Object(const sObject* object) {
    if (object == nullptr) return false;
    if (object->customDataSize != 0 && object->customData == nullptr) return false;
    Dword(kMagicLength);
    Bytes(kMagic, kMagicLength);
    Dword(kVersion);
    Dword(0);
    Dword(0);
    Then({{Step::kOpen, nullptr, kRootFrame},
          {Step::kFrame, object->rootFrame},
          {Step::kClose, nullptr},
          {Step::kOpen, nullptr, kAnimationSetChunk},
          {Step::kAnimationSet, object->animationSet},
          {Step::kClose, nullptr}});
    while (!tasks_.empty()) {
        // Copied before the pop, since running it pushes new tasks over its place.
        const Task task = tasks_.back();
        tasks_.pop_back();
        if (!Run(task)) return false;
        // A block's size is a DWORD; and the writing walk never runs past its block.
        if (count_ > std::numeric_limits<std::uint32_t>::max() || overflow_) return false;
    }
    // The chunk holds a 4-byte length besides the data, so the sum has to fit a DWORD before it is
    // formed below.
    if (object->customDataSize > std::numeric_limits<std::uint32_t>::max() - 4) return false;
    Header(kCustomData, 4 + object->customDataSize);
    Dword(object->customDataSize);
    Bytes(object->customData, object->customDataSize);
    End();
    // The custom data was added after the loop's last check, so both conditions are tested once
    // more.
    return count_ <= std::numeric_limits<std::uint32_t>::max() && !overflow_;
}

}  // namespace

// Gives -1 for an object that cannot be written, such as one with a record linked twice or a count
// without its array.
std::int64_t MeasureObject(const sObject* object) {
    Writer counter(nullptr, 0);
    if (!counter.Object(object)) return -1;
    return static_cast<std::int64_t>(counter.count());
}

// The size has to be exactly what MeasureObject returned. For an object of 500 bytes, 499
// overflows and 512 fails the final comparison. After a false return the buffer may already hold
// part of the block.
bool WriteObject(const sObject* object, unsigned char* out, std::uint64_t size) {
    if (out == nullptr) return false;
    Writer writer(out, size);
    return writer.Object(object) && writer.count() == size;
}

}  // namespace orv::tolvane::dbo
