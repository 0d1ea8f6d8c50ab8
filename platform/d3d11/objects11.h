#pragma once
// The objects of the Direct3D 11-shaped device: reference counting, resources (buffers and
// one-, two- and three-dimensional textures), views, state objects, shaders, input layouts and
// queries. Each holds the OpenGL-core objects it stands for. OpenGL objects belong to the one
// process-wide context, so an object needs no device to live or die: a device's objects may
// outlive it, as the platform's do while someone holds them.
//
// What the OpenGL core cannot hold is refused at creation with E_INVALIDARG: texture arrays other
// than a cube's six faces, multisampled textures, per-instance vertex data.
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/d3d11/shader_bytecode.h"
#include "platform/d3d11/types11.h"
#include "platform/gfx/buffers.h"
#include "platform/gfx/layouts.h"
#include "platform/gfx/programs.h"
#include "platform/gfx/queries.h"
#include "platform/gfx/samplers.h"
#include "platform/gfx/state.h"
#include "platform/gfx/textures.h"

namespace orv::platform::d3d11 {

class Unknown11 {
 public:
    Unknown11(const Unknown11&) = delete;
    Unknown11& operator=(const Unknown11&) = delete;
    // The new count; an object starts with its creator's one reference and is deleted at 0.
    std::uint32_t AddRef();
    std::uint32_t Release();
    std::uint32_t references() const { return references_.load(); }

 protected:
    Unknown11() = default;
    virtual ~Unknown11() = default;

 private:
    std::atomic<std::uint32_t> references_{1};
};

// Holds one reference: for the context's bindings and the objects that keep others alive.
template <class T>
class Ref {
 public:
    Ref() = default;
    explicit Ref(T* object) : object_(object) {
        if (object_) object_->AddRef();
    }
    Ref(const Ref& other) : Ref(other.object_) {}
    Ref& operator=(const Ref& other) {
        Reset(other.object_);
        return *this;
    }
    ~Ref() { Reset(nullptr); }
    void Reset(T* object) {
        if (object) object->AddRef();
        if (object_) object_->Release();
        object_ = object;
    }
    T* get() const { return object_; }
    T* operator->() const { return object_; }
    T& operator*() const { return *object_; }
    explicit operator bool() const { return object_ != nullptr; }
    bool operator==(std::nullptr_t) const { return object_ == nullptr; }

 private:
    T* object_ = nullptr;
};

// What both buffers and textures have: the draw serial of the last draw that read or wrote them,
// which Map with the do-not-wait flag compares with the context's finished work.
class Resource11 : public Unknown11 {
 public:
    virtual ResourceDimension GetType() const = 0;
    void SetEvictionPriority(std::uint32_t priority) { priority_ = priority; }
    std::uint32_t GetEvictionPriority() const { return priority_; }
    std::uint64_t lastUse() const { return lastUse_; }
    void MarkUsed(std::uint64_t drawSerial) { lastUse_ = drawSerial; }
    bool mapped() const { return mapped_; }

 protected:
    bool mapped_ = false;

 private:
    std::uint32_t priority_ = 0;
    std::uint64_t lastUse_ = 0;
};

class Buffer11 final : public Resource11 {
 public:
    Buffer11(const BufferDesc11& desc, std::unique_ptr<gfx::Buffer> buffer, std::vector<std::uint8_t> shadow)
        : desc_(desc), buffer_(std::move(buffer)), shadow_(std::move(shadow)) {}
    ResourceDimension GetType() const override { return ResourceDimension::kBuffer; }
    void GetDesc(BufferDesc11* out) const { *out = desc_; }
    const BufferDesc11& desc() const { return desc_; }
    // Null for a staging buffer, which lives in memory only.
    gfx::Buffer* buffer() const { return buffer_.get(); }
    // For the context: map and unmap (staging buffers map their memory copy).
    HRESULT MapInto(std::uint32_t mapType, MappedSubresource11* out);
    void UnmapFrom();
    std::vector<std::uint8_t>& shadow() { return shadow_; }

 private:
    BufferDesc11 desc_;
    std::unique_ptr<gfx::Buffer> buffer_;
    std::vector<std::uint8_t> shadow_;  // staging buffers only
};

// One-, two- and three-dimensional textures in one class: the dimension says which description
// applies. A one-dimensional texture is a two-dimensional one of height 1 underneath; its
// dimension stays one-dimensional, and a two-dimensional texture of height 1 stays two-dimensional.
class Texture11 final : public Resource11 {
 public:
    struct Shape {
        ResourceDimension dimension = ResourceDimension::kTexture2D;
        std::uint32_t width = 1, height = 1, depth = 1, mipLevels = 1, arraySize = 1;
        DXGI_FORMAT format = DXGI_FORMAT_UNKNOWN;
        std::uint32_t usage = D3D11_USAGE_DEFAULT, bindFlags = 0, cpuAccess = 0, miscFlags = 0;
        SampleDesc11 sample;
    };
    Texture11(const Shape& shape, std::unique_ptr<gfx::Texture> texture, gfx::PixelFormat pixelFormat);
    ResourceDimension GetType() const override { return shape_.dimension; }
    void GetDesc(Texture1DDesc11* out) const;
    void GetDesc(Texture2DDesc11* out) const;
    void GetDesc(Texture3DDesc11* out) const;
    const Shape& shape() const { return shape_; }
    gfx::PixelFormat pixelFormat() const { return pixelFormat_; }
    // Null for a staging texture, which lives in memory only.
    gfx::Texture* texture() const { return texture_.get(); }
    std::uint32_t SubresourceCount() const { return shape_.mipLevels * shape_.arraySize; }
    std::uint32_t LevelWidth(std::uint32_t level) const;
    std::uint32_t LevelHeight(std::uint32_t level) const;
    std::uint32_t LevelDepth(std::uint32_t level) const;
    std::size_t RowPitch(std::uint32_t level) const;
    std::size_t SlicePitch(std::uint32_t level) const;
    // The whole of a subresource (level + face x levels) as an OpenGL-core region.
    gfx::TextureRegion Region(std::uint32_t subresource) const;
    // For the context: the memory copy of a subresource (staging and dynamic textures).
    std::vector<std::uint8_t>& Shadow(std::uint32_t subresource) { return shadows_[subresource]; }
    void SetMapped(bool mapped) { mapped_ = mapped; }
    std::uint32_t mappedSubresource() const { return mappedSubresource_; }
    void SetMappedSubresource(std::uint32_t subresource) { mappedSubresource_ = subresource; }
    std::uint32_t mappedType() const { return mappedType_; }
    void SetMappedType(std::uint32_t type) { mappedType_ = type; }

 private:
    Shape shape_;
    std::unique_ptr<gfx::Texture> texture_;
    gfx::PixelFormat pixelFormat_;
    std::vector<std::vector<std::uint8_t>> shadows_;
    std::uint32_t mappedSubresource_ = 0;
    std::uint32_t mappedType_ = 0;
};

// Views hold a reference on their texture.
class ShaderResourceView11 final : public Unknown11 {
 public:
    ShaderResourceView11(Texture11* texture, const ShaderResourceViewDesc11& desc) : texture_(texture), desc_(desc) {}
    Texture11* texture() const { return texture_.get(); }
    void GetResource(Resource11** out) const;
    void GetDesc(ShaderResourceViewDesc11* out) const { *out = desc_; }

 private:
    Ref<Texture11> texture_;
    ShaderResourceViewDesc11 desc_;
};

class RenderTargetView11 final : public Unknown11 {
 public:
    RenderTargetView11(Texture11* texture, const RenderTargetViewDesc11& desc) : texture_(texture), desc_(desc) {}
    Texture11* texture() const { return texture_.get(); }
    std::uint32_t mipSlice() const { return desc_.MipSlice; }
    void GetResource(Resource11** out) const;
    void GetDesc(RenderTargetViewDesc11* out) const { *out = desc_; }

 private:
    Ref<Texture11> texture_;
    RenderTargetViewDesc11 desc_;
};

class DepthStencilView11 final : public Unknown11 {
 public:
    DepthStencilView11(Texture11* texture, const DepthStencilViewDesc11& desc) : texture_(texture), desc_(desc) {}
    Texture11* texture() const { return texture_.get(); }
    std::uint32_t mipSlice() const { return desc_.MipSlice; }
    void GetResource(Resource11** out) const;
    void GetDesc(DepthStencilViewDesc11* out) const { *out = desc_; }

 private:
    Ref<Texture11> texture_;
    DepthStencilViewDesc11 desc_;
};

// State objects: the description as given and the OpenGL-core state it became.
class BlendState11 final : public Unknown11 {
 public:
    BlendState11(const BlendDesc11& desc, const gfx::BlendState& state) : desc_(desc), state_(state) {}
    void GetDesc(BlendDesc11* out) const { *out = desc_; }
    const gfx::BlendState& state() const { return state_; }

 private:
    BlendDesc11 desc_;
    gfx::BlendState state_;
};

class DepthStencilState11 final : public Unknown11 {
 public:
    DepthStencilState11(const DepthStencilDesc11& desc, const gfx::DepthStencilState& state)
        : desc_(desc), state_(state) {}
    void GetDesc(DepthStencilDesc11* out) const { *out = desc_; }
    const gfx::DepthStencilState& state() const { return state_; }

 private:
    DepthStencilDesc11 desc_;
    gfx::DepthStencilState state_;
};

class RasterizerState11 final : public Unknown11 {
 public:
    RasterizerState11(const RasterizerDesc11& desc, const gfx::RasterState& state) : desc_(desc), state_(state) {}
    void GetDesc(RasterizerDesc11* out) const { *out = desc_; }
    const gfx::RasterState& state() const { return state_; }

 private:
    RasterizerDesc11 desc_;
    gfx::RasterState state_;
};

class SamplerState11 final : public Unknown11 {
 public:
    SamplerState11(const SamplerDesc11& desc, std::unique_ptr<gfx::Sampler> sampler)
        : desc_(desc), sampler_(std::move(sampler)) {}
    void GetDesc(SamplerDesc11* out) const { *out = desc_; }
    const gfx::Sampler* sampler() const { return sampler_.get(); }

 private:
    SamplerDesc11 desc_;
    std::unique_ptr<gfx::Sampler> sampler_;
};

// Shaders keep their read bytecode; a program is linked per set of vertex, hull and domain shader
// with a pixel shader on the first draw that uses the set, and kept by the pixel shader.
class VertexShader11 final : public Unknown11 {
 public:
    explicit VertexShader11(ShaderBytecode code);
    const ShaderBytecode& code() const { return code_; }
    std::uint64_t serial() const { return serial_; }

 private:
    ShaderBytecode code_;
    std::uint64_t serial_;
};

// The tessellation stages: the hull shader becomes the OpenGL core's tessellation control shader,
// the domain shader its tessellation evaluation shader. They come as a pair or not at all.
class HullShader11 final : public Unknown11 {
 public:
    explicit HullShader11(ShaderBytecode code);
    const ShaderBytecode& code() const { return code_; }
    std::uint64_t serial() const { return serial_; }

 private:
    ShaderBytecode code_;
    std::uint64_t serial_;
};

class DomainShader11 final : public Unknown11 {
 public:
    explicit DomainShader11(ShaderBytecode code);
    const ShaderBytecode& code() const { return code_; }
    std::uint64_t serial() const { return serial_; }

 private:
    ShaderBytecode code_;
    std::uint64_t serial_;
};

class PixelShader11 final : public Unknown11 {
 public:
    explicit PixelShader11(ShaderBytecode code) : code_(std::move(code)) {}
    const ShaderBytecode& code() const { return code_; }
    // The linked program of this pixel shader with `vertex` (and the tessellation pair, both null
    // or both set); null with the reason in *log when the set does not compile or link (asked
    // again, it answers the same without linking again).
    const gfx::Program* ProgramWith(const VertexShader11& vertex, const HullShader11* hull,
                                    const DomainShader11* domain, std::string* log);
    const gfx::Program* ProgramWith(const VertexShader11& vertex, std::string* log) {
        return ProgramWith(vertex, nullptr, nullptr, log);
    }

 private:
    struct Linked {
        std::unique_ptr<gfx::Program> program;
        std::string log;
    };
    ShaderBytecode code_;
    std::map<std::tuple<std::uint64_t, std::uint64_t, std::uint64_t>, Linked> programs_;
};

// Uniform-block bindings of the program: a vertex shader's constant buffer slot s reads OpenGL
// slot s, a pixel shader's slot s reads slot kPixelConstantBufferBase + s, a hull shader's
// kHullConstantBufferBase + s and a domain shader's kDomainConstantBufferBase + s. Texture units:
// the pixel shader's combined samplers take units 0 up in their order, the vertex shader's follow,
// then the hull shader's and the domain shader's.
inline constexpr int kPixelConstantBufferBase = static_cast<int>(kMaxConstantBuffers);
inline constexpr int kHullConstantBufferBase = 2 * static_cast<int>(kMaxConstantBuffers);
inline constexpr int kDomainConstantBufferBase = 3 * static_cast<int>(kMaxConstantBuffers);

class InputLayout11 final : public Unknown11 {
 public:
    struct Stream {
        bool used = false;
    };
    InputLayout11(std::unique_ptr<gfx::VertexLayout> layout, std::uint32_t streamsUsed)
        : layout_(std::move(layout)), streamsUsed_(streamsUsed) {}
    gfx::VertexLayout* layout() const { return layout_.get(); }
    std::uint32_t streamsUsed() const { return streamsUsed_; }  // bit per input slot

 private:
    std::unique_ptr<gfx::VertexLayout> layout_;
    std::uint32_t streamsUsed_;
};

class Query11 final : public Unknown11 {
 public:
    Query11(const QueryDesc11& desc, std::unique_ptr<gfx::OcclusionQuery> occlusion,
            std::unique_ptr<gfx::EventQuery> event)
        : desc_(desc), occlusion_(std::move(occlusion)), event_(std::move(event)) {}
    void GetDesc(QueryDesc11* out) const { *out = desc_; }
    std::uint32_t kind() const { return desc_.Query; }
    std::uint32_t GetDataSize() const;
    // For the context.
    gfx::OcclusionQuery* occlusion() const { return occlusion_.get(); }
    gfx::EventQuery* event() const { return event_.get(); }
    bool begun = false;  // Begin without End
    bool ended = false;  // End was issued at least once
    std::uint64_t timestamp = 0;
    QueryDataPipelineStatistics11 statistics;  // counted while begun
    QueryDataPipelineStatistics11 result;

 private:
    QueryDesc11 desc_;
    std::unique_ptr<gfx::OcclusionQuery> occlusion_;
    std::unique_ptr<gfx::EventQuery> event_;  // also marks the end of the timestamp kinds
};

// A block of bytes handed between calls (D3D10CreateBlob).
class Blob11 final : public Unknown11 {
 public:
    explicit Blob11(std::size_t size) : bytes_(size) {}
    void* GetBufferPointer() { return bytes_.data(); }
    std::size_t GetBufferSize() const { return bytes_.size(); }

 private:
    std::vector<std::uint8_t> bytes_;
};

// A blob of `size` zero bytes; E_INVALIDARG without an out pointer.
HRESULT D3D10CreateBlob(std::size_t size, Blob11** out);

}  // namespace orv::platform::d3d11
