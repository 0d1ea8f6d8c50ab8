/*
 * Runs visibility tests for holders: a test draws a bounding box inside a device occlusion query,
 * and later polling turns the answers into the holder's occluded flag. IssueOcclusionTest takes a
 * record, puts it on the holder's pending list and queues a box in the pass. DrawOcclusionBoxes
 * then wraps each queued box's draw in its query, and PollOcclusionQueries reads the results in a
 * later call. Answered or failed records move to the holder's resolved list for reuse, and
 * released ones go to a capped idle pool. The lists here are plain globals without locking.
 */
#include "render/core/occlusion.h"

#include <new>

#include "render/core/render_passes.h"
#include "render/core/render_state_cache.h"
#include "render/core/renderer_ports.h"
#include "render/d3d9/native/native_routines.h"
#include "render/facade/device/facade_api.h"
#include "render/facade/emulation/state_emulation_tables.h"
#include "render/facade/frame/frame_state.h"
#include "render/math/matrix_ops.h"

namespace orv::render::core {

namespace {

using RecordPoolList = CountedList<OcclusionRecord, &OcclusionRecord::poolLink>;

// Both lists thread through the same poolLink, so a record can sit in only one of them at a time;
// kOcclusionIdle tells which one, and must change together with the move.
RecordPoolList g_active;
RecordPoolList g_idle;
// Holders with at least one pending record, so that polling need not visit the others.
CountedList<OcclusionHolder, &OcclusionHolder::pendingHoldersLink> g_pendingHolders;
CountedList<FrameQueryRecord, &FrameQueryRecord::link> g_frameQueries;

constexpr std::uint32_t kD3DQueryOcclusion = 9;
constexpr std::uint32_t kZFuncLess = 2;
constexpr std::uint32_t kZFuncAlways = 8;
// A query asked to flush answers at once on every device we know; this bounds the wait on one that
// keeps answering "not ready" anyway, which then counts as failed.
constexpr int kMaxFlushedPolls = 100000;

bool NativeDevice() {
    const facade::FacadeState& state = facade::Facade();
    return state.facade != nullptr && state.facade->nativeMarker != nullptr;
}

// Call this after taking a record off holder.pending: the holder leaves the global list only once
// its last pending record is gone.
void LeavePendingHolders(OcclusionHolder& holder) {
    if (holder.pending.Empty()) g_pendingHolders.Remove(holder);
}

// The record's pending bit goes and it moves to the end of its holder's resolved list.
void Resolve(OcclusionHolder& holder, OcclusionRecord& record) {
    holder.pending.Remove(record);
    record.flags &= ~kOcclusionPending;
    holder.resolved.PushBack(record);
    LeavePendingHolders(holder);
}

// Resolves the record and every older pending one, oldest first.
void ResolveUpTo(OcclusionHolder& holder, OcclusionRecord& record) {
    while (OcclusionRecord* oldest = holder.pending.First()) {
        Resolve(holder, *oldest);
        if (oldest == &record) break;
    }
}

// Compares by signed difference so that the order survives a wrap of the frame counter: frame 1
// against 0xFFFFFFFF gives 2, which is newer. Frames must lie less than 2^31 apart.
bool NewerFrame(std::uint32_t frame, std::uint32_t than) { return static_cast<std::int32_t>(frame - than) > 0; }

// Sends the depth function at once instead of queueing it, because the box loop does not flush
// between draws. The cache is told the value is applied, so that its record of the device stays
// true for later sets.
void SendZFunc(RenderStateCache* cache, std::uint32_t value) {
    if (cache != nullptr) cache->StoreAppliedRenderState(kRsZFunc, value);
    if (NativeDevice())
        d3d9::SetRenderStateD3D9(CachedRenderStateId(kRsZFunc), value);
    else
        facade::EmulateRenderState(CachedRenderStateId(kRsZFunc), value);
}

void DrawBox(const OcclusionBoxItem& item, const BoxSurface& surface, RenderStateCache* cache, bool& depthTestSet) {
    const RendererPorts& renderer = GetRendererPorts();
    facade::IMosk3DDevice9* device = facade::Facade().device;
    const Matrix4x4 renderMatrix = renderer.entityRenderMatrix(item.entity);
    Matrix4x4 boxMatrix{};
    Mat4Identity(boxMatrix);
    // Scales and centres a surface spanning -0.5 to 0.5 onto the item's box. With minimum 2 and
    // maximum 6 on an axis, the scale is 4 and the offset 4, which gives 2 to 6.
    for (int axis = 0; axis < 3; ++axis) {
        const float scale = item.box.maximum[axis] - item.box.minimum[axis];
        boxMatrix.m[axis * 5] = scale;
        boxMatrix.m[12 + axis] = item.box.minimum[axis] + scale * 0.5f;
    }
    Matrix4x4 world{};
    Mat4Multiply(world, boxMatrix, renderMatrix);
    // The camera in box space: a camera within the box (with a margin of half its size on each side)
    // must always see it, so the depth test is switched off for such a box.
    Matrix4x4 inverse{};
    Mat4Inverse(inverse, world);
    bool outside = false;
    for (int axis = 0; axis < 3; ++axis) {
        // The inverse's translation is where the origin of the render matrix's space lands in box
        // space, so the camera is taken to sit at that origin. The faces lie at 0.5: a value of
        // 0.8 is still within the margin, while 1.2 on a single axis makes the camera outside.
        const float c = inverse.m[12 + axis];
        if (c <= -1.0f || c >= 1.0f) outside = true;
    }
    // depthTestSet carries over from box to box, so the depth function is sent only when two boxes
    // in a row need different ones.
    if (outside && !depthTestSet) {
        SendZFunc(cache, kZFuncLess);
        depthTestSet = true;
    } else if (!outside && depthTestSet) {
        SendZFunc(cache, kZFuncAlways);
        depthTestSet = false;
    }
    Axe::LegacyPipeline* pipeline = device->pipeline;
    pipeline->SetWorldTransform(world.m);
    if (!NativeDevice()) {
        // No view matrix is multiplied in: the world matrix already places the box relative to the
        // camera.
        const Matrix4x4 projection = renderer.currentProjection();
        Matrix4x4 worldViewProjection{};
        Mat4Multiply(worldViewProjection, world, projection);
        pipeline->SetWorldViewProjection(worldViewProjection.m);
        pipeline->SetWorldViewInverseTranspose(inverse.m);
    }
    renderer.countTriangles(surface.triangleCount);
    // A native device needs no commit before the draw. Otherwise the current effect, or failing
    // that the emulated states and the pipeline, must commit first, and the draw is skipped when
    // that fails.
    bool commit = true;
    if (!NativeDevice()) {
        if (renderer.hasCurrentEffect())
            commit = renderer.commitCurrentEffect();
        else
            commit = facade::ApplyEmulatedStates() && pipeline->CommitState();
    }
    if (commit) {
        DrawIndexedRecord draw;
        draw.indexCount = surface.triangleCount * 3;
        draw.vertexCount = surface.vertexCount;
        device->device->DrawIndexed(draw);
    }
}

}  // namespace

// Looks for a record in order of cost: the holder's oldest resolved one, which is already active,
// then an idle one, then a new one with its own query. Returns false with no test queued when
// queries are off, there is no device, the box is invalid, or a record, query or box item cannot
// be had.
bool IssueOcclusionTest(RenderPass& pass, OcclusionHolder& holder, scene::EntityRecord* entity,
                        const BoundingBox& box) {
    facade::FacadeState& state = facade::Facade();
    if (!state.occlusionQueries || state.device == nullptr || box.valid == 0) return false;
    OcclusionRecord* record = holder.resolved.First();
    if (record != nullptr) {
        holder.resolved.Remove(*record);
    } else if ((record = g_idle.PopFront()) != nullptr) {
        record->flags &= ~kOcclusionIdle;
        g_active.PushBack(*record);
    } else {
        record = new (std::nothrow) OcclusionRecord();
        if (record == nullptr) return false;
        if (facade::CreateFacadeQuery(state.device, kD3DQueryOcclusion, &record->query) != facade::kOk ||
            record->query == nullptr) {
            delete record;
            return false;
        }
        g_active.PushBack(*record);
    }
    record->holder = &holder;
    record->issueFrame = GetRendererPorts().renderFrameNumber();
    record->flags |= kOcclusionPending;
    // Must be tested before the record is added: an empty pending list means that the holder is
    // not yet on the global list.
    if (holder.pending.Empty()) g_pendingHolders.PushBack(holder);
    holder.pending.PushBack(*record);
    OcclusionBoxItem* item = BoxItemPool().Take();
    if (item == nullptr) {
        // The record is already pending here, so the release also takes it off the holder and, if
        // it was the only one, the holder off the global list.
        ReleaseOcclusionRecord(record);
        return false;
    }
    item->record = record;
    item->entity = entity;
    item->box = box;
    pass.Bucket(2).boxes.PushBack(*item);
    return true;
}

void DrawOcclusionBoxes(CountedList<OcclusionBoxItem, &OcclusionBoxItem::poolLink>& boxes) {
    if (boxes.Empty()) return;
    facade::IMosk3DDevice9* device = facade::Facade().device;
    RenderStateCache* cache = StateCache();
    BoxSurface surface;
    if (device == nullptr || device->pipeline == nullptr || cache == nullptr ||
        !GetRendererPorts().prepareBoxSurface(surface) || surface.vertices == nullptr || surface.indices == nullptr ||
        surface.vertices->buffer == nullptr || surface.indices->buffer == nullptr) {
        // Nothing to draw with: the boxes go back unqueried; their records answer "failed" and
        // resolve without a verdict.
        while (OcclusionBoxItem* item = boxes.PopFront()) BoxItemPool().Give(item);
        return;
    }
    device->device->SetIndexBuffer(0, surface.indices->buffer);
    device->device->SetVertexBuffer(0, surface.vertices->buffer);
    cache->QueueDefaultStates();
    // The boxes only count the samples that pass the depth test against the scene: they are tested
    // against depth, leave the colours and the depth buffer as they are (so that neither the frame
    // nor a later box changes), and show their inner faces too (a camera inside a box sees those).
    cache->SetRenderState(kRsZEnable, 1);
    cache->SetRenderState(kRsColorWriteEnable, 0);
    cache->SetRenderState(kRsZWriteEnable, 0);
    cache->SetRenderState(kRsCullMode, 1);
    cache->SetMaterial(surface.material);
    for (std::uint32_t stage = 0; stage < kCachedStages; ++stage) cache->SetTexture(stage, nullptr);
    GetRendererPorts().applyCurrentMaterialLists();
    // Sends the states queued above in one go; they hold for all the boxes, and only the depth
    // function changes inside the loop.
    cache->Flush();
    // Starts as true because the default states are taken to have the depth test on; the first box
    // sends a depth function only if the camera is within it.
    bool depthTestSet = true;
    while (OcclusionBoxItem* item = boxes.PopFront()) {
        Axe::Query* query =
            item->record != nullptr && item->record->query != nullptr ? item->record->query->query : nullptr;
        // A box whose query is missing or does not begin is not drawn, but its item still goes
        // back to the pool.
        if (query != nullptr && query->Begin()) {
            DrawBox(*item, surface, cache, depthTestSet);
            query->End();
        }
        BoxItemPool().Give(item);
    }
    cache->SetRenderState(kRsDepthBias, 0);
}

// Walks the pending records from newest to oldest, so that the latest answer decides. Any visible
// pixel clears the occluded flag and ends the walk; a zero answer sets the flag at the end. When
// no answer is noted, the flag keeps its value.
void PollOcclusionQueries(OcclusionHolder& holder) {
    const std::uint32_t now = GetRendererPorts().renderFrameNumber();
    const std::uint32_t delay = static_cast<std::uint32_t>(facade::Frame().maxOcclusionDelay);
    bool answered = false;  // an occluded answer was noted
    std::uint32_t answerFrame = 0;
    const OcclusionRecord* kept = nullptr;
    OcclusionRecord* record = holder.pending.Last();
    while (record != nullptr) {
        // Read before the record can be resolved, since resolving unlinks it from the pending
        // list.
        OcclusionRecord* older = OcclusionRecordList::Previous(*record);
        // A newer frame has already answered, so this record and the older ones are resolved
        // without asking their queries.
        if (answered && record->issueFrame != answerFrame) {
            ResolveUpTo(holder, *record);
            break;
        }
        std::uint32_t pixels = 0;
        Axe::Query* query = record->query != nullptr ? record->query->query : nullptr;
        std::int32_t result = query != nullptr ? query->GetData(&pixels, sizeof pixels, false) : kQueryDataFailed;
        if (result == kQueryDataPending) {
            // With a delay of 3, a query issued in frame 100 may stay unanswered through frame
            // 102; from frame 103 on it is polled with a flush until it answers or the limit is
            // reached. The unsigned difference also holds across a counter wrap.
            if (now - record->issueFrame < delay) {
                kept = record;
                record = older;
                continue;
            }
            for (int tries = 0; result == kQueryDataPending; ++tries)
                result = tries < kMaxFlushedPolls ? query->GetData(&pixels, sizeof pixels, true) : kQueryDataFailed;
        }
        if (result == kQueryDataReady && pixels > 0) {
            answerFrame = record->issueFrame;
            ResolveUpTo(holder, *record);
            // Records after this one in the list may be from the same frame and were skipped as
            // not ready. They are resolved too, as one visible box settles the frame; records of
            // newer frames stay pending.
            while (OcclusionRecord* oldest = holder.pending.First()) {
                if (NewerFrame(oldest->issueFrame, answerFrame)) break;
                Resolve(holder, *oldest);
            }
            holder.flags &= ~kHolderOccluded;
            return;
        }
        // A zero is not noted while the last skipped record is from the same frame, because that
        // box may still report pixels.
        if (result == kQueryDataReady && (kept == nullptr || record->issueFrame != kept->issueFrame)) {
            answered = true;
            answerFrame = record->issueFrame;
        }
        Resolve(holder, *record);
        record = older;
    }
    if (answered) holder.flags |= kHolderOccluded;
}

void PollActiveOcclusionQueries() {
    OcclusionHolder* holder = g_pendingHolders.First();
    while (holder != nullptr) {
        // Polling can take the holder off this list, so its successor is read first.
        OcclusionHolder* next = decltype(g_pendingHolders)::Next(*holder);
        PollOcclusionQueries(*holder);
        holder = next;
    }
}

// Detaches the record from its holder and keeps it, with its query, for reuse while the idle pool
// has room; otherwise deletes it. The caller must not use the pointer afterwards.
void ReleaseOcclusionRecord(OcclusionRecord* record) {
    if (record == nullptr) return;
    if (OcclusionHolder* holder = record->holder) {
        // The pending bit names the holder list the record is on, so it is read before it is
        // cleared below.
        if ((record->flags & kOcclusionPending) != 0)
            holder->pending.Remove(*record);
        else
            holder->resolved.Remove(*record);
        record->holder = nullptr;
        record->flags &= ~kOcclusionPending;
        LeavePendingHolders(*holder);
    }
    if (g_idle.Count() < kMaxIdleOcclusionRecords) {
        g_active.Remove(*record);
        record->flags |= kOcclusionIdle;
        g_idle.PushBack(*record);
    } else {
        DeleteOcclusionRecord(record);
    }
}

void DeleteOcclusionRecord(OcclusionRecord* record) {
    if (record == nullptr) return;
    if (OcclusionHolder* holder = record->holder) {
        holder->pending.Remove(*record);
        holder->resolved.Remove(*record);
        record->holder = nullptr;
        LeavePendingHolders(*holder);
    }
    // A record that the full idle pool turned away arrives here still on the active list with its
    // idle bit clear.
    if ((record->flags & kOcclusionIdle) != 0)
        g_idle.Remove(*record);
    else
        g_active.Remove(*record);
    facade::ReleaseAndClear(record->query);
    delete record;
}

void ReleaseHolderOcclusionRecords(OcclusionHolder& holder) {
    while (OcclusionRecord* record = holder.pending.First()) ReleaseOcclusionRecord(record);
    while (OcclusionRecord* record = holder.resolved.First()) ReleaseOcclusionRecord(record);
}

// The list takes ownership: DeleteQueryRecord later frees the record with delete, so it must come
// from new.
void AddFrameQueryRecord(FrameQueryRecord* record) {
    if (record != nullptr) g_frameQueries.PushBack(*record);
}

void DeleteQueryRecord(FrameQueryRecord* record) {
    if (record == nullptr) return;
    g_frameQueries.Remove(*record);
    facade::ReleaseAndClear(record->query);
    // The timer is freed through the function stored with it, and this must happen before the
    // record holding both is deleted.
    if (record->timer != nullptr && record->deleteTimer != nullptr) record->deleteTimer(record->timer);
    delete record;
}

FrameQueryRecord* FirstFrameQueryRecord() { return g_frameQueries.First(); }

void DeleteQueuedQueries() {
    while (FrameQueryRecord* record = g_frameQueries.First()) DeleteQueryRecord(record);
}

// Works in two steps: releasing the active records detaches them from their holders and fills the
// idle pool, then the pool is emptied. Each call unlinks the first record, which is what ends the
// loops.
void DetachAndDeleteOcclusionRecords() {
    while (OcclusionRecord* record = g_active.First()) {
        ReleaseOcclusionRecord(record);
        // A record the full pool could not take was deleted; one it took is deleted below.
    }
    while (OcclusionRecord* record = g_idle.First()) DeleteOcclusionRecord(record);
}

std::uint32_t ActiveOcclusionRecordCount() { return g_active.Count(); }
std::uint32_t IdleOcclusionRecordCount() { return g_idle.Count(); }
std::uint32_t PendingHolderCount() { return g_pendingHolders.Count(); }
std::uint32_t FrameQueryRecordCount() { return g_frameQueries.Count(); }

}  // namespace orv::render::core
