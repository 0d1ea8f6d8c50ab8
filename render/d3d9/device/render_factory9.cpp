/*
 * Brings up Direct3D 9 and hands out what is built on it: display modes, devices and extension
 * objects. Initialize loads the libraries, creates the shared Direct3D object and fills one mode
 * list for each adapter it keeps; it has to succeed before a device from CreateDevice can be
 * created. The selected adapter lives in the shared native state, where both GetDisplayModes and
 * the device code read it. Shutdown undoes Initialize, while the extension objects last as long as
 * the factory.
 */
#include "render/d3d9/device/render_factory9.h"

#include "render/d3d9/device/render_device9.h"
#include "render/d3d9/extensions/asset_factory9.h"
#include "render/d3d9/extensions/queries9.h"
#include "render/d3d9/native/native_state.h"
#include "render/interfaces/engine_format.h"

namespace orv::render::d3d9::Kx {
namespace {

namespace d9 = platform::d3d9;

// The native formats whose modes are listed, in this order. 198 is the engine's table code for
// "DXT5"; the adapter lists no modes for it, nor for any format that is not a display format.
constexpr d9::D3DFORMAT kModeFormats[] = {
    d9::D3DFMT_UNKNOWN,       198,
    d9::D3DFMT_A16B16G16R16,  d9::D3DFMT_A2R10G10B10,
    d9::D3DFMT_A8R8G8B8,      d9::D3DFMT_X8R8G8B8,
    d9::D3DFMT_A1R5G5B5,      d9::D3DFMT_D32,
    d9::D3DFMT_D24S8,         d9::D3DFMT_D24X8,
    d9::D3DFMT_D16,           d9::D3DFMT_R16F,
    d9::D3DFMT_A16B16G16R16F, d9::D3DFMT_R32F,
    d9::D3DFMT_A32B32G32R32F,
};

// GetDisplayModes returns a reference, so its empty answer must be an object that outlives the
// call.
const std::vector<DisplayModeEntry> kNoModes;

}  // namespace

// Deletes just the extension objects; the Direct3D object and the libraries are given up by
// Shutdown.
RenderFactory9::~RenderFactory9() {
    delete queryFactory_;
    delete assetFactory_;
    delete nativeMarker_;
}

bool RenderFactory9::Initialize() {
    NativeState& native = Native();
    if (native.direct3D) return true;
    if (!LoadNativeLibraries()) return false;
    native.direct3D = native.direct3DCreate9(d9::D3D_SDK_VERSION);
    if (native.direct3D == nullptr) return false;
    const std::uint32_t count = native.direct3D->GetAdapterCount();
    if (count == 0) {
        // Kept, the object would make the next Initialize answer true with no adapter at all.
        native.direct3D->Release();
        native.direct3D = nullptr;
        return false;
    }
    // Adapters beyond the size of modes_ are ignored: with 25 present, the first 20 are kept.
    adapterCount_ = count < kMaxAdapters ? count : kMaxAdapters;
    EnumerateModes();
    return true;
}

void RenderFactory9::EnumerateModes() {
    d9::Direct3D9* direct3D = Native().direct3D;
    for (std::uint32_t adapter = 0; adapter < adapterCount_; ++adapter) {
        std::vector<DisplayModeEntry>& list = modes_[adapter];
        // Emptied first, so that initializing again after a Shutdown does not list the modes
        // twice.
        list.clear();
        for (d9::D3DFORMAT format : kModeFormats) {
            const std::uint32_t count = direct3D->GetAdapterModeCount(adapter, format);
            for (std::uint32_t i = 0; i < count; ++i) {
                d9::DisplayMode9 mode{};
                // A mode that cannot be read is left out, so a list can be shorter than the
                // adapter's count.
                if (d9::Failed(direct3D->EnumAdapterModes(adapter, format, i, &mode))) continue;
                list.push_back({mode.Width, mode.Height, mode.RefreshRate, D3D9ToEngineFormat(mode.Format)});
            }
        }
    }
}

// The object is released before the libraries are unloaded, because the code of its Release lies
// in one of them.
void RenderFactory9::Shutdown() {
    NativeState& native = Native();
    if (native.direct3D) native.direct3D->Release();
    native.direct3D = nullptr;
    UnloadNativeLibraries();
}

bool RenderFactory9::HasExtension(std::int32_t id) {
    return id == kExtensionQueryFactory || id == kExtensionAssetFactory || id == kExtensionNativeD3D9;
}

// Each object is made on first request and stays the factory's; the caller must not delete it. The
// casts fix which interface the void* points to.
void* RenderFactory9::GetExtension(std::int32_t id) {
    switch (id) {
        case kExtensionQueryFactory:
            if (queryFactory_ == nullptr) queryFactory_ = new Kxi::QueryFactory9();
            return static_cast<Axe::QueryFactory*>(queryFactory_);
        case kExtensionAssetFactory:
            if (assetFactory_ == nullptr) assetFactory_ = new Kxi::AssetFactory9();
            return static_cast<Axe::AssetFactory*>(assetFactory_);
        case kExtensionNativeD3D9:
            if (nativeMarker_ == nullptr) nativeMarker_ = new Axe::NativeD3D9Marker();
            return nativeMarker_;
        default:
            return nullptr;
    }
}

// The device has no native side until its Create is called. The factory keeps no pointer to it, so
// deleting it is up to the caller.
Ax::RenderDevice* RenderFactory9::CreateDevice() { return new RenderDevice9(); }

std::int32_t RenderFactory9::ToNativeFormat(std::int32_t) { return 0; }

const char* RenderFactory9::GetApiName() { return "Direct3D"; }

float RenderFactory9::GetApiVersion() { return 9.0f; }

std::uint32_t RenderFactory9::GetAdapterCount() { return adapterCount_; }

// Takes effect when the next native device is created; one that already exists stays on its
// adapter.
bool RenderFactory9::SelectAdapter(std::uint32_t index) {
    Native().adapter = index;
    return true;
}

const char* RenderFactory9::GetAdapterName() { return ""; }

std::uint32_t RenderFactory9::GetOutputCount() { return 0; }

bool RenderFactory9::SelectOutput(std::uint32_t) { return false; }

const std::vector<DisplayModeEntry>& RenderFactory9::GetDisplayModes() {
    // Any index can be selected; one past the adapters found has no modes.
    const std::uint32_t adapter = Native().adapter;
    return adapter < adapterCount_ ? modes_[adapter] : kNoModes;
}

}  // namespace orv::render::d3d9::Kx
