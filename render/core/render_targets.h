#pragma once
// Render targets and deferred clears: each facade surface used as a target during a window's frame
// becomes a pooled RenderTargetRecord, and each clear request becomes a TargetBinding queued on its
// colour (and depth) record. Clears of the same targets and viewport merge into one binding; the
// bindings run, in an order that keeps every clear after all earlier clears of both its targets,
// when FlushRenderTargets runs at the start of the next state flush, and only then are the requested
// targets and viewport bound.
#include <cstdint>

#include "base/intrusive_list.h"
#include "render/facade/device/facade_objects.h"
#include "render/interfaces/descriptions.h"

namespace orv::render::core {

struct RenderTargetRecord;

inline constexpr std::uint32_t kMaxIdleTargetObjects = 100;

// Target flags.
inline constexpr std::uint32_t kTargetInClearQueue = 1;
inline constexpr std::uint32_t kTargetHasStencil = 2;

// What a target surface is, in the shape of Direct3D 9's surface description.
struct TargetSurfaceDesc {
    std::uint32_t format = 0;  // a Direct3D 9 format code
    std::uint32_t type = 0;    // 1 surface, 3 texture
    std::uint32_t usage = 0;   // 1 render target, 2 depth-stencil
    std::uint32_t pool = 0;
    std::uint32_t multisampleType = 0;
    std::uint32_t multisampleQuality = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// Viewport flags of a binding.
inline constexpr std::uint32_t kBindingViewportUnchangedTarget = 1;  // set it when the colour target stays
inline constexpr std::uint32_t kBindingViewportAfterSwitch = 4;      // set it after the colour target changed

struct TargetBinding {
    ListNode<TargetBinding> poolLink;
    ListNode<TargetBinding> colourLink;  // in its colour record's binding list
    ListNode<TargetBinding> depthLink;   // in its depth record's binding list
    std::uint32_t viewportFlags = 0;
    std::uint32_t clearFlags = 0;  // kClearTarget, kClearDepth, kClearStencil
    DeviceViewport viewport{};
    RenderTargetRecord* colour = nullptr;
    RenderTargetRecord* depth = nullptr;
    std::uint32_t clearColour = 0;  // 0xAARRGGBB
    float clearDepth = 1.0f;
    std::uint32_t clearStencil = 0;
};

struct RenderTargetRecord {
    ListNode<RenderTargetRecord> poolLink;   // active list or idle pool
    ListNode<RenderTargetRecord> clearLink;  // the cache's colour or depth clear queue
    // The bindings naming this record, oldest first: as their colour record, as their depth record.
    CountedList<TargetBinding, &TargetBinding::colourLink> colourBindings;
    CountedList<TargetBinding, &TargetBinding::depthLink> depthBindings;
    std::uint32_t flags = 0;
    std::uint32_t stencilRange = 0;
    facade::IMosk3DSurface9* surface = nullptr;
    DeviceViewport fullViewport{};
    TargetSurfaceDesc description{};
};

using TargetRecordPoolList = CountedList<RenderTargetRecord, &RenderTargetRecord::poolLink>;
using TargetClearQueue = CountedList<RenderTargetRecord, &RenderTargetRecord::clearLink>;
using BindingPoolList = CountedList<TargetBinding, &TargetBinding::poolLink>;

// The target section of the render-state cache.
struct TargetState {
    facade::IMosk3DSurface9* boundColour = nullptr;  // colour target 0 on the device
    facade::IMosk3DSurface9* boundDepth = nullptr;
    std::uint32_t stencilClearValue = 0;
    RenderTargetRecord* lastColour = nullptr;  // last bound by a binding
    RenderTargetRecord* lastDepth = nullptr;
    RenderTargetRecord* bindingColour = nullptr;  // the two whose binding runs now
    RenderTargetRecord* bindingDepth = nullptr;
    RenderTargetRecord* requestedColour = nullptr;
    RenderTargetRecord* requestedDepth = nullptr;
    DeviceViewport requestedViewport{};
    bool viewportChanged = false;
    TargetClearQueue colourClears;
    TargetClearQueue depthClears;
};

// A record describing the surface, appended to the active list; null for a null surface or when
// memory runs out.
RenderTargetRecord* AcquireRenderTargetRecord(facade::IMosk3DSurface9* surface);
// Drops the record's queued bindings without touching the device, forgets it as requested target
// (and its surface as bound), and pools or deletes it.
void ReleaseRenderTargetRecord(RenderTargetRecord* record);
// The binding that receives a colour (depth false) or depth clear's values, against the requested
// colour and depth records of the cache; null when memory runs out or no colour record is requested.
TargetBinding* AcquireTargetBinding(bool depth);
// Runs every queued binding, then binds the requested targets and viewport.
void FlushRenderTargets();
// Releases every active record (the render-state cache goes back to its start: see
// ReleaseRenderCore in render_core.h).
void ReleaseAllRenderTargetRecords();
// Deletes every pooled record and binding.
void FreeTargetPools();

// For tests and the renderer's bookkeeping.
std::uint32_t ActiveTargetRecordCount();
std::uint32_t IdleTargetRecordCount();
std::uint32_t IdleTargetBindingCount();

}  // namespace orv::render::core
