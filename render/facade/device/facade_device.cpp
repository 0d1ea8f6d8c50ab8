// Facade devices, swap chains, textures, depth surfaces and queries, and the format checks.
#include <array>

#include "render/d3d9/native/native_routines.h"
#include "render/facade/device/facade_api.h"
#include "render/interfaces/engine_format.h"

namespace orv::render::facade {

namespace {

// The render-target bit wins when both bits are set; other usage bits do not affect the kind.
std::int32_t TextureKindOfUsage(std::uint32_t usage) {
    if ((usage & kD3DUsageRenderTarget) != 0) return kResourceRenderTarget;
    if ((usage & kD3DUsageDepthStencil) != 0) return kResourceDepthStencil;
    return kResourceTexture2D;
}

// Direct3D 9 resource types and the D3DRTYPE values the format check takes.
constexpr std::uint32_t kRTypeTexture = 3;
constexpr std::uint32_t kRTypeVolumeTexture = 4;
constexpr std::uint32_t kRTypeCubeTexture = 5;
constexpr std::uint32_t kRTypeVertexBuffer = 6;
constexpr std::uint32_t kRTypeIndexBuffer = 7;
constexpr std::uint32_t kRTypeSurface = 1;

}  // namespace

// The factory first gives an empty render device; ResetFacadeDevice with kResetFirstUse then
// really creates it from the present parameters and fills in the capabilities. *out and
// facade->device are written only when everything has succeeded.
ResultCode CreateFacadeDevice(IMosk3D9* facade, std::uint32_t adapter, std::uint32_t /*deviceType*/,
                              platform::win::HWND focusWindow, std::uint32_t /*behaviour*/, PresentParameters* present,
                              IMosk3DDevice9** out) {
    if (facade == nullptr || out == nullptr || adapter >= facade->adapterCount) return kNotAvailable;
    Ax::RenderDevice* renderDevice = facade->factory->CreateDevice();
    if (renderDevice == nullptr) return kNotAvailable;
    auto* device = new IMosk3DDevice9(facade, adapter, renderDevice);
    const ResultCode reset = ResetFacadeDevice(device, focusWindow, present, kResetFirstUse);
    if (reset != kOk) {
        device->Release();
        return reset;
    }
    // Asked for only after the creation, as the extension objects may depend on it.
    // ResetFacadeDevice fetches them again itself, but only for kResetReset.
    device->pipeline = GetExtensionAs<Axe::LegacyPipeline>(*renderDevice);
    // The facade's own asset factory comes first; the render device's is the fallback.
    device->assetFactory =
        facade->assetFactory != nullptr ? facade->assetFactory : GetExtensionAs<Axe::AssetFactory>(*renderDevice);
    if (device->pipeline == nullptr || device->assetFactory == nullptr) {
        device->Release();
        return kNotAvailable;
    }
    // A factory may offer its query factory only once it has a device to make queries on (the
    // Direct3D 11 one does): asked again when the facade's creation found none.
    if (facade->queryFactory == nullptr) facade->queryFactory = GetExtensionAs<Axe::QueryFactory>(*facade->factory);
    // ResetFacadeDevice sets the same two states again after a reset, taking the factor from
    // Facade().tweenFactor, so the recorded value has to match the one given to the pipeline.
    renderDevice->SetPrimitiveTopology(kTopologyTriangleList);
    device->pipeline->SetTweenFactor(1.0f);
    Facade().tweenFactor = 1.0f;
    Facade().noNativeAccess = facade->nativeMarker == nullptr;
    // CheckFacadeDeviceFormat needs this on the non-native path and refuses every format until it
    // is set.
    facade->device = device;
    *out = device;
    return kOk;
}

// An additional chain is a render device of its own, wrapped in a second facade device that shares
// the facade and adapter. No focus window is passed, so it presents to present->hDeviceWindow. The
// parameters are written back: a back-buffer count of 0 becomes 1, and a windowed chain with a
// zero width or height gets the size actually used.
ResultCode CreateFacadeSwapChain(IMosk3DDevice9* device, PresentParameters* present, IMosk3DSwapChain9** out) {
    Ax::RenderDevice* renderDevice = device->facade->factory->CreateDevice();
    if (renderDevice == nullptr) return kNotAvailable;
    auto* holder = new IMosk3DDevice9(device->facade, device->adapter, renderDevice);
    const ResultCode reset = ResetFacadeDevice(holder, nullptr, present, kResetAdditionalChain);
    if (reset != kOk) {
        holder->Release();
        return reset;
    }
    *out = new IMosk3DSwapChain9(holder);
    holder->Release();  // the chain holds the only reference now
    return kOk;
}

// kNotAvailable means that the format code has no engine format; kInvalidCall means that the
// renderer refused the texture. *out is written only on success.
ResultCode CreateFacadeTexture(IMosk3DDevice9* device, std::uint32_t width, std::uint32_t height,
                               std::uint32_t mipLevels, std::uint32_t usage, std::uint32_t format,
                               std::uint32_t /*pool*/, IMosk3DTexture9** out, void* /*sharedHandle*/) {
    const std::int32_t engineFormat = EngineFormatOfCode(format);
    if (engineFormat < 0) return kNotAvailable;
    TextureDescription description;
    description.width = width;
    description.height = height;
    description.arraySize = 1;
    description.format = engineFormat;
    description.mipLevels = mipLevels;
    description.kind = TextureKindOfUsage(usage);
    description.usage = (usage & kD3DUsageDynamic) != 0 ? kUsageDynamic : kUsageDefault;
    description.multisampleCount = 1;
    Ax::Texture* texture = device->device->CreateTexture(description);
    if (texture == nullptr) return kInvalidCall;
    *out = new IMosk3DTexture9(texture);
    return kOk;
}

ResultCode CreateFacadeDepthStencilSurface(IMosk3DDevice9* device, std::uint32_t width, std::uint32_t height,
                                           std::uint32_t format, std::uint32_t multisampleType,
                                           std::uint32_t multisampleQuality, bool /*discard*/, IMosk3DSurface9** out,
                                           void* /*sharedHandle*/) {
    const std::int32_t engineFormat = EngineFormatOfCode(format);
    if (engineFormat < 0) return kNotAvailable;
    TextureDescription description;
    description.width = width;
    description.height = height;
    description.depth = 1;
    description.arraySize = 1;
    description.format = engineFormat;
    description.mipLevels = 1;
    description.kind = kResourceDepthStencil;
    // Direct3D 9 writes "no multisampling" as type 0, while the renderer counts samples: 0 becomes
    // 1, and 4 stays 4.
    description.multisampleCount = multisampleType == 0 ? 1 : multisampleType;
    description.multisampleQuality = multisampleQuality;
    description.plainSurface = 1;
    Ax::Texture* texture = device->device->CreateTexture(description);
    if (texture == nullptr) return kInvalidCall;
    *out = new IMosk3DSurface9(texture, true);
    return kOk;
}

// Turns Direct3D 9 query types into the renderer's kinds, which run without gaps: 4 to 6 become 0
// to 2, 8 and 9 become 3 and 4, and 10 to 18 become 5 to 13. Type 7 is unused in Direct3D 9, hence
// the two offsets; it and any other number leave kind at -1 and are not available.
ResultCode CreateFacadeQuery(IMosk3DDevice9* device, std::uint32_t queryType, IMosk3DQuery9** out) {
    std::int32_t kind = -1;
    if (queryType >= 4 && queryType <= 6)
        kind = static_cast<std::int32_t>(queryType) - 4;
    else if (queryType == 8 || queryType == 9)
        kind = static_cast<std::int32_t>(queryType) - 5;
    else if (queryType >= 10 && queryType <= 18)
        kind = static_cast<std::int32_t>(queryType) - 5;
    Axe::QueryFactory* factory = device->facade->queryFactory;
    if (kind < 0 || factory == nullptr) return kNotAvailable;
    // The test for support makes no query object; EnsureDeviceReady relies on this to find out
    // which queries it can use.
    if (out == nullptr) return factory->IsSupported(kind) ? kOk : kNotAvailable;
    Axe::Query* query = factory->Create(kind);
    if (query == nullptr) return kNotAvailable;
    *out = new IMosk3DQuery9(query);
    return kOk;
}

// The native back-end passes the question on to Direct3D 9 unchanged. Otherwise the answer is put
// together from the renderer's own format check, which knows nothing of usage or resource type, so
// those are filtered here first.
ResultCode CheckFacadeDeviceFormat(IMosk3D9* facade, std::uint32_t adapter, std::uint32_t deviceType,
                                   std::uint32_t adapterFormat, std::uint32_t usage, std::uint32_t resourceType,
                                   std::uint32_t checkFormat) {
    if (facade->nativeMarker != nullptr)
        return d3d9::CheckDeviceFormatD3D9(adapter, deviceType, adapterFormat, usage, resourceType, checkFormat);
    // Compared as whole values, not bits: a depth-stencil usage joined with any other bit is not
    // plain.
    const bool plainUsage =
        usage == kD3DUsageAutoGenMipMap || usage == kD3DUsageDepthStencil || usage == kD3DUsageRenderTarget;
    // A surface passes only with a plain usage, as in FindDepthStencilFormat; textures and buffers
    // pass with any.
    if (!plainUsage && resourceType != kRTypeTexture && resourceType != kRTypeVolumeTexture &&
        resourceType != kRTypeCubeTexture && resourceType != kRTypeVertexBuffer && resourceType != kRTypeIndexBuffer)
        return kNotAvailable;
    if (adapter >= facade->adapterCount || facade->device == nullptr) return kNotAvailable;
    // The adapter format only has to be one the engine knows; it plays no further part.
    const std::int32_t adapterEngine = EngineFormatOfCode(adapterFormat);
    const std::int32_t checkEngine = EngineFormatOfCode(checkFormat);
    if (adapterEngine < 0 || checkEngine < 0) return kNotAvailable;
    std::uint32_t support = 0;
    // Only the yes or no counts; the support bits are dropped.
    return facade->device->device->CheckFormatSupport(checkEngine, &support) ? kOk : kNotAvailable;
}

// Order is preference, and the first candidate to pass both tests wins: it must be usable as a
// depth surface, and it must go with the target format. Needs the current device and
// state.present, so it can only be called after EnsureDeviceReady has stored both.
bool FindDepthStencilFormat(std::uint32_t* out, std::uint32_t targetFormat) {
    static constexpr std::array<std::uint32_t, 6> kCandidates{75, 79, 83, 71, 77, 80};
    FacadeState& state = Facade();
    if (state.facade == nullptr || state.device == nullptr) return false;
    const std::uint32_t backBufferFormat = state.present.BackBufferFormat;
    const std::int32_t targetEngine = EngineFormatOfCode(targetFormat);
    for (std::uint32_t candidate : kCandidates) {
        if (CheckFacadeDeviceFormat(state.facade, state.adapter, 1, backBufferFormat, kD3DUsageDepthStencil,
                                    kRTypeSurface, candidate) != kOk)
            continue;
        const std::int32_t engine = EngineFormatOfCode(candidate);
        // Matters on the native path, where Direct3D 9 may accept a code that has no engine
        // format; the other path has already refused it.
        if (engine < 0) continue;
        if (!state.device->device->CheckDepthStencilMatch(targetEngine, engine)) continue;
        *out = candidate;
        return true;
    }
    // CreateWindowSwapChain then gives up the window's chain as well.
    return false;
}

// *out is left untouched on failure. Name and Semantic are the renderer's own pointers, not
// copies, and the type comes from a separate call because the description is not its source here.
ResultCode GetEffectParameterDesc(IMosk3DEffect9* effect, EffectHandle parameter, EffectParameterDesc9* out) {
    EffectParameterDescription description;
    if (effect == nullptr || out == nullptr || !effect->effect->GetParameterDesc(parameter, description))
        return kInvalidCall;
    *out = EffectParameterDesc9{};
    out->Name = description.name;
    out->Semantic = description.semantic;
    out->Type = effect->effect->GetParameterType(parameter);
    out->Rows = description.rows;
    out->Columns = description.columns;
    out->Elements = description.elements;
    out->Annotations = description.annotations;
    out->StructMembers = description.structMembers;
    out->Bytes = description.bytes;
    return kOk;
}

}  // namespace orv::render::facade
