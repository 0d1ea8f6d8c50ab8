/*
 * Carries out the parts of the device objects that need more than an accessor: lifetime by
 * reference count, buffer mapping, texture subresource arithmetic and the linking of shader
 * programs. Texture sizes build on one another, from level width and height to row pitch, slice
 * pitch and the memory copies. Shaders draw serials from one shared counter, and a pixel shader
 * uses those serials to find the program it has already linked for a set of stages. References
 * handed out through an out pointer belong to the caller, who must release them.
 */
#include "platform/d3d11/objects11.h"

#include <algorithm>

namespace orv::platform::d3d11 {

std::uint32_t Unknown11::AddRef() { return ++references_; }

// The count is kept in a local because delete destroys the member. Testing the result of the
// atomic decrement, not a second read, ensures that just one thread sees 0 and deletes.
std::uint32_t Unknown11::Release() {
    const std::uint32_t left = --references_;
    if (left == 0) delete this;
    return left;
}

// Hands out either the memory copy or a mapping of the OpenGL buffer. A buffer has one mapping at
// a time: a second call gets E_INVALIDARG until UnmapFrom clears the flag.
HRESULT Buffer11::MapInto(std::uint32_t mapType, MappedSubresource11* out) {
    if (mapped_) return E_INVALIDARG;
    void* data = nullptr;
    if (buffer_ == nullptr) {
        data = shadow_.data();
    } else {
        const gfx::MapMode mode =
            mapType == D3D11_MAP_WRITE_NO_OVERWRITE ? gfx::MapMode::kWriteNoOverwrite : gfx::MapMode::kWriteDiscard;
        data = buffer_->Map(mode);
        // The flag is still false and *out untouched here, so a failed map needs no unmap and can
        // be tried again.
        if (data == nullptr) return E_OUTOFMEMORY;
    }
    mapped_ = true;
    out->pData = data;
    // A buffer counts as a single row and a single slice, so both pitches are its whole byte
    // width.
    out->RowPitch = desc_.ByteWidth;
    out->DepthPitch = desc_.ByteWidth;
    return S_OK;
}

// Does nothing on a buffer that is not mapped. A staging buffer only clears the flag, since the
// caller wrote straight into shadow_.
void Buffer11::UnmapFrom() {
    if (!mapped_) return;
    mapped_ = false;
    if (buffer_ != nullptr) buffer_->Unmap();
}

Texture11::Texture11(const Shape& shape, std::unique_ptr<gfx::Texture> texture, gfx::PixelFormat pixelFormat)
    : shape_(shape), texture_(std::move(texture)), pixelFormat_(pixelFormat) {
    // Other usages leave shadows_ empty, so Shadow() must not be called for them. The size helpers
    // used below read shape_ and pixelFormat_, both set before this body runs.
    if (shape_.usage == D3D11_USAGE_STAGING || shape_.usage == D3D11_USAGE_DYNAMIC) {
        shadows_.resize(SubresourceCount());
        for (std::uint32_t sub = 0; sub < SubresourceCount(); ++sub) {
            // Levels run fastest in the numbering: with 3 mip levels, subresource 7 is level 7 % 3
            // = 1. Each copy holds all depth slices of its level, zeroed.
            const std::uint32_t level = sub % shape_.mipLevels;
            shadows_[sub].assign(SlicePitch(level) * LevelDepth(level), 0);
        }
    }
}

void Texture11::GetDesc(Texture1DDesc11* out) const {
    *out = {shape_.width, shape_.mipLevels, shape_.arraySize, shape_.format,
            shape_.usage, shape_.bindFlags, shape_.cpuAccess, shape_.miscFlags};
}

void Texture11::GetDesc(Texture2DDesc11* out) const {
    *out = {shape_.width,  shape_.height, shape_.mipLevels, shape_.arraySize, shape_.format,
            shape_.sample, shape_.usage,  shape_.bindFlags, shape_.cpuAccess, shape_.miscFlags};
}

void Texture11::GetDesc(Texture3DDesc11* out) const {
    *out = {shape_.width, shape_.height,    shape_.depth,     shape_.mipLevels, shape_.format,
            shape_.usage, shape_.bindFlags, shape_.cpuAccess, shape_.miscFlags};
}

// Halves per level and stops at 1: a width of 5 gives 5, 2, 1, 1. Without the floor, the small
// levels of a non-square texture would have a zero side.
std::uint32_t Texture11::LevelWidth(std::uint32_t level) const { return std::max(1u, shape_.width >> level); }
std::uint32_t Texture11::LevelHeight(std::uint32_t level) const { return std::max(1u, shape_.height >> level); }
std::uint32_t Texture11::LevelDepth(std::uint32_t level) const { return std::max(1u, shape_.depth >> level); }

std::size_t Texture11::RowPitch(std::uint32_t level) const {
    return gfx::RowBytes(pixelFormat_, static_cast<int>(LevelWidth(level)));
}

// Rows are counted by gfx::RowCount, not by the height, because block-compressed formats store
// rows of 4x4 blocks: 8 pixel rows are 2 stored ones.
std::size_t Texture11::SlicePitch(std::uint32_t level) const {
    return RowPitch(level) *
           static_cast<std::size_t>(gfx::RowCount(pixelFormat_, static_cast<int>(LevelHeight(level))));
}

// Splits the index by the mip count, which must not be 0. With 3 levels, subresource 7 becomes
// level 1 of face 7 / 3 = 2.
gfx::TextureRegion Texture11::Region(std::uint32_t subresource) const {
    const std::uint32_t level = subresource % shape_.mipLevels;
    gfx::TextureRegion region;
    region.level = static_cast<int>(level);
    region.face = static_cast<int>(subresource / shape_.mipLevels);
    region.width = static_cast<int>(LevelWidth(level));
    region.height = static_cast<int>(LevelHeight(level));
    region.depth = static_cast<int>(LevelDepth(level));
    return region;
}

namespace {
template <class View>
void ResourceOf(const View& view, Resource11** out) {
    // A null out pointer is ignored. Otherwise the view must hold a texture, since the added
    // reference is taken through it.
    if (out == nullptr) return;
    *out = view.texture();
    (*out)->AddRef();
}
}  // namespace

void ShaderResourceView11::GetResource(Resource11** out) const { ResourceOf(*this, out); }
void RenderTargetView11::GetResource(Resource11** out) const { ResourceOf(*this, out); }
void DepthStencilView11::GetResource(Resource11** out) const { ResourceOf(*this, out); }

namespace {
// Starts at 1 so that 0 can mean "no such stage" in a program key. Serials are not reused, whereas
// the address of a deleted shader could come back for a different one.
std::atomic<std::uint64_t> g_nextShaderSerial{1};
}

VertexShader11::VertexShader11(ShaderBytecode code) : code_(std::move(code)), serial_(g_nextShaderSerial++) {}
HullShader11::HullShader11(ShaderBytecode code) : code_(std::move(code)), serial_(g_nextShaderSerial++) {}
DomainShader11::DomainShader11(ShaderBytecode code) : code_(std::move(code)), serial_(g_nextShaderSerial++) {}

// Looks the set up by serial and links it only on a miss. Failed sets are stored too, with a null
// program and their log. Entries last as long as this pixel shader, even after the other shaders
// are gone.
const gfx::Program* PixelShader11::ProgramWith(const VertexShader11& vertex, const HullShader11* hull,
                                               const DomainShader11* domain, std::string* log) {
    // A vertex shader of serial 5 without tessellation gives the key (5, 0, 0).
    const auto key = std::make_tuple(vertex.serial(), hull ? hull->serial() : 0, domain ? domain->serial() : 0);
    auto found = programs_.find(key);
    if (found == programs_.end()) {
        Linked linked;
        // True when exactly one of the pair is present; the refusal is stored like a link failure.
        if ((hull == nullptr) != (domain == nullptr)) {
            linked.log = "a hull shader and a domain shader come together";
        } else {
            linked.program =
                gfx::Program::Build(vertex.code().glslSource, hull ? hull->code().glslSource : "",
                                    domain ? domain->code().glslSource : "", code_.glslSource, &linked.log);
        }
        if (linked.program != nullptr) {
            gfx::Program& program = *linked.program;
            // Uniform blocks read the slots of their stage; combined samplers read their units.
            auto setSlots = [&](const ShaderBytecode& code, int base) {
                // All stages share one range of slots in the linked program, so the base keeps
                // slot 0 of the vertex shader apart from slot 0 of the pixel shader.
                for (const ShaderConstantBuffer& buffer : code.constantBuffers)
                    program.SetUniformBlockSlot(program.UniformBlockIndex(buffer.blockName.c_str()),
                                                base + static_cast<int>(buffer.slot));
            };
            setSlots(vertex.code(), 0);
            if (hull) setSlots(hull->code(), kHullConstantBufferBase);
            if (domain) setSlots(domain->code(), kDomainConstantBufferBase);
            setSlots(code_, kPixelConstantBufferBase);
            // One counter runs on through all stages, so units follow list position, not
            // textureSlot. With two pixel textures and one vertex texture, the vertex one gets
            // unit 2. Whoever binds textures for a draw must walk the lists in this same order.
            int unit = 0;
            auto setUnits = [&](const std::vector<ShaderTextureBinding>& textures) {
                for (const ShaderTextureBinding& texture : textures) {
                    program.SetInts(program.UniformLocation(texture.samplerName.c_str()), 1, 1, &unit);
                    ++unit;
                }
            };
            setUnits(code_.textures);
            setUnits(vertex.code().textures);
            if (hull) setUnits(hull->code().textures);
            if (domain) setUnits(domain->code().textures);
        }
        // The map's nodes do not move, so the pointer returned below stays valid when later sets
        // are added.
        found = programs_.emplace(key, std::move(linked)).first;
    }
    if (log) *log = found->second.log;
    return found->second.program.get();
}

// Sizes follow the type each kind of query answers with: an int-sized BOOL for an event, 64 bits
// for a count or a time. Kinds without a case get the pipeline statistics size.
std::uint32_t Query11::GetDataSize() const {
    switch (desc_.Query) {
        case D3D11_QUERY_EVENT:
            return sizeof(int);
        case D3D11_QUERY_OCCLUSION:
        case D3D11_QUERY_TIMESTAMP:
            return sizeof(std::uint64_t);
        case D3D11_QUERY_TIMESTAMP_DISJOINT:
            return sizeof(QueryDataTimestampDisjoint11);
        default:
            return sizeof(QueryDataPipelineStatistics11);
    }
}

// The new blob's initial reference passes to the caller, so no AddRef is needed here.
HRESULT D3D10CreateBlob(std::size_t size, Blob11** out) {
    if (out == nullptr) return E_INVALIDARG;
    *out = new Blob11(size);
    return S_OK;
}

}  // namespace orv::platform::d3d11
