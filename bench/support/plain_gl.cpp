/*
 * Draws benchmark frames straight through platform/gfx. A frame begins on a PlainTarget, which
 * binds, sets the states and clears; then the lit program gets its matrices, the meshes are drawn
 * from static buffers or streamed ones, and a PlainFence waits for the GPU. Each object has to be
 * made or built with success before its other calls, which use their GPU objects without a null
 * check. Failures come back as false, and it is for the caller to stop there.
 */
#include "bench/support/plain_gl.h"

#include <cstring>
#include <string>

#include "platform/gfx/context.h"
#include "platform/gfx/draw.h"

namespace orv::bench {

namespace gfx = platform::gfx;

bool OpenPlainContext(benchmark::State& state) {
    std::string error;
    if (gfx::OpenContext(&error)) return true;
    // SkipWithError marks the run as failed but does not leave the benchmark function, so the
    // caller must return on false.
    state.SkipWithError(("no OpenGL context: " + error).c_str());
    return false;
}

namespace {

// Vectors stand left of the matrices, as row vectors. The normal's w of 0 keeps translation out of
// it, and normalize undoes a uniform scale. A normal at 60 degrees to the light gives 0.12 + 0.5 =
// 0.62; one facing away keeps the ambient 0.12.
const char* const kLitVertexSource = R"(#version 450 core
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
uniform mat4 worldViewProjection;
uniform mat4 worldView;
uniform vec3 lightDirection;  // in view space, towards the light
out vec4 colour;
void main() {
    gl_Position = vec4(position, 1.0) * worldViewProjection;
    vec3 n = normalize((vec4(normal, 0.0) * worldView).xyz);
    float diffuse = max(dot(n, lightDirection), 0.0);
    colour = vec4(vec3(0.12) + vec3(diffuse), 1.0);
}
)";

}  // namespace

// The header's extern declaration gives this constant external linkage; a const at namespace scope
// would otherwise be private to its source file.
const char* const kColourFragmentSource = R"(#version 450 core
in vec4 colour;
out vec4 result;
void main() { result = colour; }
)";

bool PlainLitProgram::Build(std::string* log) {
    program_ = gfx::Program::Build(kLitVertexSource, kColourFragmentSource, log);
    if (program_ == nullptr) return false;
    // Looked up once here, so that draws pass only the locations; the names must match the
    // uniforms in kLitVertexSource.
    worldViewProjection_ = program_->UniformLocation("worldViewProjection");
    worldView_ = program_->UniformLocation("worldView");
    lightDirection_ = program_->UniformLocation("lightDirection");
    return true;
}

void PlainLitProgram::Bind() {
    static const float kLight[3] = {0.0f, 0.0f, -1.0f};
    gfx::BindProgram(program_.get());
    program_->SetFloats(lightDirection_, 3, 1, kLight);
}

void PlainLitProgram::SetWorld(const render::Matrix4x4& world, const render::Matrix4x4& projection) {
    render::Matrix4x4 worldViewProjection;
    // World comes first because row vectors meet the leftmost matrix first. The world matrix alone
    // serves as worldView, the view being the identity.
    render::Mat4Multiply(worldViewProjection, world, projection);
    program_->SetMatrices(worldView_, 1, world.m, true);
    program_->SetMatrices(worldViewProjection_, 1, worldViewProjection.m, true);
}

render::Matrix4x4 PlainProjection(int width, int height, float fovDegrees) {
    render::Matrix4x4 projection;
    // The casts keep the aspect from being an integer division: 1280 x 720 gives 1.78, not 1.
    render::MatrixPerspectiveFovLH(projection, fovDegrees, static_cast<float>(width) / static_cast<float>(height), 1.0f,
                                   3000.0f);
    return projection;
}

gfx::ClearRequest PlainClear(std::uint32_t rgb, bool depth, bool stencil) {
    gfx::ClearRequest clear;
    clear.color = true;
    clear.depth = depth;
    clear.stencil = stencil;
    // The shift binds tighter than the mask, so each channel is moved down and then cut to 8 bits:
    // 0x336699 becomes 0.2, 0.4, 0.6.
    clear.rgba[0] = static_cast<float>(rgb >> 16 & 0xFF) / 255.0f;
    clear.rgba[1] = static_cast<float>(rgb >> 8 & 0xFF) / 255.0f;
    clear.rgba[2] = static_cast<float>(rgb & 0xFF) / 255.0f;
    clear.rgba[3] = 1.0f;
    return clear;
}

bool PlainTarget::Make(int w, int h, bool withDepth, gfx::PixelFormat format) {
    width = w;
    height = h;
    colour = gfx::Texture::Create({gfx::TextureShape::k2D, format, w, h, 1, 1});
    framebuffer = gfx::Framebuffer::Create();
    if (withDepth) {
        ownDepth = gfx::Texture::Create({gfx::TextureShape::k2D, gfx::PixelFormat::kDepth24Stencil8, w, h, 1, 1});
        depth = ownDepth.get();
        // Must fail here: below, a null depth means that none was asked for, and the target would
        // pass as complete without it.
        if (depth == nullptr) return false;
    }
    return colour != nullptr && framebuffer != nullptr && framebuffer->SetColorTarget(0, {colour.get(), 0, 0}) &&
           (depth == nullptr || framebuffer->SetDepthStencilTarget({depth, 0, 0}));
}

bool PlainTarget::MakeSharingDepth(const PlainTarget& other, gfx::PixelFormat format) {
    width = other.width;
    height = other.height;
    // Borrowed, while ownDepth stays empty: the other target must be made first and must outlive
    // the use of this one.
    depth = other.depth;
    colour = gfx::Texture::Create({gfx::TextureShape::k2D, format, width, height, 1, 1});
    framebuffer = gfx::Framebuffer::Create();
    return colour != nullptr && depth != nullptr && framebuffer != nullptr &&
           framebuffer->SetColorTarget(0, {colour.get(), 0, 0}) && framebuffer->SetDepthStencilTarget({depth, 0, 0});
}

bool PlainTarget::Begin(const gfx::ClearRequest& clear, const gfx::DepthStencilState& depthStencil,
                        const gfx::RasterState& raster) const {
    bool ok = gfx::BindFramebuffer(framebuffer.get());
    ok &= gfx::ApplyBlendState({});
    ok &= gfx::ApplyDepthStencilState(depthStencil, 0);
    ok &= gfx::ApplyRasterState(raster);
    ok &= gfx::SetViewport({0, 0, width, height});
    // The clear stands left of && and the states are gathered with &=, so every call runs even
    // after one has failed, and the result still tells of it.
    return framebuffer->Clear(clear) && ok;
}

bool PlainFence::Make() {
    query_ = gfx::EventQuery::Create();
    return query_ != nullptr;
}

void PlainFence::Wait() {
    query_->Issue();
    // Spins without sleeping; any status but kNotReady ends the wait.
    while (query_->Poll(true) == gfx::QueryStatus::kNotReady) {
    }
}

bool StreamBuffer::Make(std::size_t bytes) {
    buffer_ = gfx::Buffer::Create(bytes, gfx::BufferUsage::kDynamic);
    end_ = 0;
    return buffer_ != nullptr;
}

bool StreamBuffer::Append(const void* data, std::size_t size, std::size_t align, std::size_t* offset) {
    // Rounds up by division, so `align` need not be a power of two but must not be 0: with end_ at
    // 100 and an alignment of 48, 147 / 48 * 48 gives 144.
    std::size_t start = (end_ + align - 1) / align * align;
    if (start + size > buffer_->size()) {
        if (!buffer_->Invalidate()) return false;
        start = 0;
    }
    // Mapping without overwrite holds because the range starts at or after the end of every write
    // since the buffer was last given up, so no pending draw reads these bytes.
    void* target = buffer_->Map(gfx::MapMode::kWriteNoOverwrite, start, size);
    if (target == nullptr) return false;
    std::memcpy(target, data, size);
    if (!buffer_->Unmap()) return false;
    // Moved only after a successful unmap, so a failed append does not advance the free offset.
    end_ = start + size;
    *offset = start;
    return true;
}

bool PlainMesh::Make(std::span<const gfx::VertexAttribute> attributes, std::size_t vertexCount,
                     std::size_t indexCount) {
    layout = gfx::VertexLayout::Create(attributes);
    vertices = gfx::Buffer::Create(vertexCount * sizeof(render::EngineVertex), gfx::BufferUsage::kStatic);
    indices = gfx::Buffer::Create(indexCount * 2, gfx::BufferUsage::kStatic);
    if (layout == nullptr || vertices == nullptr || indices == nullptr) return false;
    // The layout is given plain pointers to buffers that this mesh owns, so they must stay in
    // place for as long as it is drawn.
    layout->SetVertexBuffer(0, vertices.get(), 0, static_cast<int>(sizeof(render::EngineVertex)));
    layout->SetIndexBuffer(indices.get(), gfx::IndexType::kUInt16);
    return true;
}

bool PlainMesh::Write(std::span<const render::EngineVertex> v, std::span<const std::uint16_t> i) {
    return vertices->Write(0, v.data(), v.size_bytes()) && indices->Write(0, i.data(), i.size_bytes());
}

bool StreamedDraws::Make(std::span<const gfx::VertexAttribute> attributes) {
    constexpr std::size_t kVertexBytes = 4u * 1024u * 1024u;
    constexpr std::size_t kIndexBytes = 1u * 1024u * 1024u;
    layout_ = gfx::VertexLayout::Create(attributes);
    if (layout_ == nullptr || !vertices_.Make(kVertexBytes) || !indices_.Make(kIndexBytes)) return false;
    layout_->SetVertexBuffer(0, vertices_.buffer(), 0, static_cast<int>(sizeof(render::EngineVertex)));
    layout_->SetIndexBuffer(indices_.buffer(), gfx::IndexType::kUInt16);
    return true;
}

bool StreamedDraws::Draw(std::span<const render::EngineVertex> vertices, std::span<const std::uint16_t> indices) {
    constexpr std::size_t kStride = sizeof(render::EngineVertex);
    std::size_t vertexAt = 0, indexAt = 0;
    // Vertices are aligned to their own size so that the offset divides into a whole base vertex.
    if (!vertices_.Append(vertices.data(), vertices.size_bytes(), kStride, &vertexAt) ||
        !indices_.Append(indices.data(), indices.size_bytes(), 2, &indexAt))
        return false;
    gfx::BindVertexLayout(layout_.get());
    gfx::IndexedDrawCall call;
    call.indexCount = static_cast<int>(indices.size());
    // Byte offsets turn into element counts, so the layout can stay at offset 0: indices that
    // landed at byte 600 start at index 300. The base vertex is added to each index, which lets
    // the mesh keep indices counted from its own first vertex.
    call.firstIndex = static_cast<int>(indexAt / 2);
    call.baseVertex = static_cast<int>(vertexAt / kStride);
    return gfx::DrawIndexed(call);
}

}  // namespace orv::bench
