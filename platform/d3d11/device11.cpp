/*
 * Validates Direct3D 11-style creation requests and turns the accepted ones into reference-counted
 * objects around the gfx layer's buffers, textures, vertex layouts and queries. A creation call
 * nulls its output, checks the description, builds the gfx object, wraps it and passes it on
 * through Hand, so a refused request leaves null behind. The three texture calls only fill a
 * common shape and meet in MakeTexture, whose checks the view calls later build on through the
 * texture's stored bind flags. Shader and input-layout creation both begin by parsing bytecode in
 * ReadStage. D3D11CreateDevice has to come first, since it opens the gfx context before it
 * constructs the device.
 */
#include "platform/d3d11/device11.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "platform/d3d11/context11.h"
#include "platform/d3d11/dxgi.h"
#include "platform/d3d11/format_map11.h"
#include "platform/gfx/context.h"

namespace orv::platform::d3d11 {
namespace {

// Passes the creation reference to the caller, who then owns it. With a null `out` the object is
// released again and S_FALSE tells that the request was valid but nothing was handed over; the
// checks and the gfx creation have run by then, so errors are reported either way.
template <class T>
HRESULT Hand(T* made, T** out) {
    if (out == nullptr) {
        made->Release();
        return S_FALSE;
    }
    *out = made;
    return S_OK;
}

// Runs before the checks in the creation calls, so that a caller who ignores the result finds null
// and not a stale pointer.
template <class T>
void Clear(T** out) {
    if (out) *out = nullptr;
}

// Counts the levels of a full mip chain by halving the largest side until it is 1. For 256 x 64 x
// 1 the side goes 256, 128, ... 1, which gives 9 levels; for 5 x 3 x 1 it goes 5, 2, 1 and gives
// 3, as odd sides round down.
std::uint32_t FullChain(std::uint32_t width, std::uint32_t height, std::uint32_t depth) {
    std::uint32_t side = std::max({width, height, depth}), levels = 1;
    while (side > 1) {
        side >>= 1;
        ++levels;
    }
    return levels;
}

// The usage, CPU access and bind flags fit together as the platform requires.
bool UsageFits(std::uint32_t usage, std::uint32_t bind, std::uint32_t cpu, bool initial) {
    switch (usage) {
        case D3D11_USAGE_DEFAULT:
            return cpu == 0;
        case D3D11_USAGE_IMMUTABLE:
            // An immutable resource can't be filled later, so it must come with its data.
            return cpu == 0 && initial;
        case D3D11_USAGE_DYNAMIC:
            // An exact comparison: asking for read access as well as write is refused.
            return cpu == D3D11_CPU_ACCESS_WRITE;
        case D3D11_USAGE_STAGING:
            // Staging resources exist for the CPU only: they may not be bound to the pipeline, and
            // without some CPU access they would have no use.
            return bind == 0 && cpu != 0;
        default:
            return false;
    }
}

}  // namespace

// The device owns one reference on its immediate context from here until the destructor.
Device11::Device11() : context_(new DeviceContext11()) {}

// Drops only the device's own reference: a context that a caller got from GetImmediateContext
// lives on until that caller releases it.
Device11::~Device11() { context_->Release(); }

// The caller gets a reference of its own and must release it.
void Device11::GetImmediateContext(DeviceContext11** out) {
    if (out == nullptr) return;
    context_->AddRef();
    *out = context_;
}

// An unsupported format answers E_FAIL with zero written to `support`, so the output is set in
// both cases.
HRESULT Device11::CheckFormatSupport(DXGI_FORMAT format, std::uint32_t* support) const {
    if (support == nullptr) return E_INVALIDARG;
    *support = FormatSupport(format);
    return *support != 0 ? S_OK : E_FAIL;
}

// A staging buffer lives in plain memory (`shadow`) and has no gfx buffer; the other usages have a
// gfx buffer and an empty shadow. Code that takes a Buffer11 must therefore expect either one to
// be missing.
HRESULT Device11::CreateBuffer(const BufferDesc11* desc, const SubresourceData11* initial, Buffer11** out) {
    Clear(out);
    if (desc == nullptr || desc->ByteWidth == 0) return E_INVALIDARG;
    // A description with a null data pointer counts as no data, which makes an immutable buffer
    // fail in UsageFits.
    const bool hasData = initial != nullptr && initial->pSysMem != nullptr;
    if (!UsageFits(desc->Usage, desc->BindFlags, desc->CPUAccessFlags, hasData)) return E_INVALIDARG;
    constexpr std::uint32_t kBufferBinds =
        D3D11_BIND_VERTEX_BUFFER | D3D11_BIND_INDEX_BUFFER | D3D11_BIND_CONSTANT_BUFFER;
    // Any bind flag outside the three supported kinds refuses the whole request instead of being
    // dropped silently.
    if ((desc->BindFlags & ~kBufferBinds) != 0) return E_INVALIDARG;
    // Constant buffers are read in 16-byte registers.
    if ((desc->BindFlags & D3D11_BIND_CONSTANT_BUFFER) != 0 && desc->ByteWidth % 16 != 0) return E_INVALIDARG;
    std::unique_ptr<gfx::Buffer> buffer;
    std::vector<std::uint8_t> shadow;
    if (desc->Usage == D3D11_USAGE_STAGING) {
        shadow.assign(desc->ByteWidth, 0);
        // Reads ByteWidth bytes from the caller's memory; the pitches mean nothing for a buffer
        // and are ignored.
        if (hasData) std::copy_n(static_cast<const std::uint8_t*>(initial->pSysMem), desc->ByteWidth, shadow.begin());
    } else {
        const gfx::BufferUsage usage =
            desc->Usage == D3D11_USAGE_DYNAMIC ? gfx::BufferUsage::kDynamic : gfx::BufferUsage::kStatic;
        buffer = gfx::Buffer::Create(desc->ByteWidth, usage, hasData ? initial->pSysMem : nullptr);
        if (buffer == nullptr) return E_OUTOFMEMORY;
    }
    return Hand(new Buffer11(*desc, std::move(buffer), std::move(shadow)), out);
}

// The common end of the three texture calls. `initial`, when given, is an array with one entry per
// subresource, ordered with the mip levels of one face together. All checks on the shape come
// before the first allocation, so those failures have nothing to undo; once the Texture11 exists,
// a failure must release it.
HRESULT Device11::MakeTexture(const Texture11::Shape& requested, const SubresourceData11* initial, Texture11** out) {
    Clear(out);
    Texture11::Shape shape = requested;
    const std::optional<gfx::PixelFormat> pixel = PixelFormatOf(shape.format);
    // Zero sizes are refused here, before FullChain and the pitch arithmetic work with them.
    if (!pixel || shape.width == 0 || shape.height == 0 || shape.depth == 0) return E_INVALIDARG;
    const bool cube = (shape.miscFlags & D3D11_RESOURCE_MISC_TEXTURECUBE) != 0;
    if (shape.sample.Count != 1 || shape.sample.Quality != 0) return E_INVALIDARG;  // no multisampling here
    // A cube must be a square 2D texture with exactly 6 faces; anything else must have an array
    // size of 1. A 2D texture with 6 layers but without the cube flag is thus refused.
    if (cube ? (shape.dimension != ResourceDimension::kTexture2D || shape.arraySize != 6 || shape.width != shape.height)
             : shape.arraySize != 1)
        return E_INVALIDARG;  // the OpenGL core holds no texture arrays but a cube's faces
    // Only the array pointer is tested here. Null data inside an entry is found later, in the
    // upload loop.
    const bool hasData = initial != nullptr;
    if (!UsageFits(shape.usage, shape.bindFlags, shape.cpuAccess, hasData)) return E_INVALIDARG;
    constexpr std::uint32_t kTextureBinds =
        D3D11_BIND_SHADER_RESOURCE | D3D11_BIND_RENDER_TARGET | D3D11_BIND_DEPTH_STENCIL;
    if ((shape.bindFlags & ~kTextureBinds) != 0) return E_INVALIDARG;
    const std::uint32_t support = FormatSupport(shape.format);
    if ((shape.bindFlags & D3D11_BIND_RENDER_TARGET) != 0 && (support & D3D11_FORMAT_SUPPORT_RENDER_TARGET) == 0)
        return E_INVALIDARG;
    // Volumes can't be depth targets, whatever their format supports.
    if ((shape.bindFlags & D3D11_BIND_DEPTH_STENCIL) != 0 &&
        ((support & D3D11_FORMAT_SUPPORT_DEPTH_STENCIL) == 0 || shape.dimension == ResourceDimension::kTexture3D))
        return E_INVALIDARG;
    if ((shape.bindFlags & (D3D11_BIND_SHADER_RESOURCE | D3D11_BIND_RENDER_TARGET)) != 0 && gfx::HasDepth(*pixel))
        return E_INVALIDARG;  // depth formats are read back, not sampled
    if (shape.dimension == ResourceDimension::kTexture3D && (support & D3D11_FORMAT_SUPPORT_TEXTURE3D) == 0)
        return E_INVALIDARG;
    const std::uint32_t chain = FullChain(shape.width, shape.height, shape.depth);
    // Zero asks for the full chain. It is resolved before the Texture11 is made, because the
    // stored shape and the division by `mipLevels` in the upload loop need the real count.
    if (shape.mipLevels == 0) shape.mipLevels = chain;
    if (shape.mipLevels > chain) return E_INVALIDARG;
    std::unique_ptr<gfx::Texture> texture;
    // A staging texture gets no gfx texture, only its memory copy, which is why the upload below
    // tests `texture()` for null.
    if (shape.usage != D3D11_USAGE_STAGING) {
        gfx::TextureDesc desc;
        desc.shape = cube                                               ? gfx::TextureShape::kCube
                     : shape.dimension == ResourceDimension::kTexture3D ? gfx::TextureShape::kVolume
                                                                        : gfx::TextureShape::k2D;
        desc.format = *pixel;
        desc.width = static_cast<int>(shape.width);
        desc.height = static_cast<int>(shape.height);
        desc.depth = static_cast<int>(shape.depth);
        desc.mipLevels = static_cast<int>(shape.mipLevels);
        texture = gfx::Texture::Create(desc);
        if (texture == nullptr) return E_OUTOFMEMORY;
    }
    // From here the Texture11 owns the gfx texture, and Release is the way to give up both.
    auto* made = new Texture11(shape, std::move(texture), *pixel);
    if (hasData) {
        for (std::uint32_t sub = 0; sub < made->SubresourceCount(); ++sub) {
            const SubresourceData11& data = initial[sub];
            // Each subresource needs data once an array is given. A gap refuses the whole texture,
            // even if earlier levels were already written.
            if (data.pSysMem == nullptr) {
                made->Release();
                return E_INVALIDARG;
            }
            // With 4 levels, subresource 9 is level 1 (9 % 4) of face 2 (9 / 4).
            const std::uint32_t level = sub % shape.mipLevels;
            // A pitch of zero is read as tightly packed, so the texture's own pitch for that level
            // stands in for it.
            const std::size_t rowPitch = data.SysMemPitch != 0 ? data.SysMemPitch : made->RowPitch(level);
            const std::size_t slicePitch = data.SysMemSlicePitch != 0 ? data.SysMemSlicePitch : made->SlicePitch(level);
            if (made->texture() != nullptr) {
                if (!made->texture()->Write(made->Region(sub), data.pSysMem, rowPitch, slicePitch)) {
                    made->Release();
                    return E_INVALIDARG;
                }
            }
            // A dynamic texture takes both paths: its gfx texture was written above, and its
            // memory copy must start with the same contents. Default and immutable textures skip
            // this step.
            if (shape.usage == D3D11_USAGE_STAGING || shape.usage == D3D11_USAGE_DYNAMIC) {
                // The memory copy is tightly packed: copy row by row.
                std::vector<std::uint8_t>& shadow = made->Shadow(sub);
                const std::size_t row = made->RowPitch(level);
                // The rows are counted from the pitches, not from the height: a row of 64 bytes in
                // a slice of 1024 gives 16. With a source pitch of 80, row 2 of the first slice is
                // read at byte 160 and stored at byte 128, which leaves the caller's padding out.
                const std::size_t rows = made->SlicePitch(level) / row;
                const auto* bytes = static_cast<const std::uint8_t*>(data.pSysMem);
                for (std::uint32_t z = 0; z < made->LevelDepth(level); ++z)
                    for (std::size_t y = 0; y < rows; ++y)
                        std::copy_n(
                            bytes + z * slicePitch + y * rowPitch, row,
                            shadow.begin() + static_cast<std::ptrdiff_t>(z * made->SlicePitch(level) + y * row));
            }
        }
    }
    return Hand(made, out);
}

// Height and depth keep the defaults of Shape and still pass through the zero check in
// MakeTexture.
HRESULT Device11::CreateTexture1D(const Texture1DDesc11* desc, const SubresourceData11* initial, Texture11** out) {
    Clear(out);
    if (desc == nullptr) return E_INVALIDARG;
    Texture11::Shape shape;
    shape.dimension = ResourceDimension::kTexture1D;
    shape.width = desc->Width;
    shape.mipLevels = desc->MipLevels;
    shape.arraySize = desc->ArraySize;
    shape.format = desc->Format;
    shape.usage = desc->Usage;
    shape.bindFlags = desc->BindFlags;
    shape.cpuAccess = desc->CPUAccessFlags;
    shape.miscFlags = desc->MiscFlags;
    // Refused here because MakeTexture would not do it: its target checks look at the format and
    // at volumes, not at one-dimensional textures.
    if ((shape.bindFlags & (D3D11_BIND_RENDER_TARGET | D3D11_BIND_DEPTH_STENCIL)) != 0 ||
        (shape.miscFlags & D3D11_RESOURCE_MISC_TEXTURECUBE) != 0)
        return E_INVALIDARG;  // one-dimensional targets are not drawn into here
    return MakeTexture(shape, initial, out);
}

// The only texture call that passes on a sample description, and the only one through which a cube
// can be made.
HRESULT Device11::CreateTexture2D(const Texture2DDesc11* desc, const SubresourceData11* initial, Texture11** out) {
    Clear(out);
    if (desc == nullptr) return E_INVALIDARG;
    Texture11::Shape shape;
    shape.dimension = ResourceDimension::kTexture2D;
    shape.width = desc->Width;
    shape.height = desc->Height;
    shape.mipLevels = desc->MipLevels;
    shape.arraySize = desc->ArraySize;
    shape.format = desc->Format;
    shape.sample = desc->SampleDesc;
    shape.usage = desc->Usage;
    shape.bindFlags = desc->BindFlags;
    shape.cpuAccess = desc->CPUAccessFlags;
    shape.miscFlags = desc->MiscFlags;
    return MakeTexture(shape, initial, out);
}

// The description has no array size or sample count, so both keep the defaults of Shape and meet
// the same checks as the other textures.
HRESULT Device11::CreateTexture3D(const Texture3DDesc11* desc, const SubresourceData11* initial, Texture11** out) {
    Clear(out);
    if (desc == nullptr) return E_INVALIDARG;
    Texture11::Shape shape;
    shape.dimension = ResourceDimension::kTexture3D;
    shape.width = desc->Width;
    shape.height = desc->Height;
    shape.depth = desc->Depth;
    shape.mipLevels = desc->MipLevels;
    shape.format = desc->Format;
    shape.usage = desc->Usage;
    shape.bindFlags = desc->BindFlags;
    shape.cpuAccess = desc->CPUAccessFlags;
    shape.miscFlags = desc->MiscFlags;
    // MakeTexture would refuse a cube that is not 2D as well; this only answers sooner.
    if ((shape.miscFlags & D3D11_RESOURCE_MISC_TEXTURECUBE) != 0) return E_INVALIDARG;
    return MakeTexture(shape, initial, out);
}

namespace {

// The texture of a view: bound for the use, the view's format its own.
Texture11* ViewedTexture(Resource11* resource, std::uint32_t bindFlag, DXGI_FORMAT format) {
    // The buffer test must come before the cast, as only the other resource kinds are Texture11
    // objects.
    if (resource == nullptr || resource->GetType() == ResourceDimension::kBuffer) return nullptr;
    auto* texture = static_cast<Texture11*>(resource);
    // The use must have been asked for when the texture was created; a view can't add it later.
    if ((texture->shape().bindFlags & bindFlag) == 0) return nullptr;
    // An unknown format stands for the texture's own. Reading the texels as another format is not
    // possible, even one of the same size.
    if (format != DXGI_FORMAT_UNKNOWN && format != texture->shape().format) return nullptr;
    return texture;
}

}  // namespace

HRESULT Device11::CreateShaderResourceView(Resource11* resource, const ShaderResourceViewDesc11* desc,
                                           ShaderResourceView11** out) {
    Clear(out);
    ShaderResourceViewDesc11 view = desc ? *desc : ShaderResourceViewDesc11{};
    Texture11* texture = ViewedTexture(resource, D3D11_BIND_SHADER_RESOURCE, view.Format);
    if (texture == nullptr) return E_INVALIDARG;
    const std::uint32_t levels = texture->shape().mipLevels;
    // Must come before the subtraction below, which would otherwise wrap around for a first level
    // beyond the chain.
    if (view.MostDetailedMip >= levels) return E_INVALIDARG;
    // All ones means every level from the first one on. In a chain of 5, starting at 0 gives 5 and
    // is accepted; starting at 2 gives 3, which the next check refuses as a partial view.
    if (view.MipLevels == 0xFFFFFFFFu) view.MipLevels = levels - view.MostDetailedMip;
    // Sampling reads the whole chain: a view of part of it is not held here.
    if (view.MostDetailedMip != 0 || view.MipLevels != levels) return E_INVALIDARG;
    // The stored description carries the real format, so users of the view need not handle the
    // unknown one.
    view.Format = texture->shape().format;
    return Hand(new ShaderResourceView11(texture, view), out);
}

HRESULT Device11::CreateRenderTargetView(Resource11* resource, const RenderTargetViewDesc11* desc,
                                         RenderTargetView11** out) {
    Clear(out);
    RenderTargetViewDesc11 view = desc ? *desc : RenderTargetViewDesc11{};
    Texture11* texture = ViewedTexture(resource, D3D11_BIND_RENDER_TARGET, view.Format);
    // The null test has to stay first, since the level check reads the texture's shape.
    if (texture == nullptr || view.MipSlice >= texture->shape().mipLevels) return E_INVALIDARG;
    view.Format = texture->shape().format;
    return Hand(new RenderTargetView11(texture, view), out);
}

// No check for a depth format is needed here: MakeTexture grants the depth bind flag only to
// formats that support it and refuses it for volumes, and ViewedTexture requires that flag.
HRESULT Device11::CreateDepthStencilView(Resource11* resource, const DepthStencilViewDesc11* desc,
                                         DepthStencilView11** out) {
    Clear(out);
    DepthStencilViewDesc11 view = desc ? *desc : DepthStencilViewDesc11{};
    Texture11* texture = ViewedTexture(resource, D3D11_BIND_DEPTH_STENCIL, view.Format);
    if (texture == nullptr || view.MipSlice >= texture->shape().mipLevels) return E_INVALIDARG;
    view.Format = texture->shape().format;
    return Hand(new DepthStencilView11(texture, view), out);
}

namespace {

// Parses bytecode and insists that it was built for the expected stage, so pixel bytecode handed
// to CreateVertexShader fails at creation and not at the draw. Class linkage is not supported and
// must be null. `code` may be used only after S_OK.
HRESULT ReadStage(const void* bytecode, std::size_t size, const void* linkage, ShaderStage stage,
                  ShaderBytecode* code) {
    if (bytecode == nullptr || linkage != nullptr) return E_INVALIDARG;
    if (!ReadShaderBytecode(bytecode, size, code, nullptr) || code->stage != stage) return E_INVALIDARG;
    return S_OK;
}

}  // namespace

// The parsed code is moved into the shader object. The pixel, hull and domain calls below take the
// same path and differ only in the stage they demand.
HRESULT Device11::CreateVertexShader(const void* bytecode, std::size_t size, const void* linkage,
                                     VertexShader11** out) {
    Clear(out);
    ShaderBytecode code;
    if (const HRESULT read = ReadStage(bytecode, size, linkage, ShaderStage::Vertex, &code); Failed(read)) return read;
    return Hand(new VertexShader11(std::move(code)), out);
}

HRESULT Device11::CreatePixelShader(const void* bytecode, std::size_t size, const void* linkage, PixelShader11** out) {
    Clear(out);
    ShaderBytecode code;
    if (const HRESULT read = ReadStage(bytecode, size, linkage, ShaderStage::Pixel, &code); Failed(read)) return read;
    return Hand(new PixelShader11(std::move(code)), out);
}

HRESULT Device11::CreateHullShader(const void* bytecode, std::size_t size, const void* linkage, HullShader11** out) {
    Clear(out);
    ShaderBytecode code;
    if (const HRESULT read = ReadStage(bytecode, size, linkage, ShaderStage::Hull, &code); Failed(read)) return read;
    return Hand(new HullShader11(std::move(code)), out);
}

HRESULT Device11::CreateDomainShader(const void* bytecode, std::size_t size, const void* linkage,
                                     DomainShader11** out) {
    Clear(out);
    ShaderBytecode code;
    if (const HRESULT read = ReadStage(bytecode, size, linkage, ShaderStage::Domain, &code); Failed(read)) return read;
    return Hand(new DomainShader11(std::move(code)), out);
}

// Works in two passes. The first checks the declared elements and fixes their byte offsets; the
// second goes through the vertex shader's inputs and picks the element that feeds each one.
// Elements the shader doesn't read still take up space in the offsets but become no attributes.
// The layout is therefore tied to the inputs of the bytecode given here.
HRESULT Device11::CreateInputLayout(const InputElementDesc11* elements, std::uint32_t count, const void* bytecode,
                                    std::size_t size, InputLayout11** out) {
    Clear(out);
    ShaderBytecode code;
    if (const HRESULT read = ReadStage(bytecode, size, nullptr, ShaderStage::Vertex, &code); Failed(read)) return read;
    // A count of zero with null elements is allowed, for a shader that reads no vertex inputs.
    if (count > 32 || (count > 0 && elements == nullptr)) return E_INVALIDARG;
    std::vector<gfx::VertexAttribute> attributes;
    // One running offset per input slot, as elements of different slots may be mixed in the list.
    std::array<std::uint32_t, kMaxVertexBuffers> nextOffset{};
    std::uint32_t streams = 0;
    std::vector<std::uint32_t> slotOf(count);
    std::vector<std::uint32_t> offsetOf(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        const InputElementDesc11& element = elements[i];
        const std::optional<gfx::AttributeFormat> format = AttributeFormatOf(element.Format);
        // Per-instance elements are refused, so a layout describes per-vertex data only.
        if (element.SemanticName == nullptr || !format || element.InputSlot >= kMaxVertexBuffers ||
            element.InputSlotClass != D3D11_INPUT_PER_VERTEX_DATA)
            return E_INVALIDARG;
        const std::uint32_t offset = element.AlignedByteOffset == D3D11_APPEND_ALIGNED_ELEMENT
                                         ? nextOffset[element.InputSlot]
                                         : element.AlignedByteOffset;
        // Explicit offsets move the running one too. A 12-byte element appended first in a slot
        // sits at 0 and leaves 12; an 8-byte one appended next sits at 12 and leaves 20.
        nextOffset[element.InputSlot] = offset + AttributeBytes(*format);
        offsetOf[i] = offset;
    }
    for (const ShaderInputElement& input : code.inputs) {
        const InputElementDesc11* match = nullptr;
        std::uint32_t offset = 0;
        // The loop stops at the first match, so if a semantic is declared twice the earlier
        // element is used.
        for (std::uint32_t i = 0; i < count && match == nullptr; ++i) {
            if (elements[i].SemanticIndex != input.semanticIndex) continue;
            const std::string name = elements[i].SemanticName;
            if (name.size() != input.semanticName.size() ||
                !std::equal(name.begin(), name.end(), input.semanticName.begin(), [](char a, char b) {
                    // Semantic names match without regard to case. The casts are needed because
                    // toupper is undefined for negative char values.
                    return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
                }))
                continue;
            match = &elements[i];
            offset = offsetOf[i];
        }
        if (match == nullptr) return E_INVALIDARG;  // the shader reads an input the layout lacks
        // The location comes from the shader, while slot, offset and format come from the element.
        // The format can be dereferenced without a test, as the first pass refused elements that
        // have none.
        attributes.push_back({static_cast<int>(input.location), static_cast<int>(match->InputSlot), offset,
                              *AttributeFormatOf(match->Format)});
        // A bit mask of the slots the shader really reads: slots 0 and 2 give 5. A slot that is
        // declared but not read stays out of it.
        streams |= 1u << match->InputSlot;
    }
    std::unique_ptr<gfx::VertexLayout> layout = gfx::VertexLayout::Create(attributes);
    if (layout == nullptr) return E_OUTOFMEMORY;
    return Hand(new InputLayout11(std::move(layout), streams), out);
}

// The range check relies on the numeric order of the query kinds: those numbered above pipeline
// statistics, such as the predicates, are refused. Just one of the two gfx queries is made, so the
// other pointer in the Query11 is null.
HRESULT Device11::CreateQuery(const QueryDesc11* desc, Query11** out) {
    Clear(out);
    if (desc == nullptr || desc->Query > D3D11_QUERY_PIPELINE_STATISTICS || desc->MiscFlags != 0) return E_INVALIDARG;
    std::unique_ptr<gfx::OcclusionQuery> occlusion;
    std::unique_ptr<gfx::EventQuery> event;
    if (desc->Query == D3D11_QUERY_OCCLUSION) {
        occlusion = gfx::OcclusionQuery::Create();
        if (occlusion == nullptr) return E_OUTOFMEMORY;
    } else {
        // Each accepted kind other than occlusion gets an event query, pipeline statistics
        // included.
        event = gfx::EventQuery::Create();
        if (event == nullptr) return E_OUTOFMEMORY;
    }
    return Hand(new Query11(*desc, std::move(occlusion), std::move(event)), out);
}

HRESULT D3D11CreateDevice(DXGIAdapter* adapter, std::uint32_t driverType, void* software, std::uint32_t /*flags*/,
                          const std::uint32_t* featureLevels, std::uint32_t levelCount, std::uint32_t sdkVersion,
                          Device11** device, std::uint32_t* featureLevel, DeviceContext11** context) {
    Clear(device);
    Clear(context);
    if (sdkVersion != D3D11_SDK_VERSION || software != nullptr) return E_INVALIDARG;
    // An adapter and a driver type exclude each other: a given adapter needs the unknown type, and
    // no adapter needs a known one. The next check then narrows the second case to hardware.
    if ((adapter != nullptr) != (driverType == D3D_DRIVER_TYPE_UNKNOWN)) return E_INVALIDARG;
    if (adapter == nullptr && driverType != D3D_DRIVER_TYPE_HARDWARE) return E_INVALIDARG;
    // A null list accepts the one level offered here. A given list must contain 11_0, so an empty
    // one is refused.
    if (featureLevels != nullptr &&
        std::find(featureLevels, featureLevels + levelCount, D3D_FEATURE_LEVEL_11_0) == featureLevels + levelCount)
        return E_INVALIDARG;
    // The test switch is asked first, so a forced refusal doesn't open a gfx context.
    if (DXGITestSwitches().refuseCreateDevice || !gfx::OpenContext()) return E_FAIL;
    auto* made = new Device11();
    if (featureLevel) *featureLevel = D3D_FEATURE_LEVEL_11_0;
    // The context gets its own reference before the device may be released below. A caller who
    // asks only for the context thus keeps a live one after the device is gone.
    if (context) made->GetImmediateContext(context);
    if (device) {
        *device = made;
    } else {
        made->Release();
    }
    return S_OK;
}

}  // namespace orv::platform::d3d11
