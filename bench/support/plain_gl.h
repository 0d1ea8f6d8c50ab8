#pragma once
// The plain side of the frame benchmarks: the same frames drawn with plain platform/gfx (OpenGL)
// calls, against which the engine's renderer is measured. What every such side needs is here: the
// context, a target of colour and depth, the wait for a finished frame, the streaming buffers that
// small meshes are copied into at their draws (as the engine draws a lone small surface from
// memory), the lit program of the squares and the camera's projection.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/gfx/buffers.h"
#include "platform/gfx/layouts.h"
#include "platform/gfx/programs.h"
#include "platform/gfx/queries.h"
#include "platform/gfx/state.h"
#include "platform/gfx/targets.h"
#include "platform/gfx/textures.h"
#include "render/interfaces/engine_vertex.h"
#include "render/math/matrix_ops.h"

namespace orv::bench {

// Opens the process's OpenGL context: the sides of a benchmark run in random order, so the plain
// side may run before the engine has made it. False, with the benchmark skipped and the reason
// given, when it cannot be opened.
bool OpenPlainContext(benchmark::State& state);

// A fragment stage that writes the colour the vertex stage made (`colour`), unchanged.
extern const char* const kColourFragmentSource;

// The position and the normal of the engine's vertex, at locations 0 and 1.
inline constexpr platform::gfx::VertexAttribute kPositionNormal[] = {
    {0, 0, 0, platform::gfx::AttributeFormat::kFloat3},
    {1, 0, 28, platform::gfx::AttributeFormat::kFloat3},
};

// The program of the lit squares: one directional light on white with an ambient of 0.12, in the
// row-vector convention of the engine's matrices; the engine vertex's position at location 0 and
// its normal at 1 (kPositionNormal). The camera stands at the origin looking along +z, so the view
// is the identity.
class PlainLitProgram {
 public:
    // False when it did not build, with what the compiler said in *log.
    bool Build(std::string* log);
    // Binds it, lit from behind the camera (the light's direction, towards the light, is (0, 0, -1)).
    void Bind();
    // The world matrix of the next draw, and its product with `projection`.
    void SetWorld(const render::Matrix4x4& world, const render::Matrix4x4& projection);

 private:
    std::unique_ptr<platform::gfx::Program> program_;
    int worldViewProjection_ = -1, worldView_ = -1, lightDirection_ = -1;
};

// A left-handed perspective of `fovDegrees` from top to bottom with the aspect of width x height,
// range 1 to 3,000: at 45 degrees the projection of the engine's default camera (zoom 2).
render::Matrix4x4 PlainProjection(int width, int height, float fovDegrees = 45.0f);

// A clear of the colour 0xRRGGBB (alpha 1), with depth to 1 and stencil to 0 when asked.
platform::gfx::ClearRequest PlainClear(std::uint32_t rgb, bool depth, bool stencil = false);

// A target of width x height: a colour texture and, unless left out, a D24S8 depth-stencil texture
// (its own, or another target's), attached to one framebuffer.
struct PlainTarget {
    // False when a texture or the framebuffer could not be made or attached.
    bool Make(int width, int height, bool withDepth = true,
              platform::gfx::PixelFormat format = platform::gfx::PixelFormat::kBgrx8);
    bool MakeSharingDepth(const PlainTarget& other, platform::gfx::PixelFormat format);

    // Binds the framebuffer; sets the default blend state, the given depth-stencil (reference 0) and
    // raster states, and the viewport of the whole target; clears it.
    bool Begin(const platform::gfx::ClearRequest& clear, const platform::gfx::DepthStencilState& depthStencil = {},
               const platform::gfx::RasterState& raster = {}) const;

    std::unique_ptr<platform::gfx::Texture> colour, ownDepth;
    const platform::gfx::Texture* depth = nullptr;
    std::unique_ptr<platform::gfx::Framebuffer> framebuffer;
    int width = 0, height = 0;
};

// The end of a plain frame: an event query issued after its draws and polled, flushing, until the
// GPU has done them.
class PlainFence {
 public:
    bool Make();  // false without the context
    void Wait();

 private:
    std::unique_ptr<platform::gfx::EventQuery> query_;
};

// A dynamic buffer written in turn: each write goes at the next free offset, and when it does not
// fit the buffer is given up (orphaned: draws issued before keep their contents) and written again
// from the start.
class StreamBuffer {
 public:
    bool Make(std::size_t bytes);
    // Copies `size` bytes in at the next free offset that is a multiple of `align`; the offset, or
    // false.
    bool Append(const void* data, std::size_t size, std::size_t align, std::size_t* offset);
    platform::gfx::Buffer* buffer() const { return buffer_.get(); }

 private:
    std::unique_ptr<platform::gfx::Buffer> buffer_;
    std::size_t end_ = 0;
};

// A mesh in static buffers of its own: room for `vertexCount` engine vertices and `indexCount`
// 16-bit indices, and a layout of the given attributes reading them.
struct PlainMesh {
    // False when a buffer or the layout could not be made.
    bool Make(std::span<const platform::gfx::VertexAttribute> attributes, std::size_t vertexCount,
              std::size_t indexCount);
    // Writes the mesh into the buffers from their starts; false when a write failed.
    bool Write(std::span<const render::EngineVertex> vertices, std::span<const std::uint16_t> indices);

    std::unique_ptr<platform::gfx::VertexLayout> layout;
    std::unique_ptr<platform::gfx::Buffer> vertices, indices;
};

// Small meshes drawn from memory, as the engine draws a surface below the size it keeps in GPU
// buffers: at every draw the mesh's engine vertices and 16-bit indices are copied into streaming
// buffers (4 MB of vertices, 1 MB of indices) and drawn from where they landed.
class StreamedDraws {
 public:
    // With a layout of the given attributes of the engine's vertex; false when a buffer or the
    // layout could not be made.
    bool Make(std::span<const platform::gfx::VertexAttribute> attributes);
    // Copies the mesh in and draws it as one indexed triangle list; false when a copy or the draw
    // failed.
    bool Draw(std::span<const render::EngineVertex> vertices, std::span<const std::uint16_t> indices);

 private:
    std::unique_ptr<platform::gfx::VertexLayout> layout_;
    StreamBuffer vertices_, indices_;
};

}  // namespace orv::bench
