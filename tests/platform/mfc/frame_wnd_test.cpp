// The class library's window objects: messages of a library window reach the bound object from the
// first one on, a frame window's object goes with its window, and attaching binds without routing.

#include "platform/mfc/frame_wnd.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/win/classes/window_styles.h"
#include "platform/win/messages/message_queue.h"
#include "platform/win/messages/window_messages.h"
#include "platform/win/windows/window.h"

namespace orv::platform::mfc {
namespace {

namespace win = platform::win;

// Keeps the message list and the deleted flag as references to the test's own variables, because
// the object is gone by the time the test reads them.
class RecordingFrame : public CFrameWnd {
 public:
    explicit RecordingFrame(std::vector<win::UINT>& messages, bool& deleted) : messages_(messages), deleted_(deleted) {}
    ~RecordingFrame() override { deleted_ = true; }
    win::LRESULT WindowProc(win::UINT message, win::WPARAM wParam, win::LPARAM lParam) override {
        // Stored before the base call, since handling a message may delete this object. Nothing
        // here may touch a member after that call.
        messages_.push_back(message);
        return CFrameWnd::WindowProc(message, wParam, lParam);
    }

 private:
    std::vector<win::UINT>& messages_;
    bool& deleted_;
};

TEST(FrameWnd, TheObjectSeesEveryMessageFromCreationAndGoesWithItsWindow) {
    std::vector<win::UINT> messages;
    bool deleted = false;
    // Made with new and not deleted by the test: the window's end does it. A frame on the stack
    // would be deleted wrongly once its window was destroyed.
    auto* frame = new RecordingFrame(messages, deleted);
    ASSERT_TRUE(frame->Create(nullptr, "title", win::WS_OVERLAPPEDWINDOW, win::RECT{10, 20, 210, 120}));
    const win::HWND hwnd = frame->GetSafeHwnd();
    ASSERT_NE(hwnd, nullptr);
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.front(), win::WM_NCCREATE) << "bound before the first message";
    EXPECT_EQ(CWnd::FromHandlePermanent(hwnd), frame);
    // WM_CLOSE reaches the virtual DestroyWindow; the object deletes itself with its window.
    win::SendMessage(hwnd, win::WM_CLOSE, 0, 0);
    EXPECT_TRUE(deleted);
    EXPECT_FALSE(win::IsWindow(hwnd));
    EXPECT_EQ(CWnd::FromHandlePermanent(hwnd), nullptr);
    EXPECT_EQ(messages.back(), win::WM_NCDESTROY);
}

TEST(FrameWnd, AFailedCreationLeavesTheObjectUnbound) {
    // On the stack, so a failed Create must not delete the object.
    CFrameWnd frame;
    EXPECT_FALSE(frame.Create("NoSuchClassAnywhere", "", win::WS_POPUP, win::RECT{}));
    EXPECT_EQ(frame.GetSafeHwnd(), nullptr);
}

TEST(FrameWnd, AttachBindsAForeignWindowOnceWithoutRoutingItsMessages) {
    std::vector<win::UINT> messages;
    bool deleted = false;
    auto* owner = new RecordingFrame(messages, deleted);
    ASSERT_TRUE(owner->Create(nullptr, "", win::WS_POPUP, win::RECT{0, 0, 10, 10}));
    CWnd other;
    // Refused because the owner is still bound to this handle; a window has at most one permanent
    // object.
    EXPECT_FALSE(other.Attach(owner->GetSafeHwnd())) << "the window already has an object";
    EXPECT_FALSE(other.Attach(nullptr));
    owner->DestroyWindow();
    EXPECT_TRUE(deleted);

    CWnd plain;
    ASSERT_TRUE(plain.CreateEx(0, CFrameWnd::DefaultClassName(), "", win::WS_POPUP, win::RECT{0, 0, 5, 5}, nullptr, 0));
    // Detach unbinds the object and leaves the window alive, which makes the handle free for
    // another object to adopt.
    const win::HWND hwnd = plain.Detach();
    CWnd adopter;
    EXPECT_TRUE(adopter.Attach(hwnd));
    EXPECT_EQ(CWnd::FromHandlePermanent(hwnd), &adopter);
    EXPECT_EQ(adopter.Detach(), hwnd);
    // Neither object holds the window after the second Detach, so the test destroys it by its
    // handle.
    win::DestroyWindow(hwnd);
}

}  // namespace
}  // namespace orv::platform::mfc
