/*
 * Checks the two kinds of tie between windows, parent to child and owner to owned window, and how
 * SetParent rearranges the first kind. GetParent, GetAncestor, GetWindow and IsChild are asked
 * about the same small trees, since they answer differently for an owned window than for a child.
 * Refused SetParent calls must report their error and leave the tree as it was.
 */
#include "platform/win/windows/window_relations.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/win/classes/window_styles.h"
#include "platform/win/messages/window_messages.h"
#include "platform/win/placement/window_placement.h"
#include "platform/win/system/last_error.h"
#include "platform/win/windows/window.h"
#include "tests/platform/win/window_test_support.h"

namespace orv::platform::win {
namespace {

class WindowRelationsTest : public window_tests::WindowTest {};

TEST_F(WindowRelationsTest, ParentAndAncestorsFollowWindowsRules) {
    HWND desktop = GetDesktopWindow();
    HWND frame = Make(WS_OVERLAPPEDWINDOW);
    HWND view = Make(WS_CHILD, frame);
    HWND button = Make(WS_CHILD, view);
    HWND dialog = Make(WS_POPUP | WS_CAPTION, button);  // owned by the frame, the top-level window above
    HWND tool = Make(WS_POPUP, dialog);
    HWND ownedOverlapped = Make(WS_OVERLAPPED, frame);
    struct Case {
        const char* what;
        HWND hwnd;
        HWND parent;  // GetParent
        HWND gaParent;
        HWND gaRoot;
        HWND gaRootOwner;
    };
    // GA_PARENT and GA_ROOT ignore ownership, so an owned window has the desktop as parent and
    // itself as root. GA_ROOTOWNER follows owners too: from tool to dialog to frame. GetParent
    // names the owner for a WS_POPUP window but null for an overlapped one, even though the frame
    // owns that one as well.
    const Case cases[] = {
        {"top-level frame", frame, nullptr, desktop, frame, frame},
        {"child", view, frame, frame, frame, frame},
        {"grandchild", button, view, view, frame, frame},
        {"owned popup", dialog, frame, desktop, dialog, frame},
        {"popup owned by a popup", tool, dialog, desktop, tool, frame},
        {"owned overlapped window", ownedOverlapped, nullptr, desktop, ownedOverlapped, frame},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(GetParent(c.hwnd), c.parent);
        EXPECT_EQ(GetAncestor(c.hwnd, GA_PARENT), c.gaParent);
        EXPECT_EQ(GetAncestor(c.hwnd, GA_ROOT), c.gaRoot);
        EXPECT_EQ(GetAncestor(c.hwnd, GA_ROOTOWNER), c.gaRootOwner);
    }
    EXPECT_TRUE(IsChild(frame, button));
    EXPECT_TRUE(IsChild(view, button));
    EXPECT_FALSE(IsChild(button, view));
    EXPECT_FALSE(IsChild(frame, dialog)) << "owned, not a child";
    EXPECT_FALSE(IsChild(desktop, frame)) << "a top-level window is no WS_CHILD";
    EXPECT_EQ(GetAncestor(desktop, GA_PARENT), nullptr);
}

TEST_F(WindowRelationsTest, SetParentKeepsThePositionNumbersInTheNewParent) {
    HWND left = Make(WS_POPUP | WS_VISIBLE, nullptr, 0, RECT{100, 100, 300, 300});
    // WS_BORDER makes the client area start one pixel inside the window, at 501, 101. This lets
    // the test tell client coordinates from window coordinates after the move.
    HWND right = Make(WS_POPUP | WS_VISIBLE | WS_BORDER, nullptr, 0, RECT{500, 100, 700, 300});
    HWND first = Make(WS_CHILD | WS_VISIBLE, right, 0, RECT{0, 0, 5, 5});
    HWND moved = Make(WS_CHILD | WS_VISIBLE, left, 0, RECT{10, 20, 60, 70});

    ClearLog();
    // SetParent returns the previous parent, which is why null can signal failure in the error
    // cases.
    EXPECT_EQ(SetParent(moved, right), left);
    EXPECT_EQ(GetParent(moved), right);
    EXPECT_EQ(GetWindow(right, GW_CHILD), moved) << "at the top of its new siblings";
    EXPECT_EQ(GetWindow(moved, GW_HWNDNEXT), first);
    EXPECT_EQ(GetWindow(left, GW_CHILD), nullptr);
    EXPECT_TRUE(IsWindowVisible(moved));
    RECT rect{};
    GetWindowRect(moved, &rect);
    // The child was at 10, 20 in its old parent and keeps these numbers, now counted from the new
    // client origin: 501 + 10 = 511 and 101 + 20 = 121. Its screen position changes, its size of
    // 50 does not.
    EXPECT_EQ(rect.left, 501 + 10);
    EXPECT_EQ(rect.top, 101 + 20);
    EXPECT_EQ(rect.right - rect.left, 50);
    EXPECT_EQ(MessagesOf(moved), (std::vector<UINT>{WM_SHOWWINDOW, WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED,
                                                    WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED}));

    // To the desktop: the numbers become screen coordinates.
    EXPECT_EQ(SetParent(moved, nullptr), right);
    EXPECT_EQ(GetAncestor(moved, GA_PARENT), GetDesktopWindow());
    GetWindowRect(moved, &rect);
    EXPECT_EQ(rect.left, 10);
    EXPECT_EQ(rect.top, 20);
}

TEST_F(WindowRelationsTest, SetParentRefusesLoopsAndBadHandles) {
    HWND top = Make(WS_POPUP);
    HWND child = Make(WS_CHILD, top);
    HWND grandchild = Make(WS_CHILD, child);
    HWND gone = Make(WS_POPUP);
    // Destroyed at once to get a handle that was valid and is now stale, for use both as the
    // window and as the new parent.
    DestroyWindow(gone);
    struct Case {
        const char* what;
        HWND hwnd;
        HWND parent;
        DWORD error;
    };
    // Hanging a window below itself or below its own descendant would close a loop in the tree, so
    // both are refused as bad parameters. A dead handle gets the handle error instead, whichever
    // argument it is.
    const Case cases[] = {
        {"itself", child, child, ERROR_INVALID_PARAMETER},
        {"its own descendant", child, grandchild, ERROR_INVALID_PARAMETER},
        {"the desktop", GetDesktopWindow(), top, ERROR_INVALID_PARAMETER},
        {"stale window", gone, top, ERROR_INVALID_WINDOW_HANDLE},
        {"stale parent", child, gone, ERROR_INVALID_WINDOW_HANDLE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetLastError(0);
        EXPECT_EQ(SetParent(c.hwnd, c.parent), nullptr);
        EXPECT_EQ(GetLastError(), c.error);
    }
    // The links are read again after the refused calls: grandchild, child and top must still form
    // the same chain.
    EXPECT_EQ(GetParent(grandchild), child);
    EXPECT_EQ(GetParent(child), top);
    SetLastError(0);
    // The value 7 is none of the GA_ constants. The window itself is valid, so the error concerns
    // the parameter.
    EXPECT_EQ(GetAncestor(child, 7), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(GetAncestor(gone, GA_ROOT), nullptr);
    EXPECT_EQ(GetParent(gone), nullptr);
    EXPECT_FALSE(IsChild(gone, child));
}

}  // namespace
}  // namespace orv::platform::win
