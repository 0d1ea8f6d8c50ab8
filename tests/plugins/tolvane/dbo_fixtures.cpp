/*
 * Compares two DBO objects piece by piece and reports differences as GoogleTest failures.
 * ExpectSameObject starts with the root frames, then follows the animation chain and ends with the
 * custom data. Frames and meshes call each other, since a frame may hold a mesh and a mesh may
 * hold sub-frames. Presence and counts are checked with ASSERT before the data that depends on
 * them is read; such a failure leaves only the current helper, and its caller carries on.
 */
#include "tests/plugins/tolvane/dbo_fixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace orv::tolvane::tests {
namespace {

// Size 0 returns before the pointers are looked at, so an empty array may be null on one side and
// allocated on the other.
void ExpectSameBytes(const void* a, const void* b, std::size_t size, const char* what) {
    if (size == 0) return;
    ASSERT_NE(a, nullptr) << what;
    ASSERT_NE(b, nullptr) << what;
    EXPECT_EQ(std::memcmp(a, b, size), 0) << what;
}

// Compares raw bytes, so floats must match bit for bit: 0.0 and -0.0 count as different. Taking
// references keeps array types intact, so sizeof covers a whole array and not a pointer.
template <typename T>
void ExpectSame(const T& a, const T& b, const char* what) {
    ExpectSameBytes(&a, &b, sizeof(T), what);
}

// Declared ahead because frames compare their meshes and meshes compare their sub-frames.
void ExpectSameMesh(const sMesh* a, const sMesh* b);

// A frame and its sibling chain; children and meshes compared through recursion on the (short)
// child depth of the test objects.
void ExpectSameFrames(const sFrame* a, const sFrame* b) {
    while (a != nullptr || b != nullptr) {
        // The loop runs while either side has a frame, so chains of unequal length stop here,
        // before the missing frame would be read.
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
        // Taken when the first child has a child but no sibling. In such a chain only the names,
        // the length and the absence of siblings on the actual side are compared; matrices and
        // meshes are not. Other shapes go through the recursive call, which compares them in full.
        if (childA != nullptr && childA->firstChild != nullptr && childA->nextSibling == nullptr) {
            while (childA != nullptr || childB != nullptr) {
                ASSERT_EQ(childA == nullptr, childB == nullptr) << "child chain";
                // An ASSERT, so a long chain that differs gives one failure rather than one for
                // each link.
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
    // The count is widened before multiplying, so a large count times the vertex size does not
    // wrap at 32 bits.
    ExpectSameBytes(a->vertexData, b->vertexData, std::size_t(a->vertexCount) * a->vertexSize, "vertices");
    ExpectSameBytes(a->indexData, b->indexData, std::size_t(a->indexCount) * 2, "indices");
    ExpectSame(a->drawValues, b->drawValues, "draw values");
    // The declaration counts only when fvf is 0. For other meshes a difference in it goes
    // unreported.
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
    // Compared as true or false, since the reader may store 1 where the original held another
    // non-zero value. The text itself matters only when the flag is set.
    EXPECT_EQ(a->textFlag != 0, b->textFlag != 0);
    if (a->textFlag != 0) {
        EXPECT_STREQ(a->text, b->text);
    }
    ASSERT_EQ(a->subFrameCount, b->subFrameCount);
    for (DWORD i = 0; i < a->subFrameCount; ++i) {
        // Each array element is passed as the head of a chain, so its siblings and children are
        // compared as well.
        ExpectSameFrames(&a->subFrames[i], &b->subFrames[i]);
    }
}

}  // namespace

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
                // The size of a key depends on its list, so each count is multiplied by that
                // list's entry in kKeySizes.
                ExpectSameBytes(x->keyLists[i], y->keyLists[i], std::size_t(x->keyCounts[i]) * kKeySizes[i], "keys");
            }
            EXPECT_EQ(x->extraFlag, y->extraFlag);
            // With a non-zero flag, the extra values and the matrix table are left out of the
            // comparison.
            if (x->extraFlag == 0) {
                ASSERT_EQ(x->extraCount, y->extraCount);
                ExpectSameBytes(x->extraValues, y->extraValues, std::size_t(x->extraCount) * 4, "extra values");
                ASSERT_EQ(x->matrixRows, y->matrixRows);
                ASSERT_EQ(x->matricesPerRow, y->matricesPerRow);
                // The table is an array of row pointers, so rows are compared one at a time, at 64
                // bytes per matrix.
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
