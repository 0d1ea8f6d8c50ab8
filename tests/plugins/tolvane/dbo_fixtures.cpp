#include "tests/plugins/tolvane/dbo_fixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace orv::tolvane::tests {
namespace {

template <typename T>
T* Array(std::size_t count) {
    return static_cast<T*>(std::calloc(count, sizeof(T)));
}

Matrix Numbered(float base) {
    Matrix m{};
    for (int i = 0; i < 16; ++i) m.m[i / 4][i % 4] = base + static_cast<float>(i);
    return m;
}

sMesh* MakeMesh() {
    sMesh* mesh = NewMesh();
    mesh->fvf = 0x112;
    mesh->vertexSize = 32;
    mesh->vertexCount = 3;
    mesh->vertexData = Array<unsigned char>(96);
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

DboAnimationRecord* MakeAnimation(const std::string& name, bool full) {
    DboAnimationRecord* animation = NewAnimation();
    SetName(animation->name, name);
    if (!full) return animation;
    for (int i = 0; i < kKeyLists; ++i) {
        animation->keyCounts[i] = static_cast<DWORD>(i + 1);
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
    animation->matrixTable = Array<Matrix*>(2);
    for (int row = 0; row < 2; ++row) {
        animation->matrixTable[row] = Array<Matrix>(3);
        for (int m = 0; m < 3; ++m) animation->matrixTable[row][m] = Numbered(static_cast<float>(10 * row + m));
    }
    return animation;
}

void ExpectSameBytes(const void* a, const void* b, std::size_t size, const char* what) {
    if (size == 0) return;
    ASSERT_NE(a, nullptr) << what;
    ASSERT_NE(b, nullptr) << what;
    EXPECT_EQ(std::memcmp(a, b, size), 0) << what;
}

template <typename T>
void ExpectSame(const T& a, const T& b, const char* what) {
    ExpectSameBytes(&a, &b, sizeof(T), what);
}

void ExpectSameMesh(const sMesh* a, const sMesh* b);

// A frame and its sibling chain; children and meshes compared through recursion on the (short)
// child depth of the test objects.
void ExpectSameFrames(const sFrame* a, const sFrame* b) {
    while (a != nullptr || b != nullptr) {
        ASSERT_EQ(a == nullptr, b == nullptr) << "frame presence";
        SCOPED_TRACE(a->name);
        EXPECT_STREQ(a->name, b->name);
        ExpectSame(a->matrix, b->matrix, "frame matrix");
        ExpectSame(a->vector1, b->vector1, "vector 1");
        ExpectSame(a->vector2, b->vector2, "vector 2");
        ExpectSame(a->vector3, b->vector3, "vector 3");
        ExpectSameMesh(a->mesh, b->mesh);
        // Children in a loop of their own, so chains of children do not recurse either.
        const sFrame* childA = a->firstChild;
        const sFrame* childB = b->firstChild;
        if (childA != nullptr && childA->firstChild != nullptr && childA->nextSibling == nullptr) {
            while (childA != nullptr || childB != nullptr) {
                ASSERT_EQ(childA == nullptr, childB == nullptr) << "child chain";
                ASSERT_STREQ(childA->name, childB->name);
                ASSERT_EQ(childB->nextSibling, nullptr);
                childA = childA->firstChild;
                childB = childB->firstChild;
            }
        } else {
            ExpectSameFrames(childA, childB);
        }
        a = a->nextSibling;
        b = b->nextSibling;
    }
}

void ExpectSameMesh(const sMesh* a, const sMesh* b) {
    ASSERT_EQ(a == nullptr, b == nullptr) << "mesh presence";
    if (a == nullptr) return;
    EXPECT_EQ(a->fvf, b->fvf);
    EXPECT_EQ(a->vertexSize, b->vertexSize);
    ASSERT_EQ(a->vertexCount, b->vertexCount);
    ASSERT_EQ(a->indexCount, b->indexCount);
    ExpectSameBytes(a->vertexData, b->vertexData, std::size_t(a->vertexCount) * a->vertexSize, "vertices");
    ExpectSameBytes(a->indexData, b->indexData, std::size_t(a->indexCount) * 2, "indices");
    ExpectSame(a->drawValues, b->drawValues, "draw values");
    if (a->fvf == 0) {
        ExpectSame(a->declaration, b->declaration, "declaration");
    }
    ASSERT_EQ(a->boneCount, b->boneCount);
    for (DWORD i = 0; i < a->boneCount; ++i) {
        const DboBoneRecord& x = a->bones[i];
        const DboBoneRecord& y = b->bones[i];
        EXPECT_STREQ(x.name, y.name);
        ASSERT_EQ(x.influenceCount, y.influenceCount);
        ExpectSameBytes(x.vertexIndices, y.vertexIndices, std::size_t(x.influenceCount) * 4, "bone vertices");
        ExpectSameBytes(x.weights, y.weights, std::size_t(x.influenceCount) * 4, "bone weights");
        ExpectSame(x.offsetMatrix, y.offsetMatrix, "bone matrix");
    }
    ASSERT_EQ(a->textureCount, b->textureCount);
    for (DWORD i = 0; i < a->textureCount; ++i) {
        EXPECT_STREQ(a->textures[i].name, b->textures[i].name);
        ExpectSame(a->textures[i].settings, b->textures[i].settings, "texture settings");
    }
    ASSERT_EQ(a->multiMaterialCount, b->multiMaterialCount);
    for (DWORD i = 0; i < a->multiMaterialCount; ++i) {
        EXPECT_STREQ(a->multiMaterials[i].name, b->multiMaterials[i].name);
        ExpectSame(a->multiMaterials[i].material, b->multiMaterials[i].material, "multi-material");
        ExpectSame(a->multiMaterials[i].values, b->multiMaterials[i].values, "multi-material values");
    }
    EXPECT_EQ(a->flagA, b->flagA);
    EXPECT_EQ(a->flagB, b->flagB);
    EXPECT_EQ(a->flagC, b->flagC);
    EXPECT_EQ(a->flagD, b->flagD);
    EXPECT_EQ(a->flagE, b->flagE);
    EXPECT_EQ(a->flagF, b->flagF);
    EXPECT_EQ(a->flagG, b->flagG);
    EXPECT_EQ(a->flagH, b->flagH);
    ExpectSame(a->material, b->material, "material");
    ExpectSame(a->switches, b->switches, "switches");
    EXPECT_EQ(a->value1, b->value1);
    EXPECT_EQ(a->value2, b->value2);
    EXPECT_EQ(a->value3, b->value3);
    EXPECT_EQ(a->value4, b->value4);
    EXPECT_EQ(a->value5, b->value5);
    EXPECT_EQ(a->textFlag != 0, b->textFlag != 0);
    if (a->textFlag != 0) {
        EXPECT_STREQ(a->text, b->text);
    }
    ASSERT_EQ(a->subFrameCount, b->subFrameCount);
    for (DWORD i = 0; i < a->subFrameCount; ++i) {
        ExpectSameFrames(&a->subFrames[i], &b->subFrames[i]);
    }
}

}  // namespace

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
    std::memcpy(object->customData, "\x01\x02\x03\x04\x05", 5);
    return object;
}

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

void ExpectSameObject(const sObject& expected, const sObject& actual) {
    ExpectSameFrames(expected.rootFrame, actual.rootFrame);
    const DboAnimationSetRecord* a = expected.animationSet;
    const DboAnimationSetRecord* b = actual.animationSet;
    ASSERT_EQ(a == nullptr, b == nullptr) << "animation set presence";
    if (a != nullptr) {
        EXPECT_STREQ(a->name, b->name);
        EXPECT_EQ(a->value, b->value);
        const DboAnimationRecord* x = a->firstAnimation;
        const DboAnimationRecord* y = b->firstAnimation;
        while (x != nullptr || y != nullptr) {
            ASSERT_EQ(x == nullptr, y == nullptr) << "animation presence";
            EXPECT_STREQ(x->name, y->name);
            for (int i = 0; i < kKeyLists; ++i) {
                ASSERT_EQ(x->keyCounts[i], y->keyCounts[i]);
                ExpectSameBytes(x->keyLists[i], y->keyLists[i], std::size_t(x->keyCounts[i]) * kKeySizes[i], "keys");
            }
            EXPECT_EQ(x->extraFlag, y->extraFlag);
            if (x->extraFlag == 0) {
                ASSERT_EQ(x->extraCount, y->extraCount);
                ExpectSameBytes(x->extraValues, y->extraValues, std::size_t(x->extraCount) * 4, "extra values");
                ASSERT_EQ(x->matrixRows, y->matrixRows);
                ASSERT_EQ(x->matricesPerRow, y->matricesPerRow);
                for (DWORD row = 0; row < x->matrixRows; ++row)
                    ExpectSameBytes(x->matrixTable[row], y->matrixTable[row], std::size_t(x->matricesPerRow) * 64,
                                    "matrix table row");
            }
            x = x->next;
            y = y->next;
        }
    }
    ASSERT_EQ(expected.customDataSize, actual.customDataSize);
    ExpectSameBytes(expected.customData, actual.customData, expected.customDataSize, "custom data");
}

}  // namespace orv::tolvane::tests
