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
#include "host/app/engine_hooks.h"
#include "host/binding/command_binder.h"
#include "platform/win/win_types.h"
#include "tests/support/bound_table.h"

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
// menus, gadgets, dialogs, DX windows and window images; the window layer's own hooks still reach
// the window objects. The engine that was installed comes back at its end.
class EngineRecorder : public host::EngineSubsystems {
 public:
    EngineRecorder();
    ~EngineRecorder() override;

    platform::win::HWND WindowSystemHandle(std::uintptr_t window) override;
    platform::win::HCURSOR ImageCursor(void* image) override;
    void RepaintSkinnedFrame(void* window) override;
    void SetDxWindowInactive(void* dxWindow, bool inactive) override;
    void RunMenuItemCommand(void* item) override;
    void DrawOwnerDrawnMenuItem(void* window, void* drawItem) override;
    void NotifyGadget(void* window, GadgetEvent event, void* gadget) override;
    void ReportFindReplace(void* window, const FindReplaceReport& report) override;
    void DestroyFindReplaceBox(void* window) override;
    void HoldImage(void* image) override { ++imageUses[image]; }
    void ReleaseImage(void* image) override { --imageUses[image]; }
    platform::win::HICON ImageIcon(void* image) override;
    bool ImageHasBitmap(void* image) override { return imagePixels.count(image) != 0; }
    ImagePixels ReadImagePixels(void* image) override;
    platform::win::HWND HostedControlWindow(void* window, std::int32_t kind, void* control) override;

    struct Notice {
        void* window;
        GadgetEvent event;
        void* gadget;
        bool operator==(const Notice&) const = default;
    };
    std::map<void*, platform::win::HCURSOR> imageCursors;  // what ImageCursor answers
    std::vector<void*> repainted;
    std::vector<std::pair<void*, bool>> dxInactive;
    std::vector<void*> menuItems;
    std::vector<std::pair<void*, void*>> drawnItems;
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
};

}  // namespace orv::test
