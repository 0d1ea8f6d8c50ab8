/*
 * Drives the process-wide native device behind Native(): creates and resets it, keeps its vertex
 * declaration, answers capability questions and issues indexed draws. Create turns the caller's
 * first display mode into present parameters, then resets the device, makes it or adds a swap
 * chain, and ends by binding the engine's vertex layout. The draws and the caps and memory queries
 * read the shared native device and not device_, so they also work from an instance that holds
 * just an additional swap chain. While no native device exists, they fail without reaching
 * Direct3D.
 */
#include "render/d3d9/device/render_device9.h"

#include <cstring>

#include "render/d3d9/device/caps_adjustment.h"
#include "render/d3d9/device/texture9.h"
#include "render/d3d9/extensions/legacy_pipeline9.h"
#include "render/d3d9/native/native_state.h"
#include "render/interfaces/engine_format.h"
#include "render/interfaces/engine_vertex.h"

namespace orv::render::d3d9::Kx {
namespace {

namespace d9 = platform::d3d9;

// Behaviour flags tried in order: hardware vertex processing on a pure device, mixed, software.
constexpr std::uint32_t kBehaviours[] = {
    d9::D3DCREATE_HARDWARE_VERTEXPROCESSING | d9::D3DCREATE_PUREDEVICE,
    d9::D3DCREATE_MIXED_VERTEXPROCESSING,
    d9::D3DCREATE_SOFTWARE_VERTEXPROCESSING,
};

// Reads the first mode without a check, so the list must not be empty; Create tests that before it
// calls.
d9::PresentParameters9 PresentParametersOf(const DeviceParameters& parameters) {
    const DisplayModeEntry& mode = parameters.modes.front();
    d9::PresentParameters9 present{};
    present.BackBufferWidth = mode.width;
    present.BackBufferHeight = mode.height;
    present.BackBufferFormat = EngineFormatToD3D9(mode.format);
    // Direct3D 9 treats a count of 0 as 1, so the swap chain still gets one back buffer.
    present.BackBufferCount = 0;
    present.MultiSampleType = d9::D3DMULTISAMPLE_NONE;
    present.MultiSampleQuality = 0;
    present.SwapEffect = d9::D3DSWAPEFFECT_DISCARD;
    present.hDeviceWindow = parameters.window;
    present.Windowed = (parameters.flags & kDeviceFullscreen) ? 0 : 1;
    // No depth buffer comes with the swap chain; a depth surface has to be bound separately.
    present.EnableAutoDepthStencil = 0;
    present.AutoDepthStencilFormat = d9::D3DFMT_UNKNOWN;
    present.Flags = 0;
    present.FullScreen_RefreshRateInHz = mode.refreshRate;
    present.PresentationInterval =
        (parameters.flags & kDeviceWaitForVSync) ? d9::D3DPRESENT_INTERVAL_ONE : d9::D3DPRESENT_INTERVAL_IMMEDIATE;
    return present;
}

}  // namespace

// The legacy pipeline is deleted here and not in Destroy, so a pointer from GetExtension stays
// valid across Destroy and a later Create.
RenderDevice9::~RenderDevice9() {
    Destroy();
    delete legacy_;
}

bool RenderDevice9::Create(DeviceParameters& parameters) {
    NativeState& native = Native();
    if (parameters.modes.empty() || native.direct3D == nullptr) return false;
    d9::PresentParameters9 present = PresentParametersOf(parameters);
    // CreateNative sets created_ together with device_ and Destroy clears both, so device_ is not
    // null in this branch. A failed reset leaves created_ set, and the next Create tries the reset
    // again.
    if (created_) {
        // The device's own references into the old back buffer and swap chain go first: a reset
        // fails while any of them is alive. GetRenderTargets fetches the back buffer again.
        DropBackBufferSurface();
        if (swapChain_) swapChain_->Release();
        // Cleared at once, so that a failure below leaves no pointer that Destroy would release a
        // second time.
        swapChain_ = nullptr;
        if (d9::Failed(device_->Reset(&present))) return false;
        if (d9::Failed(device_->GetSwapChain(0, &swapChain_))) return false;
    } else if (native.device == nullptr) {
        if (!CreateNative(present, parameters.window)) return false;
    } else {
        // A further device: another swap chain of the one native device. One this device made
        // before goes first.
        DropBackBufferSurface();
        if (swapChain_) swapChain_->Release();
        swapChain_ = nullptr;
        // This path sets neither device_ nor created_, which is what makes Destroy leave the
        // native device alone.
        if (d9::Failed(native.device->CreateAdditionalSwapChain(&present, &swapChain_))) return false;
    }
    // A reset loses the device's state, the vertex declaration included, so the declaration has to
    // be bound again.
    if (!SetVertexDeclaration()) return false;
    // The native call can write the parameters back, so this is the format after the call. It is
    // kept for CheckDepthStencilMatch and returned to the caller as an engine format.
    native.lastBackBufferFormat = present.BackBufferFormat;
    parameters.modes.front().format = D3D9ToEngineFormat(present.BackBufferFormat);
    return true;
}

// Stops at the first behaviour the adapter accepts and passes the parameters of that attempt back
// through `present`. The members and the shared state are set only once both the device and its
// swap chain are in hand, so a failure leaves them as they were.
bool RenderDevice9::CreateNative(d9::PresentParameters9& present, platform::win::HWND window) {
    NativeState& native = Native();
    d9::Device9* device = nullptr;
    for (std::uint32_t behaviour : kBehaviours) {
        // A failed attempt may have written the parameters back: every attempt starts from the same.
        d9::PresentParameters9 attempt = present;
        if (d9::Succeeded(native.direct3D->CreateDevice(native.adapter, d9::D3DDEVTYPE_HAL, window, behaviour, &attempt,
                                                        &device))) {
            present = attempt;
            break;
        }
        device = nullptr;
    }
    if (device == nullptr) return false;
    d9::SwapChain9* chain = nullptr;
    if (d9::Failed(device->GetSwapChain(0, &chain))) {
        device->Release();
        return false;
    }
    device_ = device;
    native.device = device;
    swapChain_ = chain;
    created_ = true;
    return true;
}

bool RenderDevice9::SetVertexDeclaration() {
    NativeState& native = Native();
    // One slot more than the engine has elements, for the D3DDECL_END that tells Direct3D where
    // the list stops.
    d9::VertexElement9 elements[kEngineVertexElements.size() + 1];
    std::size_t i = 0;
    for (const VertexElement& element : kEngineVertexElements) {
        elements[i++] = d9::VertexElement9{
            0, element.offset, element.d3d9Type, d9::D3DDECLMETHOD_DEFAULT, element.d3d9Usage, element.d3d9UsageIndex};
    }
    elements[i] = d9::D3DDECL_END;
    // The declaration is made anew after every creation and reset; the one it replaces is released,
    // so that resets leak nothing.
    d9::VertexDeclaration9* declaration = nullptr;
    if (d9::Failed(native.device->CreateVertexDeclaration(elements, &declaration))) return false;
    if (native.declaration) native.declaration->Release();
    native.declaration = declaration;
    return d9::Succeeded(native.device->SetVertexDeclaration(declaration));
}

// Releases what depends on the device before the device itself. Pointers are cleared on the way,
// so a second call, such as the one from the destructor, finds nothing left to release.
void RenderDevice9::Destroy() {
    NativeState& native = Native();
    delete backBuffer_;  // the view goes with its texture, and the view's surface with the view
    backBuffer_ = nullptr;
    backBufferViews_[0] = nullptr;
    if (swapChain_) swapChain_->Release();
    swapChain_ = nullptr;
    if (device_) {
        // The declaration sits in the shared state but was made from this native device, so it
        // goes when the device's creator is destroyed, not when a further device is.
        if (native.declaration) native.declaration->Release();
        native.declaration = nullptr;
        device_->Release();
        if (native.device == device_) native.device = nullptr;
        device_ = nullptr;
    }
    created_ = false;
}

bool RenderDevice9::HasExtension(std::int32_t id) { return id == kExtensionLegacyPipeline; }

void* RenderDevice9::GetExtension(std::int32_t id) {
    if (id != kExtensionLegacyPipeline) return nullptr;
    if (legacy_ == nullptr) legacy_ = new Kxi::LegacyPipeline9();
    // The cast to the interface comes before the conversion to void*, because a base can lie at
    // another address than the whole object and the caller can only cast back to the interface.
    return static_cast<Axe::LegacyPipeline*>(legacy_);
}

bool RenderDevice9::CheckFormatSupport(std::int32_t, std::uint32_t*) { return false; }

// The adapter format in the question is the back-buffer format of the latest successful Create on
// whichever device, so the answer can change after another Create.
bool RenderDevice9::CheckDepthStencilMatch(std::int32_t targetFormat, std::int32_t depthFormat) {
    NativeState& native = Native();
    if (native.direct3D == nullptr) return false;
    return native.direct3D->CheckDepthStencilMatch(native.adapter, d9::D3DDEVTYPE_HAL, native.lastBackBufferFormat,
                                                   EngineFormatToD3D9(targetFormat),
                                                   EngineFormatToD3D9(depthFormat)) == d9::D3D_OK;
}

bool RenderDevice9::GetDeviceCaps(DeviceCapsRecord& out) {
    d9::Device9* device = Native().device;
    static_assert(sizeof(d9::Caps9) == sizeof(DeviceCapsRecord));
    d9::Caps9 caps{};
    if (device == nullptr || d9::Failed(device->GetDeviceCaps(&caps))) return false;
    // The copy is byte for byte, so the fields of both records must keep the same order; the
    // assertion catches a change in size. On failure `out` is left untouched.
    std::memcpy(&out, &caps, sizeof out);
    AdjustDeviceCaps(out, SystemHasLocaleInfoEx());
    return true;
}

// Either pointer may be null. With no native device, neither value is written.
bool RenderDevice9::GetAvailableTextureMem(std::uint64_t* available, std::uint64_t* second) {
    d9::Device9* device = Native().device;
    if (device == nullptr) return false;
    if (available) *available = device->GetAvailableTextureMem();
    if (second) *second = 0;
    return true;
}

void RenderDevice9::Draw(std::uint32_t, std::uint32_t) {}
void RenderDevice9::DrawAuto() {}
void RenderDevice9::DrawInstanced(const DrawInstancedRecord&) {}
void RenderDevice9::DrawIndexedInstanced(const DrawIndexedInstancedRecord&) {}

// Draws from the buffers already bound. The native call counts triangles, not indices: 36 indices
// give 12 triangles, and 38 also give 12, the last two being dropped.
ResultCode RenderDevice9::DrawIndexed(const DrawIndexedRecord& record) {
    d9::Device9* device = Native().device;
    if (device == nullptr) return d9::D3DERR_INVALIDCALL;
    return device->DrawIndexedPrimitive(d9::D3DPT_TRIANGLELIST, record.baseVertex, 0, record.vertexCount,
                                        record.firstIndex, record.indexCount / 3);
}

// Indices must be 16 bits wide. Direct3D clears the stream 0 and index buffer bindings after such
// a draw, so both must be set again before the next DrawIndexed.
ResultCode RenderDevice9::DrawIndexedFromMemory(const DrawFromMemoryRecord& record) {
    d9::Device9* device = Native().device;
    if (device == nullptr) return d9::D3DERR_INVALIDCALL;
    return device->DrawIndexedPrimitiveUP(d9::D3DPT_TRIANGLELIST, static_cast<std::uint32_t>(record.firstVertex),
                                          record.vertexCount, record.indexCount / 3, record.indices, d9::D3DFMT_INDEX16,
                                          record.vertices, record.vertexStride);
}

// No state objects are made on this device: creation answers kNoState and the setters answer
// false, without touching the native device.
StateId RenderDevice9::CreateBlendState(const BlendDescription&) { return kNoState; }
StateId RenderDevice9::CreateDepthStencilState(const DepthStencilDescription&) { return kNoState; }
StateId RenderDevice9::CreateRasterizerState(const RasterizerDescription&) { return kNoState; }
StateId RenderDevice9::CreateSamplerState(const SamplerDescription&) { return kNoState; }
bool RenderDevice9::SetBlendState(StateId, const float*, std::uint32_t) { return false; }
bool RenderDevice9::SetDepthStencilState(StateId, std::uint32_t) { return false; }
bool RenderDevice9::SetRasterizerState(StateId) { return false; }
bool RenderDevice9::SetSamplerStates(std::uint32_t, std::uint32_t, const StateId*) { return false; }
void RenderDevice9::ReleaseBlendState(StateId) {}
void RenderDevice9::ReleaseDepthStencilState(StateId) {}
void RenderDevice9::ReleaseRasterizerState(StateId) {}
void RenderDevice9::ReleaseSamplerState(StateId) {}

}  // namespace orv::render::d3d9::Kx
