// The viewport commands: creation, rectangle, window, camera and world bindings, auto-resize,
// window order, the default viewport, the coordinate conversions, and the pivots made in a
// viewport's 2D world (a pivot's own library is below the viewports).
#include "gen/commands/scene_view.h"
#include "render/facade/windows/dx_window_record.h"
#include "render/math/program_memory.h"
#include "scene/command_args.h"
#include "scene/view/camera_record.h"
#include "scene/view/create_2d.h"
#include "scene/view/viewport_record.h"

namespace orv::cmd {

using namespace orv::scene;
using namespace orv::scene::args;

namespace {

// Dereferences at once, so the handle must name a live viewport. Commands that can pass a null
// viewport on use FromHandle directly.
ViewportRecord& Vp(std::uintptr_t handle) { return *FromHandle<ViewportRecord>(handle); }

void WriteInt(void* at, std::int32_t value) {
    // A null target is skipped, so a program can ask for some of the values and leave out the
    // rest.
    if (at != nullptr) render::WriteProgramValue(static_cast<float*>(at), value);
}

// Sets or clears only the given bits; the viewport's other flags keep their state.
void SetFlag(ViewportRecord& viewport, std::uint32_t flag, bool on) {
    if (on)
        viewport.flags |= flag;
    else
        viewport.flags &= ~flag;
}

}  // namespace

std::uintptr_t MakePivot2D(std::uintptr_t viewport) {
    // The viewport goes on as a pointer, so a null one is left for CreatePivot2D to deal with and
    // is not dereferenced here.
    return ToHandle(CreatePivot2D(FromHandle<ViewportRecord>(viewport)));
}

std::uintptr_t MakeViewport(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                            std::uintptr_t window) {
    return ToHandle(CreateViewport(x, y, width, height, window));
}

void SetViewportVisible(std::uintptr_t viewport, std::int32_t on) {
    // The stored bit means hidden, so the argument is inverted: on = 1 clears the bit, on = 0 sets
    // it.
    SetFlag(Vp(viewport), kViewportHidden, !Truth(on));
}
void SetViewportColor(std::uintptr_t viewport, std::int32_t colour) {
    // The cast keeps the bit pattern: -1 is stored as 0xFFFFFFFF, and GetViewportColor gives -1
    // back.
    Vp(viewport).colour = static_cast<std::uint32_t>(colour);
}
void SetViewportTransparent(std::uintptr_t viewport, std::int32_t on) {
    SetFlag(Vp(viewport), kViewportTransparent, Truth(on));
}
void SetViewportCamera(std::uintptr_t viewport, std::uintptr_t camera) {
    BindViewportCamera(Vp(viewport), FromHandle<CameraRecord>(camera));
}

void SetViewportDimensions(std::uintptr_t viewport, std::int32_t x, std::int32_t y, std::int32_t width,
                           std::int32_t height) {
    ViewportRecord& v = Vp(viewport);
    // The calls below receive only the record, so the new rectangle must be stored before them.
    // The size change is announced first, then the reference is taken; the other size setters keep
    // the same order.
    v.rect = {x, y, width, height};
    ViewportSizeChanged(v);
    TakeViewportReference(v);
}
void SetViewportX(std::uintptr_t viewport, std::int32_t x) {
    // A move leaves width and height as they were, so ViewportSizeChanged is not called; the
    // reference is still taken anew, as after each change of the rectangle.
    Vp(viewport).rect.x = x;
    TakeViewportReference(Vp(viewport));
}
void SetViewportY(std::uintptr_t viewport, std::int32_t y) {
    Vp(viewport).rect.y = y;
    TakeViewportReference(Vp(viewport));
}
void SetViewportWidth(std::uintptr_t viewport, std::int32_t width) {
    Vp(viewport).rect.width = width;
    ViewportSizeChanged(Vp(viewport));
    TakeViewportReference(Vp(viewport));
}
void SetViewportHeight(std::uintptr_t viewport, std::int32_t height) {
    Vp(viewport).rect.height = height;
    ViewportSizeChanged(Vp(viewport));
    TakeViewportReference(Vp(viewport));
}
void SetViewportPos(std::uintptr_t viewport, std::int32_t x, std::int32_t y) {
    // Both coordinates are stored before the single reference is taken, so it is not taken from a
    // half-moved rectangle.
    Vp(viewport).rect.x = x;
    Vp(viewport).rect.y = y;
    TakeViewportReference(Vp(viewport));
}
void SetViewportSize(std::uintptr_t viewport, std::int32_t width, std::int32_t height) {
    // Storing both sides first gives one size change. Going from 800x600 to 640x480 through
    // SetViewportWidth and SetViewportHeight would announce 640x600 on the way.
    Vp(viewport).rect.width = width;
    Vp(viewport).rect.height = height;
    ViewportSizeChanged(Vp(viewport));
    TakeViewportReference(Vp(viewport));
}
// The window goes on as the program's raw handle; the record keeps a DXWindowRecord instead, which
// GetViewportWindow turns back into a handle.
void SetViewportWindow(std::uintptr_t viewport, std::uintptr_t window) { BindViewportWindow(Vp(viewport), window); }
void SetViewportWorld(std::uintptr_t viewport, std::uintptr_t world) {
    BindViewportWorld(Vp(viewport), FromHandle<WorldRecord>(world));
}
void SetViewportAutoResize(std::uintptr_t viewport, std::int32_t on) {
    scene::SetViewportAutoResize(Vp(viewport), Truth(on));
}

void SetDefaultViewport(std::uintptr_t viewport, std::uintptr_t window) {
    auto* record = FromHandle<ViewportRecord>(viewport);
    // Window 0 selects the default viewport that belongs to no particular window; any other handle
    // sets the default of that window.
    if (window == 0) {
        scene::SetDefaultViewport(record);
        return;
    }
    // A window without a DX record is ignored, and the general default stays as it was.
    if (render::facade::DXWindowRecord* dx = DxRecordOf(window)) SetWindowDefaultViewport(*dx, record);
}

// Reads the hidden bit inverted, to match SetViewportVisible.
std::int32_t GetViewportVisible(std::uintptr_t viewport) { return Answer((Vp(viewport).flags & kViewportHidden) == 0); }
std::int32_t GetViewportColor(std::uintptr_t viewport) { return static_cast<std::int32_t>(Vp(viewport).colour); }
std::int32_t GetViewportTransparent(std::uintptr_t viewport) {
    return Answer((Vp(viewport).flags & kViewportTransparent) != 0);
}
std::uintptr_t GetViewportCamera(std::uintptr_t viewport) { return ToHandle(Vp(viewport).camera); }
void GetViewportDimensions(std::uintptr_t viewport, void* x, void* y, void* width, void* height) {
    const ViewportRect& r = Vp(viewport).rect;
    // Each target is tested on its own, so a null x does not keep the other three from being
    // written.
    WriteInt(x, r.x);
    WriteInt(y, r.y);
    WriteInt(width, r.width);
    WriteInt(height, r.height);
}
std::int32_t GetViewportX(std::uintptr_t viewport) { return Vp(viewport).rect.x; }
std::int32_t GetViewportY(std::uintptr_t viewport) { return Vp(viewport).rect.y; }
std::int32_t GetViewportWidth(std::uintptr_t viewport) { return Vp(viewport).rect.width; }
std::int32_t GetViewportHeight(std::uintptr_t viewport) { return Vp(viewport).rect.height; }
void GetViewportPos(std::uintptr_t viewport, void* x, void* y) {
    WriteInt(x, Vp(viewport).rect.x);
    WriteInt(y, Vp(viewport).rect.y);
}
void GetViewportSize(std::uintptr_t viewport, void* width, void* height) {
    WriteInt(width, Vp(viewport).rect.width);
    WriteInt(height, Vp(viewport).rect.height);
}
std::uintptr_t GetViewportWindow(std::uintptr_t viewport) {
    const render::facade::DXWindowRecord* window = Vp(viewport).window;
    // The program knows the window by its own handle, not by the DX record, so that handle is
    // returned; 0 means the viewport has no window.
    return window != nullptr ? ToHandle(window->window) : 0;
}
std::uintptr_t GetViewportWorld(std::uintptr_t viewport) { return ToHandle(Vp(viewport).World()); }
std::int32_t GetViewportAutoResize(std::uintptr_t viewport) {
    // The stored bit means that auto-resize is off, so a viewport without the bit answers true.
    return Answer((Vp(viewport).flags & kViewportNoAutoResize) == 0);
}

void ConvertViewportCoordTo3DEx(std::uintptr_t viewport, float x, float y, float* vector, float depth) {
    if (vector == nullptr) return;
    // Starts from the caller's present values, so if the conversion leaves out alone, the same
    // values are written back.
    Vector3 out = Vec(vector);
    ConvertViewportPointTo3D(FromHandle<ViewportRecord>(viewport), x, y, out, depth);
    render::WriteProgramValue(vector, out);
}
void ConvertViewportCoordTo3D(std::uintptr_t viewport, float x, float y, float* outX, float* outY, float* outZ,
                              float depth) {
    // All three targets are needed, unlike in GetViewportDimensions: their present values are read
    // below to seed the result, so one null pointer stops the whole call.
    if (outX == nullptr || outY == nullptr || outZ == nullptr) return;
    Vector3 out{*outX, *outY, *outZ};
    ConvertViewportPointTo3D(FromHandle<ViewportRecord>(viewport), x, y, out, depth);
    Write3(outX, outY, outZ, out);
}
void ConvertViewportCoordFrom3DEx(std::uintptr_t viewport, float* outX, float* outY, float* vector, float* depth) {
    // The outputs are bound as references in the call below, so they must be tested before they
    // are dereferenced.
    if (vector == nullptr || outX == nullptr || outY == nullptr) return;
    ConvertViewportPointFrom3D(FromHandle<ViewportRecord>(viewport), *outX, *outY, Vec(vector), depth);
}
void ConvertViewportCoordFrom3D(std::uintptr_t viewport, float* outX, float* outY, float x, float y, float z,
                                float* depth) {
    if (outX == nullptr || outY == nullptr) return;
    // The results land directly in the program's variables, with no local copy in between as in
    // the conversion to 3D.
    ConvertViewportPointFrom3D(FromHandle<ViewportRecord>(viewport), *outX, *outY, {x, y, z}, depth);
}

std::uintptr_t GetDefaultViewport(std::uintptr_t window) {
    // Mirrors SetDefaultViewport: 0 asks for the general default, any other handle for that
    // window's own.
    if (window == 0) return ToHandle(DefaultViewport());
    const render::facade::DXWindowRecord* dx = DxRecordOf(window);
    // A window without a DX record answers 0 and does not fall back on the general default.
    return dx != nullptr ? ToHandle(WindowDefaultViewport(*dx)) : 0;
}

void KillViewport(std::uintptr_t viewport) { scene::KillViewport(&Vp(viewport)); }

void SetViewportWindowOrder(std::uintptr_t viewport, std::int32_t position) {
    // A viewport without a window has no place in a window's order, so the call does nothing.
    if (render::facade::DXWindowRecord* window = Vp(viewport).window)
        MoveViewportInWindowOrder(*window, Vp(viewport), position);
}
std::int32_t GetViewportWindowOrder(std::uintptr_t viewport) { return ViewportWindowOrder(Vp(viewport)); }

}  // namespace orv::cmd
