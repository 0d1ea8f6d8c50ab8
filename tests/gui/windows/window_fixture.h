#pragma once
// The fixture of the window tests: the assembled engine on the test clock, fresh creation defaults,
// a callback slot, the input state at its start values, the cursor at the screen's origin and no
// menu shown yet, whatever ran before. Every top-level window a test leaves is killed afterwards
// (and the test fails for it), and the capture, the cursor clip and the host's pause and
// in-program-code flags are given back.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "gui/windows/objects/quon_wnd.h"
#include "gui/windows/objects/window_creation.h"
#include "gui/windows/window_ports.h"
#include "host/app/lifecycle/engine_hooks.h"
#include "host/binding/command_binder.h"
#include "platform/win/win_types.h"
#include "services/tray/tray_ports.h"
#include "tests/support/engine/bound_table.h"

namespace orv::test {

using gui::CQuonWnd;

class WindowFixture : public ::testing::Test {
 protected:
    void SetUp() override;
    void TearDown() override;

    // A visible window made from a creation record at (x, y): screen coordinates, or the parent's
    // client coordinates below its tool bar for a child.
    static CQuonWnd* Make(int x, int y, int width, int height, CQuonWnd* parent = nullptr);
    static platform::win::HWND Hwnd(const CQuonWnd* window) { return window->GetSafeHwnd(); }
    // The window's outer and client rectangles on the screen.
    static platform::win::RECT Outer(const CQuonWnd* window);
    static platform::win::RECT Client(const CQuonWnd* window);
    // A client point of the window on the screen.
    static platform::win::POINT ClientToScreenPoint(const CQuonWnd* window, int x, int y);
    // Cursor moves and left-button presses and releases, each followed by the messages they make.
    static void Move(int x, int y);
    static void Left(bool down);
    // A bar host of that kind and outer height in the parent's list of docked bars, as the tool-bar
    // and status-bar creators dock theirs (only its height counts for the parent's client area).
    static CQuonWnd* DockBarHost(CQuonWnd* parent, gui::GadgetKind kind, int height);

 private:
    bool savedPause_ = true;
    bool savedInProgramCode_ = false;
};

// The window fixture with a program's command table bound to the validating entries, for tests that
// call the window commands as a program does.
class WindowCommandFixture : public WindowFixture {
 protected:
    BoundTable bound{host::kBindValidating};
    client::CommandCells cmd = bound.Cells();
    static std::uintptr_t H(const CQuonWnd* window) { return window != nullptr ? window->Handle() : 0; }
};

// Stands in for the engine while it lives, recording what the window procedure hands to the
// menus, gadgets, dialogs, DX windows and window images: the host's steps take their fallbacks, and
// the window layer's ports and the tray icons' image ports reach the recorder's methods below, whose
// defaults are the ports' fallbacks. The engine and the ports that were installed come back at its
// end.
class EngineRecorder : public host::EngineSubsystems {
 public:
    using GadgetEvent = gui::GadgetEvent;
    using FindReplaceReport = gui::FindReplaceReport;
    using ImagePixels = gui::ImagePixels;

    EngineRecorder();
    ~EngineRecorder() override;

    virtual void ReleaseWindowHoldings(void*) {}
    virtual void KillWindowDrawItems(void*) {}
    virtual void DestroyHostedControl(void*, std::int32_t, void*) {}
    virtual void RepaintSkinnedFrame(void* window);
    virtual void PaintSkinnedFrame(void*, platform::win::HDC, platform::win::HRGN) {}
    virtual void TrackSkinCaptionButtons(std::int32_t) {}
    virtual platform::win::HCURSOR ImageCursor(void* image);
    virtual void HoldImage(void* image) { ++imageUses[image]; }
    virtual void ReleaseImage(void* image) { --imageUses[image]; }
    virtual platform::win::HICON ImageIcon(void* image);
    virtual bool ImageHasBitmap(void* image) { return imagePixels.count(image) != 0; }
    virtual platform::win::HBITMAP ImageBitmap(void*) { return nullptr; }
    virtual void DrawImageInRect(void*, platform::win::HDC, const platform::win::RECT&, const platform::win::RECT&,
                                 std::int32_t, bool, platform::win::COLORREF) {}
    virtual ImagePixels ReadImagePixels(void* image);
    virtual platform::win::HWND HostedControlWindow(void* window, std::int32_t kind, void* control);
    virtual void ResizeDxWindow(void*) {}
    virtual void SetDxWindowInactive(void* dxWindow, bool inactive);
    virtual void RunMenuItemCommand(void* item);
    virtual void DrawOwnerDrawnMenuItem(void* window, void* drawItem);
    virtual void MeasureOwnerDrawnMenuItem(void* window, void* measureItem) {
        measuredItems.emplace_back(window, measureItem);
    }
    virtual void ShowMenuPopup(void*, void*, std::int32_t, std::int32_t) {}
    virtual void NotifyGadget(void* window, GadgetEvent event, void* gadget, std::intptr_t item);
    virtual void ReportFindReplace(void* window, const FindReplaceReport& report);
    virtual void DestroyFindReplaceBox(void* window);

    struct Notice {
        void* window;
        GadgetEvent event;
        void* gadget;
        std::intptr_t item = 0;  // the item the notice names (a tool bar button's command ID)
        bool operator==(const Notice&) const = default;
    };
    std::map<void*, platform::win::HCURSOR> imageCursors;  // what ImageCursor answers
    std::vector<void*> repainted;
    std::vector<std::pair<void*, bool>> dxInactive;
    std::vector<void*> menuItems;
    std::vector<std::pair<void*, void*>> drawnItems;
    std::vector<std::pair<void*, void*>> measuredItems;
    std::vector<Notice> notices;
    std::vector<FindReplaceReport> findReplaceReports;  // texts not kept: see the copies below
    std::vector<std::string> findTexts, replaceTexts;
    std::vector<void*> destroyedFindReplaceBoxes;
    // Window images: the uses windows hold of each, their icon forms, and the pixels of those with a
    // bitmap form (without colours for an image that has no pixel copy).
    std::map<void*, int> imageUses;
    std::map<void*, platform::win::HICON> imageIcons;
    std::map<void*, ImagePixels> imagePixels;
    // The system window of the control each window hosts.
    std::map<void*, platform::win::HWND> controls;

 private:
    host::EngineSubsystems& previous_;
    gui::WindowPorts previousWindowPorts_;
    services::tray::TrayPorts previousTrayPorts_;
    EngineRecorder* previousRecorder_;
};

}  // namespace orv::test
