#include "pipeline/frame/window_frame.h"

#include <vector>

#include "geometry/textures/render_textures.h"
#include "pipeline/frame/draw_seam.h"
#include "pipeline/frame/viewport_scene.h"
#include "pipeline/queue/renderer_state.h"
#include "pipeline/queue/target_switch.h"
#include "platform/clock/engine_clock.h"
#include "platform/gfx/context.h"
#include "render/core/occlusion.h"
#include "render/core/render_passes.h"
#include "render/core/render_state_cache.h"
#include "render/core/render_targets.h"
#include "render/facade/device/facade_state.h"
#include "render/facade/windows/dx_window_record.h"
#include "render/interfaces/render_device.h"
#include "scene/scene_state.h"
#include "scene/tweening/render_space.h"
#include "scene/view/viewport_record.h"

namespace orv::pipeline {

namespace {

using render::core::kClearRequestCamera;
using render::core::kClearRequestColour;
using render::core::kClearRequestDepth;
using render::core::kClearRequestViewport;
using render::core::RenderTargetRecord;

// Closes the pending clears as a pass pair of their own and flushes it.
void SubmitPendingPass() {
    FrameRenderState& state = Renderer();
    render::core::RenderPass* colour = render::core::TakeRenderPass();
    if (colour == nullptr) return;
    render::core::RenderPass* target = render::core::TakeRenderPass();
    if (target == nullptr) {
        render::core::ReleaseRenderPass(colour);
        return;
    }
    const render::DeviceViewport viewport = state.pending.viewport;
    render::core::QueueCapturePair(*colour, *target, &state.pending, state.capture);
    render::core::FlushRenderPasses();
    StagePendingViewport(viewport);
    CaptureCamera();
}

// Retires finished frames (an error counts as finished; so does a frame not answered within the
// record's limit, since a query that never answers would otherwise stall every later frame), then
// waits while the bound is reached, and queues a fence for this frame.
void BoundFramesInFlight() {
    for (;;) {
        std::uint32_t queued = render::core::FrameQueryRecordCount();
        while (render::core::FrameQueryRecord* oldest = render::core::FirstFrameQueryRecord()) {
            const std::int32_t answer =
                oldest->query != nullptr ? oldest->query->query->GetData(nullptr, 0, true) : render::kQueryDataReady;
            const bool overdue = platform::clock::GetTickMs() - oldest->issuedMs >= oldest->limitMs;
            if (answer == render::kQueryDataPending && !overdue) break;
            render::core::DeleteQueryRecord(oldest);
            --queued;
        }
        if (queued < kMaxFramesInFlight) break;
    }
    render::facade::FacadeState& facade = render::facade::Facade();
    if (!facade.eventQueries || facade.facade == nullptr || facade.facade->queryFactory == nullptr) return;
    render::Axe::Query* query = facade.facade->queryFactory->Create(render::kQueryEvent);
    if (query == nullptr) return;
    auto* record = new (std::nothrow) render::core::FrameQueryRecord();
    if (record == nullptr) {
        delete query;
        return;
    }
    record->query = new (std::nothrow) render::facade::IMosk3DQuery9(query);
    if (record->query == nullptr) {
        delete query;
        delete record;
        return;
    }
    record->limitMs = kFrameQueryLimitMs;
    record->issuedMs = platform::clock::GetTickMs();
    query->End();
    render::core::AddFrameQueryRecord(record);
}

// The render textures drawn in the window frame being rendered. Each is held (one more image
// count) until the frame ends, so that a texture the program kills from a draw callback inside the
// frame keeps its target, surfaces and viewports while the frame still refers to them.
std::vector<geometry::TextureImage*> g_drawnTextures;

// Draws the texture unless it was drawn in this render frame already.
void DrawRenderTextureOnce(geometry::TextureImage& image) {
    const std::uint32_t frame = RenderFrameNumber();
    if (image.frameStamp == frame) return;
    image.frameStamp = frame;
    ++image.count;
    g_drawnTextures.push_back(&image);
    RenderTextureTarget(image);
}

// Gives back the counts held on the frame's drawn textures; a texture killed meanwhile goes now.
void ReleaseDrawnTextures() {
    std::vector<geometry::TextureImage*> drawn;
    drawn.swap(g_drawnTextures);
    for (geometry::TextureImage* image : drawn) geometry::ReleaseTextureImage(image);
}

// Stages the clears of a viewport drawn into a render texture or a window: depth to 1.0, and the
// colour unless the viewport is transparent.
void StageViewportClears(const scene::ViewportRecord& viewport, std::uint32_t colour) {
    PendingPassState& pending = Renderer().pending;
    if ((viewport.flags & scene::kViewportTransparent) == 0) {
        pending.colour = DeviceClearColour(colour);
        pending.flags |= kClearRequestColour;
    }
    pending.depth = 1.0f;
    pending.flags |= kClearRequestDepth;
}

bool ViewportShown(const scene::ViewportRecord& viewport) {
    return (viewport.flags & scene::kViewportHidden) == 0 && viewport.rect.width != 0 && viewport.rect.height != 0;
}

}  // namespace

std::uint32_t DeviceClearColour(std::uint32_t c) { return ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu); }

void BeginRenderFrame() {
    ++scene::Scene().renderFrameNumber;
    ResetDrawnTriangles();
    scene::SetRenderSpaceIndex(0);
}

void StagePendingViewport(const render::DeviceViewport& viewport) {
    PendingPassState& pending = Renderer().pending;
    if ((pending.flags & (kClearRequestColour | kClearRequestDepth)) != 0) SubmitPendingPass();
    pending.viewport = viewport;
    pending.flags |= kClearRequestViewport;
}

void SetCurrentViewport(scene::ViewportRecord& viewport) {
    Renderer().currentViewport = &viewport;
    StagePendingViewport(render::DeviceViewport{viewport.rect.x, viewport.rect.y, viewport.rect.width,
                                                viewport.rect.height, 0.0f, 1.0f});
}

void RenderTextureTarget(geometry::TextureImage& image) {
    if (image.deviceTexture == nullptr) return;
    render::facade::IMosk3DSurface9* surface = image.deviceTexture->surface;
    surface->AddRef();
    render::core::RenderTargetRecord* colour = render::core::AcquireRenderTargetRecord(surface);
    if (colour == nullptr) {
        surface->Release();
        return;
    }
    BindColourTarget(colour);
    BindDepthTarget(render::core::AcquireRenderTargetRecord(image.depthSurface));
    FrameRenderState& state = Renderer();
    if (image.viewports.first != nullptr) {
        // The next viewport is taken after drawing, so that one a draw callback kills meanwhile has
        // already left the list.
        for (auto* node = image.viewports.first; node != nullptr;) {
            scene::ViewportRecord& viewport = *node->owner;
            if (ViewportShown(viewport)) {
                SetCurrentViewport(viewport);
                StageViewportClears(viewport, viewport.colour);
                RenderViewScene(viewport.camera);
            }
            node = node->next;
        }
    } else if (image.viewport != nullptr) {
        // The whole target, set when it was bound, is the device viewport.
        state.currentViewport = image.viewport;
        StageViewportClears(*image.viewport, static_cast<std::uint32_t>(image.clearColour));
        RenderViewScene(image.camera);
    }
    surface->Release();
}

bool RenderWindowFrame(render::facade::DXWindowRecord& window) {
    if (window.window == nullptr || window.depthSurface == nullptr || window.swapChain == nullptr) return false;
    render::facade::IMosk3DDevice9* facadeDevice = render::facade::Facade().device;
    if (facadeDevice == nullptr || facadeDevice->pipeline == nullptr) return false;
    render::Ax::RenderDevice* device = window.swapChain->device->device;
    std::uint32_t count = 1;
    render::Ax::RenderTargetView* const* views = device != nullptr ? device->GetRenderTargets(&count) : nullptr;
    if (views == nullptr || views[0] == nullptr || views[0]->GetTexture() == nullptr) return false;
    auto* backBuffer = new (std::nothrow) render::facade::IMosk3DSurface9(views[0]->GetTexture(), false);
    if (backBuffer == nullptr) return false;
    if (backBuffer->colourView == nullptr || backBuffer->description.width == 0) {
        backBuffer->Release();
        return false;
    }
    render::Axe::LegacyPipeline* pipeline = facadeDevice->pipeline;
    if (!pipeline->BeginScene()) {
        backBuffer->Release();
        return false;
    }
    FrameRenderState& state = Renderer();
    state.currentWindow = &window;
    if (render::core::RenderStateCache* cache = render::core::StateCache())
        for (std::uint32_t stage = 0; stage < render::core::kCachedStages; ++stage)
            cache->StoreAppliedTexture(stage, nullptr);
    for (std::uint32_t stage = 0; stage < render::core::kCachedStages; ++stage) pipeline->SetTexture(stage, nullptr);
    // Occlusion answers that arrived since the last frame decide this frame's verdicts.
    render::core::PollActiveOcclusionQueries();
    // The render textures drawn every frame, before the window's viewports; the next one is taken
    // after drawing, since the drawn one is held and stays in the list.
    for (auto* node = geometry::RenderTextureList().first; node != nullptr; node = node->next)
        DrawRenderTextureOnce(*node->owner);

    render::core::RenderTargetRecord* colour = render::core::AcquireRenderTargetRecord(backBuffer);
    bool presented = false;
    if (colour != nullptr) {
        render::core::RenderTargetRecord* depth = render::core::AcquireRenderTargetRecord(window.depthSurface);
        BindColourTarget(colour);
        BindDepthTarget(depth);
        // A viewport's draw callback may close the window's viewports: walk a copy.
        const std::vector<scene::ViewportRecord*> viewports = window.viewports;
        for (scene::ViewportRecord* viewport : viewports) {
            if (!ViewportShown(*viewport)) continue;
            SetCurrentViewport(*viewport);
            StageViewportClears(*viewport, viewport->colour);
            RenderViewScene(viewport->camera);
        }
        // The render textures the drawing used, which may queue more as they are drawn; the queue
        // is emptied afterwards.
        for (auto* node = geometry::OnDemandRenderTextureQueue().first; node != nullptr; node = node->next)
            DrawRenderTextureOnce(*node->owner);
        geometry::ClearOnDemandRenderTextureQueue();
        BindColourTarget(colour);
        BindDepthTarget(depth);
        CommitPendingPassState();
        render::core::FlushRenderTargets();
        presented = true;
    }
    // The scene ends on every path after it began, so that the window draws again next frame. The
    // context is held once over the end of the scene and the frame's fence (made and issued, and
    // the last one's polled and deleted), so that each device call does not make it current and
    // release it again.
    {
        platform::gfx::CurrentContext context;
        pipeline->EndScene();
        PublishDrawnTriangles();
        if (presented) BoundFramesInFlight();
    }
    if (presented) window.swapChain->Present();
    state.currentWindow = nullptr;
    state.currentViewport = nullptr;
    backBuffer->Release();
    ReleaseDrawnTextures();
    return presented;
}

}  // namespace orv::pipeline
