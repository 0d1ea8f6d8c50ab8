/*
 * Builds test geometry and a device-like state record, draws through the fixed-function pipeline
 * and compares pixels with computed colours. A test edits `state_`, then `DrawTriangles` uploads
 * the vertices, binds a layout, has the pipeline apply the state through `Inputs`, and draws into
 * the scene made by `SetUp`. The test then reads pixels back and passes them to `ExpectRgb`.
 */
#include "tests/platform/d3d9/fixed_function/ff_fixture.h"

#include <cmath>
#include <cstdlib>

namespace orv::platform::d3d9::tests {

EngineVertex Vertex(float x, float y, float z, std::uint32_t diffuse) {
    EngineVertex v{};
    v.position[0] = x;
    v.position[1] = y;
    v.position[2] = z;
    v.normal[2] = -1.0f;
    v.diffuse = diffuse;
    return v;
}

// Both triangles start at the top-left corner, so flat shading from the first vertex gives the
// whole quad one colour. The order is clockwise on screen as long as x0 < x1 and y0 < y1, because
// clip-space y points up. The model's position and texture set 0 are overwritten; its other fields
// reach all six vertices.
std::vector<EngineVertex> Quad(float x0, float y0, float x1, float y1, float z, const EngineVertex& model) {
    auto corner = [&](float x, float y, float u, float v) {
        EngineVertex out = model;
        out.position[0] = x;
        out.position[1] = y;
        out.position[2] = z;
        out.TexCoord(0)[0] = u;
        out.TexCoord(0)[1] = v;
        return out;
    };
    const EngineVertex tl = corner(x0, y1, 0, 0), tr = corner(x1, y1, 1, 0), br = corner(x1, y0, 1, 1),
                       bl = corner(x0, y0, 0, 1);
    return {tl, tr, br, tl, br, bl};
}

// The offsets go in the fourth row because Direct3D multiplies row vectors from the left.
Matrix9 Translation(float x, float y, float z) {
    Matrix9 m = kIdentityMatrix9;
    m.m[3][0] = x;
    m.m[3][1] = y;
    m.m[3][2] = z;
    return m;
}

DeviceState::DeviceState() {
    FillRenderStateDefaults(renderStates);
    FillTextureStageStateDefaults(stageStates);
    for (Matrix9& m : world) m = kIdentityMatrix9;
    for (Matrix9& m : texture) m = kIdentityMatrix9;
    view = kIdentityMatrix9;
    projection = kIdentityMatrix9;
}

// The result points into this object instead of copying the states, matrices, lights and material.
// The `DeviceState` must therefore outlive it, and later edits show through those pointers; the
// texture kinds are copied one by one and stay as they were.
FixedFunctionInputs DeviceState::Inputs(int width, int height) const {
    FixedFunctionInputs in;
    in.renderStates = renderStates;
    in.stageStates = stageStates;
    in.worldMatrices = world;
    in.view = &view;
    in.projection = &projection;
    in.textureMatrices = texture;
    in.lights = lights;
    in.lightEnabled = lightEnabled;
    in.material = &material;
    for (int i = 0; i < 8; ++i) in.stageTextures[i] = stageTextures[i];
    in.targetWidth = width;
    in.targetHeight = height;
    return in;
}

void FixedFunctionTest::SetUp() {
    GfxTest::SetUp();
    // A failed ASSERT in the base `SetUp` returns from that function alone, so the failure has to
    // be checked here before a scene is made.
    if (HasFatalFailure()) return;
    scene_ = std::make_unique<gfx::tests::Scene>(kSize, kSize);
    ASSERT_TRUE(Clear(0xFF000000));
}

bool FixedFunctionTest::DrawTriangles(const std::vector<EngineVertex>& vertices) {
    auto buffer =
        gfx::Buffer::Create(vertices.size() * sizeof(EngineVertex), gfx::BufferUsage::kStatic, vertices.data());
    using gfx::AttributeFormat;
    std::vector<gfx::VertexAttribute> attributes = {{0, 0, 0, AttributeFormat::kFloat3},
                                                    {1, 0, 12, AttributeFormat::kFloat3},
                                                    {2, 0, 24, AttributeFormat::kUByte4Int},
                                                    {3, 0, 28, AttributeFormat::kFloat3},
                                                    {4, 0, 40, AttributeFormat::kBgra8Norm},
                                                    {5, 0, 44, AttributeFormat::kBgra8Norm},
                                                    {11, 0, render::kTangentOffset, AttributeFormat::kFloat3},
                                                    {12, 0, render::kBinormalOffset, AttributeFormat::kFloat3}};
    // Five texture-coordinate sets take locations 6 to 10 at offsets 48, 56, 64, 72 and 80, which
    // leaves 11 and 12 for the tangent and binormal.
    for (int set = 0; set < 5; ++set) {
        attributes.push_back({6 + set, 0, static_cast<std::uint32_t>(48 + 8 * set), AttributeFormat::kFloat2});
    }
    auto layout = gfx::VertexLayout::Create(attributes);
    if (!buffer || !layout || !layout->SetVertexBuffer(0, buffer.get(), 0, sizeof(EngineVertex)) ||
        !gfx::BindVertexLayout(layout.get())) {
        ADD_FAILURE() << "the vertex buffer or layout could not be made";
        return false;
    }
    std::string error;
    if (!pipeline_.Apply(state_.Inputs(kSize, kSize), &error)) {
        ADD_FAILURE() << "Apply failed: " << error;
        return false;
    }
    const bool drawn = gfx::Draw({gfx::Topology::kTriangleList, 0, static_cast<int>(vertices.size())});
    EXPECT_TRUE(drawn);
    gfx::BindVertexLayout(nullptr);
    return drawn;
}

void ExpectRgb(std::uint32_t pixel, float r, float g, float b, const std::string& what, int tolerance) {
    // Clamps before scaling, as a render target would: 1.3 becomes 255, and 0.5 gives 127.5, which
    // rounds to 128.
    auto byte = [](float v) { return static_cast<int>(std::lround(std::fmin(std::fmax(v, 0.0f), 1.0f) * 255.0f)); };
    const int want[3] = {byte(r), byte(g), byte(b)};
    const int got[3] = {static_cast<int>(Red(pixel)), static_cast<int>(Green(pixel)), static_cast<int>(Blue(pixel))};
    for (int c = 0; c < 3; ++c) {
        EXPECT_LE(std::abs(got[c] - want[c]), tolerance)
            << what << ": channel "
            << "RGB"[c] << " is " << got[c] << ", the formula gives " << want[c];
    }
}

}  // namespace orv::platform::d3d9::tests
