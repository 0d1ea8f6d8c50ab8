#pragma once
// The records Tolvane shares with its outside host: the host's core data block and text table, and
// the object records that the DBO reader builds and the writer reads (sObject, sFrame, sMesh and the
// records inside them). They are plain memory blocks whose layout is the contract with the host:
// the host's 32-bit field order is kept, every field that holds an address or a handle is
// pointer-sized, every other field keeps its width, and regions whose contents belong to the host
// alone are kept as reserved bytes of their original size. The offsets that follow from that rule
// are checked below.
//
// Everything the plug-in allocates for the host (records, arrays, texts, blocks) comes from
// std::malloc or std::calloc, so the host releases it with std::free.
#include <cstddef>
#include <cstdint>

#include "platform/d3d9/types/records.h"
#include "platform/d3d9/types/vertex_element.h"

namespace orv::tolvane {

using DWORD = std::uint32_t;
using Matrix = platform::d3d9::Matrix9;
using Vector = platform::d3d9::Vector9;
using Material = platform::d3d9::Material9;
using VertexElement = platform::d3d9::VertexElement9;

// A name buffer of the records: a zero-terminated text of at most 255 characters.
inline constexpr std::size_t kNameSize = 256;

// ---- The host's core data ----------------------------------------------------------------------

// The host's text allocation: allocates `size` bytes into *text, or frees *text when size is 0.
using HostTextAllocator = void (*)(char** text, DWORD size);

// One entry of the host's text table.
struct HostTextEntry {
    DWORD capacity;
    char* text;
    unsigned char reserved[32];
};
static_assert(offsetof(HostTextEntry, text) == 8 && sizeof(HostTextEntry) == 48);

// The part of the host's core data block that the plug-in reads. Module handles are the host's
// dlopen handles.
struct HostCoreData {
    HostTextAllocator allocateText;
    unsigned char reserved04[44];
    void* direct3DModule;  // provides the Direct3D device
    unsigned char reserved34[12];
    void* namesModule;  // provides object names
    unsigned char reserved44[32];
    void* objectModule;  // the 3D object module
    void* cameraModule;
    unsigned char reserved6C[732];
    std::int32_t textTableSize;  // entries
    HostTextEntry* textTable;
};
static_assert(offsetof(HostCoreData, direct3DModule) == 56);
static_assert(offsetof(HostCoreData, namesModule) == 80);
static_assert(offsetof(HostCoreData, objectModule) == 120);
static_assert(offsetof(HostCoreData, cameraModule) == 128);
static_assert(offsetof(HostCoreData, textTableSize) == 868);
static_assert(offsetof(HostCoreData, textTable) == 872 && sizeof(HostCoreData) == 880);

// ---- The object records ------------------------------------------------------------------------

struct sMesh;

struct sFrame {
    char name[kNameSize];
    std::int32_t index;  // set by the host
    sFrame* parent;
    sFrame* firstChild;
    sFrame* nextSibling;
    Matrix matrix;
    Matrix matrix2;  // the five further matrices: the host's, identity at creation
    Matrix matrix3;
    Matrix matrix4;
    unsigned char reserved528[4];
    Matrix matrix5;
    unsigned char reserved596[12];
    Matrix matrix6;
    Vector vector1;
    Vector vector2;  // (1, 1, 1) at creation
    Vector vector3;
    unsigned char reserved708[52];
    sMesh* mesh;
    void* owned[6];  // the host's; the frame releases them
    unsigned char reserved784[20];
};
static_assert(offsetof(sFrame, index) == 256 && offsetof(sFrame, parent) == 264);
static_assert(offsetof(sFrame, firstChild) == 272 && offsetof(sFrame, nextSibling) == 280);
static_assert(offsetof(sFrame, matrix) == 288 && offsetof(sFrame, matrix5) == 548);
static_assert(offsetof(sFrame, matrix6) == 624 && offsetof(sFrame, vector1) == 688);
static_assert(offsetof(sFrame, vector2) == 700 && offsetof(sFrame, vector3) == 712);
static_assert(offsetof(sFrame, mesh) == 776 && offsetof(sFrame, owned) == 784);
static_assert(sizeof(sFrame) == 856);

struct DboBoneRecord {
    char name[kNameSize];
    DWORD influenceCount;
    DWORD* vertexIndices;
    float* weights;
    Matrix offsetMatrix;
    unsigned char reserved332[12];
};
static_assert(offsetof(DboBoneRecord, vertexIndices) == 264 && offsetof(DboBoneRecord, weights) == 272);
static_assert(offsetof(DboBoneRecord, offsetMatrix) == 280 && sizeof(DboBoneRecord) == 360);

inline constexpr int kTextureSettings = 12;

struct DboTextureRecord {
    char name[kNameSize];
    unsigned char reserved256[12];
    DWORD settings[kTextureSettings];  // settings 1 to 12
    unsigned char reserved316[12];
};
static_assert(offsetof(DboTextureRecord, settings) == 268 && sizeof(DboTextureRecord) == 328);

struct DboMultiMaterialRecord {
    char name[kNameSize];
    unsigned char reserved256[4];
    Material material;
    DWORD values[3];
};
static_assert(offsetof(DboMultiMaterialRecord, material) == 260 && offsetof(DboMultiMaterialRecord, values) == 328);
static_assert(sizeof(DboMultiMaterialRecord) == 340);

inline constexpr int kVertexDeclarationElements = 65;
inline constexpr int kMeshSwitches = 6;

struct sMesh {
    unsigned char reserved0[4];
    DWORD fvf;
    DWORD vertexSize;  // bytes
    unsigned char reserved12[8];
    unsigned char* vertexData;
    std::uint16_t* indexData;
    DWORD vertexCount;
    DWORD indexCount;
    DWORD drawValues[3];  // 4, 0, 0 at creation
    unsigned char reserved48[16];
    DWORD textFlag;
    VertexElement declaration[kVertexDeclarationElements];
    unsigned char reserved588[16];
    char text[kNameSize];
    unsigned char reserved860[12];
    DboBoneRecord* bones;
    DWORD boneCount;
    unsigned char reserved880[8];
    std::uint8_t flagA;
    unsigned char reserved889;
    std::uint8_t flagB;
    unsigned char reserved891;
    DWORD textureCount;
    DWORD multiMaterialCount;
    unsigned char reserved900[4];
    DboTextureRecord* textures;
    DboMultiMaterialRecord* multiMaterials;
    unsigned char reserved912[4];
    Material material;
    unsigned char reserved984[52];
    std::uint8_t switches[kMeshSwitches];  // 0, 1, 1, 1, 1, 0 at creation
    unsigned char reserved1042[2];
    DWORD value5;
    std::uint8_t flagC;
    std::uint8_t flagD;  // 1 at creation
    std::uint8_t flagG;  // 1 at creation
    std::uint8_t flagH;  // 1 at creation
    DWORD value1;        // 2 at creation
    std::uint8_t flagF;
    unsigned char reserved1057[3];
    float value3;
    float value4;
    unsigned char reserved1068[32];
    sFrame* subFrames;
    DWORD subFrameCount;
    unsigned char reserved1108[28];
    std::uint8_t flagE;
    unsigned char reserved1137[103];
    DWORD value2;
    unsigned char reserved1244[28];
};
static_assert(offsetof(sMesh, fvf) == 4 && offsetof(sMesh, vertexSize) == 8);
static_assert(offsetof(sMesh, vertexData) == 24 && offsetof(sMesh, indexData) == 32);
static_assert(offsetof(sMesh, vertexCount) == 40 && offsetof(sMesh, indexCount) == 44);
static_assert(offsetof(sMesh, drawValues) == 48 && offsetof(sMesh, textFlag) == 76);
static_assert(offsetof(sMesh, declaration) == 80 && offsetof(sMesh, text) == 616);
static_assert(offsetof(sMesh, bones) == 888 && offsetof(sMesh, boneCount) == 896);
static_assert(offsetof(sMesh, flagA) == 908 && offsetof(sMesh, flagB) == 910);
static_assert(offsetof(sMesh, textureCount) == 912 && offsetof(sMesh, multiMaterialCount) == 916);
static_assert(offsetof(sMesh, textures) == 928 && offsetof(sMesh, multiMaterials) == 936);
static_assert(offsetof(sMesh, material) == 948 && offsetof(sMesh, switches) == 1068);
static_assert(offsetof(sMesh, value5) == 1076 && offsetof(sMesh, flagC) == 1080);
static_assert(offsetof(sMesh, value1) == 1084 && offsetof(sMesh, flagF) == 1088);
static_assert(offsetof(sMesh, value3) == 1092 && offsetof(sMesh, value4) == 1096);
static_assert(offsetof(sMesh, subFrames) == 1136 && offsetof(sMesh, subFrameCount) == 1144);
static_assert(offsetof(sMesh, flagE) == 1176 && offsetof(sMesh, value2) == 1280);
static_assert(sizeof(sMesh) == 1312);

inline constexpr int kKeyLists = 4;
// Bytes of one key of key lists 1 to 4.
inline constexpr DWORD kKeySizes[kKeyLists] = {28, 20, 28, 132};

struct DboAnimationRecord {
    char name[kNameSize];
    unsigned char reserved256[8];
    DWORD value264;  // 1 at creation
    DWORD keyCounts[kKeyLists];
    unsigned char* keyLists[kKeyLists];
    unsigned char reserved300[16];
    DWORD extraFlag;  // 1 at creation
    DWORD* extraValues;
    DWORD extraCount;
    Matrix** matrixTable;  // rows of matrices
    DWORD matrixRows;
    DWORD matricesPerRow;
    unsigned char reserved340[4];
    DboAnimationRecord* next;
    unsigned char reserved348[12];
};
static_assert(offsetof(DboAnimationRecord, value264) == 264 && offsetof(DboAnimationRecord, keyCounts) == 268);
static_assert(offsetof(DboAnimationRecord, keyLists) == 288 && offsetof(DboAnimationRecord, extraFlag) == 336);
static_assert(offsetof(DboAnimationRecord, extraValues) == 344 && offsetof(DboAnimationRecord, extraCount) == 352);
static_assert(offsetof(DboAnimationRecord, matrixTable) == 360 && offsetof(DboAnimationRecord, matrixRows) == 368);
static_assert(offsetof(DboAnimationRecord, matricesPerRow) == 372 && offsetof(DboAnimationRecord, next) == 384);
static_assert(sizeof(DboAnimationRecord) == 408);

struct DboAnimationSetRecord {
    char name[kNameSize];
    DboAnimationRecord* firstAnimation;
    DWORD value;
    unsigned char reserved264[32];
};
static_assert(offsetof(DboAnimationSetRecord, firstAnimation) == 256 && offsetof(DboAnimationSetRecord, value) == 264);
static_assert(sizeof(DboAnimationSetRecord) == 304);

// The object: the fields the format carries are named; the host's state between them is reserved
// bytes whose initial values records.cpp sets at their positions.
struct sObject {
    DWORD words0[4];
    sFrame* rootFrame;
    DboAnimationSetRecord* animationSet;
    unsigned char state24[1292];  // the host's object state, 32-bit positions 24 to 1315
    DWORD customDataSize;
    unsigned char* customData;
};
static_assert(offsetof(sObject, rootFrame) == 16 && offsetof(sObject, animationSet) == 24);
static_assert(offsetof(sObject, state24) == 32 && offsetof(sObject, customDataSize) == 1324);
static_assert(offsetof(sObject, customData) == 1328 && sizeof(sObject) == 1336);

}  // namespace orv::tolvane
