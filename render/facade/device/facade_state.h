#pragma once
// The facade's process-wide state: the facade and its adapter, the current device and the
// lost-device holder, the present parameters, the full-screen request and the applied full-screen
// state, the flags the lifecycle keeps, the D3DX-style table, the render-state cache and the back-end
// choice.
#include <array>
#include <cstdint>
#include <string>

#include "render/facade/device/d3dx_table.h"
#include "render/facade/device/facade_objects.h"

namespace orv::render::facade {

struct DXWindowRecord;

// The render-state cache as the lifecycle sees it: the device capabilities and whether every cached
// state holds its Direct3D 9 default. The render core derives the full cache from it and the
// lifecycle makes it through FacadePorts::createRenderStateCache. It has one owner, the facade
// state, which frees it exactly once (ReleaseDirect3D) and clears its pointer.
struct RenderStateCache {
    RenderStateCache() = default;
    RenderStateCache(const RenderStateCache&) = delete;
    RenderStateCache& operator=(const RenderStateCache&) = delete;
    virtual ~RenderStateCache() = default;
    // Copies the device's capabilities (after creation and after every reset).
    virtual void SnapshotDeviceCaps(const DeviceCapsRecord& deviceCaps) { caps = deviceCaps; }
    // A created or reset device holds the Direct3D 9 defaults: every cached state reads as its
    // default again and nothing stays queued.
    virtual void AssumeDeviceDefaultStates() { statesAtDefaults = true; }
    // A texture is about to go: no stage keeps it, on the device or waiting to be sent.
    virtual void ForgetTexture(const IMosk3DBaseTexture9* /*texture*/) {}

    DeviceCapsRecord caps{};
    bool statesAtDefaults = false;
};

inline constexpr std::uint32_t kFacadeLightSlots = 8;

struct FullscreenState {
    DXWindowRecord* window = nullptr;
    bool exclusive = false;
    bool operator==(const FullscreenState&) const = default;
};

struct FacadeState {
    IMosk3D9* facade = nullptr;
    std::uint32_t adapter = 0;
    IMosk3DDevice9* device = nullptr;
    IMosk3DDevice9* lostDevice = nullptr;  // the holder: a device that failed its test or its reset
    PresentParameters present{};
    FullscreenState requested;
    FullscreenState applied;
    bool resetInProgress = false;
    bool deviceNotCreated = true;
    bool eventQueries = false;
    bool occlusionQueries = false;
    bool noNativeAccess = false;  // the Direct3D 11 path: no native-access marker
    D3DXFunctionTable d3dx{};
    std::uintptr_t spareCell = 0;
    RenderStateCache* stateCache = nullptr;
    // The lights the fixed-function slots hold now, as the render-state cache last sent them.
    std::array<LightRecord, kFacadeLightSlots> lights{};
    std::int32_t launchOptions = 1;  // bit 0: Direct3D 9, clear: Direct3D 11
    std::string apiName;
    float tweenFactor = 1.0f;  // the engine's record of the pipeline's tween factor
    // The requested full-screen mode (width, height, colour depth 16 or 32).
    std::int32_t fullscreenWidth = 0;
    std::int32_t fullscreenHeight = 0;
    std::int32_t fullscreenDepth = 32;
};

// The process's facade state (read many times by every item draw, so inline).
extern FacadeState gFacadeState;
inline FacadeState& Facade() { return gFacadeState; }

// Whether a device exists now: a current one or one waiting in the holder.
inline bool DeviceExists() { return Facade().device != nullptr || Facade().lostDevice != nullptr; }

}  // namespace orv::render::facade
