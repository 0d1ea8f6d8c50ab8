/*
 * Postpones clears and target switches until a flush. AcquireTargetBinding notes a clear as a
 * binding that links a colour record, perhaps a depth record, and a viewport; each record lists
 * its bindings oldest first, and the cache's TargetState queues the records that have clears to
 * run. FlushRenderTargets runs the bindings so that older clears of a shared target come first,
 * then binds the requested targets. Releasing a record cancels its bindings. Records and bindings
 * are recycled through idle lists of limited length, which are global and not part of the cache.
 */
#include "render/core/render_targets.h"

#include <cstring>
#include <new>

#include "render/core/render_state_cache.h"
#include "render/facade/device/facade_api.h"

namespace orv::render::core {

namespace {

// A record is in the active list from acquisition to release, then either idle or deleted.
// Bindings in use have no list of their own here: they are reached through their records.
TargetRecordPoolList g_activeRecords;
TargetRecordPoolList g_idleRecords;
BindingPoolList g_idleBindings;

// Direct3D 9 depth formats with a stencil part.
constexpr std::uint32_t kD15S1 = 73;
constexpr std::uint32_t kD24S8 = 75;
constexpr std::uint32_t kD24X4S4 = 79;
constexpr std::uint32_t kD24FS8 = 83;

// Null without a facade device. Callers then still update the bound and requested bookkeeping but
// make no device call.
Ax::RenderDevice* Device() {
    facade::IMosk3DDevice9* device = facade::Facade().device;
    return device != nullptr ? device->device : nullptr;
}

// Depths are compared by bit pattern, so 0.0 and -0.0 differ while identical NaNs match. A
// mismatch costs at most an extra viewport call or binding.
bool SameViewport(const DeviceViewport& a, const DeviceViewport& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height &&
           std::memcmp(&a.minDepth, &b.minDepth, sizeof(float)) == 0 &&
           std::memcmp(&a.maxDepth, &b.maxDepth, sizeof(float)) == 0;
}

// Fills a Direct3D style description: type 3 is a texture and 1 a plain surface, usage 1 a render
// target and 2 a depth-stencil. A surface that keeps a texture is described by that texture even
// if it also has a depth view.
void DescribeSurface(RenderTargetRecord& record, const facade::IMosk3DSurface9& surface) {
    TargetSurfaceDesc& out = record.description;
    const TextureDescription* from = &surface.colourDescription;
    if (surface.keepTexture) {
        from = &surface.description;
        out.type = 3;
        if (from->kind == kResourceRenderTarget)
            out.usage = 1, out.pool = 0;
        else if (from->kind == kResourceDepthStencil)
            out.usage = 2, out.pool = 0;
        else
            out.usage = 0, out.pool = 1;
    } else if (surface.depthView != nullptr) {
        from = &surface.depthDescription;
        out.type = 1, out.usage = 2, out.pool = 0;
    } else {
        out.type = 1, out.usage = 1, out.pool = 0;
    }
    out.format = facade::CodeOfEngineFormat(from->format);
    out.width = from->width;
    out.height = from->height;
    // Direct3D 9 textures are not multisampled, so a texture's surface reports 0 here.
    out.multisampleType = surface.keepTexture ? 0 : from->multisampleCount;
    out.multisampleQuality = surface.keepTexture ? 0 : from->multisampleQuality;
    record.flags = 0;
    record.stencilRange = 0;
    // The range is the number of stencil values, two to the power of the stencil bits: 8 bits give
    // 256, 4 give 16 and 1 gives 2. Other formats keep 0, and then AcquireTargetBinding adds no
    // stencil clear.
    switch (out.format) {
        case kD24S8:
        case kD24FS8:
            record.stencilRange = 256;
            break;
        case kD24X4S4:
            record.stencilRange = 16;
            break;
        case kD15S1:
            record.stencilRange = 2;
            break;
        default:
            break;
    }
    if (record.stencilRange != 0) record.flags |= kTargetHasStencil;
    record.fullViewport =
        DeviceViewport{0, 0, static_cast<std::int32_t>(out.width), static_cast<std::int32_t>(out.height), 0.0f, 1.0f};
}

// Unlink the binding first: the reset wipes the colour and depth pointers that UnlinkBinding needs
// to find its lists.
void PoolOrDeleteBinding(TargetBinding* binding) {
    *binding = TargetBinding{};
    if (g_idleBindings.Count() < kMaxIdleTargetObjects)
        g_idleBindings.PushBack(*binding);
    else
        delete binding;
}

// Takes the binding off both of its records; a record left without bindings leaves its clear queue.
void UnlinkBinding(TargetState& targets, TargetBinding& binding) {
    if (RenderTargetRecord* colour = binding.colour) {
        colour->colourBindings.Remove(binding);
        // Both lists are checked because a record may still be needed in its other role.
        if (colour->colourBindings.Empty() && colour->depthBindings.Empty()) {
            targets.colourClears.Remove(*colour);
            targets.depthClears.Remove(*colour);
        }
    }
    if (RenderTargetRecord* depth = binding.depth) {
        depth->depthBindings.Remove(binding);
        if (depth->depthBindings.Empty() && depth->colourBindings.Empty()) {
            targets.depthClears.Remove(*depth);
            targets.colourClears.Remove(*depth);
        }
    }
}

// Contains is given no queue, so a record that is already in either clear queue stays where it is,
// at its earlier place.
void Enqueue(TargetClearQueue& queue, RenderTargetRecord& record) {
    if (!TargetClearQueue::Contains(record)) queue.PushBack(record);
}

// Binds what the clear needs, sets the viewport, clears, then retires the binding. The clear acts
// on whatever is bound, so it has to come after the first two. The binding must not be used after
// this call.
void ApplyBinding(TargetState& targets, TargetBinding* binding) {
    Ax::RenderDevice* device = Device();
    targets.lastColour = binding->colour;
    targets.lastDepth = binding->depth;
    if ((binding->clearFlags & kClearDepth) != 0) {
        // Depth is bound only if this binding clears it; otherwise the device keeps the depth
        // surface it has.
        facade::IMosk3DSurface9* surface = binding->depth != nullptr ? binding->depth->surface : nullptr;
        if (surface != targets.boundDepth) {
            targets.boundDepth = surface;
            if (device != nullptr) device->SetDepthStencilView(surface != nullptr ? surface->depthView : nullptr);
        }
    }
    bool switched = false;
    if ((binding->clearFlags & kClearTarget) != 0) {
        facade::IMosk3DSurface9* surface = binding->colour->surface;
        if (surface != targets.boundColour) {
            targets.boundColour = surface;
            switched = true;
            if (device != nullptr) device->SetRenderTarget(0, surface != nullptr ? surface->colourView : nullptr);
            // The device now holds the target's full viewport.
            if ((binding->viewportFlags & kBindingViewportAfterSwitch) != 0 && device != nullptr)
                device->SetViewport(binding->viewport);
        }
    }
    // Two flags, because the device's viewport depends on what just happened. After a switch it is
    // the full target, so a 512 by 512 viewport on a 1024 by 768 target needs
    // kBindingViewportAfterSwitch. Without a switch the previous viewport is still in force, and
    // the other flag says it must be replaced.
    if (!switched && (binding->viewportFlags & kBindingViewportUnchangedTarget) != 0 && device != nullptr)
        device->SetViewport(binding->viewport);
    facade::IMosk3DDevice9* facadeDevice = facade::Facade().device;
    if (facadeDevice != nullptr && facadeDevice->pipeline != nullptr)
        facadeDevice->pipeline->Clear(binding->clearFlags, binding->clearColour, binding->clearDepth,
                                      static_cast<std::uint8_t>(binding->clearStencil));
    // Taking the binding off its lists is also what moves First() on in the two run loops.
    UnlinkBinding(targets, *binding);
    PoolOrDeleteBinding(binding);
}

// The two run functions call each other. Say depth D lists x (colour A), then y (colour B).
// Running B reaches y, which first runs D up to y; that reaches x, which, if it clears colour,
// first runs A up to x. The order is then A's older clears, x, y.
void RunDepthBindings(TargetState& targets, RenderTargetRecord* depth, const TargetBinding* stop);

// Runs the colour record's bindings older than `stop` (all with null); each first runs the older
// clears of its depth record.
void RunColourBindings(TargetState& targets, RenderTargetRecord* colour, const TargetBinding* stop) {
    while (TargetBinding* binding = colour->colourBindings.First()) {
        // The caller applies this binding itself once the older ones are done.
        if (binding == stop) break;
        if (binding->depth != nullptr) RunDepthBindings(targets, binding->depth, binding);
        targets.bindingColour = colour;
        targets.bindingDepth = binding->depth;
        ApplyBinding(targets, binding);
    }
}

void RunDepthBindings(TargetState& targets, RenderTargetRecord* depth, const TargetBinding* stop) {
    while (TargetBinding* binding = depth->depthBindings.First()) {
        if (binding == stop) break;
        // Older colour clears matter only if this binding clears colour too; a depth-only clear
        // does not wait for them.
        if ((binding->clearFlags & kClearTarget) != 0 && binding->colour != nullptr)
            RunColourBindings(targets, binding->colour, binding);
        targets.bindingColour = binding->colour;
        targets.bindingDepth = depth;
        ApplyBinding(targets, binding);
    }
}

}  // namespace

// Gives null for a null surface or when memory runs out. There is no search for an existing
// record, so asking twice for one surface gives two. The record keeps the bare pointer, and later
// binds read the surface's views through it.
RenderTargetRecord* AcquireRenderTargetRecord(facade::IMosk3DSurface9* surface) {
    if (surface == nullptr) return nullptr;
    RenderTargetRecord* record = g_idleRecords.PopFront();
    if (record == nullptr) record = new (std::nothrow) RenderTargetRecord();
    if (record == nullptr) return nullptr;
    *record = RenderTargetRecord{};
    g_activeRecords.PushBack(*record);
    record->surface = surface;
    DescribeSurface(*record, *surface);
    return record;
}

// Finds or makes the binding that the next clear of the requested targets is stored in. A colour
// clear and a depth clear with the same viewport share one binding and become a single Clear. A
// new binding is needed for a first clear, a changed viewport or another depth target. Null means
// no cache, a missing target or no memory.
TargetBinding* AcquireTargetBinding(bool depth) {
    RenderStateCache* cache = StateCache();
    if (cache == nullptr) return nullptr;
    TargetState& targets = cache->targets;
    RenderTargetRecord* colour = targets.requestedColour;
    RenderTargetRecord* depthRecord = targets.requestedDepth;
    // A clear needs a colour target, and a depth clear a depth target.
    if (colour == nullptr || (depth && depthRecord == nullptr)) return nullptr;
    // Runs at most twice: a turn that makes a binding lets the next turn find it as the newest and
    // set its flags.
    for (;;) {
        TargetBinding* newest = colour->colourBindings.Last();
        bool needNew = newest == nullptr;
        if (newest != nullptr && targets.viewportChanged) {
            if (!SameViewport(targets.requestedViewport, newest->viewport))
                needNew = true;
            else
                targets.viewportChanged = false;
        }
        if (!needNew) {
            if (!depth) {
                newest->clearFlags |= kClearTarget;
                Enqueue(targets.colourClears, *colour);
                return newest;
            }
            if (newest->depth == nullptr) {
                newest->clearFlags |= kClearDepth;
                // Stencil is cleared along with depth whenever the format has it.
                if ((depthRecord->flags & kTargetHasStencil) != 0) newest->clearFlags |= kClearStencil;
                newest->depth = depthRecord;
                depthRecord->depthBindings.PushBack(*newest);
                Enqueue(targets.colourClears, *colour);
                Enqueue(targets.depthClears, *depthRecord);
                return newest;
            }
            // Its depth flags were set when the depth record was attached. If it names another
            // depth target, a new binding is made below.
            if (newest->depth == depthRecord) return newest;
        }
        TargetBinding* binding = g_idleBindings.PopFront();
        if (binding == nullptr) binding = new (std::nothrow) TargetBinding();
        if (binding == nullptr) return nullptr;
        *binding = TargetBinding{};
        // Linked at once, so that the next turn sees it through Last().
        colour->colourBindings.PushBack(*binding);
        binding->colour = colour;
        // The target is the same as for the older binding, so no switch will bring a new viewport
        // and it has to be set explicitly.
        if (newest != nullptr && targets.viewportChanged) binding->viewportFlags |= kBindingViewportUnchangedTarget;
        targets.viewportChanged = false;
        binding->viewport = targets.requestedViewport;
        if (!SameViewport(binding->viewport, colour->fullViewport)) {
            binding->viewportFlags |= kBindingViewportAfterSwitch;
            // For a first binding it is not known whether the target will already be bound when it
            // runs, so both cases are marked.
            if (newest == nullptr) binding->viewportFlags |= kBindingViewportUnchangedTarget;
        }
    }
}

void FlushRenderTargets() {
    RenderStateCache* cache = StateCache();
    if (cache == nullptr) return;
    TargetState& targets = cache->targets;
    RenderTargetRecord* colour = targets.requestedColour;
    RenderTargetRecord* depth = targets.requestedDepth;
    // The requested targets' clears run last, so that they end up bound.
    if (colour != nullptr && !colour->colourBindings.Empty()) {
        // Moving the record to the end turns A, B, C with A requested into B, C, A, which can save
        // a switch back to A.
        targets.colourClears.Remove(*colour);
        targets.colourClears.PushBack(*colour);
    }
    if (depth != nullptr && !depth->depthBindings.Empty()) {
        targets.depthClears.Remove(*depth);
        targets.depthClears.PushBack(*depth);
    }
    targets.lastColour = targets.lastDepth = nullptr;
    while (RenderTargetRecord* first = targets.colourClears.First()) {
        RunColourBindings(targets, first, nullptr);
        // A record whose bindings all ran has left the queue; one that only names depth clears
        // (the other queue's business) leaves it here.
        if (targets.colourClears.First() == first) targets.colourClears.Remove(*first);
    }
    // The colour pass may have run many of these already, since a binding applied there leaves its
    // depth record's list as well.
    while (RenderTargetRecord* first = targets.depthClears.First()) {
        RunDepthBindings(targets, first, nullptr);
        if (targets.depthClears.First() == first) targets.depthClears.Remove(*first);
    }
    targets.bindingColour = targets.bindingDepth = nullptr;
    Ax::RenderDevice* device = Device();
    facade::IMosk3DSurface9* depthSurface = depth != nullptr ? depth->surface : nullptr;
    // Compared by surface, so a flush with unchanged targets makes no bind call. A null request
    // unbinds.
    if (depthSurface != targets.boundDepth) {
        targets.boundDepth = depthSurface;
        if (device != nullptr) device->SetDepthStencilView(depthSurface != nullptr ? depthSurface->depthView : nullptr);
    }
    facade::IMosk3DSurface9* colourSurface = colour != nullptr ? colour->surface : nullptr;
    if (colourSurface != targets.boundColour) {
        targets.boundColour = colourSurface;
        if (device != nullptr) {
            device->SetRenderTarget(0, colourSurface != nullptr ? colourSurface->colourView : nullptr);
            // The switch has reset the viewport to the full target, so the requested one is sent
            // even if it did not change.
            device->SetViewport(targets.requestedViewport);
        }
        targets.viewportChanged = false;
    } else if (targets.viewportChanged) {
        if (device != nullptr) device->SetViewport(targets.requestedViewport);
        targets.viewportChanged = false;
    }
}

// Drops the record's waiting clears without running them. A binding goes as a whole, so a clear of
// its partner target noted in the same binding goes too. The pointer must not be used afterwards.
void ReleaseRenderTargetRecord(RenderTargetRecord* record) {
    if (record == nullptr) return;
    RenderStateCache* cache = StateCache();
    // Gives the unlinking below something to work on when there is no cache.
    TargetState detached;
    TargetState& targets = cache != nullptr ? cache->targets : detached;
    while (TargetBinding* binding = record->colourBindings.First()) {
        UnlinkBinding(targets, *binding);
        PoolOrDeleteBinding(binding);
    }
    while (TargetBinding* binding = record->depthBindings.First()) {
        UnlinkBinding(targets, *binding);
        PoolOrDeleteBinding(binding);
    }
    targets.colourClears.Remove(*record);
    targets.depthClears.Remove(*record);
    if (targets.requestedColour == record) {
        targets.requestedColour = nullptr;
        // Bound surfaces are compared by address. A later surface at the same address would
        // otherwise pass for one already bound.
        targets.boundColour = nullptr;
    }
    if (targets.requestedDepth == record) {
        targets.requestedDepth = nullptr;
        targets.boundDepth = nullptr;
    }
    for (RenderTargetRecord** held :
         {&targets.lastColour, &targets.lastDepth, &targets.bindingColour, &targets.bindingDepth})
        if (*held == record) *held = nullptr;
    // Must leave the active list before it joins the idle one or is deleted.
    g_activeRecords.Remove(*record);
    if (g_idleRecords.Count() < kMaxIdleTargetObjects) {
        *record = RenderTargetRecord{};
        g_idleRecords.PushBack(*record);
    } else {
        delete record;
    }
}

// Ends because each release takes the first record off the active list.
void ReleaseAllRenderTargetRecords() {
    while (RenderTargetRecord* record = g_activeRecords.First()) ReleaseRenderTargetRecord(record);
}

// Frees idle objects only. Call ReleaseAllRenderTargetRecords first to free the rest, since
// releasing puts objects back into these pools.
void FreeTargetPools() {
    while (RenderTargetRecord* record = g_idleRecords.PopFront()) delete record;
    while (TargetBinding* binding = g_idleBindings.PopFront()) delete binding;
}

std::uint32_t ActiveTargetRecordCount() { return g_activeRecords.Count(); }
std::uint32_t IdleTargetRecordCount() { return g_idleRecords.Count(); }
std::uint32_t IdleTargetBindingCount() { return g_idleBindings.Count(); }

}  // namespace orv::render::core
