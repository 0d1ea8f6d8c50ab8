// The tessellation stages of the Direct3D 11-shaped device: hull and domain shaders made from their
// bytecode, bound and unbound on the context with their own constant buffers, patch lists drawn
// through them (and only through them), and the statistics of what the tessellator made.
#include <string>

#include "tests/platform/d3d11/d3d11_fixture.h"
#include "tests/support/builders/shader_fixtures.h"
#include "tests/support/system/poll_deadline.h"

namespace orv::platform::d3d11::tests {
namespace {

// Passes the colour shaders' outputs on; the tessellation level is `level.x` of its constant
// buffer at slot 0.
ShaderBytecode HullShader() {
    ShaderBytecode shader;
    shader.stage = ShaderStage::Hull;
    shader.glslSource =
        "#version 450 core\n"
        "layout(vertices = 3) out;\n"
        "layout(std140, binding = 0) uniform Level { vec4 level; };\n"
        "layout(location = 0) in vec4 v_colour[];\n"
        "layout(location = 1) in vec2 v_uv[];\n"
        "layout(location = 0) out vec4 h_colour[];\n"
        "layout(location = 1) out vec2 h_uv[];\n"
        "void main() {\n"
        "    gl_out[gl_InvocationID].gl_Position = gl_in[gl_InvocationID].gl_Position;\n"
        "    h_colour[gl_InvocationID] = v_colour[gl_InvocationID];\n"
        "    h_uv[gl_InvocationID] = v_uv[gl_InvocationID];\n"
        "    if (gl_InvocationID == 0) {\n"
        "        gl_TessLevelOuter[0] = gl_TessLevelOuter[1] = gl_TessLevelOuter[2] = level.x;\n"
        "        gl_TessLevelInner[0] = level.x;\n"
        "    }\n"
        "}\n";
    shader.constantBuffers = {{"Level", 0, 16}};
    return shader;
}

// Flat: positions and colours blended by the barycentric place, the colour times `tint` of its
// own constant buffer at slot 0.
ShaderBytecode DomainShader() {
    ShaderBytecode shader;
    shader.stage = ShaderStage::Domain;
    shader.glslSource =
        "#version 450 core\n"
        "layout(triangles, equal_spacing, ccw) in;\n"
        "layout(std140, binding = 0) uniform Tint { vec4 tint; };\n"
        "layout(location = 0) in vec4 h_colour[];\n"
        "layout(location = 1) in vec2 h_uv[];\n"
        "layout(location = 0) out vec4 v_colour;\n"
        "layout(location = 1) out vec2 v_uv;\n"
        "void main() {\n"
        "    vec3 t = gl_TessCoord;\n"
        "    gl_Position = t.x * gl_in[0].gl_Position + t.y * gl_in[1].gl_Position + t.z * gl_in[2].gl_Position;\n"
        "    v_colour = (t.x * h_colour[0] + t.y * h_colour[1] + t.z * h_colour[2]) * tint;\n"
        "    v_uv = t.x * h_uv[0] + t.y * h_uv[1] + t.z * h_uv[2];\n"
        "}\n";
    shader.constantBuffers = {{"Tint", 0, 16}};
    return shader;
}

class Tessellation : public D3D11Test {
 protected:
    void MakeStages() {
        const std::vector<std::uint8_t> hs = WriteShaderBytecode(HullShader());
        const std::vector<std::uint8_t> ds = WriteShaderBytecode(DomainShader());
        ASSERT_EQ(device_->CreateHullShader(hs.data(), hs.size(), nullptr, &hull_), S_OK);
        ASSERT_EQ(device_->CreateDomainShader(ds.data(), ds.size(), nullptr, &domain_), S_OK);
        Keep(hull_);
        Keep(domain_);
    }
    Buffer11* Constants(float x, float y, float z, float w) {
        BufferDesc11 desc;
        desc.ByteWidth = 16;
        desc.BindFlags = D3D11_BIND_CONSTANT_BUFFER;
        const float values[4] = {x, y, z, w};
        const SubresourceData11 data{values, 0, 0};
        Buffer11* buffer = nullptr;
        EXPECT_EQ(device_->CreateBuffer(&desc, &data, &buffer), S_OK);
        return Keep(buffer);
    }
    // A white triangle over the lower left half of a 64 x 64 target, clockwise.
    void UseTriangle() {
        Buffer11* vertices = VertexBuffer(
            {{-0.9f, -0.9f, 0.5f, 1, 1, 1, 1}, {-0.9f, 0.9f, 0.5f, 1, 1, 1, 1}, {0.9f, -0.9f, 0.5f, 1, 1, 1, 1}});
        const std::uint32_t stride = sizeof(ColourVertex), offset = 0;
        context_->IASetVertexBuffers(0, 1, &vertices, &stride, &offset);
    }
    HullShader11* hull_ = nullptr;
    DomainShader11* domain_ = nullptr;
};

TEST_F(Tessellation, PatchListsDrawThroughTheHullAndDomainStages) {
    Texture11* target = nullptr;
    BindTarget(64, 64, &target);
    UseColourShaders();
    MakeStages();
    UseTriangle();
    context_->HSSetShader(hull_);
    context_->DSSetShader(domain_);
    // The two stages read slot 0 each from buffers of their own; the tint is green.
    Buffer11* tint = Constants(0, 1, 0, 1);
    context_->DSSetConstantBuffers(0, 1, &tint);
    context_->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_3_CONTROL_POINT_PATCHLIST);
    RasterizerDesc11 wire;
    wire.FillMode = 2;  // wireframe
    wire.CullMode = 1;  // none
    RasterizerState11* wireframe = nullptr;
    ASSERT_EQ(device_->CreateRasterizerState(&wire, &wireframe), S_OK);
    context_->RSSetState(Keep(wireframe));
    const QueryDesc11 statistics{D3D11_QUERY_PIPELINE_STATISTICS, 0};
    Query11* query = nullptr;
    ASSERT_EQ(device_->CreateQuery(&statistics, &query), S_OK);
    Keep(query);
    struct Case {
        float level;
        std::uint64_t primitives;  // even splitting: 3 x (outer + inner segments) per ring
        const char* screenshot;
    };
    for (const Case& c : {Case{1, 1, "tessellation11_level1.png"}, Case{4, 24, "tessellation11_level4.png"}}) {
        SCOPED_TRACE(c.level);
        Buffer11* level = Constants(c.level, 0, 0, 0);
        context_->HSSetConstantBuffers(0, 1, &level);
        const float black[4] = {0, 0, 0, 1};
        RenderTargetView11* view = nullptr;
        context_->OMGetRenderTargets(1, &view, nullptr);
        context_->ClearRenderTargetView(view, black);
        view->Release();
        context_->Begin(query);
        context_->Draw(3, 0);
        context_->End(query);
        ASSERT_EQ(context_->lastDrawError(), "");
        QueryDataPipelineStatistics11 counts;
        const HRESULT answer =
            orv::test::PollUntilAnswered([&] { return context_->GetData(query, &counts, sizeof counts, 0); }, S_FALSE);
        ASSERT_EQ(answer, S_OK);
        EXPECT_EQ(counts.IAVertices, 3u);
        EXPECT_EQ(counts.IAPrimitives, 1u) << "one patch";
        EXPECT_EQ(counts.HSInvocations, 1u);
        EXPECT_EQ(counts.CInvocations, c.primitives);
        const std::vector<std::uint32_t> pixels = Pixels(target);
        ASSERT_EQ(pixels.size(), 64u * 64u);
        // Every edge drawn is green (the domain stage's tint); the inner edges cross the line from
        // the right-angled corner towards the middle of the long side only when the patch is split.
        int lit = 0, green = 0;
        for (std::uint32_t p : pixels) {
            lit += (p & 0xFFFFFF) != 0;
            green += (p & 0xFFFFFF) == 0x00FF00u;
        }
        EXPECT_GT(lit, 100);
        EXPECT_EQ(green, lit);
        int inner = 0;
        for (int i = 12; i < 28; ++i) inner += (pixels[static_cast<std::size_t>((64 - i) * 64 + i)] & 0xFFFFFF) != 0;
        EXPECT_EQ(inner > 0, c.level > 1) << inner;
        Save(target, c.screenshot);
    }
}

TEST_F(Tessellation, StagesTopologyAndBytecodeMustFit) {
    BindTarget(16, 16);
    UseColourShaders();
    UseTriangle();
    MakeStages();
    Buffer11* constants = Constants(2, 1, 1, 1);
    context_->HSSetConstantBuffers(0, 1, &constants);
    context_->DSSetConstantBuffers(0, 1, &constants);

    // Bytecode of another stage is refused, as is a linkage.
    const std::vector<std::uint8_t> vs = WriteShaderBytecode(test::ColourVertexShader());
    const std::vector<std::uint8_t> hs = WriteShaderBytecode(HullShader());
    HullShader11* wrongHull = nullptr;
    DomainShader11* wrongDomain = nullptr;
    EXPECT_EQ(device_->CreateHullShader(vs.data(), vs.size(), nullptr, &wrongHull), E_INVALIDARG);
    EXPECT_EQ(device_->CreateDomainShader(hs.data(), hs.size(), nullptr, &wrongDomain), E_INVALIDARG);
    EXPECT_EQ(device_->CreateHullShader(hs.data(), hs.size(), hs.data(), &wrongHull), E_INVALIDARG);
    EXPECT_EQ(wrongHull, nullptr);
    EXPECT_EQ(wrongDomain, nullptr);

    struct Case {
        const char* name;
        bool hull, domain;
        std::uint32_t topology;
        const char* error;  // empty: drawn
    };
    const Case cases[] = {
        {"patches without tessellation", false, false, 35, "a patch list needs a hull and a domain shader"},
        {"tessellation drawing triangles", true, true, 4, "hull and domain shaders draw patch lists only"},
        {"a hull shader alone", true, false, 35,
         "a hull shader without a domain shader, or a domain shader without a hull shader"},
        {"a domain shader alone", false, true, 35,
         "a hull shader without a domain shader, or a domain shader without a hull shader"},
        {"past 32 control points", true, true, 65, "no primitive topology the device draws"},
        {"three-point patches", true, true, 35, ""},
        {"unbound again: triangles", false, false, 4, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        context_->HSSetShader(c.hull ? hull_ : nullptr);
        context_->DSSetShader(c.domain ? domain_ : nullptr);
        context_->IASetPrimitiveTopology(c.topology);
        context_->Draw(3, 0);
        EXPECT_EQ(context_->lastDrawError(), c.error);
    }
    // The getters hand out the bound shader with a reference; ClearState unbinds both.
    context_->HSSetShader(hull_);
    context_->DSSetShader(domain_);
    HullShader11* bound = nullptr;
    context_->HSGetShader(&bound);
    EXPECT_EQ(bound, hull_);
    EXPECT_EQ(hull_->references(), 3u) << "the creator's, the context's and the getter's";
    if (bound) bound->Release();
    context_->ClearState();
    DomainShader11* none = domain_;
    context_->DSGetShader(&none);
    EXPECT_EQ(none, nullptr);
    std::uint32_t topology = 12345;
    context_->IAGetPrimitiveTopology(&topology);
    EXPECT_EQ(topology, D3D11_PRIMITIVE_TOPOLOGY_UNDEFINED);
}

}  // namespace
}  // namespace orv::platform::d3d11::tests
