// What the device makes: buffers, textures, depth-stencil surfaces, vertex declarations and
// queries; and the texture creation and level writing of the texture helpers (texture_upload.h).
#include <algorithm>
#include <set>

#include "platform/d3d9/device9.h"
#include "platform/d3d9/mapping/format_map.h"
#include "platform/d3d9/mapping/vertex_inputs.h"
#include "platform/d3d9/texture_upload.h"
#include "platform/gfx/context.h"

namespace orv::platform::d3d9 {
namespace {

// The largest buffer the device makes: its shadow copy lives in memory too.
constexpr std::uint32_t kMaxBufferBytes = 256u * 1024u * 1024u;

// Any other usage bit makes buffer creation fail with D3DERR_INVALIDCALL.
constexpr std::uint32_t kBufferUsage = D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC;
// Usage bits outside this mask are refused, D3DUSAGE_AUTOGENMIPMAP among them.
constexpr std::uint32_t kTextureUsage = D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL | D3DUSAGE_DYNAMIC;

// Shared by vertex and index buffers, and run before the caller's pointer is written, so a null
// `out` is caught here. The system memory pool is accepted for buffers, though CreateTextureOf
// refuses it for textures.
HRESULT CheckBufferArguments(std::uint32_t length, std::uint32_t usage, D3DPOOL pool, const void* out,
                             const void* sharedHandle) {
    if (out == nullptr || sharedHandle != nullptr || length == 0 || (usage & ~kBufferUsage) != 0) {
        return D3DERR_INVALIDCALL;
    }
    if (pool != D3DPOOL_DEFAULT && pool != D3DPOOL_MANAGED && pool != D3DPOOL_SYSTEMMEM) return D3DERR_INVALIDCALL;
    // Dynamic resources cannot be managed.
    if ((usage & D3DUSAGE_DYNAMIC) != 0 && pool == D3DPOOL_MANAGED) return D3DERR_INVALIDCALL;
    // Too long is reported as lack of memory, not as a bad call: 268,435,456 bytes pass, one more
    // does not.
    if (length > kMaxBufferBytes) return D3DERR_OUTOFVIDEOMEMORY;
    return D3D_OK;
}

// Counts the levels down to 1 by halving the largest side, rounding down. 640 by 480 gives 640,
// 320, 160, 80, 40, 20, 10, 5, 2, 1: ten levels.
int FullChain(std::uint32_t width, std::uint32_t height, std::uint32_t depth) {
    std::uint32_t largest = std::max({width, height, depth});
    int levels = 1;
    while (largest > 1) {
        largest /= 2;
        ++levels;
    }
    return levels;
}

// The resource type selects both the size limit in MaxTextureSize and the entries that
// CheckFormatTable looks at, so a shape must map to the same type for both.
D3DRESOURCETYPE TypeOf(TextureShape9 shape) {
    switch (shape) {
        case TextureShape9::kCube:
            return D3DRTYPE_CUBETEXTURE;
        case TextureShape9::kVolume:
            return D3DRTYPE_VOLUMETEXTURE;
        case TextureShape9::k2D:
            break;
    }
    return D3DRTYPE_TEXTURE;
}

}  // namespace

// Of the usage bits, only D3DUSAGE_DYNAMIC affects the OpenGL buffer; usage, pool and FVF are
// passed on to the new object. When the arguments are refused *buffer is left untouched, and when
// the allocation fails it is null.
HRESULT Device9::CreateVertexBuffer(std::uint32_t length, std::uint32_t usage, std::uint32_t fvf, D3DPOOL pool,
                                    VertexBuffer9** buffer, void* sharedHandle) {
    const HRESULT fits = CheckBufferArguments(length, usage, pool, buffer, sharedHandle);
    if (Failed(fits)) return fits;
    *buffer = nullptr;
    const bool dynamic = (usage & D3DUSAGE_DYNAMIC) != 0;
    auto made = gfx::Buffer::Create(length, dynamic ? gfx::BufferUsage::kDynamic : gfx::BufferUsage::kStatic);
    if (made == nullptr) return D3DERR_OUTOFVIDEOMEMORY;
    *buffer = new VertexBuffer9(this, pool, usage, fvf, std::move(made), length);
    return D3D_OK;
}

HRESULT Device9::CreateIndexBuffer(std::uint32_t length, std::uint32_t usage, D3DFORMAT format, D3DPOOL pool,
                                   IndexBuffer9** buffer, void* sharedHandle) {
    const HRESULT fits = CheckBufferArguments(length, usage, pool, buffer, sharedHandle);
    if (Failed(fits)) return fits;
    *buffer = nullptr;
    // Tested after *buffer is cleared, so a wrong index format leaves the caller with null. Only
    // 16-bit and 32-bit indices exist.
    if (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32) return D3DERR_INVALIDCALL;
    const bool dynamic = (usage & D3DUSAGE_DYNAMIC) != 0;
    auto made = gfx::Buffer::Create(length, dynamic ? gfx::BufferUsage::kDynamic : gfx::BufferUsage::kStatic);
    if (made == nullptr) return D3DERR_OUTOFVIDEOMEMORY;
    *buffer = new IndexBuffer9(this, pool, usage, format, std::move(made), length);
    return D3D_OK;
}

// The one path by which 2D, cube and volume textures are made, for the device's own call and for
// the loaders. `texture` is written at once without a test, so callers must pass a real address.
// The checks run from cheap argument rules to the format table, and nothing is allocated until all
// have passed, so *texture is null on each failure.
HRESULT Device9::CreateTextureOf(TextureShape9 shape, const TextureLayout9& requested, BaseTexture9** texture) {
    *texture = nullptr;
    TextureLayout9 layout = requested;
    const std::uint32_t usage = layout.usage;
    if ((usage & ~kTextureUsage) != 0 || (layout.pool != D3DPOOL_DEFAULT && layout.pool != D3DPOOL_MANAGED)) {
        return D3DERR_INVALIDCALL;
    }
    const bool target = (usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL)) != 0;
    // Targets and dynamic textures live in the default pool only.
    if ((target || (usage & D3DUSAGE_DYNAMIC) != 0) && layout.pool != D3DPOOL_DEFAULT) return D3DERR_INVALIDCALL;
    // Depth-stencil textures exist in the 2D shape only; render targets are not limited here.
    if ((usage & D3DUSAGE_DEPTHSTENCIL) != 0 && shape != TextureShape9::k2D) return D3DERR_INVALIDCALL;
    // Zero sizes have to be refused before FullChain, which would count one level for them.
    if (layout.width == 0 || layout.height == 0 || layout.depth == 0) return D3DERR_INVALIDCALL;
    if (shape == TextureShape9::kCube && layout.width != layout.height) return D3DERR_INVALIDCALL;
    const std::uint32_t most = MaxTextureSize(this, TypeOf(shape));
    if (layout.width > most || layout.height > most || layout.depth > most) return D3DERR_INVALIDCALL;
    // Depth lengthens the chain of a volume only. Zero levels asks for the full chain: 256 by 64
    // gets 9 levels, and an explicit request for 10 is refused.
    const int chain = FullChain(layout.width, layout.height, shape == TextureShape9::kVolume ? layout.depth : 1);
    if (layout.levels == 0) layout.levels = static_cast<std::uint32_t>(chain);
    if (layout.levels > static_cast<std::uint32_t>(chain)) return D3DERR_INVALIDCALL;
    // The dynamic bit is taken out because it says how the texture is updated, not what its format
    // is used for. Its pool rule has been checked above.
    const HRESULT offered = CheckFormatTable(usage & ~D3DUSAGE_DYNAMIC, TypeOf(shape), layout.format);
    if (Failed(offered)) return offered;

    gfx::TextureDesc desc;
    desc.shape = shape == TextureShape9::kCube     ? gfx::TextureShape::kCube
                 : shape == TextureShape9::kVolume ? gfx::TextureShape::kVolume
                                                   : gfx::TextureShape::k2D;
    // The optional is read without a test, which relies on the table check just above having
    // turned away formats that have no mapping. Keep that order.
    desc.format = FormatUseOf(layout.format)->pixels;
    desc.width = static_cast<int>(layout.width);
    desc.height = static_cast<int>(layout.height);
    desc.depth = shape == TextureShape9::kVolume ? static_cast<int>(layout.depth) : 1;
    desc.mipLevels = static_cast<int>(layout.levels);
    desc.missingChannelsReadOne = true;  // R16F and friends sample their missing channels as 1
    // The stored layout then reports a depth of 1 for flat and cube textures, matching the OpenGL
    // texture, whatever depth was asked for.
    if (shape != TextureShape9::kVolume) layout.depth = 1;
    std::unique_ptr<gfx::Texture> made = gfx::Texture::Create(desc);
    if (made == nullptr) return D3DERR_OUTOFVIDEOMEMORY;
    // The class built here must match the shape, since CreateTexture and CreateForLoader cast the
    // base pointer down to it without a check.
    switch (shape) {
        case TextureShape9::k2D:
            *texture = new Texture9(this, layout, std::move(made));
            break;
        case TextureShape9::kCube:
            *texture = new CubeTexture9(this, layout, std::move(made));
            break;
        case TextureShape9::kVolume:
            *texture = new VolumeTexture9(this, layout, std::move(made));
            break;
    }
    return D3D_OK;
}

HRESULT Device9::CreateTexture(std::uint32_t width, std::uint32_t height, std::uint32_t levels, std::uint32_t usage,
                               D3DFORMAT format, D3DPOOL pool, Texture9** texture, void* sharedHandle) {
    if (texture == nullptr || sharedHandle != nullptr) return D3DERR_INVALIDCALL;
    // The result goes through a base pointer because a Texture9** cannot stand in for a
    // BaseTexture9**. It stays null when creation fails, and the cast keeps null, so *texture is
    // then null too.
    BaseTexture9* made = nullptr;
    const HRESULT result = CreateTextureOf(TextureShape9::k2D, {width, height, 1, levels, usage, format, pool}, &made);
    *texture = static_cast<Texture9*>(made);
    return result;
}

// The surface is backed by an OpenGL texture of its own, which it takes ownership of, so
// BindTargets can attach it like a texture's level. Multisampling is not offered: any type but
// D3DMULTISAMPLE_NONE, or a quality other than 0, is refused.
HRESULT Device9::CreateDepthStencilSurface(std::uint32_t width, std::uint32_t height, D3DFORMAT format,
                                           D3DMULTISAMPLE_TYPE multiSample, std::uint32_t quality,
                                           win::BOOL /*discard*/, Surface9** surface, void* sharedHandle) {
    if (surface == nullptr || sharedHandle != nullptr) return D3DERR_INVALIDCALL;
    *surface = nullptr;
    const std::uint32_t most = MaxTextureSize(this, D3DRTYPE_TEXTURE);
    if (width == 0 || height == 0 || width > most || height > most || multiSample != D3DMULTISAMPLE_NONE ||
        quality != 0) {
        return D3DERR_INVALIDCALL;
    }
    // Asked as a plain surface, not as a texture, since the table may answer differently for the
    // two types. Success is also what allows FormatUseOf to be read without a test below.
    const HRESULT offered = CheckFormatTable(D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, format);
    if (Failed(offered)) return offered;
    gfx::TextureDesc desc;
    desc.format = FormatUseOf(format)->pixels;
    desc.width = static_cast<int>(width);
    desc.height = static_cast<int>(height);
    std::unique_ptr<gfx::Texture> made = gfx::Texture::Create(desc);
    if (made == nullptr) return D3DERR_OUTOFVIDEOMEMORY;
    const SurfaceDesc9 surfaceDesc = {
        format, D3DRTYPE_SURFACE, D3DUSAGE_DEPTHSTENCIL, D3DPOOL_DEFAULT, D3DMULTISAMPLE_NONE, 0, width, height};
    *surface = new Surface9(this, std::move(made), surfaceDesc);
    return D3D_OK;
}

// Checks and translates the elements one by one until the end marker, then builds a single vertex
// layout. The vectors and the set are local, so a refusal partway leaves nothing behind and
// *declaration null.
HRESULT Device9::CreateVertexDeclaration(const VertexElement9* elements, VertexDeclaration9** declaration) {
    if (elements == nullptr || declaration == nullptr) return D3DERR_INVALIDCALL;
    *declaration = nullptr;
    constexpr std::size_t kMaxElements = 64;
    std::vector<gfx::VertexAttribute> attributes;
    std::set<int> locations;
    std::uint32_t span = 0;
    for (std::size_t i = 0;; ++i) {
        // Tested before the element is read. Up to 64 elements may come before the marker, which
        // is then at index 64; index 65 is never read, so an array without a marker cannot run on
        // without end.
        if (i > kMaxElements) return D3DERR_INVALIDCALL;  // no end marker within the limit
        const VertexElement9& e = elements[i];
        // Stream 0xFF is the marker written by D3DDECL_END; the marker's other fields are not
        // looked at.
        if (e.Stream == 0xFF) break;
        std::uint32_t bytes = 0;
        const std::optional<int> location = AttributeLocationOf(e.Usage, e.UsageIndex);
        const std::optional<gfx::AttributeFormat> format = AttributeFormatOf(e, &bytes);
        // One stream, the default method, each usage once.
        if (e.Stream != 0 || e.Method != D3DDECLMETHOD_DEFAULT || !location || !format ||
            !locations.insert(*location).second || e.Offset % 4 != 0) {
            return D3DERR_INVALIDCALL;
        }
        attributes.push_back({*location, 0, e.Offset, *format});
        // Elements may be listed in any order of offset, so the span is the furthest end seen, not
        // the last one. Three floats at 0, a colour at 12 and two floats at 16 end at 12, 16 and
        // 24, so the span is 24.
        span = std::max<std::uint32_t>(span, e.Offset + bytes);
    }
    std::unique_ptr<gfx::VertexLayout> layout = gfx::VertexLayout::Create(attributes);
    if (layout == nullptr) return D3DERR_INVALIDCALL;
    *declaration = new VertexDeclaration9(this, std::move(layout), span);
    return D3D_OK;
}

// A null `query` only asks whether the type is supported, so the type has to be tested first.
// Otherwise just one of the two OpenGL queries is created, according to the type, and the new
// object takes both pointers with the other one null.
HRESULT Device9::CreateQuery(D3DQUERYTYPE type, Query9** query) {
    if (type != D3DQUERYTYPE_EVENT && type != D3DQUERYTYPE_OCCLUSION) return D3DERR_NOTAVAILABLE;
    if (query == nullptr) return D3D_OK;  // the type is supported
    *query = nullptr;
    std::unique_ptr<gfx::OcclusionQuery> occlusion;
    std::unique_ptr<gfx::EventQuery> event;
    if (type == D3DQUERYTYPE_OCCLUSION) {
        occlusion = gfx::OcclusionQuery::Create();
    } else {
        event = gfx::EventQuery::Create();
    }
    // Only the wanted query was attempted, so both being null means that its creation failed.
    if (occlusion == nullptr && event == nullptr) return D3DERR_NOTAVAILABLE;
    *query = new Query9(this, type, std::move(occlusion), std::move(event));
    return D3D_OK;
}

// The texture helpers' calls.

HRESULT CheckTextureFormat(Device9* device, std::uint32_t usage, D3DRESOURCETYPE type, D3DFORMAT format) {
    // The device serves only as a null check here; the answer comes from the table and is the same
    // for each device.
    if (device == nullptr) return D3DERR_INVALIDCALL;
    return CheckFormatTable(usage, type, format);
}

// The limits come from the OpenGL context, not from the device. A null device gives 0, which no
// valid size can satisfy. 2D textures and all other types share the default limit.
std::uint32_t MaxTextureSize(Device9* device, D3DRESOURCETYPE type) {
    if (device == nullptr) return 0;
    const gfx::ContextLimits limits = gfx::Limits();
    switch (type) {
        case D3DRTYPE_CUBETEXTURE:
            return static_cast<std::uint32_t>(limits.maxCubeSize);
        case D3DRTYPE_VOLUMETEXTURE:
            return static_cast<std::uint32_t>(limits.maxVolumeSize);
        default:
            return static_cast<std::uint32_t>(limits.maxTextureSize);
    }
}

// The loaders' creation calls share one path; only the shape and the result's type differ.
template <typename Result>
HRESULT CreateForLoader(Device9* device, TextureShape9 shape, const TextureLayout9& layout, Result** texture) {
    // The cast below is unchecked, so each caller must pair the shape with its own result type:
    // kCube with CubeTexture9, kVolume with VolumeTexture9.
    if (device == nullptr || texture == nullptr) return D3DERR_INVALIDCALL;
    BaseTexture9* made = nullptr;
    const HRESULT result = device->CreateTextureOf(shape, layout, &made);
    *texture = static_cast<Result*>(made);
    return result;
}

HRESULT CreateTextureForLoader(Device9* device, std::uint32_t width, std::uint32_t height, std::uint32_t levels,
                               std::uint32_t usage, D3DFORMAT format, D3DPOOL pool, Texture9** texture) {
    return CreateForLoader(device, TextureShape9::k2D, {width, height, 1, levels, usage, format, pool}, texture);
}

HRESULT CreateCubeTextureForLoader(Device9* device, std::uint32_t edge, std::uint32_t levels, std::uint32_t usage,
                                   D3DFORMAT format, D3DPOOL pool, CubeTexture9** texture) {
    // The one edge fills both width and height, so the test for square cube faces holds by
    // construction.
    return CreateForLoader(device, TextureShape9::kCube, {edge, edge, 1, levels, usage, format, pool}, texture);
}

HRESULT CreateVolumeTextureForLoader(Device9* device, std::uint32_t width, std::uint32_t height, std::uint32_t depth,
                                     std::uint32_t levels, std::uint32_t usage, D3DFORMAT format, D3DPOOL pool,
                                     VolumeTexture9** texture) {
    // The only loader call with a depth of its own; the other two pass 1.
    return CreateForLoader(device, TextureShape9::kVolume, {width, height, depth, levels, usage, format, pool},
                           texture);
}

// Replaces one whole level of one face, so `pixels` must cover all of it at the given pitches,
// including each slice of a volume.
HRESULT WriteLevel(BaseTexture9* texture, std::uint32_t face, std::uint32_t level, const void* pixels,
                   std::size_t rowPitch, std::size_t slicePitch) {
    if (texture == nullptr || pixels == nullptr || texture->device() == nullptr || texture->texture() == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    // Only a cube has faces 0 to 5; other shapes accept face 0 alone. Both tests are made on
    // unsigned values, before the casts to int below.
    const std::uint32_t faces = texture->shape() == TextureShape9::kCube ? 6 : 1;
    if (face >= faces || level >= texture->GetLevelCount()) return D3DERR_INVALIDCALL;
    gfx::Texture& target = *texture->texture();
    const gfx::TextureRegion region = target.WholeLevel(static_cast<int>(level), static_cast<int>(face));
    // A refused write is reported as an invalid call, the same code as for bad arguments, so
    // callers cannot tell the two apart.
    return target.Write(region, pixels, rowPitch, slicePitch) ? D3D_OK : D3DERR_INVALIDCALL;
}

}  // namespace orv::platform::d3d9
