// One frame of N textured, lit triangles in 8 surfaces (one draw per surface, each with its own
// texture and material) through the Direct3D 9-shaped device, against the same frame drawn with
// plain platform/gfx (OpenGL) calls and one simple program doing the same work: a transform, one
// directional light with ambient, and the texture times the lit colour. Both draw into a 320 x 240
// colour target with a D24S8 depth target, clear colour and depth first, and wait for the frame to
// finish (an event query), so that the time is the whole frame's. Both hold the context for the
// whole frame; the plain side binds its program, layout, targets and states once per frame, as a
// renderer sharing the context would.
//
// The ratio of the two is the cost of the Direct3D 9 shape (goal: at most 1.25): the device also
// runs its fixed-function program (uniform upload at every draw), its state mapping and its strict
// checks. The repetitions run interleaved (bench/interleaved_main.cpp). Both sides are timed by the
// wall clock: the rasteriser's threads do part of every frame, which the main thread's processor
// time leaves out.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/plain_gl.h"
#include "bench/support/summary_lines.h"
#include "platform/d3d9/device9.h"
#include "platform/d3d9/direct3d9.h"
#include "platform/d3d9/texture_upload.h"
#include "platform/gfx/context.h"
#include "platform/gfx/draw.h"
#include "platform/gfx/queries.h"
#include "render/interfaces/engine_vertex.h"
#include "tests/platform/d3d9/device/engine_declaration.h"

namespace {

using namespace orv::platform;
namespace render = orv::render;

constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr int kSurfaces = 8;
constexpr int kTextureSize = 64;

using Vertex = render::EngineVertex;
using d3d9::tests::kEngineDeclaration;

// The scene both sides draw: small triangles scattered over the target, clockwise on screen,
// facing the light, each surface's triangles together in the index list.
struct Scene {
    explicit Scene(int triangles) {
        std::uint32_t seed = 12345;
        auto next = [&seed] {
            seed = seed * 1664525u + 1013904223u;
            return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
        };
        perSurface = triangles / kSurfaces;
        for (int t = 0; t < perSurface * kSurfaces; ++t) {
            const float x = next() * 1.8f - 0.9f, y = next() * 1.8f - 0.9f, z = 0.1f + 0.8f * next();
            const float size = 0.08f;
            const float corners[3][2] = {{x, y + size}, {x + size, y - size}, {x - size, y - size}};
            for (const auto& c : corners) {
                Vertex v{};
                v.position[0] = c[0];
                v.position[1] = c[1];
                v.position[2] = z;
                v.normal[2] = -1.0f;
                v.diffuse = 0xFFFFFFFFu;
                v.TexCoord(0)[0] = (c[0] + 1.0f) * 2.0f;
                v.TexCoord(0)[1] = (1.0f - c[1]) * 2.0f;
                vertices.push_back(v);
            }
        }
        // 16-bit indices: each surface's vertices start at a base vertex of their own, and its
        // indices count from 0 there.
        for (std::size_t i = 0; i < vertices.size(); ++i) {
            indices.push_back(static_cast<std::uint16_t>(i % (static_cast<std::size_t>(perSurface) * 3)));
        }
        for (int s = 0; s < kSurfaces; ++s) {
            std::vector<std::uint32_t> pixels(kTextureSize * kTextureSize);
            for (int i = 0; i < kTextureSize * kTextureSize; ++i) {
                const bool check = ((i % kTextureSize) / 8 + (i / kTextureSize) / 8) % 2 == 0;
                pixels[static_cast<std::size_t>(i)] = check ? 0xFFFFFFFFu : 0xFF000000u | (0x203040u * (s + 1));
            }
            textures.push_back(pixels);
            const float shade = 0.4f + 0.07f * static_cast<float>(s);
            materials.push_back({shade, 1.0f - shade, 0.8f, 1.0f});
        }
    }
    int perSurface;
    std::vector<Vertex> vertices;
    std::vector<std::uint16_t> indices;
    std::vector<std::vector<std::uint32_t>> textures;
    std::vector<std::array<float, 4>> materials;
};

constexpr float kAmbient = 0.2f;

// The pixels a frame covered (not the clear colour): the same on both sides when they draw the
// same scene, reported with the times as a check.
double CoveredPixels(const gfx::Texture& target) {
    std::vector<std::uint8_t> bytes;
    if (!target.Read(target.WholeLevel(0), &bytes)) return -1;
    double covered = 0;
    for (std::size_t i = 0; i + 3 < bytes.size(); i += 4) {
        if (bytes[i] != 0x40 || bytes[i + 1] != 0x20 || bytes[i + 2] != 0x20) ++covered;
    }
    return covered;
}

void Frame_Direct3D9Device(benchmark::State& state) {
    const Scene scene(static_cast<int>(state.range(0)));
    d3d9::Direct3D9* direct3d = d3d9::Direct3DCreate9(d3d9::D3D_SDK_VERSION);
    d3d9::PresentParameters9 p{};
    p.BackBufferWidth = kWidth;
    p.BackBufferHeight = kHeight;
    p.SwapEffect = d3d9::D3DSWAPEFFECT_DISCARD;
    p.Windowed = 1;
    d3d9::Device9* device = nullptr;
    if (direct3d == nullptr ||
        direct3d->CreateDevice(0, d3d9::D3DDEVTYPE_HAL, nullptr,
                               d3d9::D3DCREATE_HARDWARE_VERTEXPROCESSING | d3d9::D3DCREATE_PUREDEVICE, &p,
                               &device) != d3d9::D3D_OK) {
        state.SkipWithError("no device");
        return;
    }
    d3d9::Surface9* depth = nullptr;
    d3d9::VertexDeclaration9* declaration = nullptr;
    d3d9::VertexBuffer9* vertices = nullptr;
    d3d9::IndexBuffer9* indices = nullptr;
    d3d9::Query9* done = nullptr;
    std::vector<d3d9::Texture9*> textures(kSurfaces, nullptr);
    const auto vertexBytes = static_cast<std::uint32_t>(scene.vertices.size() * sizeof(Vertex));
    const auto indexBytes = static_cast<std::uint32_t>(scene.indices.size() * 2);
    device->CreateDepthStencilSurface(kWidth, kHeight, d3d9::D3DFMT_D24S8, d3d9::D3DMULTISAMPLE_NONE, 0, 1, &depth,
                                      nullptr);
    device->CreateVertexDeclaration(kEngineDeclaration, &declaration);
    device->CreateVertexBuffer(vertexBytes, d3d9::D3DUSAGE_WRITEONLY, 0x18DC, d3d9::D3DPOOL_DEFAULT, &vertices,
                               nullptr);
    device->CreateIndexBuffer(indexBytes, d3d9::D3DUSAGE_WRITEONLY, d3d9::D3DFMT_INDEX16, d3d9::D3DPOOL_DEFAULT,
                              &indices, nullptr);
    device->CreateQuery(d3d9::D3DQUERYTYPE_EVENT, &done);
    void* data = nullptr;
    vertices->Lock(0, 0, &data, 0);
    std::memcpy(data, scene.vertices.data(), vertexBytes);
    vertices->Unlock();
    indices->Lock(0, 0, &data, 0);
    std::memcpy(data, scene.indices.data(), indexBytes);
    indices->Unlock();
    for (int s = 0; s < kSurfaces; ++s) {
        d3d9::CreateTextureForLoader(device, kTextureSize, kTextureSize, 1, 0, d3d9::D3DFMT_A8R8G8B8,
                                     d3d9::D3DPOOL_MANAGED, &textures[static_cast<std::size_t>(s)]);
        d3d9::WriteLevel(textures[static_cast<std::size_t>(s)], 0, 0,
                         scene.textures[static_cast<std::size_t>(s)].data(), 0, 0);
    }
    device->SetDepthStencilSurface(depth);
    device->SetRenderState(d3d9::D3DRS_ZENABLE, d3d9::D3DZB_TRUE);
    device->SetRenderState(d3d9::D3DRS_AMBIENT, 0xFF333333u);  // 0.2
    device->SetSamplerState(0, d3d9::D3DSAMP_MINFILTER, d3d9::D3DTEXF_LINEAR);
    device->SetSamplerState(0, d3d9::D3DSAMP_MAGFILTER, d3d9::D3DTEXF_LINEAR);
    d3d9::Light9 light{};
    light.Type = d3d9::D3DLIGHT_DIRECTIONAL;
    light.Diffuse = {1, 1, 1, 1};
    light.Direction = {0, 0, 1};
    device->SetLight(0, &light);
    device->LightEnable(0, 1);
    device->SetVertexDeclaration(declaration);
    device->SetStreamSource(0, vertices, 0, sizeof(Vertex));
    device->SetIndices(indices);
    const auto verticesPerSurface = static_cast<std::uint32_t>(scene.perSurface * 3);
    bool failed = false;
    auto frame = [&] {
        // The engine holds the context for a whole frame, as the plain side does.
        gfx::CurrentContext context;
        device->Clear(0, nullptr, d3d9::D3DCLEAR_TARGET | d3d9::D3DCLEAR_ZBUFFER, 0xFF202040u, 1.0f, 0);
        device->BeginScene();
        for (int s = 0; s < kSurfaces; ++s) {
            const auto& m = scene.materials[static_cast<std::size_t>(s)];
            d3d9::Material9 material{};
            material.Diffuse = {m[0], m[1], m[2], m[3]};
            material.Ambient = {1, 1, 1, 1};
            device->SetTexture(0, textures[static_cast<std::size_t>(s)]);
            device->SetMaterial(&material);
            failed |= device->DrawIndexedPrimitive(
                          d3d9::D3DPT_TRIANGLELIST, static_cast<std::int32_t>(verticesPerSurface) * s, 0,
                          verticesPerSurface, 0, static_cast<std::uint32_t>(scene.perSurface)) != d3d9::D3D_OK;
        }
        device->EndScene();
        done->Issue(d3d9::D3DISSUE_END);
        while (done->GetData(nullptr, 0, d3d9::D3DGETDATA_FLUSH) == d3d9::S_FALSE) {
        }
    };
    frame();  // compiles the program variant before timing starts
    for (auto _ : state) frame();
    if (failed) state.SkipWithError(("a draw failed: " + device->lastDrawError()).c_str());
    d3d9::Surface9* target = nullptr;
    if (device->GetRenderTarget(0, &target) == d3d9::D3D_OK) {
        state.counters["covered"] = CoveredPixels(*target->texture());
        target->Release();
    }
    state.SetItemsProcessed(state.iterations() * scene.perSurface * kSurfaces);
    for (d3d9::Texture9* t : textures) t->Release();
    done->Release();
    indices->Release();
    vertices->Release();
    declaration->Release();
    depth->Release();
    device->Release();
    direct3d->Release();
}
BENCHMARK(Frame_Direct3D9Device)->Arg(1000)->Arg(20000)->Unit(benchmark::kMicrosecond)->UseRealTime();

constexpr const char* kVertexSource = R"(#version 450 core
layout(location = 0) in vec3 position;
layout(location = 3) in vec3 normal;
layout(location = 4) in vec4 diffuse;
layout(location = 6) in vec2 uv;
uniform vec3 lightDirection;
uniform vec4 materialDiffuse;
uniform vec3 ambient;
out vec4 colour;
out vec2 texCoord;
void main() {
    gl_Position = vec4(position, 1.0);
    float lit = max(dot(normal, -lightDirection), 0.0);
    colour = vec4(materialDiffuse.rgb * lit + ambient, materialDiffuse.a) * vec4(1.0, 1.0, 1.0, diffuse.a);
    texCoord = uv;
}
)";
constexpr const char* kFragmentSource = R"(#version 450 core
layout(binding = 0) uniform sampler2D image;
in vec4 colour;
in vec2 texCoord;
out vec4 result;
void main() { result = texture(image, texCoord) * clamp(colour, 0.0, 1.0); }
)";

void Frame_PlainOpenGl(benchmark::State& state) {
    if (!orv::bench::OpenPlainContext(state)) return;
    const Scene scene(static_cast<int>(state.range(0)));
    std::string log;
    auto program = gfx::Program::Build(kVertexSource, kFragmentSource, &log);
    const gfx::VertexAttribute attributes[] = {
        {0, 0, 0, gfx::AttributeFormat::kFloat3},
        {3, 0, 28, gfx::AttributeFormat::kFloat3},
        {4, 0, 40, gfx::AttributeFormat::kBgra8Norm},
        {6, 0, 48, gfx::AttributeFormat::kFloat2},
    };
    auto layout = gfx::VertexLayout::Create(attributes);
    auto vertices =
        gfx::Buffer::Create(scene.vertices.size() * sizeof(Vertex), gfx::BufferUsage::kStatic, scene.vertices.data());
    auto indices = gfx::Buffer::Create(scene.indices.size() * 2, gfx::BufferUsage::kStatic, scene.indices.data());
    orv::bench::PlainTarget target;
    gfx::SamplerDesc linear;
    linear.minFilter = linear.magFilter = gfx::Filter::kLinear;
    auto sampler = gfx::Sampler::Create(linear);
    orv::bench::PlainFence done;
    std::vector<std::unique_ptr<gfx::Texture>> textures;
    for (int s = 0; s < kSurfaces; ++s) {
        textures.push_back(
            gfx::Texture::Create({gfx::TextureShape::k2D, gfx::PixelFormat::kBgra8, kTextureSize, kTextureSize, 1, 1}));
        if (textures.back() != nullptr) {
            textures.back()->Write(textures.back()->WholeLevel(0), scene.textures[static_cast<std::size_t>(s)].data());
        }
    }
    if (program == nullptr || layout == nullptr || vertices == nullptr || indices == nullptr ||
        !target.Make(kWidth, kHeight) || sampler == nullptr || !done.Make()) {
        state.SkipWithError(("no plain pipeline: " + log).c_str());
        return;
    }
    layout->SetVertexBuffer(0, vertices.get(), 0, sizeof(Vertex));
    layout->SetIndexBuffer(indices.get(), gfx::IndexType::kUInt16);
    const int material = program->UniformLocation("materialDiffuse");
    const float lightDirection[3] = {0, 0, 1};
    const float ambient[3] = {kAmbient, kAmbient, kAmbient};
    program->SetFloats(program->UniformLocation("lightDirection"), 3, 1, lightDirection);
    program->SetFloats(program->UniformLocation("ambient"), 3, 1, ambient);
    const gfx::ClearRequest clear = orv::bench::PlainClear(0x202040, true);
    gfx::DepthStencilState depthState;
    depthState.depthFunc = gfx::CompareFunc::kLessEqual;
    gfx::RasterState raster;  // clockwise fronts, backs culled
    bool failed = false;
    auto frame = [&] {
        gfx::CurrentContext context;
        target.Begin(clear, depthState, raster);
        gfx::BindProgram(program.get());
        gfx::BindVertexLayout(layout.get());
        gfx::BindSampler(0, sampler.get());
        for (int s = 0; s < kSurfaces; ++s) {
            gfx::BindTexture(0, textures[static_cast<std::size_t>(s)].get());
            program->SetFloats(material, 4, 1, scene.materials[static_cast<std::size_t>(s)].data());
            gfx::IndexedDrawCall call;
            call.indexCount = scene.perSurface * 3;
            call.baseVertex = scene.perSurface * 3 * s;
            failed |= !gfx::DrawIndexed(call);
        }
        done.Wait();
    };
    frame();  // as on the device side: the first frame compiles
    for (auto _ : state) frame();
    if (failed) state.SkipWithError("a draw failed");
    state.counters["covered"] = CoveredPixels(*target.colour);
    state.SetItemsProcessed(state.iterations() * scene.perSurface * kSurfaces);
}
BENCHMARK(Frame_PlainOpenGl)->Arg(1000)->Arg(20000)->Unit(benchmark::kMicrosecond)->UseRealTime();

const bool kRatios = orv::bench::AddRatioLine({"Direct3D 9 device / plain OpenGL, 1,000 triangles",
                                               "Frame_Direct3D9Device/1000", "Frame_PlainOpenGl/1000", 1.25}) &&
                     orv::bench::AddRatioLine({"Direct3D 9 device / plain OpenGL, 20,000 triangles",
                                               "Frame_Direct3D9Device/20000", "Frame_PlainOpenGl/20000", 1.25});

}  // namespace
