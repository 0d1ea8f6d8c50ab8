#pragma once

// Suspending a window's painting while a program changes it. Calls nest: n calls with off need n
// calls with on.
namespace orv::gui {

class CQuonWnd;

// Off: one level more; at the first level the window is invalidated and its painting switched
// off. On: one level less (nothing when none is left); when the last goes, painting comes back, the
// window is drawn again at once with its frame and children, and so is what lies under it.
void SetWindowRedraw(CQuonWnd& window, bool on);
bool GetWindowRedraw(const CQuonWnd& window);

}  // namespace orv::gui
