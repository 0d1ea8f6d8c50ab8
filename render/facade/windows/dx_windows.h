#pragma once
// DX windows: creation (the first starts the 3D engine), destruction (the last shuts it down and
// resets it), full screen in its two forms, the adapters' display modes, resizing, printed text,
// and the per-window settings of the window commands.
#include <cstdint>

#include "render/facade/windows/dx_window_record.h"

namespace orv::gui {
struct WindowCreationRecord;
}

namespace orv::render::facade {

gui::CQuonWnd* CreateDXWindow(const gui::WindowCreationRecord& record);
gui::CQuonWnd* CreateDXWindowSimple(std::int32_t width, std::int32_t height, std::int32_t depth,
                                    std::int32_t fullscreen, std::uintptr_t parent, std::int32_t flags);
// Called by the window layer when the window of a DX window is killed.
void DestroyDXWindow(DXWindowRecord* record);
// Kills the window of every DX window.
void DestroyAllDXWindows();
// Null unless the window object's gadget kind is 12.
DXWindowRecord* GetDXWindowRecord(std::uintptr_t window);
// The size the window draws: the record's size when it renders through the device's own swap
// chain, else its client size.
void GetDXWindowDrawnSize(const DXWindowRecord& record, std::int32_t& width, std::int32_t& height);

bool SetDXWindowFullscreen(std::uintptr_t window, bool on, std::int32_t width, std::int32_t height, std::int32_t depth,
                           std::int32_t flags);
void SetDXWindowDrawCallback(std::uintptr_t window, std::uintptr_t callback);
std::uintptr_t GetDXWindowDrawCallback(std::uintptr_t window);
void SetDXWindowFPSLimit(std::uintptr_t window, std::int32_t limit);
std::int32_t GetDXWindowFPSLimit(std::uintptr_t window);
scene::ViewportRecord* GetDXWindowViewport(std::uintptr_t window, std::int32_t index);
std::int32_t GetDXWindowViewportCount(std::uintptr_t window);

// The window procedure's resize handling for a window of gadget kind 12.
void ResizeDXWindow(DXWindowRecord& record);

// The display modes of an adapter in the facade's lists (A1R5G5B5, A2R10G10B10, A8R8G8B8, R5G6B5,
// X1R5G5B5, X8R8G8B8 in this order).
std::int32_t GetAdapterModeCount(std::uint32_t adapter);
// Width, height, refresh rate and Direct3D 9 format; false for a bad adapter or index.
bool GetAdapterMode(platform::d3d9::DisplayMode9* out, std::uint32_t adapter, std::uint32_t index);
std::int32_t GetAdapterModeDepth(std::uint32_t adapter, std::uint32_t index);

// The window object (as its handle) of the DX window that has the display in full-screen mode; 0
// when none.
std::uintptr_t FullScreenDXWindowObject();

// Printed text lines.
void PrintToDXWindows(const char* text);
void UpdateAllDXWindows();
void ClearDXWindowTexts();

// Draws every DX window whose frame-rate limit allows it now (the scene renderer draws each one)
// and counts each window's frames per second; true when any window drew.
bool DrawAllDXWindows();

}  // namespace orv::render::facade
