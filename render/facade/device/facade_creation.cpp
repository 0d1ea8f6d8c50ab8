// The facade's life: the back-end choice and the facade's creation, its release, and the render
// device's creation and reset from Direct3D 9 present parameters.
#include "host/app/state/developer_data.h"
#include "render/d3d11/render_factory11.h"
#include "render/d3d9/device/render_factory9.h"
#include "render/facade/device/facade_api.h"
#include "render/facade/emulation/state_emulation.h"
#include "render/interfaces/engine_format.h"

namespace orv::render::facade {

// Constant-initialised where the compiler can evaluate the name string's constructor at compile
// time (g++ does); clang 14 with this standard library cannot, and initialises it before main.
// Nothing reads it before main either way.
FacadeState gFacadeState;

namespace {

bool InitializeFacade(IMosk3D9& facade, std::int32_t launchOptions) {
    auto* supplied = reinterpret_cast<Ax::RenderFactory*>(host::ReadDeveloperCell(host::kRenderFactoryCell));
    if (supplied != nullptr) {
        // A factory handed in by a plug-in stays the plug-in's: the facade shuts it down but never
        // deletes it, so the cell keeps pointing at a live factory that a later facade can reuse.
        facade.factory = supplied;
        facade.ownsFactory = false;
        return supplied->Initialize();
    }
    // Bit 0 of the launch options chooses the back-end: set, Direct3D 9; clear, Direct3D 11. A DX
    // window whose Direct3D 11 device cannot be made is retried on Direct3D 9 (dx_windows.cpp).
    Ax::RenderFactory* made = nullptr;
    if ((launchOptions & 1) == 0) {
        made = new d3d11::HxRenderFactory11();
    } else {
        made = new d3d9::Kx::RenderFactory9();
    }
    if (!made->Initialize()) {
        delete made;
        return false;
    }
    facade.factory = made;
    facade.ownsFactory = true;
    return true;
}

void ReadDisplayModes(IMosk3D9& facade) {
    Ax::RenderFactory& factory = *facade.factory;
    facade.adapterCount = std::min(factory.GetAdapterCount(), kMaxFacadeAdapters);
    facade.modes.resize(facade.adapterCount);
    for (std::uint32_t adapter = 0; adapter < facade.adapterCount; ++adapter) {
        if (!factory.SelectAdapter(adapter)) continue;
        for (const DisplayModeEntry& mode : factory.GetDisplayModes()) {
            if (mode.format >= 0 && mode.format < static_cast<std::int32_t>(kFormatListCount))
                facade.modes[adapter][static_cast<std::size_t>(mode.format)].push_back(mode);
        }
    }
}

IMosk3D9* CreateDirect3DEntry(std::uint32_t version) { return CreateFacadeDirect3D(version, Facade().launchOptions); }

}  // namespace

std::int32_t EngineFormatOfCode(std::uint32_t code) {
    static constexpr D3D9FormatTables kTables = MakeD3D9FormatTables(1);
    const std::int32_t stored = kTables.codeToEngine[static_cast<std::size_t>(D3D9TableIndex(code))];
    return stored - 1;
}

std::uint32_t CodeOfEngineFormat(std::int32_t engineFormat) {
    if (engineFormat < 0 || engineFormat > 255) return kD3D9FormatUnknown;
    const EngineFormatInfo* info = FindEngineFormat(engineFormat);
    if (info == nullptr || info->d3d9 == kNoD3D9Format) return static_cast<std::uint32_t>(engineFormat);
    return info->d3d9;
}

bool EnsureDirect3D() {
    FacadeState& state = Facade();
    if (state.facade != nullptr) return true;
    FillD3DXFunctionTable(state.d3dx);
    state.d3dx.direct3DCreate9 = &CreateDirect3DEntry;
    state.facade = CreateFacadeDirect3D(32, state.launchOptions);
    return state.facade != nullptr;
}

IMosk3D9* CreateFacadeDirect3D(std::uint32_t /*version*/, std::int32_t launchOptions) {
    auto* facade = new IMosk3D9();
    if (!InitializeFacade(*facade, launchOptions)) {
        // The facade was never the current one: deleting it shuts its factory down (deleting it only
        // when the facade made it). ReleaseDirect3D then clears whatever the engine still holds.
        delete facade;
        ReleaseDirect3D();
        return nullptr;
    }
    Ax::RenderFactory& factory = *facade->factory;
    facade->queryFactory = GetExtensionAs<Axe::QueryFactory>(factory);
    facade->assetFactory = GetExtensionAs<Axe::AssetFactory>(factory);
    facade->nativeMarker = GetExtensionAs<Axe::NativeD3D9Marker>(factory);
    Facade().facade = facade;
    ReadDisplayModes(*facade);
    ResetEmulatedStateRecords();
    return facade;
}

void ReleaseDirect3D() {
    FacadeState& state = Facade();
    delete state.stateCache;
    state.stateCache = nullptr;
    ReleaseAndClear(state.lostDevice);
    ReleaseAndClear(state.device);
    ReleaseAndClear(state.facade);
    state.adapter = 0;
    state.deviceNotCreated = true;
}

ResultCode ResetFacadeDevice(IMosk3DDevice9* device, platform::win::HWND focusWindow, PresentParameters* present,
                             std::uint32_t flags) {
    if ((flags & kResetFirstUse) != 0) InstallStateEmulationHandlers();
    IMosk3D9& facade = *device->facade;
    facade.factory->SelectAdapter(device->adapter);
    const std::int32_t format = EngineFormatOfCode(present->BackBufferFormat);
    if (format < 0) return kNotAvailable;
    DeviceParameters parameters;
    parameters.window = focusWindow != nullptr ? focusWindow : present->hDeviceWindow;
    parameters.modes.push_back(DisplayModeEntry{present->BackBufferWidth, present->BackBufferHeight,
                                                present->FullScreen_RefreshRateInHz, format});
    parameters.multisampleCount = 1;
    parameters.multisampleQuality = 0;
    if (present->PresentationInterval != platform::d3d9::D3DPRESENT_INTERVAL_IMMEDIATE)
        parameters.flags |= kDeviceWaitForVSync;
    if (!present->Windowed) parameters.flags |= kDeviceFullscreen;
    if (!device->device->Create(parameters)) return kNotAvailable;
    if ((flags & kResetReset) != 0 && device->pipeline != nullptr) {
        // A reset may make the device's extension objects anew and start its states from the
        // defaults (Direct3D 11's does; what was made through the device stays).
        device->pipeline = GetExtensionAs<Axe::LegacyPipeline>(*device->device);
        device->assetFactory =
            facade.assetFactory != nullptr ? facade.assetFactory : GetExtensionAs<Axe::AssetFactory>(*device->device);
        if (device->pipeline == nullptr || device->assetFactory == nullptr) return kNotAvailable;
        device->device->SetPrimitiveTopology(kTopologyTriangleList);
        device->pipeline->SetTweenFactor(Facade().tweenFactor);
    }
    const DisplayModeEntry& used = parameters.modes.front();
    if ((flags & (kResetFirstUse | kResetReset)) != 0) {
        if (!device->device->GetDeviceCaps(device->caps)) return kNotAvailable;
        if (format == kFormatDisplayDefault) present->BackBufferFormat = CodeOfEngineFormat(used.format);
        if ((flags & kResetReset) != 0) {
            present->BackBufferCount = 0;
            present->BackBufferWidth = 0;
            present->BackBufferHeight = 0;
        } else if (present->BackBufferCount == 0 && present->BackBufferWidth == 0 && present->BackBufferHeight == 0) {
            present->BackBufferCount = 1;
            present->BackBufferWidth = used.width;
            present->BackBufferHeight = used.height;
        }
    } else if (flags == kResetAdditionalChain) {
        if (present->BackBufferCount == 0) present->BackBufferCount = 1;
        if (present->Windowed && (present->BackBufferWidth == 0 || present->BackBufferHeight == 0)) {
            present->BackBufferWidth = used.width;
            present->BackBufferHeight = used.height;
        }
    }
    return kOk;
}

}  // namespace orv::render::facade
