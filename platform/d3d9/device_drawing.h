#pragma once
// The OpenGL side of a device's draws: the framebuffer of its targets, the plain OpenGL state
// mapped from its render and sampler states (set again only when they change), the textures and
// samplers of the stages, the fixed-function program, and the streaming buffers of
// DrawIndexedPrimitiveUP. Internal to platform/d3d9.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/d3d9/fixed_function/fixed_function.h"
#include "platform/gfx/buffers.h"
#include "platform/gfx/layouts.h"
#include "platform/gfx/queries.h"
#include "platform/gfx/samplers.h"
#include "platform/gfx/state.h"

namespace orv::platform::d3d9 {

class Device9;
class Surface9;

class DeviceDrawing {
 public:
    explicit DeviceDrawing(Device9& device);
    ~DeviceDrawing();

    // Everything is set again at the next draw (a new frame, a Reset, another user of the context).
    void Invalidate();
    void MarkRenderState(std::uint32_t state);
    void MarkTexture(std::uint32_t stage) {
        textureDirty_[stage] = true;
        programStatesDirty_ = true;
    }
    // A texture-stage state, a light or a light's switch changed: states the fixed-function
    // program's code depends on are read again at the next draw.
    void MarkProgramStates() { programStatesDirty_ = valueStatesDirty_ = true; }
    // The material, the view or the projection changed: the lighting and pixel values are worked
    // out again at the next draw.
    void MarkValueStates() { valueStatesDirty_ = true; }
    void MarkViewport() { viewportDirty_ = true; }
    void MarkTargets() { targetsDirty_ = true; }
    // The object is going: unbind it from the framebuffer and the cached stream settings.
    void Forget(const void* object);
    // The colour target draws into another texture now: attached again at the next draw.
    void Reattach(const void* surface);

    // Binds the framebuffer of the device's targets; false when it cannot be drawn into. Sets
    // *width and *height to render target 0's size.
    bool BindTargets(int* width, int* height);
    // Sets the OpenGL state and program of a draw; false with the reason in *error.
    bool Prepare(std::string* error);
    // Feeds stream 0 of `layout` and its indices (skipped when they are what the layout has).
    bool FeedLayout(gfx::VertexLayout& layout, const gfx::Buffer* vertices, std::size_t offset, int stride,
                    const gfx::Buffer* indices, gfx::IndexType type);
    // Copies `size` bytes into the streaming vertex (or index) buffer; the offset they landed at,
    // or false when they do not fit.
    bool Stream(bool indices, const void* data, std::size_t size, std::size_t alignment, std::size_t* offset);
    const gfx::Buffer* streamBuffer(bool indices) const {
        return indices ? streamIndices_.buffer.get() : streamVertices_.buffer.get();
    }

    FixedFunctionPipeline& pipeline() { return pipeline_; }

 private:
    struct FedLayout {
        const gfx::Buffer* vertices = nullptr;
        std::size_t offset = 0;
        int stride = 0;
        const gfx::Buffer* indices = nullptr;
        gfx::IndexType type = gfx::IndexType::kUInt16;
    };
    const gfx::Sampler* SamplerFor(const std::uint32_t* samplerStates);
    void ForgetFed() {
        fed_.clear();
        lastFedLayout_ = nullptr;
        lastFed_ = nullptr;
    }
    // One layout's entry, which is the one kept at hand when it was fed last.
    void ForgetFed(const gfx::VertexLayout& layout) {
        fed_.erase(&layout);
        lastFedLayout_ = nullptr;
        lastFed_ = nullptr;
    }

    Device9& device_;
    FixedFunctionPipeline pipeline_;
    bool blendDirty_ = true;
    bool depthDirty_ = true;
    bool rasterDirty_ = true;
    bool viewportDirty_ = true;
    bool targetsDirty_ = true;
    bool framebufferBound_ = false;                   // the context draws into the device's framebuffer
    const gfx::VertexLayout* boundLayout_ = nullptr;  // the layout the context draws with
    std::array<bool, 8> textureDirty_{};
    // Whether a state the fixed-function program's code depends on may have changed since the last
    // successful Apply, and the kinds of texture the stages had then.
    bool programStatesDirty_ = true;
    std::array<StageTextureKind, 8> appliedKinds_{};
    // Whether a state the lighting and pixel values are worked out from may have changed since the
    // last successful Apply.
    bool valueStatesDirty_ = true;
    const Surface9* attachedColor_[4] = {};
    const Surface9* attachedDepth_ = nullptr;
    int depthBits_ = 24;
    int targetWidth_ = 0;
    int targetHeight_ = 0;
    std::unordered_map<std::string, std::unique_ptr<gfx::Sampler>> samplers_;
    std::unordered_map<const gfx::VertexLayout*, FedLayout> fed_;
    // The layout last fed and its entry in fed_ (entries stay where they are while the map grows).
    const gfx::VertexLayout* lastFedLayout_ = nullptr;
    FedLayout* lastFed_ = nullptr;
    // A streaming buffer, mapped for its whole life, written as a ring of kStreamSegments
    // segments: the copies go one after another into the current segment; the one that does not
    // fit marks the end of the draws that read the segment and moves to the next one, first waiting
    // for the draws that read that one a lap earlier (long finished, as a rule).
    static constexpr std::size_t kStreamSegments = 4;
    struct StreamRing {
        std::unique_ptr<gfx::Buffer> buffer;
        std::size_t end = 0;                                                 // where the last copy ends
        std::size_t segment = 0;                                             // the segment being written
        std::array<std::unique_ptr<gfx::EventQuery>, kStreamSegments> done;  // issued on leaving each
    };
    StreamRing streamVertices_;
    StreamRing streamIndices_;
};

}  // namespace orv::platform::d3d9
