/*
 * Builds whole DBO objects in memory for the tests. The small makers for frames, meshes and
 * animations each return one filled record, and MakeSampleObject hangs those records on a single
 * object, while MakeChainObject needs only frames. Arrays come zeroed from Array and are then
 * owned by the record that points to them, so the finished tree is released through its ObjectPtr.
 * Many values are derived from an index or a base, so that a swapped, shifted or shortened field
 * shows up in a comparison.
 */
#include <cstdlib>

#include "tests/plugins/tolvane/dbo_fixtures.h"

namespace orv::tolvane::tests {
namespace {

// Runs no constructors, so T has to be a plain record or number for which all-zero bytes are a
// valid start. Pointers and counts not set afterwards stay null and 0.
template <typename T>
T* Array(std::size_t count) {
    return static_cast<T*>(std::calloc(count, sizeof(T)));
}

// Counts up along the rows: element [r][c] is base + 4r + c, so Numbered(100) holds 106 at [1][2].
// A transposed matrix therefore compares as different.
Matrix Numbered(float base) {
    Matrix m{};
    for (int i = 0; i < 16; ++i) m.m[i / 4][i % 4] = base + static_cast<float>(i);
    return m;
}

// Counts and arrays must agree here: 3 vertices of 32 bytes need the 96 bytes allocated below.
sMesh* MakeMesh() {
    sMesh* mesh = NewMesh();
    mesh->fvf = 0x112;
    mesh->vertexSize = 32;
    mesh->vertexCount = 3;
    mesh->vertexData = Array<unsigned char>(96);
    // The cast wraps at 256 (i = 37 gives 259, kept as 3). As 7 is odd, no value repeats within
    // the 96 bytes.
    for (int i = 0; i < 96; ++i) mesh->vertexData[i] = static_cast<unsigned char>(i * 7);
    mesh->indexCount = 3;
    mesh->indexData = Array<std::uint16_t>(3);
    mesh->indexData[0] = 2;
    mesh->indexData[1] = 1;
    mesh->indexData[2] = 0;
    mesh->drawValues[0] = 4;
    mesh->drawValues[1] = 11;
    mesh->drawValues[2] = 12;
    mesh->boneCount = 2;
    mesh->bones = Array<DboBoneRecord>(2);
    // Bone b has b + 1 influences, so the lists differ in length: bone 0 gets index 1 with weight
    // 0.25, bone 1 gets indices 1 and 2 with weights 0.25 and 0.5.
    for (int b = 0; b < 2; ++b) {
        DboBoneRecord& bone = mesh->bones[b];
        SetName(bone.name, "bone" + std::to_string(b));
        bone.influenceCount = static_cast<DWORD>(b + 1);
        bone.vertexIndices = Array<DWORD>(b + 1);
        bone.weights = Array<float>(b + 1);
        for (int i = 0; i <= b; ++i) {
            bone.vertexIndices[i] = static_cast<DWORD>(i + 1);
            bone.weights[i] = 0.25f * static_cast<float>(i + 1);
        }
        bone.offsetMatrix = Numbered(100.0f * static_cast<float>(b));
    }
    mesh->flagA = 1;
    mesh->material.Power = 8;
    mesh->material.Specular = {0.5f, 0.25f, 0.125f, 1};
    mesh->textureCount = 2;
    mesh->textures = Array<DboTextureRecord>(2);
    for (int t = 0; t < 2; ++t) {
        // Runs before the name and settings are filled in, so that nothing it sets can overwrite
        // them.
        InitTexture(&mesh->textures[t]);
        SetName(mesh->textures[t].name, "texture" + std::to_string(t) + ".png");
        for (int s = 0; s < kTextureSettings; ++s) mesh->textures[t].settings[s] = static_cast<DWORD>(10 * t + s);
    }
    mesh->flagB = 1;
    mesh->multiMaterialCount = 1;
    mesh->multiMaterials = Array<DboMultiMaterialRecord>(1);
    SetName(mesh->multiMaterials[0].name, "multi");
    mesh->multiMaterials[0].material.Emissive = {1, 0, 0, 1};
    mesh->multiMaterials[0].values[0] = 0;
    mesh->multiMaterials[0].values[1] = 1;
    mesh->multiMaterials[0].values[2] = 3;
    for (int i = 0; i < kMeshSwitches; ++i) mesh->switches[i] = static_cast<std::uint8_t>(i % 2);
    mesh->flagC = 1;
    mesh->value1 = 21;
    mesh->flagD = 0;
    mesh->flagE = 1;
    mesh->textFlag = 1;
    SetName(mesh->text, "effect.fx");
    mesh->value2 = 22;
    mesh->flagF = 1;
    mesh->value3 = 2.5f;
    mesh->value4 = -1.5f;
    mesh->flagG = 0;
    mesh->flagH = 0;
    mesh->value5 = 25;
    return mesh;
}

sFrame* MakeFrame(const std::string& name, float base) {
    sFrame* frame = NewFrame();
    SetName(frame->name, name);
    frame->matrix = Numbered(base);
    frame->vector1 = Vector{base, 1, 2};
    frame->vector2 = Vector{3, base, 4};
    frame->vector3 = Vector{5, 6, base};
    return frame;
}

// Without `full` the animation keeps what NewAnimation gave it, apart from the name, which covers
// a record without keys or tables.
DboAnimationRecord* MakeAnimation(const std::string& name, bool full) {
    DboAnimationRecord* animation = NewAnimation();
    SetName(animation->name, name);
    if (!full) return animation;
    for (int i = 0; i < kKeyLists; ++i) {
        animation->keyCounts[i] = static_cast<DWORD>(i + 1);
        // List i holds i + 1 keys of its own key size. Its bytes start at i, so two lists differ
        // from their first byte.
        const std::size_t bytes = std::size_t(i + 1) * kKeySizes[i];
        animation->keyLists[i] = Array<unsigned char>(bytes);
        for (std::size_t b = 0; b < bytes; ++b) animation->keyLists[i][b] = static_cast<unsigned char>(b + i);
    }
    animation->extraFlag = 0;
    animation->extraCount = 2;
    animation->extraValues = Array<DWORD>(2);
    animation->extraValues[0] = 7;
    animation->extraValues[1] = 9;
    animation->matrixRows = 2;
    animation->matricesPerRow = 3;
    // The table is an array of row pointers with a separate allocation for each row. Row 1, matrix
    // 2 is Numbered(12), with elements 12 to 27.
    animation->matrixTable = Array<Matrix*>(2);
    for (int row = 0; row < 2; ++row) {
        animation->matrixTable[row] = Array<Matrix>(3);
        for (int m = 0; m < 3; ++m) animation->matrixTable[row][m] = Numbered(static_cast<float>(10 * row + m));
    }
    return animation;
}

}  // namespace

// `name` must have room for kNameSize bytes, as all of them are cleared. At most kNameSize - 1 are
// copied, so the last byte stays zero and a longer text is cut.
void SetName(char* name, const std::string& text) {
    std::memset(name, 0, kNameSize);
    std::memcpy(name, text.data(), std::min(text.size(), kNameSize - 1));
}

ObjectPtr MakeSampleObject() {
    ObjectPtr object(NewObject());
    sFrame* root = MakeFrame("root", 1);
    root->mesh = MakeMesh();
    root->firstChild = MakeFrame("child", 2);
    root->firstChild->nextSibling = MakeFrame("sibling", 3);
    root->firstChild->firstChild = MakeFrame("grandchild", 4);
    object->rootFrame = root;
    object->animationSet = NewAnimationSet();
    SetName(object->animationSet->name, "walk");
    object->animationSet->value = 30;
    object->animationSet->firstAnimation = MakeAnimation("hips", true);
    object->animationSet->firstAnimation->next = MakeAnimation("knee", false);
    object->customDataSize = 5;
    object->customData = Array<unsigned char>(5);
    // The literal also has a closing zero; the size 5 leaves it out.
    std::memcpy(object->customData, "\x01\x02\x03\x04\x05", 5);
    return object;
}

// Frames are named f0, f1 and so on, and `last` moves along as each is linked behind it. A count
// of 1 or less still gives the root f0.
ObjectPtr MakeChainObject(int count, bool children) {
    ObjectPtr object(NewObject());
    sFrame* last = MakeFrame("f0", 0);
    object->rootFrame = last;
    for (int i = 1; i < count; ++i) {
        sFrame* next = MakeFrame("f" + std::to_string(i), static_cast<float>(i));
        (children ? last->firstChild : last->nextSibling) = next;
        last = next;
    }
    return object;
}

}  // namespace orv::tolvane::tests
