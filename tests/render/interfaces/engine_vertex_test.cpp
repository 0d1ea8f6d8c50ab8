#include "render/interfaces/engine_vertex.h"

#include <gtest/gtest.h>

#include <cstring>

#include "render/interfaces/map_flags.h"
#include "tests/fixtures/render_fake/fake_factory.h"

namespace orv::render {
namespace {

std::uint32_t DeclSize(std::uint8_t type) {
    switch (type) {
        case kDeclFloat2:
            return 8;
        case kDeclFloat3:
            return 12;
        case kDeclColor:
        case kDeclUByte4:
            return 4;
        default:
            return 0;
    }
}

std::uint32_t DxgiSize(std::int32_t format) {
    switch (format) {
        case kDxgiR32G32Float:
            return 8;
        case kDxgiR32G32B32Float:
            return 12;
        case kDxgiR8G8B8A8UInt:
        case kDxgiB8G8R8A8UNorm:
            return 4;
        default:
            return 0;
    }
}

// The 13 elements tile the vertex: each starts where the one before ends (the texture-coordinate
// pairs 5 to 7 have no element of their own; the tangent and the binormal cover their bytes), and
// both APIs' descriptions of an element have the same size.
TEST(EngineVertex, ElementsTileTheVertexInOrder) {
    std::uint32_t next = 0;
    for (const VertexElement& element : kEngineVertexElements) {
        SCOPED_TRACE(element.offset);
        EXPECT_EQ(element.offset, next);
        EXPECT_NE(DeclSize(element.d3d9Type), 0u);
        EXPECT_EQ(DeclSize(element.d3d9Type), DxgiSize(element.dxgiFormat));
        next = element.offset + DeclSize(element.d3d9Type);
    }
    EXPECT_EQ(next, kEngineVertexSize);
}

TEST(EngineVertex, SemanticNamesFindTheirClassWithoutRegardToCase) {
    const struct {
        const char* name;
        SemanticClass semanticClass;
    } cases[] = {
        {"POSITION", SemanticClass::kPosition},
        {"worldpos", SemanticClass::kPosition},
        {"Weights", SemanticClass::kBlendWeights},
        {"BLENDWEIGHT", SemanticClass::kBlendWeights},
        {"blendweights", SemanticClass::kBlendWeights},
        {"BONES", SemanticClass::kBoneIndices},
        {"BlendIndex", SemanticClass::kBoneIndices},
        {"BLENDINDICES", SemanticClass::kBoneIndices},
        {"blendindexes", SemanticClass::kBoneIndices},
        {"Normal", SemanticClass::kNormal},
        {"DIFFUSE", SemanticClass::kDiffuse},
        {"color", SemanticClass::kDiffuse},
        {"COLOR0", SemanticClass::kDiffuse},
        {"specular", SemanticClass::kSpecular},
        {"Color1", SemanticClass::kSpecular},
        {"TEXCOORD", SemanticClass::kTexCoord},
        {"tangent", SemanticClass::kTangent},
        {"BINORMAL", SemanticClass::kBinormal},
        {"COLOR2", SemanticClass::kNone},
        {"TEXCOORDS", SemanticClass::kNone},
        {"POSITIONT", SemanticClass::kNone},
        {"", SemanticClass::kNone},
    };
    for (const auto& c : cases) EXPECT_EQ(SemanticClassOfName(c.name), c.semanticClass) << c.name;
}

TEST(EngineVertex, ElementsAreFoundByClassAndIndex) {
    for (std::uint32_t pair = 0; pair < 5; ++pair) {
        const VertexElement* element = FindVertexElement(SemanticClass::kTexCoord, pair);
        ASSERT_NE(element, nullptr);
        EXPECT_EQ(element->offset, 48 + 8 * pair);
        EXPECT_EQ(element->d3d9UsageIndex, pair);
    }
    EXPECT_EQ(FindVertexElement(SemanticClass::kTexCoord, 5), nullptr);  // pairs 5 to 7 only through the tangent frame
    EXPECT_EQ(FindVertexElement(SemanticClass::kPosition, 1), nullptr);
    EXPECT_EQ(FindVertexElement(SemanticClass::kNone, 0), nullptr);
    const VertexElement* specular = FindVertexElement(SemanticClass::kSpecular, 0);
    ASSERT_NE(specular, nullptr);
    EXPECT_EQ(specular->offset, 44u);
    EXPECT_EQ(specular->d3d9UsageIndex, 1u);  // COLOR 1
}

// Vertices written through a mapped buffer keep their bytes where the layout says: a buffer is read
// by the GPU as raw bytes, so a colour must lie in memory as B, G, R, A and the tangent frame over the
// last texture-coordinate pairs.
TEST(EngineVertex, VerticesRoundTripThroughABufferByteForByte) {
    fake::FakeRenderFactory factory;
    ASSERT_TRUE(factory.Initialize());
    std::unique_ptr<Ax::RenderDevice> device(factory.CreateDevice());
    DeviceParameters parameters;
    parameters.modes = factory.GetDisplayModes();
    ASSERT_TRUE(device->Create(parameters));
    BufferDescription description{kBindVertexBuffer, 2, kEngineVertexSize, kUsageDynamic, kCpuAccessWrite, nullptr};
    std::unique_ptr<Ax::Buffer> buffer(device->CreateBuffer(description));
    ASSERT_NE(buffer, nullptr);

    EngineVertex vertices[2] = {};
    vertices[1].position[0] = 1.5f;
    vertices[1].boneIndices[0] = 7;
    vertices[1].boneIndices[3] = 200;
    vertices[1].diffuse = 0x80FF4020;
    vertices[1].specular = 0x01020304;
    vertices[1].TexCoord(4)[1] = 0.25f;
    vertices[1].Tangent()[0] = 2.0f;
    vertices[1].Binormal()[2] = -3.0f;
    void* data = nullptr;
    ASSERT_EQ(buffer->Map(kMapWrite | kMapWriteDiscard, 0, 0, &data), kMapped);
    std::memcpy(data, vertices, sizeof vertices);
    buffer->Unmap();

    const std::vector<std::uint8_t>& bytes = static_cast<fake::FakeBuffer*>(buffer.get())->Contents();
    ASSERT_EQ(bytes.size(), 2 * kEngineVertexSize);
    const std::uint8_t* second = bytes.data() + kEngineVertexSize;
    auto floatAt = [&](std::size_t offset) {
        float value;
        std::memcpy(&value, second + offset, sizeof value);
        return value;
    };
    EXPECT_EQ(floatAt(0), 1.5f);
    EXPECT_EQ(second[24], 7);
    EXPECT_EQ(second[27], 200);
    EXPECT_EQ((std::vector<std::uint8_t>(second + 40, second + 48)),
              (std::vector<std::uint8_t>{0x20, 0x40, 0xFF, 0x80, 0x04, 0x03, 0x02, 0x01}));
    EXPECT_EQ(floatAt(84), 0.25f);             // the v of pair 4
    EXPECT_EQ(floatAt(kTangentOffset), 2.0f);  // also the u of pair 5
    EXPECT_EQ(vertices[1].TexCoord(5)[0], 2.0f);
    EXPECT_EQ(floatAt(kBinormalOffset + 8), -3.0f);  // also the v of pair 7
    EXPECT_EQ(vertices[1].TexCoord(7)[1], -3.0f);
    buffer.reset();
    device->Destroy();
}

}  // namespace
}  // namespace orv::render
