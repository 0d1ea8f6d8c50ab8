#include "platform/win/painting/painting.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

#include "platform/gdi/device_context.h"
#include "platform/gdi/internal/canvas_state.h"
#include "platform/win/classes/window_styles.h"
#include "platform/win/messages/message_queue.h"
#include "platform/win/painting/client_frames.h"
#include "platform/win/painting/painting_internal.h"
#include "platform/win/painting/visible_area_internal.h"
#include "platform/win/windows/window_tree_internal.h"

namespace orv::platform::win {

using internal::RectList;
using internal::SetOperation;
using internal::State;
using internal::TheState;
using internal::Window;

namespace internal {

bool NeedsPaint(const Window& window) {
    for (const Window* w = &window; w != nullptr; w = w->parent)
        if (!(w->style & WS_VISIBLE) || w->redrawOff) return false;
    return !window.invalid.empty() || window.internalPaint || window.frameNeeded;
}

namespace {

Window* FirstToPaint(Window& window, const ThreadQueue& queue, const MessageFilter& filter) {
    if (!(window.style & WS_VISIBLE)) return nullptr;
    if (window.queue.get() == &queue && NeedsPaint(window) && filter.Takes(window.handle, WM_PAINT)) return &window;
    for (Window* child : window.children)
        if (Window* found = FirstToPaint(*child, queue, filter)) return found;
    return nullptr;
}

}  // namespace

Window* NextWindowToPaint(State& state, const ThreadQueue& queue, const MessageFilter& filter) {
    for (Window* top : state.desktop->children)
        if (Window* found = FirstToPaint(*top, queue, filter)) return found;
    return nullptr;
}

}  // namespace internal

namespace {

// The top-level window's surface, the size of its window rectangle (top-left pixels kept); null
// when the memory for a new size cannot be had (the old surface stays).
std::shared_ptr<Surface> SurfaceOf(Window& top) {
    const RECT r = top.rect;
    const int width = std::max<LONG>(0, RectWidth(r)), height = std::max<LONG>(0, RectHeight(r));
    if (top.surface && top.surface->width == width && top.surface->height == height) return top.surface;
    std::shared_ptr<Surface> fresh;
    try {
        fresh = std::make_shared<Surface>(width, height);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    if (top.surface) {
        const int w = std::min(width, top.surface->width), h = std::min(height, top.surface->height);
        // A surface of no width has no rows to copy into (or from).
        if (w > 0)
            for (int y = 0; y < h; ++y) std::memcpy(fresh->Row(y), top.surface->Row(y), sizeof(std::uint32_t) * w);
    }
    top.surface = fresh;
    return fresh;
}

// A device context over the window (client or whole) on its top-level surface, limited to
// `within` (device units) when given.
HDC MakeWindowDc(Window& window, bool client, const RectList* within) {
    Window* top = internal::TopLevelAncestor(&window);
    if (top == nullptr || (window.style & WS_MINIMIZE)) return nullptr;
    std::shared_ptr<Surface> surface = SurfaceOf(*top);
    if (!surface) return nullptr;
    ++top->pixelVersion;  // and again when the device context is released
    ++top->surfaceVersion;
    const internal::DrawingArea drawing = internal::VisibleAreaOf(TheState(), window, client);
    RectList visible = internal::OffsetRects(drawing.area, -drawing.origin.x, -drawing.origin.y);
    if (within != nullptr) visible = internal::CombineRects(visible, *within, SetOperation::kAnd);
    return internal::NewSurfaceDc(internal::DcKind::kWindow, surface, drawing.origin, visible, window.handle);
}

HDC WindowDc(HWND hwnd, bool client) {
    State& state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    Window* window = internal::FindWindowOrFail(state, hwnd);
    return window == nullptr ? nullptr : MakeWindowDc(*window, client, nullptr);
}

}  // namespace

HDC GetDC(HWND hwnd) { return WindowDc(hwnd, true); }
HDC GetWindowDC(HWND hwnd) { return WindowDc(hwnd, false); }

int ReleaseDC(HWND /*hwnd*/, HDC dc) {
    HWND drawn = nullptr;
    {
        internal::CanvasState& canvas = internal::TheCanvas();
        std::lock_guard<std::recursive_mutex> lock(canvas.mutex);
        internal::DeviceContextRecord* record = internal::FindDc(canvas, dc);
        if (record == nullptr || record->dcKind != internal::DcKind::kWindow) return 0;
        drawn = record->window;
        // Give back the selections of whatever the program left selected.
        for (const void* h :
             {static_cast<const void*>(record->state.pen), static_cast<const void*>(record->state.brush),
              static_cast<const void*>(record->state.font)})
            if (internal::GdiObject* o = internal::FindObject(canvas, h)) --o->selections;
        for (const internal::DcState& saved : record->saved)
            for (const void* h : {static_cast<const void*>(saved.pen), static_cast<const void*>(saved.brush),
                                  static_cast<const void*>(saved.font)})
                if (internal::GdiObject* o = internal::FindObject(canvas, h)) --o->selections;
        canvas.objects.erase(dc);
    }
    // What was drawn through the device context is all on the surface now. The state's lock comes
    // before the canvas's, so the canvas's is given up first.
    State& state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    Window* window = internal::FindWindowRecord(state, drawn);
    if (Window* top = window == nullptr ? nullptr : internal::TopLevelAncestor(window)) {
        ++top->pixelVersion;
        ++top->surfaceVersion;
    }
    return 1;
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint) {
    State& state = TheState();
    bool frame = false;
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        Window* window = internal::FindWindowOrFail(state, hwnd);
        if (window == nullptr || paint == nullptr) return nullptr;
        frame = std::exchange(window->frameNeeded, false);
    }
    if (frame) SendMessage(hwnd, WM_NCPAINT, 1, 0);
    HDC dc = nullptr;
    bool erase = false;
    RECT bounds{};
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        Window* window = internal::FindWindowOrFail(state, hwnd);
        if (window == nullptr) return nullptr;
        const RectList update = std::move(window->invalid);
        window->invalid.clear();
        window->internalPaint = false;
        erase = std::exchange(window->eraseNeeded, false);
        bounds = internal::BoundsOfRects(update);
        dc = MakeWindowDc(*window, true, &update);
    }
    if (dc == nullptr) return nullptr;
    const bool erased = erase && SendMessage(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) != 0;
    *paint = PAINTSTRUCT{dc, erase && !erased, bounds};
    return dc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint) {
    if (paint == nullptr) return 0;
    ReleaseDC(hwnd, paint->hdc);
    return 1;
}

BOOL PresentClientFrame(HWND hwnd, std::shared_ptr<const ClientFrame> frame) {
    State& state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    Window* window = internal::FindWindowOrFail(state, hwnd);
    if (window == nullptr) return 0;
    window->presentedFrame = std::move(frame);
    if (Window* top = internal::TopLevelAncestor(window)) ++top->pixelVersion;
    return 1;
}

namespace {

struct PendingFrame {
    HWND hwnd;
    std::shared_ptr<const ClientFrame> frame;
    std::vector<std::uint32_t> pixels;
};

void CollectFrames(Window& window, std::vector<PendingFrame>& pending) {
    if (window.presentedFrame) pending.push_back({window.handle, window.presentedFrame, {}});
    for (Window* child : window.children) CollectFrames(*child, pending);
}

// The frame's pixels, read whole, rows from the top; empty when they can no longer be read.
std::vector<std::uint32_t> ReadWholeFrame(const ClientFrame& frame) {
    const int width = frame.width(), height = frame.height();
    std::vector<std::uint32_t> pixels;
    try {
        pixels.resize(static_cast<std::size_t>(std::max(width, 0)) * static_cast<std::size_t>(std::max(height, 0)));
    } catch (const std::bad_alloc&) {
        return {};
    }
    if (pixels.empty() || !frame.ReadInto(0, 0, width, height, pixels.data(), width)) pixels.clear();
    return pixels;
}

// Puts the frames presented to the top-level window of `hwnd` and to its descendants on its
// surface. The pixels are read without the state's mutex: reading them calls the 3D device, which
// may itself be presenting.
void ComposePresentedFrames(HWND hwnd) {
    State& state = TheState();
    std::vector<PendingFrame> pending;
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        Window* window = internal::FindWindowOrFail(state, hwnd);
        Window* top = window == nullptr ? nullptr : internal::TopLevelAncestor(window);
        if (top == nullptr) return;
        CollectFrames(*top, pending);
    }
    if (pending.empty()) return;
    for (PendingFrame& p : pending) p.pixels = ReadWholeFrame(*p.frame);
    std::lock_guard<std::mutex> lock(state.mutex);
    for (const PendingFrame& p : pending) {
        Window* window = internal::FindWindowOrFail(state, p.hwnd);
        // A frame presented since it was read waits for the next look.
        if (window == nullptr || window->presentedFrame != p.frame) continue;
        window->presentedFrame.reset();
        const int width = p.frame->width(), height = p.frame->height();
        Window* top = internal::TopLevelAncestor(window);
        if (top == nullptr || (window->style & WS_MINIMIZE) ||
            p.pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
            continue;
        }
        std::shared_ptr<Surface> surface = SurfaceOf(*top);
        if (!surface) continue;
        const internal::DrawingArea drawing = internal::VisibleAreaOf(state, *window, true);
        for (const RECT& r : drawing.area) {
            const LONG left = std::max<LONG>({r.left, drawing.origin.x, 0});
            const LONG right = std::min<LONG>({r.right, drawing.origin.x + width, surface->width});
            const LONG bottom = std::min<LONG>({r.bottom, drawing.origin.y + height, surface->height});
            for (LONG y = std::max<LONG>({r.top, drawing.origin.y, 0}); y < bottom; ++y) {
                const std::uint32_t* source = p.pixels.data() + static_cast<std::size_t>(y - drawing.origin.y) * width;
                std::uint32_t* target = surface->Row(y);
                for (LONG x = left; x < right; ++x) target[x] = source[x - drawing.origin.x] & 0x00FFFFFFu;
            }
        }
    }
}

// A part of a presented frame as a copy of the window's pixels shows it.
struct FramePart {
    std::shared_ptr<const ClientFrame> frame;
    RECT rect;     // surface coordinates, inside the surface and the copy
    POINT origin;  // the surface point of the frame's top-left pixel
};

// The parts of the frames presented to `window` and its descendants that show in a copy of
// `width` x `height` pixels of `surface`, in the order they are put on it (a child's over its
// parent's), clipped like the window's own painting.
void CollectFrameParts(State& state, Window& window, const Surface& surface, int width, int height,
                       std::vector<FramePart>& parts) {
    if (window.presentedFrame && !(window.style & WS_MINIMIZE)) {
        const ClientFrame& frame = *window.presentedFrame;
        const internal::DrawingArea drawing = internal::VisibleAreaOf(state, window, true);
        const POINT origin = drawing.origin;
        for (const RECT& r : drawing.area) {
            const RECT cut{std::max<LONG>({r.left, origin.x, 0}), std::max<LONG>({r.top, origin.y, 0}),
                           std::min<LONG>({r.right, origin.x + frame.width(), surface.width, width}),
                           std::min<LONG>({r.bottom, origin.y + frame.height(), surface.height, height})};
            if (cut.left < cut.right && cut.top < cut.bottom) parts.push_back({window.presentedFrame, cut, origin});
        }
    }
    for (Window* child : window.children) CollectFrameParts(state, *child, surface, width, height, parts);
}

// Copies the surface into `target` (`width` x `height` pixels, rows `pitch` pixels apart) but for
// the frames' parts, which are read into it afterwards; 0 where the surface ends.
void CopySurfaceAroundFrames(const Surface& surface, const std::vector<FramePart>& parts, std::uint32_t* target,
                             int width, int height, int pitch) {
    const int shared = std::clamp(surface.width, 0, width);
    std::vector<std::pair<LONG, LONG>> covered;
    for (int y = 0; y < height; ++y) {
        std::uint32_t* row = target + static_cast<std::ptrdiff_t>(y) * pitch;
        if (y >= surface.height) {
            std::fill(row, row + width, 0u);
            continue;
        }
        covered.clear();
        for (const FramePart& part : parts)
            if (y >= part.rect.top && y < part.rect.bottom) covered.emplace_back(part.rect.left, part.rect.right);
        std::sort(covered.begin(), covered.end());
        const std::uint32_t* source = surface.Row(y);
        LONG x = 0;
        for (const auto& [left, right] : covered) {
            if (left > x) std::memcpy(row + x, source + x, sizeof(std::uint32_t) * static_cast<std::size_t>(left - x));
            x = std::max(x, right);
        }
        if (x < shared) std::memcpy(row + x, source + x, sizeof(std::uint32_t) * static_cast<std::size_t>(shared - x));
        std::fill(row + shared, row + width, 0u);
    }
}

// Puts the surface's pixels into `target` where a frame that could not be read was to show.
void CopySurfaceInto(HWND hwnd, const RECT& rect, std::uint32_t* target, int pitch) {
    State& state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    Window* window = internal::FindWindowOrFail(state, hwnd);
    Window* top = window == nullptr ? nullptr : internal::TopLevelAncestor(window);
    internal::CanvasState& canvas = internal::TheCanvas();
    std::lock_guard<std::recursive_mutex> canvasLock(canvas.mutex);
    const Surface* surface = top == nullptr ? nullptr : top->surface.get();
    for (LONG y = rect.top; y < rect.bottom; ++y) {
        std::uint32_t* row = target + static_cast<std::ptrdiff_t>(y) * pitch;
        for (LONG x = rect.left; x < rect.right; ++x)
            row[x] = surface != nullptr && x < surface->width && y < surface->height ? surface->At(x, y) : 0u;
    }
}

}  // namespace

std::shared_ptr<const Surface> GetWindowSurface(HWND hwnd) {
    ComposePresentedFrames(hwnd);
    State& state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    Window* window = internal::FindWindowOrFail(state, hwnd);
    Window* top = window == nullptr ? nullptr : internal::TopLevelAncestor(window);
    return top == nullptr ? nullptr : top->surface;
}

BOOL CopyWindowPixels(HWND hwnd, std::uint32_t* target, int width, int height, int pitch, std::uint64_t* version) {
    WindowPixelsCopy copy;
    if (CopyChangedWindowPixels(hwnd, target, width, height, pitch, &copy) == 0) return 0;
    if (version != nullptr) *version = copy.version;
    return 1;
}

BOOL CopyChangedWindowPixels(HWND hwnd, std::uint32_t* target, int width, int height, int pitch,
                             WindowPixelsCopy* copy) {
    State& state = TheState();
    std::vector<FramePart> parts;
    std::vector<RECT> frameRects;
    std::uint64_t shown = 0, painted = 0;
    bool framesOnly = false;
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        Window* window = internal::FindWindowOrFail(state, hwnd);
        Window* top = window == nullptr ? nullptr : internal::TopLevelAncestor(window);
        if (top == nullptr) return 0;
        std::vector<PendingFrame> pending;
        CollectFrames(*top, pending);
        // A window that shows nothing but frames gets its surface as looking at it would.
        if (top->surface == nullptr && pending.empty()) return 0;
        const std::shared_ptr<Surface> surface = pending.empty() ? top->surface : SurfaceOf(*top);
        if (!surface) return 0;
        // A frame presented after this raises the version past it, so the caller copies again.
        shown = top->pixelVersion;
        painted = top->surfaceVersion;
        internal::CanvasState& canvas = internal::TheCanvas();
        std::lock_guard<std::recursive_mutex> canvasLock(canvas.mutex);
        CollectFrameParts(state, *top, *surface, width, height, parts);
        for (const FramePart& part : parts) frameRects.push_back(part.rect);
        // The surface's pixels in the copy are still right when nothing was painted since, the
        // copy's layout is the same, and the frames cover the same places: only they are read.
        framesOnly = copy->held && copy->surfaceVersion == painted && copy->width == width && copy->height == height &&
                     copy->pitch == pitch && !parts.empty() && frameRects == copy->frameRects;
        if (!framesOnly) CopySurfaceAroundFrames(*surface, parts, target, width, height, pitch);
    }
    // The frames are read without the state's mutex (see ComposePresentedFrames), straight into the
    // target; they stay on their windows for the next look at the surface.
    for (const FramePart& part : parts) {
        std::uint32_t* at = target + static_cast<std::ptrdiff_t>(part.rect.top) * pitch + part.rect.left;
        if (!part.frame->ReadInto(part.rect.left - part.origin.x, part.rect.top - part.origin.y, RectWidth(part.rect),
                                  RectHeight(part.rect), at, pitch))
            CopySurfaceInto(hwnd, part.rect, target, pitch);
    }
    copy->held = true;
    copy->width = width, copy->height = height, copy->pitch = pitch;
    copy->version = shown;
    copy->surfaceVersion = painted;
    copy->frameRects = std::move(frameRects);
    copy->framesOnly = framesOnly;
    return 1;
}

}  // namespace orv::platform::win
