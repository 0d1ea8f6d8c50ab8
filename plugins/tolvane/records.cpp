/*
 * Creates the object records with their starting values and releases whole trees of them. The New
 * functions hand out zero-filled allocations, so pointers not yet set are null and a half-built
 * object can go to FreeObject. Frames and meshes can nest in each other, so their release runs
 * through one work list in Release instead of recursion; bones, animations and matrix tables are
 * freed by plain loops.
 */
#include "plugins/tolvane/records.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace orv::tolvane {
namespace {

template <typename T>
T* Zeroed() {
    return static_cast<T*>(std::calloc(1, sizeof(T)));
}

// Stores `value` at the host's 32-bit position `at` (24 to 1315) of the object's state.
template <typename T>
void SetState(sObject* object, int at, const T& value) {
    // The state block begins at position 24, so position 76 lands at byte 52 of it. No range check
    // is made: the value must end by position 1316.
    std::memcpy(object->state24 + (at - 24), &value, sizeof(T));
}

void SetVector(sObject* object, int at, float x, float y, float z) { SetState(object, at, Vector{x, y, z}); }

// A frame or mesh still to release; `own` tells whether the frame is an allocation of its own or
// a slot of a sub-frame array (released with its array).
struct Pending {
    sFrame* frame;
    sMesh* mesh;
    bool own;
};

// Releases the mesh's arrays and the mesh, queueing its sub-frames' trees and keeping their array
// for the end.
void ReleaseMeshInto(sMesh* mesh, std::vector<Pending>& work, std::vector<void*>& arrays) {
    // These entries point into the sub-frame array, so freeing it here would leave the work list
    // with dangling pointers.
    for (DWORD i = 0; mesh->subFrames != nullptr && i < mesh->subFrameCount; ++i)
        work.push_back({&mesh->subFrames[i], nullptr, false});
    arrays.push_back(mesh->subFrames);
    std::free(mesh->vertexData);
    std::free(mesh->indexData);
    FreeBones(mesh->bones, mesh->boneCount);
    std::free(mesh->textures);
    std::free(mesh->multiMaterials);
    std::free(mesh);
}

// Takes the last entry each time until none is left. Child, sibling and mesh links must form a
// tree, because a record reached twice would be freed twice.
void Release(std::vector<Pending> work) {
    std::vector<void*> arrays;
    while (!work.empty()) {
        const Pending item = work.back();
        work.pop_back();
        if (item.mesh != nullptr) {
            ReleaseMeshInto(item.mesh, work, arrays);
            continue;
        }
        sFrame* frame = item.frame;
        // Links are read before the frame is freed. Linked frames count as allocations of their
        // own, unlike the slots of a sub-frame array.
        if (frame->firstChild != nullptr) work.push_back({frame->firstChild, nullptr, true});
        if (frame->nextSibling != nullptr) work.push_back({frame->nextSibling, nullptr, true});
        if (frame->mesh != nullptr) work.push_back({nullptr, frame->mesh, false});
        for (void* owned : frame->owned) std::free(owned);
        if (item.own) std::free(frame);
    }
    // By now no queued entry points into a sub-frame array, so the arrays can go.
    for (void* array : arrays) std::free(array);
}

}  // namespace

// Overwrites the whole frame without releasing anything, so it must not hold links or memory still
// needed. `matrix` is left all zero, unlike the other five.
void InitFrame(sFrame* frame) {
    std::memset(frame, 0, sizeof(sFrame));
    frame->matrix2 = frame->matrix3 = frame->matrix4 = frame->matrix5 = frame->matrix6 =
        platform::d3d9::kIdentityMatrix9;
    frame->vector2 = Vector{1, 1, 1};
}

void InitTexture(DboTextureRecord* texture) {
    std::memset(texture, 0, sizeof(DboTextureRecord));
    // Indexes count from 0 while the settings count from 1, so this is setting 2.
    texture->settings[1] = 2;
    texture->settings[4] = texture->settings[5] = 1;
    texture->settings[6] = texture->settings[7] = texture->settings[8] = 2;
}

// Returns null when the allocation fails. Positions not set below stay zero, as do the root frame,
// animation set and custom data.
sObject* NewObject() {
    sObject* object = Zeroed<sObject>();
    if (object == nullptr) return nullptr;
    SetState<std::uint8_t>(object, 76, 1);
    SetState<DWORD>(object, 92, 2);
    SetState<std::uint8_t>(object, 108, 1);
    SetVector(object, 156, 1, 1, 1);
    SetVector(object, 168, 0, 0, 1);
    SetVector(object, 180, 0, 1, 0);
    SetVector(object, 192, 1, 0, 0);
    SetState(object, 776, platform::d3d9::kIdentityMatrix9);
    SetState(object, 840, platform::d3d9::kIdentityMatrix9);
    for (int at : {1160, 1161, 1164, 1177}) SetState<std::uint8_t>(object, at, 1);
    for (int at : {1248, 1284}) SetState<float>(object, at, 1.0f);
    for (int at : {1192, 1220}) SetState<std::int32_t>(object, at, -1);
    return object;
}

sFrame* NewFrame() {
    sFrame* frame = Zeroed<sFrame>();
    if (frame != nullptr) InitFrame(frame);
    return frame;
}

sMesh* NewMesh() {
    sMesh* mesh = Zeroed<sMesh>();
    if (mesh == nullptr) return nullptr;
    mesh->drawValues[0] = 4;
    // Only diffuse and ambient become white; the material's other values stay zero.
    mesh->material.Diffuse = {1, 1, 1, 1};
    mesh->material.Ambient = {1, 1, 1, 1};
    for (int i = 1; i <= 4; ++i) mesh->switches[i] = 1;
    mesh->flagD = mesh->flagG = mesh->flagH = 1;
    mesh->value1 = 2;
    return mesh;
}

DboAnimationSetRecord* NewAnimationSet() { return Zeroed<DboAnimationSetRecord>(); }

DboAnimationRecord* NewAnimation() {
    DboAnimationRecord* animation = Zeroed<DboAnimationRecord>();
    if (animation == nullptr) return nullptr;
    animation->value264 = 1;
    animation->extraFlag = 1;
    return animation;
}

// Releases the frame's siblings as well as its children, so a frame still linked into a larger
// tree takes the siblings after it along.
void FreeFrameTree(sFrame* frame) {
    if (frame != nullptr) Release({{frame, nullptr, true}});
}

void FreeMesh(sMesh* mesh) {
    if (mesh != nullptr) Release({{nullptr, mesh, false}});
}

void FreeSubFrames(sFrame* frames, DWORD count) {
    if (frames == nullptr) return;
    std::vector<Pending> work;
    for (DWORD i = 0; i < count; ++i) work.push_back({&frames[i], nullptr, false});
    // The slots' contents go first, since the work list points into `frames`; the array itself
    // follows.
    Release(std::move(work));
    std::free(frames);
}

// `count` must match the array, as each record's two arrays are freed before the records.
void FreeBones(DboBoneRecord* bones, DWORD count) {
    if (bones == nullptr) return;
    for (DWORD i = 0; i < count; ++i) {
        std::free(bones[i].vertexIndices);
        std::free(bones[i].weights);
    }
    std::free(bones);
}

void FreeMatrixTable(Matrix** table, DWORD rows) {
    if (table == nullptr) return;
    for (DWORD row = 0; row < rows; ++row) std::free(table[row]);
    std::free(table);
}

void FreeAnimationChain(DboAnimationRecord* first) {
    while (first != nullptr) {
        // Read before the record is freed, because the link lives inside it.
        DboAnimationRecord* next = first->next;
        for (unsigned char* keys : first->keyLists) std::free(keys);
        std::free(first->extraValues);
        FreeMatrixTable(first->matrixTable, first->matrixRows);
        std::free(first);
        first = next;
    }
}

void FreeAnimationSet(DboAnimationSetRecord* set) {
    if (set == nullptr) return;
    FreeAnimationChain(set->firstAnimation);
    std::free(set);
}

// Each part may be missing: the helpers return on null and std::free ignores it.
void FreeObject(sObject* object) {
    if (object == nullptr) return;
    FreeFrameTree(object->rootFrame);
    FreeAnimationSet(object->animationSet);
    std::free(object->customData);
    std::free(object);
}

}  // namespace orv::tolvane
