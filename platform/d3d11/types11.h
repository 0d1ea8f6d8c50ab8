/*
 * Gives the device and its callers a shared vocabulary: constants, plain records and two sign
 * tests on result codes. A caller fills a description and passes it to a creator, which checks the
 * numbers and translates them for the OpenGL core. Defaults matter, since an untouched blend,
 * depth-stencil, rasterizer or sampler description passes the checks of its state creator, whereas
 * a zero-filled one is refused. On and off fields are int, and the state creators take any nonzero
 * value as on. The records own nothing: the pointers in them are plain borrowed addresses.
 */
#pragma once
// Numbers and records of the Direct3D 11-shaped device and the DXGI-shaped factory: result codes,
// formats, bind flags, usages, map types, query kinds and the descriptions callers fill in. Every
// number is the platform's own, so callers that pass them through or test them by value work
// unchanged.
#include <cstdint>

namespace orv::platform::d3d11 {

using HRESULT = std::int32_t;
// Failure codes have the top bit set and so are negative as signed numbers: 0x80070057 is
// -2147024809. S_FALSE counts as success, so code that needs an actual result must compare with
// S_OK.
inline constexpr bool Succeeded(HRESULT result) { return result >= 0; }
inline constexpr bool Failed(HRESULT result) { return result < 0; }

inline constexpr HRESULT S_OK = 0;
// The state creators also return it for a valid description when the caller gave no out pointer.
inline constexpr HRESULT S_FALSE = 1;  // a query's answer is not there yet
// The failure codes are above the largest int32, so they are written unsigned and cast, which
// keeps the bit pattern and makes the value negative.
inline constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);
inline constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
inline constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
inline constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
inline constexpr HRESULT DXGI_ERROR_INVALID_CALL = static_cast<HRESULT>(0x887A0001u);
inline constexpr HRESULT DXGI_ERROR_NOT_FOUND = static_cast<HRESULT>(0x887A0002u);
inline constexpr HRESULT DXGI_ERROR_UNSUPPORTED = static_cast<HRESULT>(0x887A0004u);
inline constexpr HRESULT DXGI_ERROR_WAS_STILL_DRAWING = static_cast<HRESULT>(0x887A000Au);
// The image helpers' "the file cannot be read" code.
inline constexpr HRESULT D3DX11_ERR_INVALID_DATA = static_cast<HRESULT>(0x887C0004u);

// DXGI formats the stand-in knows (their platform numbers); every other number is refused.
using DXGI_FORMAT = std::uint32_t;
inline constexpr DXGI_FORMAT DXGI_FORMAT_UNKNOWN = 0;
inline constexpr DXGI_FORMAT DXGI_FORMAT_R32G32B32A32_FLOAT = 2;
inline constexpr DXGI_FORMAT DXGI_FORMAT_R32G32B32_FLOAT = 6;
inline constexpr DXGI_FORMAT DXGI_FORMAT_R16G16B16A16_FLOAT = 10;
inline constexpr DXGI_FORMAT DXGI_FORMAT_R16G16B16A16_UNORM = 11;
inline constexpr DXGI_FORMAT DXGI_FORMAT_R32G32_FLOAT = 16;
inline constexpr DXGI_FORMAT DXGI_FORMAT_R10G10B10A2_UNORM = 24;
inline constexpr DXGI_FORMAT DXGI_FORMAT_R8G8B8A8_UNORM = 28;
inline constexpr DXGI_FORMAT DXGI_FORMAT_R8G8B8A8_UINT = 30;
inline constexpr DXGI_FORMAT DXGI_FORMAT_R16G16_FLOAT = 34;
inline constexpr DXGI_FORMAT DXGI_FORMAT_D32_FLOAT = 40;
inline constexpr DXGI_FORMAT DXGI_FORMAT_R32_FLOAT = 41;
// One 32-bit texel carries both parts, 24 bits of depth and 8 of stencil; the other two depth
// formats here have no stencil.
inline constexpr DXGI_FORMAT DXGI_FORMAT_D24_UNORM_S8_UINT = 45;
inline constexpr DXGI_FORMAT DXGI_FORMAT_R16_FLOAT = 54;
inline constexpr DXGI_FORMAT DXGI_FORMAT_D16_UNORM = 55;
// With R32_UINT this is one of the two index formats of Direct3D 11, at two and four bytes an
// index.
inline constexpr DXGI_FORMAT DXGI_FORMAT_R16_UINT = 57;
inline constexpr DXGI_FORMAT DXGI_FORMAT_R32_UINT = 42;
inline constexpr DXGI_FORMAT DXGI_FORMAT_R8_UINT = 62;
// The BC formats store blocks of 4x4 texels, 8 bytes each for BC1 and BC4 and 16 for BC2, BC3 and
// BC5. Pitches therefore count rows of blocks: a 256 texel wide BC1 image has 64 blocks, or 512
// bytes, in a row, and a BC3 image 1024.
inline constexpr DXGI_FORMAT DXGI_FORMAT_BC1_UNORM = 71;
inline constexpr DXGI_FORMAT DXGI_FORMAT_BC2_UNORM = 74;
inline constexpr DXGI_FORMAT DXGI_FORMAT_BC3_UNORM = 77;
inline constexpr DXGI_FORMAT DXGI_FORMAT_BC4_UNORM = 80;
inline constexpr DXGI_FORMAT DXGI_FORMAT_BC5_UNORM = 83;
inline constexpr DXGI_FORMAT DXGI_FORMAT_B5G6R5_UNORM = 85;
inline constexpr DXGI_FORMAT DXGI_FORMAT_B5G5R5A1_UNORM = 86;
inline constexpr DXGI_FORMAT DXGI_FORMAT_B8G8R8A8_UNORM = 87;
// Same 32-bit layout as B8G8R8A8, but the fourth byte carries no alpha.
inline constexpr DXGI_FORMAT DXGI_FORMAT_B8G8R8X8_UNORM = 88;

// Usages, bind flags, CPU access, miscellaneous flags.
inline constexpr std::uint32_t D3D11_USAGE_DEFAULT = 0;
// Usages are alternatives to compare for equality, not bits to combine.
inline constexpr std::uint32_t D3D11_USAGE_IMMUTABLE = 1;
inline constexpr std::uint32_t D3D11_USAGE_DYNAMIC = 2;
inline constexpr std::uint32_t D3D11_USAGE_STAGING = 3;
// Bind flags are bits: a texture that is rendered to and then sampled carries 0x20 | 0x8 = 0x28.
inline constexpr std::uint32_t D3D11_BIND_VERTEX_BUFFER = 0x1;
inline constexpr std::uint32_t D3D11_BIND_INDEX_BUFFER = 0x2;
inline constexpr std::uint32_t D3D11_BIND_CONSTANT_BUFFER = 0x4;
inline constexpr std::uint32_t D3D11_BIND_SHADER_RESOURCE = 0x8;
inline constexpr std::uint32_t D3D11_BIND_RENDER_TARGET = 0x20;
inline constexpr std::uint32_t D3D11_BIND_DEPTH_STENCIL = 0x40;
inline constexpr std::uint32_t D3D11_CPU_ACCESS_WRITE = 0x10000;
inline constexpr std::uint32_t D3D11_CPU_ACCESS_READ = 0x20000;
inline constexpr std::uint32_t D3D11_RESOURCE_MISC_TEXTURECUBE = 0x4;

// Map types and the do-not-wait flag.
inline constexpr std::uint32_t D3D11_MAP_READ = 1;
// Map types look like bits but are plain numbers. Compare them whole: testing bit 0 for reading
// would also match WRITE_NO_OVERWRITE, which is 5.
inline constexpr std::uint32_t D3D11_MAP_WRITE = 2;
inline constexpr std::uint32_t D3D11_MAP_READ_WRITE = 3;
inline constexpr std::uint32_t D3D11_MAP_WRITE_DISCARD = 4;
inline constexpr std::uint32_t D3D11_MAP_WRITE_NO_OVERWRITE = 5;
// In Direct3D 11 a map with this flag answers DXGI_ERROR_WAS_STILL_DRAWING where it would
// otherwise wait for the GPU.
inline constexpr std::uint32_t D3D11_MAP_FLAG_DO_NOT_WAIT = 0x100000;

// Resource dimensions (what Resource11::GetType answers).
enum class ResourceDimension : std::uint32_t {
    // Not interchangeable with TextureDimension of the shader blobs: a 2D texture is 3 here and 2
    // there, so a cast would be off by one. Cubes have no value here, since Direct3D treats them
    // as 2D textures with the TEXTURECUBE flag.
    kUnknown = 0,
    kBuffer = 1,
    kTexture1D = 2,
    kTexture2D = 3,
    kTexture3D = 4
};

// Format-support bits (CheckFormatSupport).
inline constexpr std::uint32_t D3D11_FORMAT_SUPPORT_BUFFER = 0x1;
// These are bits of one answer, so test each with a mask; a format usable in buffers and as vertex
// data has 0x1 | 0x2 = 0x3.
inline constexpr std::uint32_t D3D11_FORMAT_SUPPORT_IA_VERTEX_BUFFER = 0x2;
inline constexpr std::uint32_t D3D11_FORMAT_SUPPORT_IA_INDEX_BUFFER = 0x4;
inline constexpr std::uint32_t D3D11_FORMAT_SUPPORT_TEXTURE1D = 0x10;
inline constexpr std::uint32_t D3D11_FORMAT_SUPPORT_TEXTURE2D = 0x20;
inline constexpr std::uint32_t D3D11_FORMAT_SUPPORT_TEXTURE3D = 0x40;
inline constexpr std::uint32_t D3D11_FORMAT_SUPPORT_TEXTURECUBE = 0x80;
inline constexpr std::uint32_t D3D11_FORMAT_SUPPORT_SHADER_SAMPLE = 0x200;
inline constexpr std::uint32_t D3D11_FORMAT_SUPPORT_MIP = 0x1000;
inline constexpr std::uint32_t D3D11_FORMAT_SUPPORT_RENDER_TARGET = 0x4000;
inline constexpr std::uint32_t D3D11_FORMAT_SUPPORT_BLENDABLE = 0x8000;
inline constexpr std::uint32_t D3D11_FORMAT_SUPPORT_DEPTH_STENCIL = 0x10000;
inline constexpr std::uint32_t D3D11_FORMAT_SUPPORT_CPU_LOCKABLE = 0x20000;

// Primitive topologies.
inline constexpr std::uint32_t D3D11_PRIMITIVE_TOPOLOGY_UNDEFINED = 0;
inline constexpr std::uint32_t D3D11_PRIMITIVE_TOPOLOGY_POINTLIST = 1;
inline constexpr std::uint32_t D3D11_PRIMITIVE_TOPOLOGY_LINELIST = 2;
inline constexpr std::uint32_t D3D11_PRIMITIVE_TOPOLOGY_LINESTRIP = 3;
inline constexpr std::uint32_t D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST = 4;
inline constexpr std::uint32_t D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP = 5;
// Patch lists of 1 to 32 control points: 33 for one, 35 for three, 64 for 32.
inline constexpr std::uint32_t D3D11_PRIMITIVE_TOPOLOGY_1_CONTROL_POINT_PATCHLIST = 33;
inline constexpr std::uint32_t D3D11_PRIMITIVE_TOPOLOGY_3_CONTROL_POINT_PATCHLIST = 35;
// Highest patch topology. Within 33 to 64 the control point count is the number less 32, so 35
// gives 3.
inline constexpr std::uint32_t D3D11_PRIMITIVE_TOPOLOGY_32_CONTROL_POINT_PATCHLIST = 64;

// Query kinds and the get-data flag.
inline constexpr std::uint32_t D3D11_QUERY_EVENT = 0;
inline constexpr std::uint32_t D3D11_QUERY_OCCLUSION = 1;
inline constexpr std::uint32_t D3D11_QUERY_TIMESTAMP = 2;
inline constexpr std::uint32_t D3D11_QUERY_TIMESTAMP_DISJOINT = 3;
inline constexpr std::uint32_t D3D11_QUERY_PIPELINE_STATISTICS = 4;
inline constexpr std::uint32_t D3D11_ASYNC_GETDATA_DONOTFLUSH = 0x1;

// Clear flags of depth-stencil views.
inline constexpr std::uint32_t D3D11_CLEAR_DEPTH = 0x1;
// Combines with D3D11_CLEAR_DEPTH; 0x3 clears both parts.
inline constexpr std::uint32_t D3D11_CLEAR_STENCIL = 0x2;

inline constexpr std::uint32_t D3D_FEATURE_LEVEL_11_0 = 0xB000;
inline constexpr std::uint32_t D3D11_SDK_VERSION = 7;
inline constexpr std::uint32_t D3D_DRIVER_TYPE_UNKNOWN = 0;
inline constexpr std::uint32_t D3D_DRIVER_TYPE_HARDWARE = 1;
// A marker, not an offset: in Direct3D 11 the element follows the one before it in its slot. After
// a three-float position at 0 the next element starts at 12. Resolve it before any arithmetic,
// because adding to it wraps around.
inline constexpr std::uint32_t D3D11_APPEND_ALIGNED_ELEMENT = 0xFFFFFFFFu;
inline constexpr std::uint32_t D3D11_INPUT_PER_VERTEX_DATA = 0;

// Slot counts the context keeps.
inline constexpr std::uint32_t kMaxRenderTargets = 8;  // the OpenGL core's colour targets
inline constexpr std::uint32_t kMaxVertexBuffers = 16;
// Equal to kMaxConstantBufferSlots, the limit for shader blobs; change the two together.
inline constexpr std::uint32_t kMaxConstantBuffers = 14;
// Narrower than the 128 texture slots a shader blob may name, so a slot number taken from a blob
// needs its own check against this bound before it indexes a table of this size.
inline constexpr std::uint32_t kMaxShaderResources = 32;
inline constexpr std::uint32_t kMaxSamplers = 16;

struct SubresourceData11 {
    const void* pSysMem = nullptr;
    // Bytes from the start of one row to the next, which may be more than the texels need. The
    // slice pitch does the same from one depth slice to the next.
    std::uint32_t SysMemPitch = 0;
    std::uint32_t SysMemSlicePitch = 0;
};

struct MappedSubresource11 {
    void* pData = nullptr;
    // Step by this and not by the packed width. With 100 RGBA8 texels a row holds 400 bytes, but
    // at a pitch of 512 row 3 starts at byte 1536.
    std::uint32_t RowPitch = 0;
    std::uint32_t DepthPitch = 0;
};

struct BufferDesc11 {
    std::uint32_t ByteWidth = 0;
    std::uint32_t Usage = D3D11_USAGE_DEFAULT;
    std::uint32_t BindFlags = 0;
    std::uint32_t CPUAccessFlags = 0;
    std::uint32_t MiscFlags = 0;
    std::uint32_t StructureByteStride = 0;
};

struct SampleDesc11 {
    // One sample means no multisampling.
    std::uint32_t Count = 1;
    std::uint32_t Quality = 0;
};

struct Texture1DDesc11 {
    std::uint32_t Width = 0;
    std::uint32_t MipLevels = 1;
    std::uint32_t ArraySize = 1;
    DXGI_FORMAT Format = DXGI_FORMAT_UNKNOWN;
    std::uint32_t Usage = D3D11_USAGE_DEFAULT;
    std::uint32_t BindFlags = 0;
    std::uint32_t CPUAccessFlags = 0;
    std::uint32_t MiscFlags = 0;
};

struct Texture2DDesc11 {
    std::uint32_t Width = 0;
    std::uint32_t Height = 0;
    // A full chain halves the larger side down to 1, so 256x128 has 9 levels. In Direct3D 11 a
    // value of 0 asks for that full chain.
    std::uint32_t MipLevels = 1;
    std::uint32_t ArraySize = 1;
    DXGI_FORMAT Format = DXGI_FORMAT_UNKNOWN;
    SampleDesc11 SampleDesc;
    std::uint32_t Usage = D3D11_USAGE_DEFAULT;
    std::uint32_t BindFlags = 0;
    std::uint32_t CPUAccessFlags = 0;
    std::uint32_t MiscFlags = 0;
};

struct Texture3DDesc11 {
    std::uint32_t Width = 0;
    std::uint32_t Height = 0;
    // Depth halves with each mip level like width and height, whereas the array size of the other
    // textures stays the same at every level.
    std::uint32_t Depth = 0;
    std::uint32_t MipLevels = 1;
    DXGI_FORMAT Format = DXGI_FORMAT_UNKNOWN;
    std::uint32_t Usage = D3D11_USAGE_DEFAULT;
    std::uint32_t BindFlags = 0;
    std::uint32_t CPUAccessFlags = 0;
    std::uint32_t MiscFlags = 0;
};

// Views of the whole resource or of one mip level: Format UNKNOWN takes the resource's format. The
// shader-resource view covers MostDetailedMip and MipLevels levels (MipLevels 0xFFFFFFFF: to the end).
struct ShaderResourceViewDesc11 {
    DXGI_FORMAT Format = DXGI_FORMAT_UNKNOWN;
    std::uint32_t MostDetailedMip = 0;
    // The default is a marker to be tested before it is added to MostDetailedMip. On a resource
    // with 9 levels, starting at 2, it stands for 7 levels, 2 to 8.
    std::uint32_t MipLevels = 0xFFFFFFFFu;
};
struct RenderTargetViewDesc11 {
    DXGI_FORMAT Format = DXGI_FORMAT_UNKNOWN;
    // The view's size is that of this level: slice 2 of a 256x256 texture is 64x64.
    std::uint32_t MipSlice = 0;
};
struct DepthStencilViewDesc11 {
    DXGI_FORMAT Format = DXGI_FORMAT_UNKNOWN;
    std::uint32_t MipSlice = 0;
};

// The defaults overwrite the target, since source times one plus destination times zero is the
// source, and the full mask writes all four channels.
struct RenderTargetBlendDesc11 {
    int BlendEnable = 0;
    std::uint32_t SrcBlend = 2;   // one
    std::uint32_t DestBlend = 1;  // zero
    std::uint32_t BlendOp = 1;    // add
    std::uint32_t SrcBlendAlpha = 2;
    std::uint32_t DestBlendAlpha = 1;
    std::uint32_t BlendOpAlpha = 1;
    // Bits 1, 2, 4 and 8 are red, green, blue and alpha, so 0x7 leaves the target's alpha as it
    // was.
    std::uint8_t RenderTargetWriteMask = 0xF;
};
struct BlendDesc11 {
    int AlphaToCoverageEnable = 0;
    int IndependentBlendEnable = 0;
    // As many entries as kMaxRenderTargets. CreateBlendState indexes this array by target, so its
    // length must cover the core's targets.
    RenderTargetBlendDesc11 RenderTarget[8];
};

struct DepthStencilOpDesc11 {
    // One of the three operations applies to each sample: this one when the stencil test fails,
    // the next when stencil passes but depth fails, and the third when both pass. With the
    // defaults, stencil testing rejects nothing and changes nothing.
    std::uint32_t StencilFailOp = 1;  // keep
    std::uint32_t StencilDepthFailOp = 1;
    std::uint32_t StencilPassOp = 1;
    std::uint32_t StencilFunc = 8;  // always
};
struct DepthStencilDesc11 {
    int DepthEnable = 1;
    std::uint32_t DepthWriteMask = 1;  // all
    // Less lets a nearer sample through and rejects one at equal depth, so drawing the same
    // geometry twice keeps the first result.
    std::uint32_t DepthFunc = 2;       // less
    int StencilEnable = 0;
    std::uint8_t StencilReadMask = 0xFF;
    std::uint8_t StencilWriteMask = 0xFF;
    DepthStencilOpDesc11 FrontFace;
    DepthStencilOpDesc11 BackFace;
};

struct RasterizerDesc11 {
    // The platform numbers fill modes from 2, so CreateRasterizerState refuses a zero-filled
    // record.
    std::uint32_t FillMode = 3;  // solid
    std::uint32_t CullMode = 3;  // back
    int FrontCounterClockwise = 0;
    int DepthBias = 0;
    float DepthBiasClamp = 0.0f;
    float SlopeScaledDepthBias = 0.0f;
    int DepthClipEnable = 1;
    int ScissorEnable = 0;
    int MultisampleEnable = 0;
    int AntialiasedLineEnable = 0;
};

// Filters are the platform's combined numbers: bit 0 linear mip, bit 2 linear magnification, bit 4
// linear minification, 0x40 anisotropic, 0x80 comparison.
struct SamplerDesc11 {
    // 0x15 is 0x10 | 0x04 | 0x01; clearing the lowest bit gives 0x14, which picks the nearest mip
    // level instead of blending two.
    std::uint32_t Filter = 0x15;  // min, mag and mip linear
    std::uint32_t AddressU = 3;   // clamp
    std::uint32_t AddressV = 3;
    std::uint32_t AddressW = 3;
    float MipLODBias = 0.0f;
    // Takes effect only when the filter has the 0x40 bit, but a value over 16 is refused with any
    // filter.
    std::uint32_t MaxAnisotropy = 1;
    std::uint32_t ComparisonFunc = 1;  // never
    float BorderColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    // Lowest finite float, so by default there is no lower limit; CreateSamplerState narrows the
    // default pair to 0 to 1000.
    float MinLOD = -3.402823466e+38f;
    float MaxLOD = 3.402823466e+38f;
};

struct InputElementDesc11 {
    // Borrowed C string, which must stay alive while the description is being read. Together with
    // SemanticIndex it picks the shader input this element feeds.
    const char* SemanticName = nullptr;
    std::uint32_t SemanticIndex = 0;
    DXGI_FORMAT Format = DXGI_FORMAT_UNKNOWN;
    std::uint32_t InputSlot = 0;
    std::uint32_t AlignedByteOffset = 0;
    std::uint32_t InputSlotClass = D3D11_INPUT_PER_VERTEX_DATA;
    std::uint32_t InstanceDataStepRate = 0;
};

// The origin is the top left corner with y growing downwards, whereas OpenGL's default window
// origin is at the bottom left. The default size is empty, so width and height have to be set.
struct Viewport11 {
    float TopLeftX = 0.0f;
    float TopLeftY = 0.0f;
    float Width = 0.0f;
    float Height = 0.0f;
    float MinDepth = 0.0f;
    float MaxDepth = 1.0f;
};

// Right and bottom are exclusive, as in the platform's RECT: left 10 and right 30 cover 20 pixels,
// 10 to 29. The default is empty.
struct Rect11 {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
};

struct QueryDesc11 {
    std::uint32_t Query = D3D11_QUERY_EVENT;
    std::uint32_t MiscFlags = 0;
};

// The answers of the timestamp-disjoint and pipeline-statistics queries.
struct QueryDataTimestampDisjoint11 {
    // Ticks per second for the timestamp queries. A difference of 500000 ticks at 1000000000 is
    // 0.5 milliseconds.
    std::uint64_t Frequency = 0;
    // When nonzero, the clock was not steady over the span and timestamps taken in it cannot be
    // compared.
    int Disjoint = 0;
};
// Eleven 64-bit counters, 88 bytes, in the order of Direct3D's own record. Keep the order, since a
// caller may read the answer as raw bytes.
struct QueryDataPipelineStatistics11 {
    std::uint64_t IAVertices = 0;
    std::uint64_t IAPrimitives = 0;
    std::uint64_t VSInvocations = 0;
    std::uint64_t GSInvocations = 0;
    std::uint64_t GSPrimitives = 0;
    std::uint64_t CInvocations = 0;
    std::uint64_t CPrimitives = 0;
    std::uint64_t PSInvocations = 0;
    std::uint64_t HSInvocations = 0;
    std::uint64_t DSInvocations = 0;
    std::uint64_t CSInvocations = 0;
};

}  // namespace orv::platform::d3d11
