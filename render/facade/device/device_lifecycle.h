#pragma once
// The device lifecycle: the step that keeps the device ready (creation, loss, reset, full-screen
// changes), the release and re-creation of device-bound resources around a reset, and the swap
// chains of DX windows.
#include "render/facade/windows/dx_window_record.h"

namespace orv::render::facade {

// The lifecycle step; *createdNow (when given) says whether it created the device.
bool EnsureDeviceReady(bool* createdNow);
// Records the full-screen request; a null window clears the exclusive flag.
void SetRequestedFullscreen(DXWindowRecord* window, bool exclusive);
void ReleaseDeviceResources();
void RecreateDeviceResources();
// Gives the window its swap chain and depth surface; false (with both released) on failure.
bool CreateWindowSwapChain(DXWindowRecord& window);
void ReleaseWindowSwapChain(DXWindowRecord& window);

// The windowed full-screen helpers the step calls.
void EnterWindowedFullscreen(DXWindowRecord& window);
void LeaveWindowedFullscreen(DXWindowRecord& window);
void SaveDesktopDisplayMode();
void RestoreDesktopDisplayMode(bool forget);
void SetNearestDisplayMode();
// The exclusive full-screen helpers: the mode, and the window back in its place on leaving (and
// its size stored for its next swap chain unless it keeps its chain's size).
void ChooseFullscreenMode(PresentParameters& present);
void LeaveExclusiveFullscreen(DXWindowRecord& window);

}  // namespace orv::render::facade
